// The built LV2 bundle read the way LV2 hosts read it, through lilv: what a host offers
// as menus and what it shows about the plug-in must match what the plug-in does.

#include "ProcessorFixtures.h"

#include <gtest/gtest.h>
#include <lilv/lilv.h>

#include <map>
#include <string>

namespace
{
const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";
const std::string rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const std::string lv2 = "http://lv2plug.in/ns/lv2core#";
const std::string presets = "http://lv2plug.in/ns/ext/presets#";

/** One lilv world holding only the built bundle (and the installed LV2 specifications). */
class Lv2Bundle : public testing::Test
{
protected:
    void SetUp() override
    {
        world = lilv_world_new();
        const auto bundlePath = juce::File (VANTORELLE_LV2_BUNDLE).getFullPathName() + "/";
        auto* bundle = lilv_new_file_uri (world, nullptr, bundlePath.toRawUTF8());
        lilv_world_load_specifications (world);
        lilv_world_load_bundle (world, bundle);
        lilv_node_free (bundle);

        auto* uri = node (VANTORELLE_LV2_URI);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        ASSERT_NE (plugin, nullptr) << "the bundle does not describe " << VANTORELLE_LV2_URI;
        lilv_world_load_resource (world, uri); // the plug-in's own file, with its parameters
    }

    void TearDown() override
    {
        for (auto* n : nodes)
            lilv_node_free (n);
        lilv_world_free (world);
    }

    /** A URI node, freed with the fixture. */
    const LilvNode* node (const std::string& uri)
    {
        nodes.push_back (lilv_new_uri (world, uri.c_str()));
        return nodes.back();
    }

    float number (const LilvNode* subject, const std::string& predicate)
    {
        auto* value = lilv_world_get (world, subject, node (predicate), nullptr);
        const auto result = value != nullptr ? lilv_node_as_float (value) : std::numeric_limits<float>::quiet_NaN();
        lilv_node_free (value);
        return result;
    }

    std::string text (const LilvNode* subject, const std::string& predicate)
    {
        auto* value = lilv_world_get (world, subject, node (predicate), nullptr);
        std::string result = value != nullptr ? lilv_node_as_string (value) : "";
        lilv_node_free (value);
        return result;
    }

    /** The labelled values a host offers for the parameter `id`, label → value. */
    std::map<std::string, float> labelledValues (const std::string& id)
    {
        std::map<std::string, float> result;
        auto* points = lilv_world_find_nodes (world, node (parameterUri (id)), node (lv2 + "scalePoint"), nullptr);
        LILV_FOREACH (nodes, i, points)
        {
            const auto* point = lilv_nodes_get (points, i);
            result[text (point, rdfs + "label")] = number (point, rdf + "value");
        }
        lilv_nodes_free (points);
        return result;
    }

    static std::string parameterUri (const std::string& id) { return std::string (VANTORELLE_LV2_URI) + ":" + id; }

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    std::vector<LilvNode*> nodes;
};
} // namespace

TEST_F (Lv2Bundle, EveryLabelledValueSelectsItsLabel)
{
    const std::map<std::string, std::map<std::string, float>> expected {
        { "channel", { { "1", 0 }, { "2", 1 }, { "3", 2 }, { "4", 3 }, { "5", 4 }, { "6", 5 }, { "U", 6 } } },
        { "display", { { "Wave", 0 }, { "X-Y", 1 }, { "Lab", 2 } } },
        { "hold", { { "Off", 0 }, { "On", 1 } } },
        { "power", { { "Off", 0 }, { "On", 1 } } },
    };

    // A host sends a labelled value as the parameter's plain value, which the plug-in
    // maps through the parameter's range: that value must show the same label.
    auto processor = testing_support::makeProcessor();
    for (const auto& [id, values] : expected)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (labelledValues (id), values);

        auto* parameter = processor->parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr);

        for (const auto& [label, value] : labelledValues (id))
        {
            EXPECT_GE (value, number (node (parameterUri (id)), lv2 + "minimum")) << label;
            EXPECT_LE (value, number (node (parameterUri (id)), lv2 + "maximum")) << label;
            EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (value), 64).toStdString(), label);
        }
    }
}

TEST_F (Lv2Bundle, OffersNoUnnamedPreset)
{
    auto* related = lilv_plugin_get_related (plugin, node (presets + "Preset"));
    LILV_FOREACH (nodes, i, related)
    {
        const auto* preset = lilv_nodes_get (related, i);
        lilv_world_load_resource (world, preset);
        EXPECT_NE (text (preset, rdfs + "label"), "") << lilv_node_as_uri (preset);
    }
    lilv_nodes_free (related);
}

TEST_F (Lv2Bundle, NamesItsMakerWithoutPointingAtItsOwnFiles)
{
    auto* name = lilv_plugin_get_author_name (plugin);
    ASSERT_NE (name, nullptr);
    EXPECT_STREQ (lilv_node_as_string (name), "Brackwater");
    lilv_node_free (name);

    // With no address to give, the maker has none: an empty one resolves to the bundle's file.
    auto* email = lilv_plugin_get_author_email (plugin);
    EXPECT_EQ (email, nullptr) << lilv_node_as_string (email);
    lilv_node_free (email);
}
