/*
 * Maps a channel parameter onto seven detents round a circle: values 0 to 5 are channels 1 to 6 at
 * positions 1 to 6, and value 6 is U at position 0. The dial's position is set only in the
 * attachment's callback, which repaints. Clicks, drags and the wheel all go through turn, which
 * writes the next detent's value to the parameter and leaves the callback to move the dial. paint
 * draws the legends at the seven angles and turns the chrome bar to the current position's angle.
 */
#include "ChannelDial.h"

#include "ControlColours.h"
#include "KnobArt.h"
#include "WheelSteps.h"
#include "kyt/Fonts.h"

#include <algorithm>
#include <cmath>

namespace controls
{
namespace
{
// The number of detents, U included; angleOf and the wrap in turn both depend on it.
constexpr int positionCount = 7;
// The parameter value that stands for U, which sits at position 0 rather than after channel 6.
constexpr int channelU = 6;
constexpr float dragStep = 18.0f;

const juce::Colour plateTop { 0xff3a3733 };
const juce::Colour plateBottom { 0xff050505 };
const juce::Colour innerTopLeft { 0xff1b1a18 };
const juce::Colour innerBottomRight { 0xff070707 };
const juce::Colour numberLegend { 0xffe9e3d4 };
const juce::Colour skirtLight { 0xff6a6862 };
const juce::Colour skirtDark { 0xff141414 };
const juce::Colour bodyLight { 0xff4a4946 };
const juce::Colour bodyDark { 0xff0b0b0b };
const juce::Colour barShadow { 0x40000000 };

// Position 0 is angle 0, straight up, and each detent adds 2π/7 radians (about 51.4°). The legends
// place x with sin and y with -cos, so angles grow clockwise.
float angleOf (int position) { return (float) position * juce::MathConstants<float>::twoPi / (float) positionCount; }
} // namespace

ChannelDial::ChannelDial (juce::RangedAudioParameter& parameter)
    : attachment (parameter, [this] (float newValue)
                  {
                      position = positionForValue (newValue);
                      repaint();
                  })
{
    // Sets the position from the parameter before the first paint, so the dial does not start on
    // the default position 1.
    attachment.sendInitialUpdate();
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

ChannelDial::~ChannelDial() = default;

int ChannelDial::positionForValue (float value) noexcept
{
    // Example: 2.4 rounds to 2 and shows position 3 (channel 3). Anything that rounds to 6 or
    // more, 5.5 included, shows U at 0. A negative value is clamped to index 0, which is position
    // 1.
    const auto index = roundHalfAway (value);
    return index >= channelU ? 0 : std::max (index, 0) + 1;
}

// The inverse of positionForValue: position 0 gives 6 (U), and position 3 gives 2.
int ChannelDial::valueForPosition (int dialPosition) noexcept { return dialPosition == 0 ? channelU : dialPosition - 1; }

void ChannelDial::turn (int direction)
{
    // The dial's own position follows when the parameter reports its new value.
    attachment.readParameter();
    // The second modulo keeps a negative sum in range. Stepping back from U at 0 gives (-1 % 7 +
    // 7) % 7 = 6 (channel 6), and stepping on from 6 gives 0 (U).
    const auto next = ((position + direction) % positionCount + positionCount) % positionCount;
    attachment.setValueAsCompleteGesture ((float) valueForPosition (next));
}

void ChannelDial::mouseDown (const juce::MouseEvent& e)
{
    // Each press starts its own count of detents from this height.
    dragStartY = e.position.y;
    dragSteps = 0;
}

void ChannelDial::mouseDrag (const juce::MouseEvent& e)
{
    // Upward travel is positive, so 40 units up gives 2. The cast truncates toward zero, so 17
    // units either way still gives 0.
    const auto steps = (int) ((dragStartY - e.position.y) / dragStep);
    if (steps == dragSteps)
        return;

    // One detent per event at most, so a fast flick cannot skip channels unseen.
    turn (steps > dragSteps ? 1 : -1);
    // dragSteps is set to steps even when that jumped by more than one, so detents passed within
    // one event are not turned later.
    dragSteps = steps;
}

void ChannelDial::mouseUp (const juce::MouseEvent&)
{
    // dragSteps is the net count, so a press that never crossed a detent, or a drag that ended
    // back within its first 18 units, counts as a click.
    if (dragSteps == 0)
        turn (1);
}

void ChannelDial::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Turns by whatever non-zero step wheelStep returns; wheelAccum is kept between wheel events
    // for it.
    if (const auto step = wheelStep (wheelAccum, wheel))
        turn (step);
}

void ChannelDial::paint (juce::Graphics& g)
{
    // The artwork is drawn in figure units scaled by 1.2. w and h divide the bounds back, so the
    // figures fill the component.
    g.addTransform (juce::AffineTransform::scale (artScale));

    const auto w = (float) getWidth() / artScale;
    const auto h = (float) getHeight() / artScale;
    const juce::Point<float> centre { w / 2.0f, h / 2.0f };

    g.setFont (kyt::fonts::brand (6.5f));

    g.setGradientFill (juce::ColourGradient (plateTop, 0.0f, 0.0f, plateBottom, 0.0f, h, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 9.0f);

    g.setGradientFill (juce::ColourGradient (innerTopLeft, 1.2f, 1.2f, innerBottomRight, w - 1.2f, h - 1.2f, false));
    g.fillRoundedRectangle (1.2f, 1.2f, std::max (w - 2.4f, 0.0f), std::max (h - 2.4f, 0.0f), 8.0f);

    // Legends round the dial: U first, then the channel numbers clockwise.
    for (int p = 0; p < positionCount; ++p)
    {
        const auto a = angleOf (p);
        // Legends sit on a circle of radius 21 about the centre, one per detent angle.
        const auto legendCentre = centre + juce::Point<float> (21.0f * std::sin (a), -21.0f * std::cos (a));
        g.setColour (p == 0 ? yellow : numberLegend);
        g.drawText (p == 0 ? juce::String ("U") : juce::String (p),
                    juce::Rectangle<float> (10.0f, 10.0f).withCentre (legendCentre), juce::Justification::centred, true);
    }

    // Five stacked translucent discs, 3 units low, darken toward the middle.
    knobart::dropShadow (g, centre.translated (0.0f, 3.0f), { 17.6f, 16.7f, 15.8f, 14.9f, 14.0f });

    g.setGradientFill (juce::ColourGradient (skirtLight, centre.x - 14.0f, centre.y - 14.0f,
                                             skirtDark, centre.x + 14.0f, centre.y + 14.0f, false));
    knobart::fillDisc (g, centre, 15.2f);

    g.setGradientFill (juce::ColourGradient (bodyLight, centre.x - 6.0f, centre.y - 8.0f,
                                             bodyDark, centre.x + 4.0f, centre.y + 10.0f, true));
    knobart::fillDisc (g, centre, 14.0f);

    knobart::rimLight (g, centre, 13.1f);

    // The chrome bar, turned to point its orange mark at the selected legend.
    juce::Path bar, mark;
    // The bar is built upright about the origin, 31 long, with its mark near the top end. Rotating
    // it by the position's angle then points the mark at that legend before it is moved to the
    // centre.
    bar.addRoundedRectangle (-4.0f, -15.5f, 8.0f, 31.0f, 4.0f);
    mark.addRoundedRectangle (-2.0f, -14.0f, 4.0f, 5.0f, 1.5f);
    const auto toDial = juce::AffineTransform::rotation (angleOf (position)).translated (centre);

    g.setColour (barShadow);
    // Two offset copies below and to the right make a soft shadow under the bar.
    g.fillPath (bar, toDial.translated (1.4f, 2.8f));
    g.fillPath (bar, toDial.translated (0.7f, 1.4f));

    auto chrome = knobart::bandedGradient ({ { 0.0, juce::Colour (0xff3a3a38) }, { 0.18, juce::Colour (0xff9c9b97) },
                                             { 0.32, juce::Colour (0xffffffff) }, { 0.44, juce::Colour (0xffe4e3df) },
                                             { 0.72, juce::Colour (0xff8a8985) }, { 1.0, juce::Colour (0xff3f3e3b) } },
                                           { -4.0f, 0.0f }, { 4.0f, 0.0f });
    // The chrome gradient is defined across the bar's width in its own coordinates. Moving its end
    // points with the bar keeps the bands running across the bar at any angle.
    chrome.point1 = chrome.point1.transformedBy (toDial);
    chrome.point2 = chrome.point2.transformedBy (toDial);
    g.setGradientFill (chrome);
    g.fillPath (bar, toDial);

    g.setColour (orange);
    g.fillPath (mark, toDial);
}
} // namespace controls
