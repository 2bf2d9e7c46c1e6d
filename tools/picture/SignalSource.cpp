/*
 * Makes endless generated stereo signals whose phase comes from a sample counter, so seek only
 * moves the counter and any position renders without the samples before it.
 */
#include "SignalSource.h"

namespace
{
class Generated : public SignalSource
{
public:
    Generated (juce::String kindToUse, double frequencyToUse, double levelToUse, double rate)
        : kind (std::move (kindToUse)), frequency (frequencyToUse), level (levelToUse), sampleRateHz (rate) {}

    double sampleRate() const override { return sampleRateHz; }
    std::optional<juce::int64> length() const override { return std::nullopt; }
    void seek (juce::int64 sample) override { position = sample; }

    void render (juce::AudioBuffer<float>& block) override
    {
        // Two tones a fifth apart, left and right, draw a steady figure in X-Y and LAB.
        const auto rightFrequency = kind == "two-tone" ? frequency * 1.5 : frequency;
        // Silence keeps the sine loop at amplitude zero; any kind other than "two-tone" or
        // "silence" plays as a sine, and two-tone at 440 Hz gives 440 Hz left and 660 Hz right.
        const auto amplitude = kind == "silence" ? 0.0 : level;

        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            // Time comes from the absolute sample index, so consecutive blocks join without a
            // phase jump; at 48000 Hz, sample 24000 is t = 0.5 s.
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
} // namespace

std::unique_ptr<SignalSource> SignalSource::generated (const juce::String& kind, double frequency, double level, double sampleRate)
{
    return std::make_unique<Generated> (kind, frequency, level, sampleRate);
}
