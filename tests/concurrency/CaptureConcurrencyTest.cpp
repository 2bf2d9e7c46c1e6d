#include "audio/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

namespace
{
/** Sample n of the test stream: exact in float and inside the ring's ±8. */
float streamValue (std::uint32_t n) { return (float) (n % 4096u) / 512.0f - 4.0f; }
} // namespace

// The audio thread writes blocks of every size while the picture's thread copies windows
// by the reader contract and a host thread automates the parameters. Under
// ThreadSanitizer this must run without a report; in any build every window that the
// writer did not lap during the copy must be exactly the stream's newest samples.
TEST (CaptureConcurrency, WriterReaderAndAutomationRunTogether)
{
    auto processor = std::make_unique<VantorelleProcessor>();
    processor->prepareToPlay (48000.0, 1024);

    std::atomic<bool> stop { false };

    std::thread audio ([&]
    {
        std::mt19937 rng (1);
        juce::AudioBuffer<float> buffer (2, 1024);
        juce::MidiBuffer midi;
        std::uint32_t written = 0;

        while (! stop.load())
        {
            const int n = (int) (rng() % 1024u) + 1;
            buffer.setSize (2, n, false, false, true);
            for (int i = 0; i < n; ++i)
            {
                buffer.setSample (0, i, streamValue (written + (std::uint32_t) i));
                buffer.setSample (1, i, -streamValue (written + (std::uint32_t) i));
            }
            processor->processBlock (buffer, midi);
            written += (std::uint32_t) n;
            std::this_thread::sleep_for (std::chrono::microseconds (50)); // roughly real time, many times over
        }
    });

    std::thread automation ([&]
    {
        std::mt19937 rng (2);
        const auto& parameters = processor->getParameters();
        while (! stop.load())
        {
            auto* p = parameters[(int) (rng() % (unsigned) parameters.size())];
            p->setValueNotifyingHost ((float) (rng() % 1001u) / 1000.0f);
            std::this_thread::yield();
        }
    });

    std::vector<float> left ((size_t) CaptureRing::capacity), right ((size_t) CaptureRing::capacity);
    std::mt19937 rng (3);
    int intactWindows = 0, badWindows = 0;
    float rawSum = 0.0f;

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);
    while (std::chrono::steady_clock::now() < until)
    {
        const int n = (int) (rng() % 65536u) + 1;
        const auto snapshot = readNewest (processor->capture, n, left.data(), right.data());
        const auto after = processor->capture.writePos.load (std::memory_order_acquire);

        // What the picture reads alongside the samples on every frame.
        for (auto* value : { processor->sizeValue, processor->sweepValue, processor->channelValue, processor->powerValue })
            rawSum += value->load();
        rawSum += (float) processor->sampleRate.load();

        if (snapshot < (std::uint32_t) n || after - snapshot > (std::uint32_t) (CaptureRing::capacity - n))
            continue; // not enough history yet, or lapped during the copy: no promise to check

        ++intactWindows;
        for (int k = 0; k < n; ++k)
        {
            const auto expected = streamValue (snapshot - (std::uint32_t) n + (std::uint32_t) k);
            if (left[(size_t) k] != expected || right[(size_t) k] != -expected)
            {
                ++badWindows;
                break;
            }
        }
    }

    stop = true;
    audio.join();
    automation.join();

    EXPECT_GT (intactWindows, 10);
    EXPECT_EQ (badWindows, 0);
    EXPECT_TRUE (std::isfinite (rawSum));
}
