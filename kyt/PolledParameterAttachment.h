#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace kyt
{
/** Ties a control to a parameter, as juce::ParameterAttachment does, without ever
    running on a thread that is not the message thread.

    JUCE calls a parameter's listeners on whatever thread sets it: a host's automation
    reaches them on its audio thread. juce::ParameterAttachment then posts a message
    from there, which locks the message queue and can grow it, and adding or removing
    a listener while the editor opens or closes takes the lock the audio thread notifies
    under. This attachment registers no listener. It reads the parameter on the message
    thread: at once when its own control sets it, and otherwise 30 times a second, so a
    change from the host shows within a frame or two. */
class PolledParameterAttachment : private juce::Timer
{
public:
    /** `onChange` gets the parameter's value in its own range, on the message thread,
        each time the value it reads differs from the last it read. */
    PolledParameterAttachment (juce::RangedAudioParameter& parameter, std::function<void (float)> onChange);
    ~PolledParameterAttachment() override;

    /** Calls onChange with the parameter's value now, changed or not. */
    void sendInitialUpdate();

    /** The parameter set to `newValue` (in its own range) as a gesture of its own, unless
        it is there already. */
    void setValueAsCompleteGesture (float newValue);

    /** Reads the parameter now, as the timer does, and calls onChange if it moved. A
        control calls this before it acts on a press or a wheel, so that it acts from
        the value the parameter has, not the one it read up to a poll ago. */
    void readParameter();

    void beginGesture();
    /** The parameter set to `newValue` inside a gesture, unless it is there already. */
    void setValueAsPartOfGesture (float newValue);
    void endGesture();

private:
    void timerCallback() override;
    void setIfChanged (float newValue, bool asGesture);

    juce::RangedAudioParameter& parameter;
    std::function<void (float)> onChange;
    float lastRead;

    JUCE_DECLARE_NON_COPYABLE (PolledParameterAttachment)
};
} // namespace kyt
