#include "PluginProcessor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace
{
constexpr float captureLimit = 8.0f;

/** Non-finite samples become silence, the rest is clipped to ±8. Written without
    branches (a mask on the exponent bits, a select, a min and a max) so that the
    capture loop vectorises. */
inline float clean (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    const bool finite = (bits & 0x7f800000u) != 0x7f800000u;
    const float kept = finite ? x : 0.0f;
    return std::min (std::max (kept, -captureLimit), captureLimit);
}

// On x86-64 Linux the loop is also built for AVX2 and the loader picks the best one for
// the machine, so twice as many samples go through each instruction where the CPU can.
// Not under the sanitizers: the loader runs that choice before they are set up.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
 #define VANTORELLE_SANITIZED 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
  #define VANTORELLE_SANITIZED 1
 #endif
#endif

#if defined(__x86_64__) && defined(__linux__) && ! defined(VANTORELLE_SANITIZED)
 #define VANTORELLE_CAPTURE_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define VANTORELLE_CAPTURE_CLONES
#endif

VANTORELLE_CAPTURE_CLONES void cleanInto (float* dest, const float* source, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        dest[i] = clean (source[i]);
}

/** Stands in for `silence` if a host ever sends audio before preparing the plug-in. */
constexpr std::array<float, 256> unpreparedSilence {};
} // namespace

VantorelleProcessor::VantorelleProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "VANTORELLE", createLayout())
{
    sizeValue = parameters.getRawParameterValue ("size");
    sweepValue = parameters.getRawParameterValue ("sweep");
    brightValue = parameters.getRawParameterValue ("bright");
    holdValue = parameters.getRawParameterValue ("hold");
    focusValue = parameters.getRawParameterValue ("focus");
    channelValue = parameters.getRawParameterValue ("channel");
    displayValue = parameters.getRawParameterValue ("display");
    powerValue = parameters.getRawParameterValue ("power");
}

VantorelleProcessor::~VantorelleProcessor() = default;

const juce::String VantorelleProcessor::getName() const { return "VANTORELLE"; }

void VantorelleProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    sampleRate.store (newSampleRate);
    silence.assign ((size_t) std::max (1, samplesPerBlock), 0.0f);
}

void VantorelleProcessor::releaseResources() {}

bool VantorelleProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    const bool monoOrStereo = output == juce::AudioChannelSet::mono()
                           || output == juce::AudioChannelSet::stereo();

    return monoOrStereo && layouts.getMainInputChannelSet() == output;
}

void VantorelleProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    if (numSamples <= 0)
        return;

    const int inputs = std::min (getTotalNumInputChannels(), buffer.getNumChannels());

    if (inputs >= 1)
    {
        const float* leftSource = buffer.getReadPointer (0);
        const float* rightSource = buffer.getReadPointer (inputs >= 2 ? 1 : 0);
        captureBlock (leftSource, rightSource, numSamples);
        return;
    }

    const float* zeros = silence.empty() ? unpreparedSilence.data() : silence.data();
    const int chunkLimit = silence.empty() ? (int) unpreparedSilence.size() : (int) silence.size();

    for (int done = 0; done < numSamples;)
    {
        const int chunk = std::min (chunkLimit, numSamples - done);
        captureBlock (zeros, zeros, chunk);
        done += chunk;
    }
}

void VantorelleProcessor::captureBlock (const float* leftSource, const float* rightSource, int numSamples) noexcept
{
    const std::uint32_t start = capture.writePos.load (std::memory_order_relaxed);

    // Write in contiguous runs so that each run is a plain loop over arrays. A block
    // longer than the ring simply wraps and keeps its newest samples.
    for (int done = 0; done < numSamples;)
    {
        const auto index = (int) ((start + (std::uint32_t) done) & CaptureRing::mask);
        const int run = std::min (numSamples - done, CaptureRing::capacity - index);
        cleanInto (capture.left + index, leftSource + done, run);
        cleanInto (capture.right + index, rightSource + done, run);
        done += run;
    }

    capture.writePos.store (start + (std::uint32_t) numSamples, std::memory_order_release);
}

double VantorelleProcessor::getTailLengthSeconds() const { return 0.0; }
bool VantorelleProcessor::acceptsMidi() const { return false; }
bool VantorelleProcessor::producesMidi() const { return false; }
bool VantorelleProcessor::isMidiEffect() const { return false; }

bool VantorelleProcessor::hasEditor() const { return true; }

int VantorelleProcessor::getNumPrograms() { return 1; }
int VantorelleProcessor::getCurrentProgram() { return 0; }
void VantorelleProcessor::setCurrentProgram (int) {}
const juce::String VantorelleProcessor::getProgramName (int) { return {}; }
void VantorelleProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VantorelleProcessor();
}
