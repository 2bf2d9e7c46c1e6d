/*
 * Loads the built VST3 and LV2 through JUCE's default formats and checks, once per entry of
 * `formats`, what a host sees: the description, the bus layouts offered, the eight parameters with
 * their order and texts, audio passed through bit for bit, and a state restored into a fresh
 * instance. SetUp finds the description before each test; instantiate() makes new instances from
 * it at 48 kHz and 512 samples. ownParameters picks the parameters by name, so a bypass a format
 * adds stays out of the checks.
 */
#include "BuiltPlugins.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <limits>

namespace
{
// One format under test; `hostOrderAndTexts` false skips the checks of parameter order and value
// texts.
struct Format
{
    const char* name;
    bool hostOrderAndTexts; // LV2 hosts sort parameters by their URIs and show numbers, not texts
};

// Lets GoogleTest print a Format by its name in messages rather than as raw bytes.
void PrintTo (const Format& format, std::ostream* os) { *os << format.name; }

const Format formats[] = { { "VST3", true }, { "LV2", false } };

class HostedPlugin : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override
    {
        manager.addDefaultFormats();
        description = builtplugins::describe (manager, GetParam().name);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so every test can
        // dereference `description`.
        ASSERT_NE (description, nullptr) << "the built " << GetParam().name << " plug-in was not found";
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate()
    {
        juce::String error;
        auto instance = manager.createPluginInstance (*description, 48000.0, 512, error);
        // EXPECT rather than ASSERT because this function returns a value; each caller asserts the
        // result is not null.
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    /** The plug-in's own eight parameters, in its order; a format may add a bypass. */
    static juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> result;
        // Names are the outer loop, so the result follows the order of `names`, not the host's; a
        // missing name shortens it and a repeated one adds it twice, which the size checks of 8
        // catch.
        for (auto* name : names)
            for (auto* p : instance.getParameters())
                if (p->getName (64) == name)
                    result.add (p);
        return result;
    }

    static constexpr const char* names[] = { "Size", "Sweep", "Bright", "Focus", "Hold", "Channel", "Display", "Power" };

    juce::AudioPluginFormatManager manager;
    std::unique_ptr<juce::PluginDescription> description;
};
} // namespace

TEST_P (HostedPlugin, DescribesItself)
{
    EXPECT_EQ (description->name, "VANTORELLE");
    EXPECT_EQ (description->manufacturerName, "Brackwater");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);

    // The LV2 host does not read a version; the bundle's description carries it as a release.
    if (juce::String (GetParam().name) == "VST3")
    {
        EXPECT_EQ (description->version, "1.0.3");
        EXPECT_EQ (description->category, "Fx|Analyzer");
    }
}

TEST_P (HostedPlugin, OffersMonoAndStereoOnly)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "VANTORELLE");
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getLatencySamples(), 0);

    using Set = juce::AudioChannelSet;
    const auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    // Mono into stereo, stereo into mono and both surround layouts are refused in every format.
    for (const auto& refused : { layout (Set::mono(), Set::stereo()), layout (Set::stereo(), Set::mono()),
                                 layout (Set::create5point1(), Set::create5point1()),
                                 layout (Set::quadraphonic(), Set::quadraphonic()) })
        EXPECT_FALSE (instance->checkBusesLayoutSupported (refused));

    // LV2 fixes its ports in the bundle's description, so only VST3 can switch to mono.
    if (juce::String (GetParam().name) == "VST3")
        EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
}

TEST_P (HostedPlugin, ShowsItsEightParameters)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    const auto parameters = ownParameters (*instance);
    ASSERT_EQ (parameters.size(), 8) << "each name once";

    struct Expected { const char* text; float normalised; const char* textAfter; };
    // One row per entry of `names`: the default's text, the normalised value then set, and the
    // text that value must give.
    const Expected expected[] = {
        { "1.0x, top 0 dB", 1.0f, "4.0x, top -12 dB" },
        { "2 ms/div", 0.75f, "20 ms/div, roll" },
        { "5 / 8", 0.0f, "1 / 8" },
        { "5 / 8", 1.0f, "Sharp" },
        { "Off", 1.0f, "On" },
        { "1", 1.0f, "U" },
        { "Wave", 0.5f, "X-Y" },
        { "On", 0.0f, "Off" },
    };

    // For LV2 the test ends here, having checked only that each name is found once.
    if (! GetParam().hostOrderAndTexts)
        return;

    auto all = instance->getParameters();
    // Dropping the bypass leaves the host's list, which must equal the plug-in's own order.
    all.removeFirstMatchingValue (instance->getBypassParameter());
    EXPECT_EQ (all, parameters) << "host order";

    for (int i = 0; i < 8; ++i)
    {
        auto* p = parameters[i];

        EXPECT_EQ (p->getCurrentValueAsText(), expected[i].text) << names[i];
        p->setValueNotifyingHost (expected[i].normalised);
        EXPECT_EQ (p->getCurrentValueAsText(), expected[i].textAfter) << names[i];
    }
}

TEST_P (HostedPlugin, PassesAudioThroughBitForBit)
{
    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);

    constexpr auto inf = std::numeric_limits<float>::infinity();
    // The first nine samples of each channel take these values, shifted by one per channel, so
    // sample 0 of channel 1 is specials[1], infinity; the rest is a sine.
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(), inf, -inf,
                               std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min() * 7.0f,
                               20.0f, -20.0f, 0.5f, -0.0f };

    juce::AudioBuffer<float> buffer (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, i < (int) std::size (specials) ? specials[(i + ch) % std::size (specials)]
                                                                     : std::sin ((float) i * 0.05f + (float) ch));
    // An untouched reference to compare each processed block against.
    const auto original = buffer;

    // Three blocks, each refilled from the original, so state the plug-in carries from one block
    // to the next would show up as a difference.
    for (int block = 0; block < 3; ++block)
    {
        buffer.makeCopyOf (original);
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (buffer.getReadPointer (ch), original.getReadPointer (ch), 512 * sizeof (float)), 0)
                << "channel " << ch << ", block " << block;
    }

    instance->releaseResources();
}

TEST_P (HostedPlugin, StateRestoresEveryParameterIntoAFreshInstance)
{
    const float chosen[] = { 0.125f, 1.0f, 3.0f / 7.0f, 0.0f, 1.0f, 5.0f / 6.0f, 1.0f, 0.0f };

    // LV2 hands parameter changes to the plug-in inside its processing call, as a host
    // running its transport would; one block lets every change arrive.
    const auto runOneBlock = [] (juce::AudioPluginInstance& instance)
    {
        instance.prepareToPlay (48000.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        buffer.clear();
        juce::MidiBuffer midi;
        instance.processBlock (buffer, midi);
        instance.releaseResources();
    };

    // Declared outside the scope so the saved state survives the source instance, which is
    // destroyed before the target is made.
    juce::MemoryBlock state;
    {
        auto source = instantiate();
        ASSERT_NE (source, nullptr);
        const auto parameters = ownParameters (*source);
        ASSERT_EQ (parameters.size(), 8);
        for (int i = 0; i < 8; ++i)
            parameters[i]->setValueNotifyingHost (chosen[i]);
        // The block runs before saving, so LV2 has applied every change that the state then
        // records.
        runOneBlock (*source);
        source->getStateInformation (state);
    }

    auto target = instantiate();
    ASSERT_NE (target, nullptr);
    // The target's parameters are never set directly; only the state can carry the chosen values.
    target->setStateInformation (state.getData(), (int) state.getSize());
    runOneBlock (*target);

    const auto parameters = ownParameters (*target);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (parameters[i]->getValue(), chosen[i], 1.0e-6f) << parameters[i]->getName (64);
}

// Names each instantiation by its format, giving test names ending in VST3 or LV2.
INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostedPlugin, testing::ValuesIn (formats),
                          [] (const testing::TestParamInfo<Format>& info) { return std::string (info.param.name); });
