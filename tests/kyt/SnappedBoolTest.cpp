/*
 * Tests a boolean parameter that snaps every written value to 0 or 1 and turns text into a switch
 * state and back. Each test builds a fresh parameter through makeSwitch, so no state carries
 * between cases. Only the last test passes custom attributes, and their text functions must
 * replace the built-in "On"/"Off" handling.
 */
#include "kyt/SnappedBool.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Default-constructed attributes leave the parameter's own text conversion in place; every
// parameter built here shares the ID "switch", version 1.
kyt::SnappedBool makeSwitch (bool defaultValue, juce::AudioParameterBoolAttributes attributes = {})
{
    return kyt::SnappedBool (juce::ParameterID { "switch", 1 }, "Switch", defaultValue, attributes);
}
} // namespace

TEST (SnappedBool, StoresOnlyOffOrOn)
{
    struct Case { float written, readBack; };
    // Values at or above 0.5 read back as 1 and values below read back as 0, so 0.49999 gives 0.
    // Out-of-range values go to the nearer end, NaN reads as off and infinity reads as on.
    const Case cases[] = { { 0.5f, 1.0f }, { 0.49999f, 0.0f }, { 0.3f, 0.0f }, { 0.8f, 1.0f }, { 1.0f, 1.0f },
                           { -4.0f, 0.0f }, { 7.0f, 1.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
                           { std::numeric_limits<float>::infinity(), 1.0f } };

    // Starting at true means the cases that read back 0 show that the stored value really changed.
    auto parameter = makeSwitch (true);
    for (const auto& c : cases)
    {
        parameter.setValue (c.written);
        EXPECT_EQ (parameter.getValue(), c.readBack) << c.written;
    }
}

TEST (SnappedBool, DescribesItselfAsATwoStepSwitch)
{
    auto on = makeSwitch (true);
    EXPECT_EQ (on.getDefaultValue(), 1.0f);
    EXPECT_EQ (on.getValue(), 1.0f);
    EXPECT_EQ (makeSwitch (false).getValue(), 0.0f);
    EXPECT_EQ (on.getNumSteps(), 2);
    EXPECT_TRUE (on.isDiscrete());
    EXPECT_TRUE (on.isBoolean());
    // An interval of 1 over the normalised range leaves only its two ends selectable.
    EXPECT_EQ (on.getNormalisableRange().interval, 1.0f);
}

TEST (SnappedBool, TextFollowsTheAskedValueNotTheStoredOne)
{
    auto parameter = makeSwitch (false);
    // getText uses the normalised value passed in, so it reports "On" for 0.7 even though the
    // parameter holds off.
    EXPECT_EQ (parameter.getText (0.7f, 10), "On");
    EXPECT_EQ (parameter.getText (0.2f, 10), "Off");
    EXPECT_EQ (parameter.getCurrentValueAsText(), "Off");
}

TEST (SnappedBool, ParsesTypedText)
{
    auto parameter = makeSwitch (false);
    // Surrounding whitespace is ignored, and any nonzero leading integer counts as on even with
    // characters after it, as "1abc" shows.
    for (const char* on : { "On", "on", "TRUE", "  yes  ", "1", "2", "-1", "1abc", " 7" })
        EXPECT_EQ (parameter.getValueForText (on), 1.0f) << '"' << on << '"';

    // Words must match whole, so "onward" and "yess" are off, and "0.9" is off, so text is not
    // read as a fraction. Empty or unknown text gives off.
    for (const char* off : { "Off", "0", "no", "false", "", "abc", "onward", "0.9", "yess" })
        EXPECT_EQ (parameter.getValueForText (off), 0.0f) << '"' << off << '"';
}

TEST (SnappedBool, UsesTextFunctionsFromItsAttributes)
{
    const auto attributes = juce::AudioParameterBoolAttributes()
                                .withStringFromValueFunction ([] (bool on, int length) { return juce::String (on ? "Lit" : "Dark") + juce::String (length); })
                                .withValueFromStringFunction ([] (const juce::String& text) { return text == "Lit"; });
    auto parameter = makeSwitch (false, attributes);

    // The length argument reaches the string function, so it appears in the returned text.
    EXPECT_EQ (parameter.getText (1.0f, 3), "Lit3");
    EXPECT_EQ (parameter.getText (0.0f, 5), "Dark5");
    EXPECT_EQ (parameter.getValueForText ("Lit"), 1.0f);
    // With a custom parser "On" is no longer recognised; only text the lambda accepts counts as
    // on.
    EXPECT_EQ (parameter.getValueForText ("On"), 0.0f);
}
