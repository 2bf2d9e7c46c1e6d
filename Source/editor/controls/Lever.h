#pragma once

#include "kyt/PolledParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace controls
{
/** A two-position switch for a boolean parameter, labelled above (on) and below (off),
    optionally with a red pilot lamp. Every press flips the parameter at once. */
class Lever : public juce::Component
{
public:
    Lever (juce::RangedAudioParameter& parameter, juce::String onText, juce::String offText, bool withLamp);
    ~Lever() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Shows the parameter's value now instead of at the next poll (for a caller
        without a running message loop, such as the picture tool). */
    void readParameter() { attachment.readParameter(); }

    bool isOn() const noexcept { return on; }

private:
    juce::String onText;
    juce::String offText;
    bool withLamp;
    bool on = false;
    kyt::PolledParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lever)
};
} // namespace controls
