#pragma once

#include "controls/ChannelDial.h"
#include "controls/Lever.h"
#include "controls/Slide3.h"
#include "controls/StepKnob.h"
#include "tube/Tube.h"

class VantorelleProcessor;

/** The whole front of the television set at its design size of 760 × 680: the cabinet
    and panel artwork, the picture tube and the eight controls, each bound to its
    parameter. The editor shows it scaled; everything here is in design units.

    Construction and layout live in VantorelleContent.cpp, the cabinet artwork in
    VantorelleContentArtwork.cpp. */
class VantorelleContent : public juce::Component
{
public:
    explicit VantorelleContent (VantorelleProcessor& processor);
    ~VantorelleContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Every control shows its parameter's value now, without waiting for its poll. */
    void readParameters();

    /** One panel label, turned to read upwards, centred on (x, y). */
    void drawVerticalLabel (juce::Graphics& g, const juce::String& text, float x, float y, juce::Colour colour);

    // Children, in the order they are built and stacked (the tube at the bottom).
    Tube tube;
    controls::Lever powerLever;
    controls::Slide3 displaySwitch;
    controls::StepKnob sizeKnob;
    controls::StepKnob sweepKnob;
    controls::StepKnob brightKnob;
    controls::StepKnob focusKnob;
    controls::Lever holdLever;
    controls::ChannelDial channelDial;

    /** The maker's wordmark rendered once at 164 × 38, or null if it could not be read. */
    juce::Image wordmark;

    /** The nameplate's typeface, or null if the embedded font could not be loaded. */
    juce::Typeface::Ptr nameTypeface;

private:
    void renderWordmark();
    juce::Font nameFont() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VantorelleContent)
};
