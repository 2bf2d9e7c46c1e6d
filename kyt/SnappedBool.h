#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace kyt
{
/** An on/off parameter whose stored value is always exactly 0 or 1.

    Whatever normalised value a host or control writes is snapped at the moment it is
    stored (0.5 and above is on, anything else, NaN included, is off), so a host that
    writes 0.3 reads back 0.0. The text it shows follows the value it is asked about,
    not the stored state. */
class SnappedBool : public juce::RangedAudioParameter
{
public:
    SnappedBool (const juce::ParameterID& id,
                 const juce::String& parameterName,
                 bool defaultValue,
                 const juce::AudioParameterBoolAttributes& attributes);

    ~SnappedBool() override;

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

private:
    juce::NormalisableRange<float> range { 0.0f, 1.0f, 1.0f };
    std::atomic<bool> value;
    bool defaultValue;
    std::function<juce::String (bool, int)> stringFromBool;
    std::function<bool (const juce::String&)> boolFromString;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnappedBool)
};
} // namespace kyt
