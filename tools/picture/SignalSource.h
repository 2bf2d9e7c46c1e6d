#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

/** Stereo audio for the picture tool: a generated signal or a WAV file (silence after
    its end). */
class SignalSource
{
public:
    virtual ~SignalSource() = default;

    virtual double sampleRate() const = 0;

    /** Fills both channels of `block` with the next samples. */
    virtual void render (juce::AudioBuffer<float>& block) = 0;

    /** "sine", "two-tone" or "silence". */
    static std::unique_ptr<SignalSource> generated (const juce::String& kind, double frequency, double level, double sampleRate);

    /** Null, with `error` filled, when the file cannot be read. */
    static std::unique_ptr<SignalSource> fromWavFile (const juce::File& file, juce::String& error);
};
