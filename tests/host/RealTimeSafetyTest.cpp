// The built VST3 and LV2 on a host's audio thread, watched: no allocation, release,
// blocking lock or wait may happen inside the plug-in while it processes, at any sample
// rate or block size, while another thread automates its parameters, the message thread
// saves and restores its state, and its editor opens, paints and closes.
//
// The watch (AudioThreadWatch.cpp) is preloaded into this program by ctest. It sorts
// what it sees by whether the plug-in's library is on the call stack: what JUCE's
// hosting does around the call is the host's, shown but not counted.

#include "AudioThreadWatch.h"
#include "AutomationThread.h"
#include "BuiltPlugins.h"
#include "PendingMessages.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace
{
struct Watch
{
    decltype (&audioThreadWatch_mark) mark = nullptr;
    decltype (&audioThreadWatch_reset) reset = nullptr;
    decltype (&audioThreadWatch_count) count = nullptr;
    decltype (&audioThreadWatch_place) place = nullptr;

    static Watch find()
    {
        Watch w;
        w.mark = reinterpret_cast<decltype (w.mark)> (dlsym (RTLD_DEFAULT, "audioThreadWatch_mark"));
        w.reset = reinterpret_cast<decltype (w.reset)> (dlsym (RTLD_DEFAULT, "audioThreadWatch_reset"));
        w.count = reinterpret_cast<decltype (w.count)> (dlsym (RTLD_DEFAULT, "audioThreadWatch_count"));
        w.place = reinterpret_cast<decltype (w.place)> (dlsym (RTLD_DEFAULT, "audioThreadWatch_place"));
        return w;
    }

    bool loaded() const { return mark != nullptr && reset != nullptr && count != nullptr && place != nullptr; }
};

const char* kindName (int kind)
{
    static const char* const names[] = { "malloc", "calloc", "realloc", "aligned allocation", "free", "operator new",
                                         "operator delete", "pthread_mutex_lock", "condition wait", "read-write lock",
                                         "semaphore wait" };
    return kind >= 0 && kind < audioThreadEventKinds ? names[kind] : "?";
}

/** One frame of a call stack as functions and source lines, from the debug information
    through addr2line: the function the address lies in, preceded by those inlined into
    it there, innermost first. Where there is none, the library and the address. */
juce::StringArray describeFrame (void* address)
{
    Dl_info info;
    if (dladdr (address, &info) == 0 || info.dli_fname == nullptr)
        return { juce::String::toHexString ((juce::pointer_sized_int) address) };

    // A return address points after the call; the call itself is one byte before.
    const auto offset = (juce::pointer_sized_int) address - (juce::pointer_sized_int) info.dli_fbase - 1;
    juce::ChildProcess addr2line;
    juce::String text;
    if (addr2line.start (juce::StringArray { "addr2line", "-f", "-i", "-C", "-e", info.dli_fname, "0x" + juce::String::toHexString (offset) }))
        text = addr2line.readAllProcessOutput();

    const auto lines = juce::StringArray::fromLines (text.trim());
    juce::StringArray frames;
    for (int i = 0; i + 1 < lines.size(); i += 2)
    {
        const auto function = lines[i] != "??" ? lines[i] : juce::String (info.dli_sname != nullptr ? info.dli_sname : "?");
        const auto where = ! lines[i + 1].startsWith ("??") ? lines[i + 1].fromLastOccurrenceOf ("/", false, false)
                                                           : juce::File (info.dli_fname).getFileName();
        frames.add (function + "  (" + where + ")");
    }
    if (frames.isEmpty())
        frames.add (juce::File (info.dli_fname).getFileName() + " +0x" + juce::String::toHexString (offset));
    return frames;
}

/** A place the watch saw, with its call stack described from the innermost frame. */
struct Place
{
    AudioThreadEvent event;
    juce::StringArray frames;

    juce::String describe() const
    {
        juce::String text;
        text << event.count << " x " << kindName (event.kind);
        if (event.bytes > 0)
            text << " of " << (juce::int64) event.bytes << " bytes";
        text << ", first at:\n";
        for (int i = 0; i < frames.size() && i < 28; ++i)
            text << "    #" << i << " " << frames[i] << "\n";
        return text;
    }

    /** The code that asked: the innermost function on the stack that is not the watch,
        the allocator, a lock or one of their wrappers in the standard library or JUCE. */
    juce::String owner() const
    {
        for (const auto& frame : frames)
            if (! isPlumbing (frame))
                return frame.startsWith ("void ") ? frame.substring (5) : frame;
        return {};
    }

    bool hasFrame (const char* text) const
    {
        for (const auto& frame : frames)
            if (frame.contains (text))
                return true;
        return false;
    }

private:
    static bool isPlumbing (const juce::String& frame)
    {
        for (const auto* part : { "AudioThreadWatch", "__tls_get_addr", "rtld-malloc", "dl-tls.c", "HeapBlock<",
                                  "GenericScopedLock<", "GenericScopedUnlock<", "CriticalSection::" })
            if (frame.contains (part))
                return true;
        for (const auto* start : { "malloc", "calloc", "realloc", "free", "operator new", "operator delete", "pthread_", "std::" })
            if (frame.startsWith (start))
                return true;
        return false;
    }
};

std::vector<Place> placesOf (const Watch& watch, bool inside)
{
    std::vector<Place> places;
    AudioThreadEvent event;
    for (int i = 0; watch.place (inside, i, &event); ++i)
    {
        Place place { event, {} };
        for (int f = 0; f < event.depth; ++f)
            place.frames.addArray (describeFrame (event.frames[f]));
        places.push_back (place);
    }
    return places;
}

/** What JUCE 7.0.5's own code does inside a plug-in built on it, on the audio thread,
    that no code of the plug-in's can prevent. Each is allowed only where it was found.
    - The format wrappers take the processor's callback lock around every block. Only
      suspendProcessing() takes it elsewhere, which nothing here calls, so it never
      blocks.
    - A parameter the host sets is announced to its listeners under the parameter's
      listener lock, and the parameter tree's adapter passes it on under its own. Our
      editor adds no listener to either (its controls read the parameters on the message
      thread), so nothing else holds those locks while audio runs.
    - The VST3 wrapper copies each input bus's channel map, a vector, in every block
      (ClientBufferMapperData::getMappedBuffer takes `map[busIndex]` by value).
    - The LV2 wrapper sizes its buffer to each block with AudioBuffer::setSize, which
      with `avoidReallocating` still reallocates whenever a block is longer than the one
      before. Hosts that keep their block size (JACK and most DAWs) never meet it.
    - The VST3 wrapper keeps a thread_local flag; the first time a thread touches it,
      the dynamic loader allocates the library's thread-local block. Once per thread. */
juce::String jucesOwn (const Place& place)
{
    const auto owner = place.owner();
    const auto kind = place.event.kind;
    const bool lock = kind == audioThreadMutexLock;
    const bool allocation = kind == audioThreadMalloc || kind == audioThreadCalloc || kind == audioThreadRealloc
                         || kind == audioThreadFree || kind == audioThreadNew || kind == audioThreadDelete;

    if (lock && (owner.startsWith ("juce::JuceVST3Component::process") || owner.startsWith ("juce::lv2_client::LV2PluginInstance::run")))
        return "the format wrapper's callback lock";
    if (lock && (owner.startsWith ("juce::AudioProcessorParameter::sendValueChangedMessageToListeners")
                 || owner.contains ("juce::AudioProcessorValueTreeState::ParameterAdapter::LockedListeners::call")))
        return "a parameter's listener lock";
    if (allocation && owner.startsWith ("juce::ChannelMapping::") && place.hasFrame ("juce::ClientBufferMapperData<float>::getMappedBuffer"))
        return "the VST3 wrapper's copy of a channel map";
    if (allocation && owner.startsWith ("juce::AudioBuffer<float>::setSize") && place.hasFrame ("juce::lv2_client::LV2PluginInstance::run"))
        return "the LV2 wrapper's buffer growing to a longer block";
    if (allocation && place.hasFrame ("__tls_get_addr") && owner.startsWith ("juce::"))
        return "the first touch of the VST3 wrapper's thread_local on this thread";
    return {};
}

/** The host's audio thread: blocks of random sizes up to the prepared one, each one
    watched while the plug-in processes it. */
class WatchedAudioThread
{
public:
    WatchedAudioThread (juce::AudioPluginInstance& pluginToRun, const Watch& w, int prepared, int seed)
        : plugin (pluginToRun), watch (w), largest (prepared), random (seed), thread ([this] { run(); })
    {
    }

    ~WatchedAudioThread()
    {
        running = false;
        thread.join();
    }

    std::atomic<int> blocks { 0 };

    /** Held by the audio thread between blocks while the host restores a state that the
        format forbids restoring during processing. */
    std::mutex processing;

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, largest);
        juce::MidiBuffer midi;

        while (running)
        {
            const auto size = 1 + random.nextInt (largest);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < size; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, size);

            {
                const std::lock_guard<std::mutex> inBlock (processing);
                watch.mark (true);
                plugin.processBlock (block, midi);
                watch.mark (false);
            }
            ++blocks;
            std::this_thread::yield();
        }
    }

    juce::AudioPluginInstance& plugin;
    const Watch& watch;
    const int largest;
    juce::Random random;
    std::atomic<bool> running { true };
    std::thread thread;
};

/** One move of a host's automation: a random parameter to a random value, in a gesture. */
void moveOneParameter (juce::AudioPluginInstance& plugin, juce::Random& random)
{
    const auto& parameters = plugin.getParameters();
    auto* parameter = parameters[random.nextInt (parameters.size())];
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (random.nextFloat());
    parameter->endChangeGesture();
}

class RealTimeSafety : public testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P (RealTimeSafety, NothingInThePluginAllocatesLocksOrWaitsOnTheAudioThread)
{
    const auto watch = Watch::find();
    ASSERT_TRUE (watch.loaded()) << "the audio-thread watch is not loaded: run this through ctest, which preloads it";

    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();
    const auto format = juce::String (GetParam());
    auto instance = builtplugins::load (manager, format);
    ASSERT_NE (instance, nullptr) << "the built " << format << " could not be loaded";

    juce::Random random (20261214);
    watch.reset();
    int blocks = 0;

    // As a validator does: every parameter away from its default, then prepared again and
    // again (LV2 hosts make a new instance each time and restore the state into it) with a
    // few blocks in between, the message thread busy meanwhile. The blocks run on this
    // thread, watched.
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (auto* parameter : instance->getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());
        instance->prepareToPlay (48000.0, 512);
        instance->processBlock (buffer, midi);

        for (int round = 0; round < 16; ++round)
        {
            instance->prepareToPlay (round % 2 == 0 ? 96000.0 : 48000.0, 64 << (round % 4));
            for (int i = 0; i < 10; ++i, ++blocks)
            {
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 64 << (round % 4));
                watch.mark (true);
                instance->processBlock (block, midi);
                watch.mark (false);
            }
            instance->releaseResources();
        }
        testing_support::runPendingMessages();
    }

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const auto prepared : { 64, 512, 2048 })
        {
            instance->prepareToPlay (rate, prepared);
            {
                WatchedAudioThread audio (*instance, watch, prepared, random.nextInt());
                AutomationThread automation (*instance, random.nextInt(), std::chrono::microseconds (300), moveOneParameter);
                std::unique_ptr<juce::AudioProcessorEditor> editor;

                const auto end = juce::Time::getMillisecondCounter() + 400;
                for (int step = 0; juce::Time::getMillisecondCounter() < end; ++step)
                {
                    testing_support::runPendingMessages();

                    // The editor opens, paints for a while and closes, again and again.
                    if (step % 40 == 0)
                    {
                        editor.reset (instance->createEditor());
                        editor->setVisible (true);
                        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
                    }
                    else if (step % 40 == 30)
                    {
                        editor.reset();
                    }
                    else if (editor != nullptr && step % 5 == 0)
                    {
                        editor->createComponentSnapshot (editor->getLocalBounds());
                    }

                    // Saved and restored on the message thread. LV2 forbids restoring
                    // during processing, so its host holds the audio back meanwhile.
                    if (step % 10 == 5)
                    {
                        juce::MemoryBlock state;
                        instance->getStateInformation (state);
                        std::unique_lock<std::mutex> audioHeldBack (audio.processing, std::defer_lock);
                        if (format == "LV2")
                            audioHeldBack.lock();
                        instance->setStateInformation (state.getData(), (int) state.getSize());
                    }
                    juce::Thread::sleep (2);
                }
                editor.reset();
                testing_support::runPendingMessages();
                blocks += audio.blocks;
            }
            instance->releaseResources();
        }

    EXPECT_GT (blocks, 1000);

    // The host's own share, for the record: not ours to count, and not ours to hide.
    const auto hostPlaces = placesOf (watch, false);
    if (! hostPlaces.empty())
    {
        std::printf ("JUCE's %s hosting, around the plug-in's call on the audio thread (%d events, not counted):\n",
                     format.toRawUTF8(), watch.count (false));
        for (const auto& place : hostPlaces)
            std::printf ("  %s", place.describe().toRawUTF8());
    }

    int counted = 0;
    for (const auto& place : placesOf (watch, true))
    {
        if (const auto why = jucesOwn (place); why.isNotEmpty())
        {
            std::printf ("JUCE's own, left alone (%s): %s", why.toRawUTF8(), place.describe().toRawUTF8());
            continue;
        }
        counted += place.event.count;
        ADD_FAILURE() << "inside the plug-in, on the audio thread: " << place.describe();
    }
    EXPECT_EQ (counted, 0) << "over " << blocks << " blocks";
}

INSTANTIATE_TEST_SUITE_P (BuiltBinaries, RealTimeSafety, testing::Values ("VST3", "LV2"),
                          [] (const testing::TestParamInfo<const char*>& info) { return std::string (info.param); });
