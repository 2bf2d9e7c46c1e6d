#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <optional>

/** Stereo audio for the picture tool: a generated signal or an audio file (silence after
    its end), read from any position. */
class SignalSource
{
public:
    virtual ~SignalSource() = default;

    virtual double sampleRate() const = 0;

    /** How many samples there are, or nothing for a signal without end. */
    virtual std::optional<juce::int64> length() const = 0;

    /** Makes the next render() begin at `sample`. */
    virtual void seek (juce::int64 sample) = 0;

    /** Fills both channels of `block` with the next samples. */
    virtual void render (juce::AudioBuffer<float>& block) = 0;

    /** "sine", "two-tone" or "silence". */
    static std::unique_ptr<SignalSource> generated (const juce::String& kind, double frequency, double level, double sampleRate);
};
