#pragma once

#include "CaptureRing.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

/** The plug-in instance: passes the audio through untouched and captures it into a
    ring that the picture reads. No parameter ever touches the audio path. */
class VantorelleProcessor : public juce::AudioProcessor
{
public:
    VantorelleProcessor();
    ~VantorelleProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    const juce::String getName() const override;
    void prepareToPlay (double newSampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    using juce::AudioProcessor::processBlock; // the double-precision one keeps its default
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Read directly by the picture, on the message thread.
    juce::AudioProcessorValueTreeState parameters;
    std::atomic<double> sampleRate { 48000.0 };
    CaptureRing capture;

    std::atomic<float>* sizeValue = nullptr;
    std::atomic<float>* sweepValue = nullptr;
    std::atomic<float>* brightValue = nullptr;
    std::atomic<float>* holdValue = nullptr;
    std::atomic<float>* focusValue = nullptr;
    std::atomic<float>* channelValue = nullptr;
    std::atomic<float>* displayValue = nullptr;
    std::atomic<float>* powerValue = nullptr;

    /** Zeros captured while the plug-in has no input channels; sized by prepareToPlay. */
    std::vector<float> silence;

private:
    void captureBlock (const float* leftSource, const float* rightSource, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelleProcessor)
};
