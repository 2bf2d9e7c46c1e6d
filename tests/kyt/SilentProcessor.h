/*
 * A do-nothing audio processor that exists only so an editor can be constructed: every callback is
 * empty or returns a fixed value, it has no editor of its own and no state to save, and it claims
 * a single program so that program queries always have one to answer about.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace testing_support
{
/** The least an editor needs to be made for: a processor that does nothing. */
class SilentProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "Silent"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // One program rather than zero, so that a caller asking for program 0 finds one.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace testing_support
