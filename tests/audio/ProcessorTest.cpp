/*
 * Tests the capture path of VantorelleProcessor. Processing a block must leave the audio bit for
 * bit as delivered, while a cleaned copy of the first two channels goes into a ring whose writePos
 * counts every sample written. In that copy, non-finite values are stored as 0 and magnitudes are
 * clamped to 8. Blocks are built and run through the fixtures, then read back with newest(),
 * oldest sample first. The cases cover channel counts, block lengths up to and past the ring's
 * capacity, 32-bit counter wrap, varying rates and block sizes, restarts, a disabled input bus,
 * accepted layouts and what the processor reports to a host.
 */
#include "ProcessorFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace testing_support;

namespace
{
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();
// Three times the smallest subnormal is still subnormal, so this stays a denormal input.
constexpr float denormal = std::numeric_limits<float>::denorm_min() * 3.0f;

// Compares raw bytes with memcmp rather than ==, so NaNs count as equal only when their bit
// patterns match, and -0 differs from +0. A shape mismatch returns false before any channel is
// read.
bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;

    return true;
}

// The buffer length comes from left, so right must not be longer than left.
juce::AudioBuffer<float> stereoBlock (std::initializer_list<float> left, std::initializer_list<float> right)
{
    juce::AudioBuffer<float> buffer (2, (int) left.size());
    int i = 0;
    for (auto v : left) buffer.setSample (0, i++, v);
    i = 0;
    for (auto v : right) buffer.setSample (1, i++, v);
    return buffer;
}
} // namespace

TEST (Capture, CleansEachSampleAndLeavesTheAudioUntouched)
{
    struct Case { float in, stored; };
    // Worked rules: NaN and ±inf are stored as 0, 10 clamps to 8, -9.5 to -8, ±8 passes unchanged,
    // and 0.25 is stored as is.
    const Case cases[] = { { qnan, 0.0f }, { inf, 0.0f }, { -inf, 0.0f }, { 10.0f, 8.0f }, { -9.5f, -8.0f },
                           { 8.0f, 8.0f }, { -8.0f, -8.0f }, { 0.25f, 0.25f }, { -20.0f, -8.0f }, { 20.0f, 8.0f } };

    auto processor = makeProcessor();
    juce::AudioBuffer<float> buffer (2, (int) std::size (cases));
    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        buffer.setSample (0, i, cases[i].in);
        // The right channel carries the negated input, so its expected stored value is the negated
        // stored value. The expected 0 is compared with ==, which treats -0 and +0 alike.
        buffer.setSample (1, i, -cases[i].in);
    }
    buffer.setSample (1, 0, -qnan); // a NaN with the sign bit set must come out with it
    // Kept to prove afterwards that processing did not alter the buffer.
    const auto original = buffer;

    process (*processor, buffer);

    EXPECT_TRUE (bitIdentical (buffer, original));
    const auto w = newest (*processor, (int) std::size (cases));
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        EXPECT_EQ (w.left[i], cases[i].stored) << "input " << cases[i].in;
        EXPECT_EQ (w.right[i], cases[i].stored == 0.0f ? 0.0f : -cases[i].stored) << "input " << -cases[i].in;
    }
}

TEST (Capture, OutputIsBitIdenticalForAnyInput)
{
    auto processor = makeProcessor();
    // The fixed seed makes the random bit patterns the same on every run.
    std::mt19937 rng (7);
    juce::AudioBuffer<float> buffer (2, 4096);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            auto bits = (std::uint32_t) rng(); // every bit pattern: NaN payloads, denormals, huge values
            float v;
            std::memcpy (&v, &bits, sizeof v);
            // Every fifth sample is forced to a denormal, so subnormal input is certain to occur
            // among the random patterns.
            buffer.setSample (ch, i, i % 5 == 0 ? denormal : v);
        }

    const auto original = buffer;
    process (*processor, buffer);
    EXPECT_TRUE (bitIdentical (buffer, original));

    const auto w = newest (*processor, 4096);
    for (size_t i = 0; i < 4096; ++i)
    {
        // ASSERT stops at the first bad sample instead of reporting thousands.
        ASSERT_TRUE (std::isfinite (w.left[i]) && std::abs (w.left[i]) <= 8.0f) << i;
        ASSERT_TRUE (std::isfinite (w.right[i]) && std::abs (w.right[i]) <= 8.0f) << i;
    }
}

TEST (Capture, MonoInputFillsBothRings)
{
    // Built directly rather than through makeProcessor, so the mono layout is in place before
    // prepareToPlay.
    auto processor = std::make_unique<VantorelleProcessor>();
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor->setBusesLayout (mono));
    processor->prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> buffer (1, 64);
    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, std::sin ((float) i));
    process (*processor, buffer);

    const auto w = newest (*processor, 64);
    // The single input channel must land in both left and right.
    EXPECT_EQ (w.left, w.right);
    // |sin| never exceeds 1, so no clamping applies and the exact value must come back.
    EXPECT_EQ (w.left[5], std::sin (5.0f));
}

TEST (Capture, ChannelsBeyondTheSecondAreIgnored)
{
    auto processor = makeProcessor();
    // The third channel holds 0.3, so seeing that value in either ring would show it leaked in.
    juce::AudioBuffer<float> buffer (3, 16);
    for (int i = 0; i < 16; ++i)
    {
        buffer.setSample (0, i, 0.1f);
        buffer.setSample (1, i, 0.2f);
        buffer.setSample (2, i, 0.3f);
    }
    process (*processor, buffer);

    const auto w = newest (*processor, 16);
    EXPECT_EQ (w.left, std::vector<float> (16, 0.1f));
    EXPECT_EQ (w.right, std::vector<float> (16, 0.2f));
}

TEST (Capture, EmptyBlockChangesNothing)
{
    auto processor = makeProcessor();
    juce::AudioBuffer<float> buffer (2, 0);
    process (*processor, buffer);
    // A zero-length block must not advance the counter.
    EXPECT_EQ (processor->capture.writePos.load(), 0u);
}

TEST (Capture, ConsecutiveBlocksReadBackInOrder)
{
    auto processor = makeProcessor();
    juce::AudioBuffer<float> first (2, 100), second (2, 50);
    for (int i = 0; i < 100; ++i) { first.setSample (0, i, (float) i * 0.01f); first.setSample (1, i, -(float) i * 0.01f); }
    // The second block's right channel holds 12, which must be stored clamped to 8.
    for (int i = 0; i < 50; ++i) { second.setSample (0, i, 1.0f + (float) i * 0.01f); second.setSample (1, i, 12.0f); }

    process (*processor, first);
    process (*processor, second);

    // The counter sums samples across blocks: 100 + 50 = 150.
    EXPECT_EQ (processor->capture.writePos.load(), 150u);
    const auto w = newest (*processor, 150);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (w.left[(size_t) i], first.getSample (0, i));
    for (int i = 0; i < 50; ++i)
    {
        ASSERT_EQ (w.left[(size_t) (100 + i)], second.getSample (0, i));
        ASSERT_EQ (w.right[(size_t) (100 + i)], 8.0f);
    }
}

TEST (Capture, BlockLongerThanTheRingKeepsItsNewestSamples)
{
    auto processor = makeProcessor();
    // One block 1000 samples longer than the ring. Only input indices 1000 to length - 1 can
    // remain, yet writePos must still count all length samples.
    const int length = CaptureRing::capacity + 1000;
    juce::AudioBuffer<float> buffer (2, length);
    for (int i = 0; i < length; ++i)
    {
        // Values stay between 0 and about 4, inside the clamp, so they compare exactly. The
        // channels repeat with different periods, so an offset between them would show.
        buffer.setSample (0, i, (float) (i % 4096) / 1024.0f);
        buffer.setSample (1, i, (float) (i % 1000) / 1024.0f);
    }
    process (*processor, buffer);

    EXPECT_EQ (processor->capture.writePos.load(), (std::uint32_t) length);
    const auto w = newest (*processor, CaptureRing::capacity);
    for (int k = 0; k < CaptureRing::capacity; ++k)
    {
        ASSERT_EQ (w.left[(size_t) k], buffer.getSample (0, 1000 + k)) << k;
        ASSERT_EQ (w.right[(size_t) k], buffer.getSample (1, 1000 + k)) << k;
    }
}

TEST (Capture, WriteCounterWrapsWithoutAJump)
{
    auto processor = makeProcessor();
    // Starts 100 below 2^32. Adding 300 gives 4294967196 + 300 - 4294967296 = 200.
    processor->capture.writePos = 0xffffffffu - 99u;

    juce::AudioBuffer<float> buffer (2, 300);
    for (int i = 0; i < 300; ++i)
    {
        buffer.setSample (0, i, (float) i / 512.0f);
        buffer.setSample (1, i, (float) i / 1024.0f);
    }
    process (*processor, buffer);

    EXPECT_EQ (processor->capture.writePos.load(), 200u);
    const auto w = newest (*processor, 300);
    // All 300 samples must read back in order across the point where the counter wraps.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (w.left[(size_t) i], buffer.getSample (0, i)) << i;
}

// A host may run any rate and any block size; the ring must hold exactly the stream.
TEST (Capture, StreamSurvivesAnyRateAndBlockSize)
{
    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        const int maxBlock = 2048;
        auto processor = makeProcessor (rate, maxBlock);
        EXPECT_EQ (processor->sampleRate.load(), rate);

        // Seeding from the rate gives each rate its own repeatable sequence of block sizes.
        std::mt19937 rng ((unsigned) rate);
        std::uniform_int_distribution<int> blockSize (1, maxBlock);
        // A 440 Hz left tone and a 550 Hz right tone, computed from the stream index, so the
        // expected value of any sample can be recomputed.
        const auto signal = [rate] (int n, int ch) { return (float) std::sin (2.0 * juce::MathConstants<double>::pi * (440.0 + ch * 110.0) * n / rate); };

        int written = 0;
        // One second of samples: 44100 at the first rate, 192000 at the last.
        const int total = (int) rate; // one second
        while (written < total)
        {
            // The last block is shortened so that exactly total samples go in.
            const int n = std::min (blockSize (rng), total - written);
            juce::AudioBuffer<float> buffer (2, n);
            for (int i = 0; i < n; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, signal (written + i, ch));
            process (*processor, buffer);
            written += n;
        }

        ASSERT_EQ (processor->capture.writePos.load(), (std::uint32_t) total);
        // If a second of audio exceeds the ring, only its newest capacity samples can be checked.
        const int window = std::min (total, CaptureRing::capacity);
        const auto w = newest (*processor, window);
        for (int k = 0; k < window; ++k)
        {
            // Ring slot k holds stream sample total - window + k. When window equals total, that
            // is simply sample k.
            const int n = total - window + k;
            ASSERT_EQ (w.left[(size_t) k], signal (n, 0)) << k;
            ASSERT_EQ (w.right[(size_t) k], signal (n, 1)) << k;
        }
    }
}

TEST (Capture, RingSurvivesRestartsAndNewRates)
{
    auto processor = makeProcessor (44100.0, 64);
    auto block = stereoBlock ({ 0.5f, 0.25f }, { -0.5f, -0.25f });
    process (*processor, block);

    processor->releaseResources();
    // Releasing and re-preparing at a new rate must keep both the captured samples and the
    // counter.
    processor->prepareToPlay (96000.0, 128);

    EXPECT_EQ (processor->sampleRate.load(), 96000.0);
    EXPECT_EQ (processor->capture.writePos.load(), 2u);
    EXPECT_EQ (newest (*processor, 2).left, (std::vector<float> { 0.5f, 0.25f }));
}

namespace
{
/** A host that runs the plug-in with its input bus switched off. */
struct ProcessorWithoutInput : VantorelleProcessor
{
    // Accepts every layout so that the input bus can be switched off, which the Layouts test shows
    // the processor itself rejects.
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
};

std::unique_ptr<ProcessorWithoutInput> processorWithoutInput()
{
    auto processor = std::make_unique<ProcessorWithoutInput>();
    processor->getBus (true, 0)->enable (false);
    return processor;
}
} // namespace

TEST (Capture, WithoutInputSilenceIsCapturedInChunks)
{
    auto processor = processorWithoutInput();
    ASSERT_EQ (processor->getTotalNumInputChannels(), 0);
    // Prepared for 32-sample blocks, then given a 100-sample block.
    processor->prepareToPlay (48000.0, 32);

    juce::AudioBuffer<float> output (2, 100);
    output.clear();
    output.setSample (0, 3, 0.75f);
    const auto original = output;

    // The nonzero output sample at index 3 must not reach the ring; with no input, only zeros are
    // captured, 100 of them.
    process (*processor, output);

    EXPECT_TRUE (bitIdentical (output, original)); // output channels are left as delivered
    EXPECT_EQ (processor->capture.writePos.load(), 100u);
    EXPECT_EQ (newest (*processor, 100).left, std::vector<float> (100, 0.0f));
}

TEST (Capture, WithoutInputBeforePreparingDoesNotHang)
{
    auto processor = processorWithoutInput();
    // The silence member is still empty because prepareToPlay never ran, yet all 1000 samples must
    // be processed and counted.
    ASSERT_TRUE (processor->silence.empty());

    juce::AudioBuffer<float> output (2, 1000);
    output.clear();
    process (*processor, output);

    EXPECT_EQ (processor->capture.writePos.load(), 1000u);
}

TEST (Layouts, OnlyMonoToMonoAndStereoToStereoAreAccepted)
{
    using Set = juce::AudioChannelSet;
    struct Case { Set in, out; bool accepted; };
    // Only matching mono or matching stereo pairs pass. Mismatched, disabled and multichannel sets
    // are rejected.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    auto processor = std::make_unique<VantorelleProcessor>();
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Identity, WhatTheHostIsTold)
{
    auto processor = std::make_unique<VantorelleProcessor>();
    EXPECT_EQ (processor->getName(), "VANTORELLE");
    EXPECT_EQ (processor->getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor->getLatencySamples(), 0);
    EXPECT_FALSE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_FALSE (processor->isMidiEffect());
    EXPECT_TRUE (processor->hasEditor());
    EXPECT_FALSE (processor->supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");
    EXPECT_EQ (processor->getBusCount (true), 1);
    EXPECT_EQ (processor->getBusCount (false), 1);
    EXPECT_EQ (processor->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    // Before any prepareToPlay, the sample rate reads 48000 and nothing has been captured.
    EXPECT_EQ (processor->sampleRate.load(), 48000.0);
    EXPECT_EQ (processor->capture.writePos.load(), 0u);
}
