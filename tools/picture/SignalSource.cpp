#include "SignalSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
class Generated : public SignalSource
{
public:
    Generated (juce::String kindToUse, double frequencyToUse, double levelToUse, double rate)
        : kind (std::move (kindToUse)), frequency (frequencyToUse), level (levelToUse), sampleRateHz (rate) {}

    double sampleRate() const override { return sampleRateHz; }

    void render (juce::AudioBuffer<float>& block) override
    {
        // Two tones a fifth apart, left and right, draw a steady figure in X-Y and LAB.
        const auto rightFrequency = kind == "two-tone" ? frequency * 1.5 : frequency;
        const auto amplitude = kind == "silence" ? 0.0 : level;

        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto t = (double) (position + i) / sampleRateHz;
            block.setSample (0, i, (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * t)));
            block.setSample (1, i, (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * rightFrequency * t)));
        }
        position += block.getNumSamples();
    }

private:
    juce::String kind;
    double frequency, level, sampleRateHz;
    juce::int64 position = 0;
};

class WavFile : public SignalSource
{
public:
    WavFile (juce::AudioBuffer<float> samplesToUse, double rate)
        : samples (std::move (samplesToUse)), sampleRateHz (rate) {}

    double sampleRate() const override { return sampleRateHz; }

    void render (juce::AudioBuffer<float>& block) override
    {
        block.clear();
        const int available = std::max (0, samples.getNumSamples() - position);
        const int n = std::min (available, block.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, samples, std::min (ch, samples.getNumChannels() - 1), position, n);
        position += n;
    }

private:
    juce::AudioBuffer<float> samples;
    double sampleRateHz;
    int position = 0;
};
} // namespace

std::unique_ptr<SignalSource> SignalSource::generated (const juce::String& kind, double frequency, double level, double sampleRate)
{
    return std::make_unique<Generated> (kind, frequency, level, sampleRate);
}

std::unique_ptr<SignalSource> SignalSource::fromWavFile (const juce::File& file, juce::String& error)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        error = "cannot read " + file.getFullPathName() + " as a WAV file";
        return nullptr;
    }

    juce::AudioBuffer<float> samples ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
    return std::make_unique<WavFile> (std::move (samples), reader->sampleRate);
}
