// The built LV2 instantiated through lilv as hosts do, with the block lengths stated the
// ways hosts state them: an atom:Int of 4 bytes (most hosts), an atom:Int of 8 bytes
// (Audacity 3.2, which stores a size_t) and an atom:Long. Each must give an instance that
// passes a block of audio through bit for bit; a malformed length must give none.

#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int64_t maxBlockLength = 512;

/** How a host states the block lengths: the atom type and the size it gives them. */
struct BlockLengthEncoding
{
    const char* name;
    const char* type;
    uint32_t size;
    bool instantiates;
};

void PrintTo (const BlockLengthEncoding& encoding, std::ostream* out) { *out << encoding.name; }

/** A host's URI map: URIDs count from 1 in the order the URIs are first asked for. */
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return (LV2_URID) i + 1;

        uris.emplace_back (uri);
        return (LV2_URID) uris.size();
    }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle self, const char* uri) { return static_cast<UridMap*> (self)->map (uri); } };

private:
    std::vector<std::string> uris;
};

/** The features a host hands over at instantiation, with the block lengths in one
    encoding. Each value lives in its own allocation of exactly the stated size, so that
    a read beyond it shows under AddressSanitizer. */
class HostFeatures
{
public:
    explicit HostFeatures (const BlockLengthEncoding& encoding)
    {
        for (const auto* key : { LV2_BUF_SIZE__minBlockLength, LV2_BUF_SIZE__maxBlockLength, LV2_BUF_SIZE__nominalBlockLength })
            addOption (key, encoding.type, encoding.size, key == std::string (LV2_BUF_SIZE__minBlockLength) ? 16 : maxBlockLength);

        addOption (LV2_BUF_SIZE__sequenceSize, LV2_ATOM__Int, sizeof (int32_t), 8192);
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

        mapFeature = { LV2_URID__map, &uridMap.feature };
        boundedFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        optionsFeature = { LV2_OPTIONS__options, options.data() };
        list = { &mapFeature, &boundedFeature, &optionsFeature, nullptr };
    }

    const LV2_Feature* const* get() const { return list.data(); }
    LV2_URID map (const char* uri) { return uridMap.map (uri); }

private:
    /** The value stored in the given size, in the machine's byte order as a host does. */
    void addOption (const char* key, const char* type, uint32_t size, int64_t value)
    {
        auto& bytes = values.emplace_back (size);
        if (size == sizeof (int64_t))
            std::memcpy (bytes.data(), &value, size);
        else if (size == sizeof (int32_t))
        {
            const auto narrow = (int32_t) value;
            std::memcpy (bytes.data(), &narrow, size);
        }

        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, uridMap.map (key), size, uridMap.map (type), bytes.data() });
    }

    UridMap uridMap;
    std::vector<std::vector<unsigned char>> values;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, boundedFeature {}, optionsFeature {};
    std::vector<const LV2_Feature*> list;
};

class Lv2BlockLength : public testing::TestWithParam<BlockLengthEncoding>
{
protected:
    void SetUp() override
    {
        world = lilv_world_new();
        const auto bundlePath = std::string (VANTORELLE_LV2_BUNDLE) + "/";
        auto* bundle = lilv_new_file_uri (world, nullptr, bundlePath.c_str());
        lilv_world_load_specifications (world);
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);

        auto* uri = lilv_new_uri (world, VANTORELLE_LV2_URI);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
        ASSERT_NE (plugin, nullptr) << "the bundle does not describe " << VANTORELLE_LV2_URI;
    }

    void TearDown() override { lilv_world_free (world); }

    bool portIs (const LilvPort* port, const char* portClass)
    {
        auto* node = lilv_new_uri (world, portClass);
        const auto result = lilv_port_is_a (plugin, port, node);
        lilv_node_free (node);
        return result;
    }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
};

TEST_P (Lv2BlockLength, InstantiatesWhenWellFormedAndPassesAudioBitForBit)
{
    const auto& encoding = GetParam();
    HostFeatures features { encoding };

    auto* instance = lilv_plugin_instantiate (plugin, 48000.0, features.get());
    ASSERT_EQ (instance != nullptr, encoding.instantiates);
    if (instance == nullptr)
        return;

    // Every port connected as a host would: audio in and out, an empty event sequence in,
    // room for events out, the plug-in enabled and not freewheeling.
    std::mt19937 random { 7 };
    std::uniform_real_distribution<float> sample { -1.0f, 1.0f };
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<float> controls (lilv_plugin_get_num_ports (plugin), 0.0f);
    LV2_Atom_Sequence eventsIn { { sizeof (LV2_Atom_Sequence_Body), features.map (LV2_ATOM__Sequence) }, { 0, 0 } };
    alignas (LV2_Atom_Sequence) unsigned char eventsOut[16384] {};

    for (uint32_t i = 0; i < lilv_plugin_get_num_ports (plugin); ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        const auto isInput = portIs (port, LV2_CORE__InputPort);

        if (portIs (port, LV2_CORE__AudioPort))
        {
            auto& buffer = isInput ? inputs.emplace_back ((size_t) maxBlockLength) : outputs.emplace_back ((size_t) maxBlockLength, 99.0f);
            if (isInput)
                for (auto& s : buffer)
                    s = sample (random);
            lilv_instance_connect_port (instance, i, buffer.data());
        }
        else if (portIs (port, LV2_ATOM__AtomPort))
        {
            if (isInput)
                lilv_instance_connect_port (instance, i, &eventsIn);
            else
            {
                auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (eventsOut);
                sequence->atom = { sizeof (eventsOut) - sizeof (LV2_Atom), features.map (LV2_ATOM__Chunk) };
                lilv_instance_connect_port (instance, i, sequence);
            }
        }
        else
        {
            const auto* symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
            controls[i] = std::string (symbol) == "enabled" ? 1.0f : 0.0f;
            lilv_instance_connect_port (instance, i, &controls[i]);
        }
    }

    ASSERT_EQ (inputs.size(), outputs.size());
    ASSERT_FALSE (inputs.empty());

    lilv_instance_activate (instance);
    lilv_instance_run (instance, (uint32_t) maxBlockLength);
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);

    for (size_t channel = 0; channel < inputs.size(); ++channel)
        EXPECT_EQ (std::memcmp (outputs[channel].data(), inputs[channel].data(), (size_t) maxBlockLength * sizeof (float)), 0)
            << "channel " << channel;
}

INSTANTIATE_TEST_SUITE_P (HostEncodings, Lv2BlockLength,
                          testing::Values (BlockLengthEncoding { "Int4Bytes", LV2_ATOM__Int, 4, true },
                                           BlockLengthEncoding { "Int8Bytes", LV2_ATOM__Int, 8, true },
                                           BlockLengthEncoding { "Long8Bytes", LV2_ATOM__Long, 8, true },
                                           // malformed: an Int of neither size, and a Long cut short
                                           BlockLengthEncoding { "Int2Bytes", LV2_ATOM__Int, 2, false },
                                           BlockLengthEncoding { "Long4Bytes", LV2_ATOM__Long, 4, false }),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace
