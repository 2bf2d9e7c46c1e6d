// The LV2 library's entry point: JUCE's own descriptor, with an instantiate that first
// mends how some hosts state the block length.
//
// JUCE 7.0.5 takes buf-size:maxBlockLength only as a 4-byte atom:Int (or a Long, Float,
// Double or Bool of its own size), and returns no instance without it. Audacity 3.2 sends
// its block lengths as an atom:Int of 8 bytes (it stores a size_t), so it found no
// instance and marked the plug-in incompatible. An 8-byte integer is what atom:Long says,
// so the options are handed on relabelled: the same bytes, typed atom:Long.
//
// JUCE's lv2_descriptor is renamed for the LV2 target alone (cmake/PluginTarget.cmake
// defines lv2_descriptor=vantorelle_juce_lv2_descriptor there), so that this file can
// export the name hosts look up. A rename by the preprocessor is resolved at compile
// time in our own build; the linker's --wrap does not apply to a definition that the
// host looks up with dlsym, and editing the symbol in JUCE's object file would depend
// on how the build names that file.

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h> // under the rename, this declares JUCE's vantorelle_juce_lv2_descriptor
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cstring>
#include <vector>

#undef lv2_descriptor // from here on the name is the one hosts look up: ours

namespace
{
const LV2_Descriptor& juceDescriptor() { return *vantorelle_juce_lv2_descriptor (0); }

template <typename Data>
const Data* findFeatureData (const LV2_Feature* const* features, const char* uri)
{
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return static_cast<const Data*> ((*feature)->data);

    return nullptr;
}

/** The options as given, with every block length that is an 8-byte atom:Int typed
    atom:Long. Only the type changes: the value stays where the host keeps it, and
    options of any other key, type or size are left for JUCE to judge. */
std::vector<LV2_Options_Option> withLongBlockLengths (const LV2_Options_Option* options, const LV2_URID_Map& map)
{
    const auto urid = [&map] (const char* uri) { return map.map (map.handle, uri); };
    const auto intType = urid (LV2_ATOM__Int);
    const auto longType = urid (LV2_ATOM__Long);
    const LV2_URID blockLengths[] { urid (LV2_BUF_SIZE__minBlockLength),
                                    urid (LV2_BUF_SIZE__maxBlockLength),
                                    urid (LV2_BUF_SIZE__nominalBlockLength) };

    std::vector<LV2_Options_Option> result;

    // The list ends at the first option without a value, where JUCE stops reading it
    // too; that end is copied as well.
    for (auto* option = options;; ++option)
    {
        result.push_back (*option);
        if (option->value == nullptr)
            break;

        const auto isBlockLength = std::find (std::begin (blockLengths), std::end (blockLengths), option->key)
                                   != std::end (blockLengths);
        if (isBlockLength && option->type == intType && option->size == sizeof (int64_t))
            result.back().type = longType;
    }

    return result;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    const auto& juce = juceDescriptor();
    const auto* map = findFeatureData<LV2_URID_Map> (features, LV2_URID__map);
    const auto* options = findFeatureData<LV2_Options_Option> (features, LV2_OPTIONS__options);

    // Without either, there is nothing to mend; JUCE says what it misses.
    if (map == nullptr || options == nullptr)
        return juce.instantiate (&juce, sampleRate, bundlePath, features);

    // JUCE reads the options while it instantiates and keeps no pointer to them or to
    // the feature list, so copies that live for this call are enough.
    auto mendedOptions = withLongBlockLengths (options, *map);
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, mendedOptions.data() };

    std::vector<const LV2_Feature*> mendedFeatures;
    for (auto* feature = features; *feature != nullptr; ++feature)
        mendedFeatures.push_back (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) == 0 ? &optionsFeature : *feature);
    mendedFeatures.push_back (nullptr);

    return juce.instantiate (&juce, sampleRate, bundlePath, mendedFeatures.data());
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    static const LV2_Descriptor descriptor = []
    {
        auto copy = juceDescriptor();
        copy.instantiate = instantiate;
        return copy;
    }();

    return &descriptor;
}
