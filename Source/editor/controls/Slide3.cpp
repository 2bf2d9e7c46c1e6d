/*
 * A three-stop switch whose position is set only by the attachment's callback. mouseDown reads the
 * parameter and records where the press began. Once the pointer has moved more than 3 units,
 * mouseDrag sends the nearest stop whenever it differs. mouseUp moves a press that never dragged
 * on to the next stop. Labels and thumb are laid out around centreY, 14.5 units apart.
 */
#include "Slide3.h"

#include "ControlColours.h"
#include "KnobArt.h"
#include "kyt/Fonts.h"

#include <cmath>

namespace controls
{
namespace
{
constexpr int positionCount = 3;
// Equal to slideSwitch's three-stop spacing, (46 − 17) / 2, so the labels line up with the thumb.
constexpr float stopSpacing = 14.5f;

/** A press that moves no further than this stays a click. */
constexpr float clickSlop = 3.0f;
} // namespace

Slide3::Slide3 (juce::RangedAudioParameter& parameter, juce::StringArray positionNames)
    : names (std::move (positionNames)),
      attachment (parameter, [this] (float newValue)
                  {
                      // Rounds, then clamps to 0..2: 1.6 gives 2, 3.2 gives 2 and -0.4 gives 0.
                      position = juce::jlimit (0, positionCount - 1, roundHalfAway (newValue));
                      repaint();
                  })
{
    attachment.sendInitialUpdate();
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

Slide3::~Slide3() = default;

float Slide3::centreY() const noexcept { return (float) getHeight() / artScale / 2.0f; }

void Slide3::mouseDown (const juce::MouseEvent& e)
{
    attachment.readParameter();
    dragged = false;
    dragStartY = e.position.y;
}

void Slide3::mouseDrag (const juce::MouseEvent& e)
{
    const auto nearestStop = juce::jlimit (0, positionCount - 1,
                                           roundHalfAway ((e.position.y / artScale - (centreY() - stopSpacing)) / stopSpacing));

    if (std::abs (e.position.y - dragStartY) > clickSlop)
        dragged = true;

    if (dragged && nearestStop != position)
        attachment.setValueAsCompleteGesture ((float) nearestStop);
}

void Slide3::mouseUp (const juce::MouseEvent&)
{
    if (! dragged)
        attachment.setValueAsCompleteGesture ((float) ((position + 1) % positionCount));
}

void Slide3::paint (juce::Graphics& g)
{
    g.addTransform (juce::AffineTransform::scale (artScale));
    g.setFont (kyt::fonts::brand (7.0f));

    const auto cy = centreY();
    for (int i = 0; i < positionCount; ++i)
    {
        g.setColour (i == position ? orange : unlit);
        // Label i is centred at cy + 14.5(i − 1), level with the thumb at stop i.
        g.drawText (names[i], juce::Rectangle<float> (0.0f, cy - 5.5f + stopSpacing * (float) (i - 1), 26.0f, 10.0f),
                    juce::Justification::centredRight, true);
    }

    // The 52-tall area centres the 46-long three-stop slot on cy.
    knobart::slideSwitch (g, { 30.0f, cy - 26.0f, 22.0f, 52.0f }, position, positionCount);
}
} // namespace controls
