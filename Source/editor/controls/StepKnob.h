#pragma once

#include "kyt/PolledParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace controls
{
/** A detented rotary knob for an integer parameter. It moves in whole steps only: by a
    vertical drag (up increases), by the mouse wheel, and back to the default on a
    double-click. After each step it makes it reports its label and the parameter's text,
    so the panel can show what was just set. Host changes move the pointer silently. */
class StepKnob : public juce::Component
{
public:
    StepKnob (juce::RangedAudioParameter& parameter, const juce::String& label);
    ~StepKnob() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    /** Shows the parameter's value now instead of at the next poll (for a caller
        without a running message loop, such as the picture tool). */
    void readParameter() { attachment.readParameter(); }

    /** Moves the parameter to position `index` (clamped to the range) unless it is there
        already: as a gesture of its own, or inside the gesture a press has opened. */
    void setIndex (int index, bool completeGesture);

    /** The position the parameter is at: 0 for its lowest value. */
    int currentIndex() const noexcept;

    /** Called with e.g. "SIZE 2 DIV" after each step the knob itself makes. */
    std::function<void (const juce::String&)> onReadout;

private:
    juce::RangedAudioParameter& param;
    juce::String label;
    kyt::PolledParameterAttachment attachment;
    float value = 0.0f;
    float dragStartY = 0.0f;
    float wheelAccum = 0.0f;
    int minimum = 0;
    int count = 1;
    int dragStartIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepKnob)
};
} // namespace controls
