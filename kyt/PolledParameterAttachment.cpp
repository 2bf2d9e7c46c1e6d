/*
 * Keeps a control in step with a parameter by reading it on the message thread, from a 30 Hz timer
 * or right after this attachment sets it, and passes each new value, in the parameter's own range,
 * to the callback. lastRead holds the normalised value last reported, and readParameter compares
 * against it exactly.
 */
#include "PolledParameterAttachment.h"

namespace kyt
{
PolledParameterAttachment::PolledParameterAttachment (juce::RangedAudioParameter& parameterToFollow,
                                                      std::function<void (float)> callback)
    : parameter (parameterToFollow), onChange (std::move (callback)), lastRead (parameterToFollow.getValue())
{
    // lastRead already equals the value at construction, so polling reports nothing until the
    // parameter moves; sendInitialUpdate gives the first report.
    startTimerHz (30);
}

PolledParameterAttachment::~PolledParameterAttachment() = default;

void PolledParameterAttachment::sendInitialUpdate()
{
    lastRead = parameter.getValue();
    if (onChange != nullptr)
        onChange (parameter.convertFrom0to1 (lastRead));
}

void PolledParameterAttachment::setValueAsCompleteGesture (float newValue) { setIfChanged (newValue, true); }

void PolledParameterAttachment::beginGesture() { parameter.beginChangeGesture(); }

void PolledParameterAttachment::setValueAsPartOfGesture (float newValue) { setIfChanged (newValue, false); }

void PolledParameterAttachment::endGesture() { parameter.endChangeGesture(); }

void PolledParameterAttachment::setIfChanged (float newValue, bool asGesture)
{
    const auto normalised = parameter.convertTo0to1 (newValue);
    // A value that normalises to the current one opens no gesture and notifies nobody.
    if (parameter.getValue() == normalised)
        return;

    if (asGesture)
        beginGesture();
    parameter.setValueNotifyingHost (normalised);
    readParameter(); // the control shows its own change at once
    if (asGesture)
        endGesture();
}

void PolledParameterAttachment::timerCallback() { readParameter(); }

void PolledParameterAttachment::readParameter()
{
    const auto value = parameter.getValue();
    if (value == lastRead)
        return;

    // Updated before the callback, so a callback that sets the parameter again is not reported
    // twice.
    lastRead = value;
    if (onChange != nullptr)
        onChange (parameter.convertFrom0to1 (value));
}
} // namespace kyt
