/*
 * Drawing helpers shared by the panel controls: filled discs, a stacked drop shadow, a rim
 * highlight arc, a multi-stop gradient builder and a whole slide switch. fillDisc draws with
 * whatever colour or fill the caller set. dropShadow, rimLight and slideSwitch each set their own
 * colours before they draw. bandedGradient only builds a gradient for the caller to use. Every
 * size is in the controls' figure units, before the 1.2 art scale.
 */
#include "KnobArt.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace knobart
{
namespace
{
const juce::Colour knobShadow { 0x1a000000 };
const juce::Colour rimHighlight { 0x33ffffff };
const juce::Colour slotSurround { 0xff070707 };
const juce::Colour slotTop { 0xff000000 };
const juce::Colour slotBottom { 0xff0e0d0c };
const juce::Colour slotLip { 0x0fffffff };
const juce::Colour thumbShadow { 0x29000000 };
const juce::Colour thumbTop { 0xff3a3835 };
const juce::Colour thumbBottom { 0xff171615 };
const juce::Colour gripGroove { 0x8c000000 };
const juce::Colour gripRidge { 0x12ffffff };
const juce::Colour thumbEdge { 0x24ffffff };
const juce::Colour thumbOutline { 0xb2000000 };

constexpr float slotWidth = 9.0f;
constexpr float thumbWidth = 17.0f;
constexpr float thumbHeight = 16.0f;

/** A one-unit-high highlight line at an integer row, as drawHorizontalLine draws it. */
void fillRow (juce::Graphics& g, float y, float left, float right)
{
    // Nothing is drawn when left is not less than right. Example: y 12.7 fills the band from 13 to
    // 14.
    if (left < right)
        g.fillRect (juce::Rectangle<float> (left, std::trunc (y) + 1.0f, right - left, 1.0f));
}
} // namespace

void fillDisc (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    // Uses the current colour or fill, so callers set it first.
    g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
}

void dropShadow (juce::Graphics& g, juce::Point<float> centre, std::initializer_list<float> radii)
{
    g.setColour (knobShadow);
    // Each disc is translucent, so where they overlap the black builds up. With five radii the
    // innermost area is covered five times and a soft edge remains outside.
    for (const auto r : radii)
        fillDisc (g, centre, r);
}

void rimLight (juce::Graphics& g, juce::Point<float> centre, float radius)
{
    juce::Path arc;
    // JUCE measures these angles clockwise from 12 o'clock, so the arc runs from the lower left,
    // over the top, to the upper right.
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, -2.2f, 1.2f, true);
    g.setColour (rimHighlight);
    g.strokePath (arc, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::ColourGradient bandedGradient (std::initializer_list<std::pair<double, juce::Colour>> bands,
                                     juce::Point<float> from, juce::Point<float> to)
{
    // The two ends take the first and last band's colours at 0 and 1, so those bands' positions
    // are not read. bands must not be empty.
    juce::ColourGradient gradient (bands.begin()->second, from, std::prev (bands.end())->second, to, false);
    // Only the inner bands are added as stops; with two bands the loop adds none.
    for (auto band = bands.begin() + 1; band + 1 < bands.end(); ++band)
        gradient.addColour (band->first, band->second);
    return gradient;
}

void slideSwitch (juce::Graphics& g, juce::Rectangle<float> area, int position, int count)
{
    // A two-stop slot is 40 long, and any other count gives 46.
    const auto slotLength = count == 2 ? 40.0f : 46.0f;
    // The slot is 9 wide, so its left edge is 4.5 left of the area's centre.
    const auto xs = area.getCentreX() - 4.5f;
    const auto ys = area.getCentreY() - slotLength / 2.0f;

    // The slot, sunk into the panel.
    g.setColour (slotSurround);
    g.fillRoundedRectangle (xs - 1.5f, ys - 1.5f, 12.0f, std::max (slotLength + 3.0f, 0.0f), 2.5f);

    g.setGradientFill (juce::ColourGradient (slotTop, 0.0f, ys, slotBottom, 0.0f, ys + slotLength, false));
    g.fillRoundedRectangle (xs, ys, slotWidth, slotLength, 2.0f);

    g.setColour (slotLip);
    fillRow (g, ys + slotLength, xs, xs + slotWidth);

    // The thumb, centred on its stop.
    const auto travel = (float) position * (slotLength - 17.0f) / (float) (count - 1);
    // The thumb is 17 wide, so it overhangs the 9-wide slot by 4 on each side.
    const auto tx = xs - 4.0f;
    const auto ty = ys + 0.5f + travel;

    // Three shadows, each a little smaller and higher, soften the thumb's lower edge.
    g.setColour (thumbShadow);
    g.fillRoundedRectangle (tx - 1.5f, ty + 0.6f, 20.0f, 19.0f, 3.0f);
    g.fillRoundedRectangle (tx - 1.0f, ty + 0.4f, 19.0f, 18.0f, 3.0f);
    g.fillRoundedRectangle (tx - 0.5f, ty + 0.2f, 18.0f, 17.0f, 3.0f);

    g.setGradientFill (juce::ColourGradient (thumbTop, 0.0f, ty, thumbBottom, 0.0f, ty + thumbHeight, false));
    g.fillRoundedRectangle (tx, ty, thumbWidth, thumbHeight, 2.5f);

    // Four grip grooves 2.6 apart, each a dark line with a faint light line under it.
    for (const auto gripY : { ty + 4.0f, ty + 6.6f, ty + 9.2f, ty + 11.8f })
    {
        g.setColour (gripGroove);
        g.fillRect (juce::Rectangle<float> (tx + 3.0f, gripY, 11.0f, 0.9f));
        g.setColour (gripRidge);
        g.fillRect (juce::Rectangle<float> (tx + 3.0f, gripY + 0.9f, 11.0f, 0.6f));
    }

    g.setColour (thumbEdge);
    // Lights the thumb's top row, inset 2.5 from each side.
    fillRow (g, ty, tx + 2.5f, tx + 14.5f);

    g.setColour (thumbOutline);
    g.drawRoundedRectangle (tx, ty, thumbWidth, thumbHeight, 2.5f, 0.6f);
}
} // namespace knobart
