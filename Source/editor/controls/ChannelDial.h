#pragma once

#include "kyt/PolledParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace controls
{
/** The television's channel selector: seven detents round a full circle, "U" at the top
    and channels 1 to 6 clockwise after it. A click turns it one detent clockwise; a drag
    (one detent per 18 units, up is clockwise) or the wheel turns it either way, wrapping
    round between 6 and U. Each detent is a gesture of its own. */
class ChannelDial : public juce::Component
{
public:
    explicit ChannelDial (juce::RangedAudioParameter& parameter);
    ~ChannelDial() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    /** Shows the parameter's value now instead of at the next poll (for a caller
        without a running message loop, such as the picture tool). */
    void readParameter() { attachment.readParameter(); }

    /** 0 for U at the top, 1 to 6 for the channels clockwise after it. */
    int getPosition() const noexcept { return position; }

    /** The dial position that shows the channel parameter's value `value` (6 or more is U). */
    static int positionForValue (float value) noexcept;

    /** The channel parameter's value that dial position `position` selects. */
    static int valueForPosition (int position) noexcept;

private:
    void turn (int direction);

    kyt::PolledParameterAttachment attachment;
    int position = 1;
    int dragSteps = 0;
    float dragStartY = 0.0f;
    float wheelAccum = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelDial)
};
} // namespace controls
