#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

namespace testing_support
{
/** What a host sees of one parameter: gesture starts and ends, and each new value
    (plain, not normalised), as "begin", "end" and the value's number. */
class ParameterLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterLog (juce::RangedAudioParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterLog() override { parameter.removeListener (this); }

    std::vector<std::string> entries;

    void clear() { entries.clear(); }

private:
    void parameterValueChanged (int, float newValue) override
    {
        entries.push_back (juce::String (parameter.convertFrom0to1 (newValue), 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".").toStdString());
    }

    void parameterGestureChanged (int, bool starting) override { entries.push_back (starting ? "begin" : "end"); }

    juce::RangedAudioParameter& parameter;
};

using Log = std::vector<std::string>;
} // namespace testing_support
