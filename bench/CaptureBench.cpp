/*
 * Benchmarks the processor's processBlock against a plain memcpy of the same stereo sine block
 * into a CaptureRing, wrap included, for blocks of 64, 512 and 4096 samples. Both report items
 * processed in samples. The names "capture/processBlock" and "capture/baseline" share the same
 * middle-and-argument pattern, so the ratio reporter can set each size against the baseline of the
 * same size.
 */
#include "audio/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

// The capture path against the cheapest thing that could stand in for it: copying the
// same stereo block into a ring of the same size with memcpy, wrap included.

namespace
{
juce::AudioBuffer<float> makeBlock (int n)
{
    juce::AudioBuffer<float> block (2, n);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            block.setSample (ch, i, std::sin ((float) i * 0.01f + (float) ch));
    return block;
}

void captureProcessBlock (benchmark::State& state)
{
    const auto n = (int) state.range (0);
    auto processor = std::make_unique<VantorelleProcessor>();
    // Prepared at 48 kHz with the block size under test, so each call handles exactly one block.
    processor->prepareToPlay (48000.0, n);
    auto block = makeBlock (n);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor->processBlock (block, midi);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * n);
}

void captureBaseline (benchmark::State& state)
{
    const auto n = (int) state.range (0);
    auto ring = std::make_unique<CaptureRing>();
    const auto block = makeBlock (n);
    std::uint32_t position = 0;

    for (auto _ : state)
    {
        for (int done = 0; done < n;)
        {
            // The masked write position gives the ring index; each run stops at the ring's end.
            // Example: index capacity - 10 and n = 64 copy 10 samples, then 54 from index 0.
            const auto index = (int) ((position + (std::uint32_t) done) & CaptureRing::mask);
            const int run = std::min (n - done, CaptureRing::capacity - index);
            std::memcpy (ring->left + index, block.getReadPointer (0) + done, sizeof (float) * (size_t) run);
            std::memcpy (ring->right + index, block.getReadPointer (1) + done, sizeof (float) * (size_t) run);
            done += run;
        }
        position += (std::uint32_t) n;
        // Published with a release store, as a real writer would publish its position for a
        // reader.
        ring->writePos.store (position, std::memory_order_release);
        // Keeps the compiler from dropping the copies, whose results are never read.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * n);
}
} // namespace

BENCHMARK (captureProcessBlock)->Name ("capture/processBlock")->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (captureBaseline)->Name ("capture/baseline")->Arg (64)->Arg (512)->Arg (4096);
