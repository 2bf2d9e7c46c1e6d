#pragma once

#include "audio/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

namespace testing_support
{
/** The processor is ~2 MB (the rings live inside it), so tests keep it on the heap. */
inline std::unique_ptr<VantorelleProcessor> makeProcessor (double sampleRate = 48000.0, int blockSize = 512)
{
    auto processor = std::make_unique<VantorelleProcessor>();
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

/** Runs one block through the processor, as a host would. */
inline void process (juce::AudioProcessor& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

/** The newest `count` samples of both rings, oldest first. */
struct Window
{
    std::vector<float> left, right;
};

inline Window newest (const VantorelleProcessor& processor, int count)
{
    Window w { std::vector<float> ((size_t) count), std::vector<float> ((size_t) count) };
    readNewest (processor.capture, count, w.left.data(), w.right.data());
    return w;
}

/** Sets a parameter through its normal host path, from its plain (unnormalised) value. */
inline void setPlain (VantorelleProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline float plain (VantorelleProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

inline const char* const parameterIds[] = { "size", "sweep", "bright", "focus", "hold", "channel", "display", "power" };
} // namespace testing_support
