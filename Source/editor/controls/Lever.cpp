/*
 * A two-position lever whose on state comes only from the parameter, through the attachment's
 * callback. A press reads the parameter and writes the opposite value as one complete gesture, and
 * the callback then repaints. paint draws the lit and unlit labels, a two-stop slide switch, and
 * the pilot lamp when one was asked for.
 */
#include "Lever.h"

#include "ControlColours.h"
#include "KnobArt.h"
#include "kyt/Fonts.h"

namespace controls
{
namespace
{
const juce::Colour lampHalo { 0x66ff3a2a };
const juce::Colour lampLit { 0xffff3a2a };
const juce::Colour lampDark { 0xff3a120e };
} // namespace

Lever::Lever (juce::RangedAudioParameter& parameter, juce::String upperText, juce::String lowerText, bool lamp)
    : onText (std::move (upperText)),
      offText (std::move (lowerText)),
      withLamp (lamp),
      attachment (parameter, [this] (float newValue)
                  {
                      // Any parameter value above 0.5 counts as on.
                      on = newValue > 0.5f;
                      repaint();
                  })
{
    attachment.sendInitialUpdate();
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Lever::~Lever() = default;

void Lever::mouseDown (const juce::MouseEvent&)
{
    // Reads first, so the flip starts from the parameter's current value rather than a stale poll.
    attachment.readParameter();
    attachment.setValueAsCompleteGesture (on ? 0.0f : 1.0f);
}

void Lever::paint (juce::Graphics& g)
{
    g.addTransform (juce::AffineTransform::scale (artScale));
    const auto cy = (float) getHeight() / artScale / 2.0f;

    g.setFont (kyt::fonts::brand (7.0f));
    g.setColour (on ? orange : unlit);
    g.drawText (onText, juce::Rectangle<float> (0.0f, cy - 21.0f, 26.0f, 10.0f), juce::Justification::centredRight, true);
    g.setColour (on ? unlit : orange);
    g.drawText (offText, juce::Rectangle<float> (0.0f, cy + 11.0f, 26.0f, 10.0f), juce::Justification::centredRight, true);

    // The thumb sits at the top stop, beside the on label, when on, and at the bottom stop when
    // off.
    knobart::slideSwitch (g, { 30.0f, cy - 23.0f, 22.0f, 46.0f }, on ? 0 : 1, 2);

    if (! withLamp)
        return;

    // The halo shows only when lit; the lamp itself is always drawn, dark when off.
    if (on)
    {
        g.setColour (lampHalo);
        g.fillEllipse (58.0f, cy - 6.5f, 13.0f, 13.0f);
    }

    g.setColour (on ? lampLit : lampDark);
    g.fillEllipse (61.0f, cy - 3.5f, 7.0f, 7.0f);
}
} // namespace controls
