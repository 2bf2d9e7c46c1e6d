/*
 * Checks the paramtext conversions and the parameters a VantorelleProcessor shows a host.
 * Round-trip tables pair each step with its exact text and require both directions to agree. Parse
 * tables feed odd input (blank text, words, signs, huge exponents, trailing units) and fix which
 * step each one reads as. The parameter tests then check host order, ids, names, default texts and
 * step counts, and that raw value pointers and typed text both land on the expected plain values.
 */
#include "audio/ParameterText.h"
#include "ProcessorFixtures.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
struct Step
{
    int step;
    const char* text;
};

// Every row must hold both ways: toText(step) gives exactly the text, and parsing that text gives
// the step back. A change to a display format therefore needs a matching change to its parser.
template <typename ToText, typename FromText>
void expectEveryStepRoundTrips (const std::vector<Step>& table, ToText toText, FromText fromText)
{
    for (const auto& row : table)
    {
        EXPECT_EQ (toText (row.step), juce::String (row.text)) << row.step;
        EXPECT_EQ (fromText (row.text), row.step) << row.text;
    }
}

struct Parse
{
    const char* text;
    int step;
};

template <typename FromText>
void expectParses (const std::vector<Parse>& table, FromText fromText)
{
    // Texts are converted with fromUTF8 and printed in quotes on failure, so leading and trailing
    // white space is visible.
    for (const auto& row : table)
        EXPECT_EQ (fromText (juce::String::fromUTF8 (row.text)), row.step) << '"' << row.text << '"';
}
} // namespace

TEST (ParameterText, SizeTextsAndParses)
{
    expectEveryStepRoundTrips ({ { 0, "0.25x, top +12 dB" }, { 1, "0.35x, top +9 dB" }, { 2, "0.50x, top +6 dB" },
                                 { 3, "0.71x, top +3 dB" }, { 4, "1.0x, top 0 dB" }, { 5, "1.4x, top -3 dB" },
                                 { 6, "2.0x, top -6 dB" }, { 7, "2.8x, top -9 dB" }, { 8, "4.0x, top -12 dB" } },
                               paramtext::sizeToText, paramtext::sizeFromText);

    // Out-of-range numbers go to the end steps: "100" and "1e999" read as 8, "-3" and "1e-999" as
    // 0. Words, "inf" and "nan" included, read as 0. Trailing text is ignored, so ".5x" reads as
    // 0.5, which is step 2. Both "1.4142" and "1.41" land on 1.4x, step 5.
    expectParses ({ { "", 0 }, { "loud", 0 }, { "100", 8 }, { "-3", 0 }, { "  2", 6 }, { "+2", 6 }, { "1e999", 8 },
                    { "1e-999", 0 }, { "inf", 0 }, { "nan", 0 }, { "0.5", 2 }, { "1.5", 5 }, { ".5x", 2 },
                    { "1.4142", 5 }, { "1.41", 5 } },
                  paramtext::sizeFromText);
}

TEST (ParameterText, SweepTextsAndParses)
{
    // Steps 6 to 8 carry ", roll" in their text. Below, "7" lies under 7.07, the geometric mean of
    // 5 and 10, and reads as step 4. "15" lies above 14.14 and reads as step 6. Trailing units, as
    // in "\t 50 ms", are ignored.
    expectEveryStepRoundTrips ({ { 0, "0.2 ms/div" }, { 1, "0.5 ms/div" }, { 2, "1 ms/div" }, { 3, "2 ms/div" },
                                 { 4, "5 ms/div" }, { 5, "10 ms/div" }, { 6, "20 ms/div, roll" },
                                 { 7, "50 ms/div, roll" }, { 8, "100 ms/div, roll" } },
                               paramtext::sweepToText, paramtext::sweepFromText);

    // The crossover between 0.2 and 0.5 lies at their geometric mean, 0.31623.
    expectParses ({ { "1.5", 3 }, { "7", 4 }, { "15", 6 }, { "200", 8 }, { "", 0 }, { "0.3162", 0 }, { "0.3163", 1 },
                    { "fast", 0 }, { "-5", 0 }, { "1e999", 8 }, { "\t 50 ms", 7 } },
                  paramtext::sweepFromText);
}

TEST (ParameterText, BrightTextsAndParses)
{
    expectEveryStepRoundTrips ({ { 0, "1 / 8" }, { 1, "2 / 8" }, { 4, "5 / 8" }, { 7, "8 / 8" } },
                               paramtext::brightToText, paramtext::brightFromText);

    // Steps count from 0 but the text counts from 1. So "9" is clamped to 7, "3.9" reads its
    // integer 3 as step 2, and digit runs far beyond int saturate to the end steps.
    expectParses ({ { "-3", 0 }, { "", 0 }, { "abc", 0 }, { "9", 7 }, { "99999999999999999999", 7 },
                    { "-99999999999999999999", 0 }, { "3.9", 2 }, { " 6 / 8", 5 } },
                  paramtext::brightFromText);
}

TEST (ParameterText, FocusTextsAndParses)
{
    expectEveryStepRoundTrips ({ { 0, "Soft" }, { 1, "2 / 8" }, { 6, "7 / 8" }, { 7, "Sharp" } },
                               paramtext::focusToText, paramtext::focusFromText);

    // The end steps show as words, matched regardless of case and surrounding space. "1 / 8" still
    // parses to step 0, though that step shows "Soft". "sharpish" is not the word and reads as 0.
    expectParses ({ { "  SHARP  ", 7 }, { "soft", 0 }, { "1 / 8", 0 }, { "9 / 8", 7 }, { "sharpish", 0 },
                    { "", 0 }, { "\n4", 3 } },
                  paramtext::focusFromText);
}

TEST (Parameters, HostOrderNamesAndDefaults)
{
    auto processor = std::make_unique<VantorelleProcessor>();
    const auto& all = processor->getParameters();
    // The host sees exactly eight parameters, in the order of the table below.
    ASSERT_EQ (all.size(), 8);

    struct Expected { const char* id; const char* name; const char* text; int steps; };
    const Expected expected[] = {
        { "size", "Size", "1.0x, top 0 dB", 9 }, { "sweep", "Sweep", "2 ms/div", 9 },
        { "bright", "Bright", "5 / 8", 8 },      { "focus", "Focus", "5 / 8", 8 },
        { "hold", "Hold", "Off", 2 },             { "channel", "Channel", "1", 7 },
        { "display", "Display", "Wave", 3 },      { "power", "Power", "On", 2 },
    };

    for (int i = 0; i < 8; ++i)
    {
        // Every parameter must be a RangedAudioParameter, or the cast yields null and the test
        // stops.
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->paramID, expected[i].id);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_EQ (parameter->getName (100), expected[i].name);
        // The texts fix the defaults: size at step 4, sweep at step 3, bright and focus at step 4,
        // hold off and power on.
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected[i].text) << expected[i].id;
        EXPECT_EQ (parameter->getNumSteps(), expected[i].steps) << expected[i].id;
        EXPECT_EQ (parameter->getLabel(), "");
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST (Parameters, RawValuePointersFollowTheirParameters)
{
    auto processor = std::make_unique<VantorelleProcessor>();
    const std::pair<std::atomic<float>*, const char*> pointers[] = {
        { processor->sizeValue, "size" },       { processor->sweepValue, "sweep" },
        { processor->brightValue, "bright" },   { processor->holdValue, "hold" },
        { processor->focusValue, "focus" },     { processor->channelValue, "channel" },
        { processor->displayValue, "display" }, { processor->powerValue, "power" },
    };

    // Plain values in pointer order. Each one set through setPlain must appear unchanged in its
    // raw atomic, so the pointers hold plain steps such as 7.0 for size, not normalised 0 to 1
    // values.
    const float plainValues[] = { 7.0f, 8.0f, 2.0f, 1.0f, 6.0f, 6.0f, 2.0f, 0.0f };
    for (size_t i = 0; i < std::size (pointers); ++i)
    {
        setPlain (*processor, pointers[i].second, plainValues[i]);
        EXPECT_EQ (pointers[i].first->load(), plainValues[i]) << pointers[i].second;
    }
}

TEST (Parameters, TypedTextGoesThroughTheHostPath)
{
    auto processor = std::make_unique<VantorelleProcessor>();
    auto* sweep = processor->parameters.getParameter ("sweep");
    // Typed text goes through getValueForText and setValueNotifyingHost, as a host sends it, and
    // must end as plain step 6 in the raw value.
    sweep->setValueNotifyingHost (sweep->getValueForText ("20 ms/div, roll"));
    EXPECT_EQ (processor->sweepValue->load(), 6.0f);
    EXPECT_EQ (sweep->getCurrentValueAsText(), "20 ms/div, roll");

    auto* channel = processor->parameters.getParameter ("channel");
    // The one-letter text "U" is accepted for channel and lands on plain value 6.
    channel->setValueNotifyingHost (channel->getValueForText ("U"));
    EXPECT_EQ (processor->channelValue->load(), 6.0f);
}
