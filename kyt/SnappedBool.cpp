/*
 * Implements the on/off parameter declared beside it. Its state is one atomic bool, so getValue
 * reports only 0 or 1 whatever setValue was given. getText and getValueForText work on the value
 * passed to them, not the stored state, and fall back to built-in texts when the attributes give
 * no conversion functions.
 */
#include "SnappedBool.h"

#include "TextNumbers.h"

namespace kyt
{
// The attributes' text functions are copied in here; an empty std::function selects the built-in
// "On"/"Off" texts and word parsing below.
SnappedBool::SnappedBool (const juce::ParameterID& id,
                          const juce::String& parameterName,
                          bool defaultState,
                          const juce::AudioParameterBoolAttributes& attributes)
    : RangedAudioParameter (id, parameterName, attributes.getAudioProcessorParameterWithIDAttributes()),
      value (defaultState),
      defaultValue (defaultState),
      stringFromBool (attributes.getStringFromValueFunction()),
      boolFromString (attributes.getValueFromStringFunction())
{
}

SnappedBool::~SnappedBool() = default;

float SnappedBool::getValue() const { return value.load() ? 1.0f : 0.0f; }

// NaN compares false, so it stores off.
void SnappedBool::setValue (float newValue) { value.store (newValue >= 0.5f); }

float SnappedBool::getDefaultValue() const { return defaultValue ? 1.0f : 0.0f; }
int SnappedBool::getNumSteps() const { return 2; }
bool SnappedBool::isDiscrete() const { return true; }
bool SnappedBool::isBoolean() const { return true; }

juce::String SnappedBool::getText (float normalisedValue, int maximumLength) const
{
    const bool on = normalisedValue >= 0.5f;

    if (stringFromBool)
        return stringFromBool (on, maximumLength);

    return on ? "On" : "Off";
}

float SnappedBool::getValueForText (const juce::String& text) const
{
    if (boolFromString)
        return boolFromString (text) ? 1.0f : 0.0f;

    // Any text whose leading integer is non-zero is on, so "2" and "-1" both read as 1. "0.9" has
    // integer part 0, fails the word check and reads as off.
    if (leadingInteger (text) != 0)
        return 1.0f;

    const auto word = text.trim();
    const bool on = word.equalsIgnoreCase ("on") || word.equalsIgnoreCase ("true") || word.equalsIgnoreCase ("yes");
    return on ? 1.0f : 0.0f;
}

const juce::NormalisableRange<float>& SnappedBool::getNormalisableRange() const { return range; }
} // namespace kyt
