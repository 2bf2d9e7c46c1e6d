// The built VST3 and LV2 put through what hosts do to a plug-in, all at once: every
// sample rate, blocks of changing sizes (empty ones and ones beyond the prepared size),
// repeated release and prepare, hostile parameter values from the audio thread and from
// another thread, the state saved and restored, while the editor draws in a real window
// on the message thread. The audio must come out exactly as it went in. Runs under
// AddressSanitizer and, shorter, under ThreadSanitizer, on an X display.

#include "AutomationThread.h"
#include "BuiltPlugins.h"
#include "PendingMessages.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

namespace
{
constexpr double sampleRates[] = { 8000, 11025, 22050, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000 };

/** A normalised value as a careless host might send it: in range, at its ends, beyond them, or not a number. */
float hostileValue (juce::Random& random)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const float specials[] = { 0.0f, 1.0f, -0.25f, 1.5f, -1.0e30f, 1.0e30f, std::numeric_limits<float>::quiet_NaN(), inf, -inf };
    const auto pick = random.nextInt (16);
    return pick < (int) std::size (specials) ? specials[pick] : random.nextFloat();
}

void setHostileValues (juce::AudioPluginInstance& instance, juce::Random& random, int count)
{
    const auto& parameters = instance.getParameters();
    for (int i = 0; i < count; ++i)
        parameters[random.nextInt (parameters.size())]->setValue (hostileValue (random));
}

/** Audio with the values that break careless code mixed into noise. */
void fillHostileAudio (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(), inf, -inf, std::numeric_limits<float>::denorm_min(), 1.0e30f, -0.0f };
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.nextInt (64) == 0 ? specials[random.nextInt ((int) std::size (specials))]
                                                             : random.nextFloat() * 2.0f - 1.0f);
}

/** How long each sample rate runs; the ThreadSanitizer stage shortens it. */
juce::uint32 millisecondsPerRate()
{
    return (juce::uint32) juce::jmax (20, juce::SystemStats::getEnvironmentVariable ("VANTORELLE_STRESS_MS", "300").getIntValue());
}

/** The host's audio thread: blocks of random sizes from 0 to `largest`, each checked
    against its input. */
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& pluginToRun, int largestBlockSize, int seed)
        : plugin (pluginToRun), largest (largestBlockSize), random (seed),
          thread ([this] { run(); })
    {
    }

    ~AudioThread() { stop(); }

    /** Ends the thread; its counts are final after this. */
    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

    int blocks = 0, blocksChanged = 0;

    /** Held by the audio thread through each block; a host holds it to keep a call from
        overlapping the plug-in's processing. */
    std::mutex processing;

private:
    void run()
    {
        juce::AudioBuffer<float> input (2, largest), output (2, largest);
        juce::MidiBuffer midi;

        while (running)
        {
            const auto size = random.nextInt (largest + 1);
            fillHostileAudio (input, random);
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, size);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, input, ch, 0, size);

            {
                const std::lock_guard<std::mutex> inBlock (processing);
                plugin.processBlock (block, midi);
            }
            midi.clear();

            for (int ch = 0; ch < 2; ++ch)
                if (std::memcmp (output.getReadPointer (ch), input.getReadPointer (ch), (size_t) size * sizeof (float)) != 0)
                {
                    ++blocksChanged;
                    break;
                }

            if (random.nextBool())
                setHostileValues (plugin, random, 2);
            ++blocks;
        }
    }

    juce::AudioPluginInstance& plugin;
    const int largest;
    juce::Random random;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** The largest block the host sends after preparing for `prepared` samples. LV2 gets up to
    twice that and beyond, as careless hosts send. VST3 forbids a block beyond the prepared
    size, and JUCE 7.0.5's VST3 wrapper copies each block into a buffer of that size
    before the plug-in sees it, so there it would overflow in the wrapper. */
int largestBlock (const juce::String& format, int prepared)
{
    return format == "VST3" ? prepared : prepared * 2 + 64;
}

/** Whether the format lets a host restore a state while the plug-in processes. VST3 does;
    LV2 forbids restoring during a run call (unless the plug-in declares it thread-safe,
    which JUCE's does not), so LV2 hosts hold the audio back meanwhile. */
bool restoresDuringProcessing (const juce::String& format)
{
    return format == "VST3";
}

class HostStress : public testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P (HostStress, AudioPassesUnchangedThroughEverythingAHostDoes)
{
    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();
    auto instance = builtplugins::load (manager, GetParam());
    ASSERT_NE (instance, nullptr) << "the built " << GetParam() << " could not be loaded";

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditor());
    ASSERT_NE (editor, nullptr);
    editor->setVisible (true);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);

    juce::Random random (20261213);
    juce::MemoryBlock firstState;
    instance->getStateInformation (firstState);

    for (const auto rate : sampleRates)
    {
        SCOPED_TRACE (testing::Message() << rate << " Hz");
        const auto prepared = 16 << random.nextInt (8); // 16 … 2048

        // Each rate is prepared, run, released and prepared again, as hosts do when the
        // user changes settings or the transport stops.
        for (int cycle = 0; cycle < 2; ++cycle)
        {
            instance->prepareToPlay (rate, prepared);
            int blocks = 0, blocksChanged = 0;
            {
                AudioThread audio (*instance, largestBlock (GetParam(), prepared), random.nextInt());
                AutomationThread automation (*instance, random.nextInt(), std::chrono::microseconds (200),
                                             [] (auto& plugin, auto& generator) { setHostileValues (plugin, generator, 4); });

                const auto end = juce::Time::getMillisecondCounter() + millisecondsPerRate() / 2;
                for (int step = 0; juce::Time::getMillisecondCounter() < end; ++step)
                {
                    testing_support::runPendingMessages();

                    // Saving may overlap processing in every format.
                    juce::MemoryBlock state;
                    if (step % 8 == 0)
                        instance->getStateInformation (state);

                    std::unique_lock<std::mutex> audioHeldBack (audio.processing, std::defer_lock);
                    if (! restoresDuringProcessing (GetParam()))
                        audioHeldBack.lock();
                    if (step % 8 == 0)
                        instance->setStateInformation (state.getData(), (int) state.getSize());
                    if (step % 16 == 8)
                        instance->setStateInformation (firstState.getData(), (int) firstState.getSize());
                    if (step % 16 == 12) // a chunk cut short, as a damaged session file gives
                        instance->setStateInformation (firstState.getData(), (int) firstState.getSize() / 2);
                    if (audioHeldBack.owns_lock())
                        audioHeldBack.unlock();

                    if (step % 32 == 0)
                        editor->createComponentSnapshot (editor->getLocalBounds()); // a whole frame, painted now
                    juce::Thread::sleep (2);
                }
                audio.stop();
                blocks = audio.blocks;
                blocksChanged = audio.blocksChanged;
            }
            instance->releaseResources();
            EXPECT_GT (blocks, 0);
            EXPECT_EQ (blocksChanged, 0) << "of " << blocks << " blocks, prepared for " << prepared;
        }
    }

    editor.reset();
    testing_support::runPendingMessages();
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, HostStress, testing::Values ("VST3", "LV2"),
                          [] (const testing::TestParamInfo<const char*>& info) { return std::string (info.param); });
