#pragma once

#include "kyt/PolledParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace controls
{
/** A three-position slide switch for a choice parameter, with a label beside each stop.
    A click moves it on to the next position (from the last back to the first); a drag
    moves the thumb to the nearest stop, each change a gesture of its own. */
class Slide3 : public juce::Component
{
public:
    Slide3 (juce::RangedAudioParameter& parameter, juce::StringArray positionNames);
    ~Slide3() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** Shows the parameter's value now instead of at the next poll (for a caller
        without a running message loop, such as the picture tool). */
    void readParameter() { attachment.readParameter(); }

    int getPosition() const noexcept { return position; }

private:
    /** The vertical centre of the switch, in its drawing space. */
    float centreY() const noexcept;

    juce::StringArray names;
    kyt::PolledParameterAttachment attachment;
    int position = 0;
    float dragStartY = 0.0f;
    bool dragged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slide3)
};
} // namespace controls
