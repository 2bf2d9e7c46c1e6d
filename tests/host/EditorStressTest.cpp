// The built VST3's editor, opened in a real window and closed again many times while a
// host thread automates every parameter and runs audio. Run under AddressSanitizer
// with leak detection, on an X display.

#include "BuiltPlugins.h"
#include "PendingMessages.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

namespace
{
/** Counts gestures the plug-in starts or ends: its editor must start none by itself. */
class GestureCounter : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureCounter (juce::AudioProcessor& processor) : parameters (processor.getParameters())
    {
        for (auto* p : parameters)
            p->addListener (this);
    }

    ~GestureCounter() override
    {
        for (auto* p : parameters)
            p->removeListener (this);
    }

    std::atomic<int> gestures { 0 };

private:
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool) override { ++gestures; }

    juce::Array<juce::AudioProcessorParameter*> parameters;
};

/** Opens the editor in a window of its own, lets it run a few frames, and closes it. */
void openAndClose (juce::AudioPluginInstance& instance)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditor());
    ASSERT_NE (editor, nullptr);
    editor->setVisible (true);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);

    for (int i = 0; i < 3; ++i)
    {
        testing_support::runPendingMessages();
        juce::Thread::sleep (1);
    }

    editor.reset();
    testing_support::runPendingMessages();
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}
} // namespace

TEST (EditorStress, Vst3EditorOpensAndCloses200TimesWhileEveryParameterIsAutomated)
{
    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();
    auto instance = builtplugins::load (manager, "VST3");
    ASSERT_NE (instance, nullptr) << "the built VST3 could not be loaded";
    instance->prepareToPlay (48000.0, 512);
    GestureCounter counter (*instance);

    std::atomic<bool> automating { true };
    std::thread hostAudio ([&]
    {
        juce::Random random (7);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        while (automating)
        {
            for (auto* p : instance->getParameters())
                p->setValue (random.nextFloat());
            buffer.clear();
            instance->processBlock (buffer, midi);
            juce::Thread::sleep (1); // a block about every millisecond, faster than real time
        }
    });

    for (int i = 0; i < 200 && ! testing::Test::HasFatalFailure(); ++i)
        openAndClose (*instance);

    automating = false;
    hostAudio.join();
    testing_support::runPendingMessages();

    // With the automation stopped, opening and closing the editor leaves every value where
    // the host put it.
    const auto before = stateOf (*instance);
    for (int i = 0; i < 5; ++i)
        openAndClose (*instance);
    EXPECT_EQ (stateOf (*instance), before);
    EXPECT_EQ (counter.gestures.load(), 0);

    instance->releaseResources();
}
