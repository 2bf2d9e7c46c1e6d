// The cabinet, bezel, nameplate and panel artwork of the television set, painted from
// back to front in design units.

#include "PanelLayout.h"
#include "VantorelleContent.h"
#include "controls/ControlColours.h"
#include "kyt/Fonts.h"

#include <cmath>

namespace
{
const juce::Colour cabinetTop { 0xff37332e };
const juce::Colour cabinetBottom { 0xff1c1a17 };
const juce::Colour sheen { 0x12ffffff };
const juce::Colour topEdge { 0x1affffff };
const juce::Colour ventSlot { 0xcc0c0b0a };
const juce::Colour bezelRimTop { 0xff57534c };
const juce::Colour bezelRimBottom { 0xff141311 };
const juce::Colour bezelStepTop { 0xff2c2a26 };
const juce::Colour bezelStepBottom { 0xff1e1c1a };
const juce::Colour bezelFaceTopLeft { 0xff2a2826 };
const juce::Colour bezelFaceBottomRight { 0xff101010 };
const juce::Colour tubeOpening { 0xff0a0a09 };
const juce::Colour nameColour { 0xfff3b13d };
const juce::Colour subtitleColour { 0xffb9b3a6 };
const juce::Colour panelTop { 0xff121110 };
const juce::Colour panelBottom { 0xff1b1a18 };
const juce::Colour panelShadow { 0xb2000000 };
const juce::Colour amberStripe { 0xffe08a22 };
const juce::Colour grooveShadow { 0xd9000000 };
const juce::Colour grooveLight { 0x12ffffff };
const juce::Colour screwHeadLight { 0xff3a3833 };
const juce::Colour screwHeadDark { 0xff121110 };
const juce::Colour screwOutline { 0x80000000 };
const juce::Colour screwSlot { 0xff0b0b0a };
const juce::Colour screwSlotLight { 0x12ffffff };

/** A cross-head screw: its left edge at x, centred on row y, its slots turned by `angle`. */
void drawScrew (juce::Graphics& g, float x, float y, float angle)
{
    // A radial gradient centred at the head's upper left, light there and dark toward the lower
    // right. The head is 14 across, from x to x + 14 and y − 7 to y + 7.
    g.setGradientFill (juce::ColourGradient (screwHeadLight, x + 4.0f, y - 4.0f, screwHeadDark, x + 12.0f, y + 6.0f, true));
    g.fillEllipse (x, y - 7.0f, 14.0f, 14.0f);

    g.setColour (screwOutline);
    g.drawEllipse (x + 0.5f, y - 6.5f, 13.0f, 13.0f, 1.0f);

    const auto cx = x + 7.0f;
    for (const auto slotAngle : { angle, angle + juce::MathConstants<float>::halfPi })
    {
        const auto dx = 3.8f * std::cos (slotAngle);
        const auto dy = 3.8f * std::sin (slotAngle);
        g.setColour (screwSlot);
        g.drawLine (cx - dx, y - dy, cx + dx, y + dy, 1.7f);
        g.setColour (screwSlotLight);
        g.drawLine (cx - dx, y - dy + 0.9f, cx + dx, y + dy + 0.9f, 0.5f);
    }
}

/** A rounded rectangle filled with a vertical gradient from `top` at y0 to `bottom` at y1. */
void fillShaded (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour top, float y0, juce::Colour bottom, float y1)
{
    // Both gradient points share x = 0, so the shading depends only on y and not on where the area
    // sits across.
    g.setGradientFill (juce::ColourGradient (top, 0.0f, y0, bottom, 0.0f, y1, false));
    g.fillRoundedRectangle (area, radius);
}
} // namespace

void VantorelleContent::paint (juce::Graphics& g)
{
    using namespace panel;
    // Painted back to front in design units: cabinet, bezel, tube opening, nameplate, then panel
    // and labels, each over the last. The tube and controls are children, so they draw over all of
    // this.
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto cabinet = getLocalBounds().toFloat();
    const auto bezel = bezelArea.toFloat();
    const auto plate = panelArea.toFloat();

    // The cabinet, with a soft sheen from above and a lit top edge.
    fillShaded (g, cabinet, 18.0f, cabinetTop, 0.0f, cabinetBottom, h);
    // A radial sheen from the top centre fades to transparent at half height, over the same
    // rounded shape as the cabinet.
    g.setGradientFill (juce::ColourGradient (sheen, w / 2.0f, 0.0f, sheen.withAlpha ((juce::uint8) 0), w / 2.0f, h / 2.0f, true));
    g.fillRoundedRectangle (cabinet, 18.0f);

    g.setColour (topEdge);
    // The lit edge runs from x 14 to w − 14, inside the cabinet's 18-unit corners.
    g.drawHorizontalLine (1, 14.0f, w - 14.0f);

    g.setColour (ventSlot);
    // Rows from 140 to 410 every 10 give 28 slots a side. Slots are 10 wide, so the right ones at
    // w − 21 sit 11 in from the edge, like the left ones.
    for (int y = 140; y <= 410; y += 10)
    {
        g.fillRoundedRectangle (11.0f, (float) y, 10.0f, 4.0f, 1.5f);
        g.fillRoundedRectangle (w - 21.0f, (float) y, 10.0f, 4.0f, 1.5f);
    }

    // The bezel: rim, step and face, each a little inside the last.
    fillShaded (g, bezel.expanded (4.0f), 26.0f, bezelRimTop, bezel.getY() - 4.0f, bezelRimBottom, bezel.getBottom() + 4.0f);
    // Each layer's corner radius shrinks by as much as its outline, keeping the corners
    // concentric: rim 26 at +4, step 24 at +2, face 22.
    fillShaded (g, bezel.expanded (2.0f), 24.0f, bezelStepTop, bezel.getY() - 2.0f, bezelStepBottom, bezel.getBottom() + 2.0f);
    g.setGradientFill (juce::ColourGradient (bezelFaceTopLeft, bezel.getTopLeft(), bezelFaceBottomRight, bezel.getBottomRight(), false));
    g.fillRoundedRectangle (bezel, 22.0f);

    g.setColour (topEdge);
    g.drawHorizontalLine (bezelArea.getY() + 1, bezel.getX() + 20.0f, bezel.getRight() - 20.0f);

    // The dark opening the picture tube sits in; its corners are rounder across than down.
    juce::Path opening;
    const auto openingArea = tubeArea.toFloat().expanded (4.0f);
    // Expanded by 4 around the tube's area, so a dark border shows round the tube drawn on top.
    opening.addRoundedRectangle (openingArea.getX(), openingArea.getY(), openingArea.getWidth(), openingArea.getHeight(),
                                 33.0f, 29.0f, true, true, true, true);
    g.setColour (tubeOpening);
    g.fillPath (opening);

    // Below the picture: screws, the maker's wordmark and the nameplate.
    const auto y0 = bezel.getBottom() - 26.5f;
    // The left screw's edge at 58 and the right screw's far edge at 702 are each 58 from the
    // 760-wide cabinet's sides; their slots are turned differently.
    drawScrew (g, 58.0f, y0, 0.26f);
    drawScrew (g, 688.0f, y0, -0.42f);

    // drawImage takes its opacity from the current fill, so it is set to full before the wordmark.
    g.setOpacity (1.0f);
    if (wordmark.isValid())
        g.drawImage (wordmark, { 86.0f, y0 - 9.5f, (float) wordmark.getWidth() * 0.5f, 19.0f }, juce::RectanglePlacement::stretchToFit);

    g.setColour (nameColour);
    g.setFont (nameFont());
    // Right-aligned in a box from x 440 to 674, ending 16 above to 4 above the row; text too wide
    // is cut short with an ellipsis.
    g.drawText ("VANTORELLE", juce::Rectangle<float> (440.0f, y0 - 16.0f, 234.0f, 20.0f), juce::Justification::centredRight, true);

    g.setColour (subtitleColour);
    g.setFont (kyt::fonts::brand (7.0f).withExtraKerningFactor (0.42f));
    // The subtitle sits under the name, 5 to 15 below the row.
    g.drawText ("OSCILLOSCOPE", juce::Rectangle<float> (440.0f, y0 + 5.0f, 232.0f, 10.0f), juce::Justification::centredRight, true);

    // The control panel: plate, shadow under the bezel, amber stripe, grooves between the
    // groups of controls, and the labels.
    fillShaded (g, plate, 9.0f, panelTop, plate.getY(), panelBottom, plate.getBottom());

    g.setColour (panelShadow);
    // A dark line along the plate's second row, inset 8 at each end, shades it under the bezel.
    g.drawHorizontalLine (panelArea.getY() + 1, plate.getX() + 8.0f, plate.getRight() - 8.0f);

    g.setColour (amberStripe);
    // A 2-high stripe along the plate's bottom, inset 8 at each end to clear the 9-unit corners.
    g.fillRect (juce::Rectangle<float> (plate.getX() + 8.0f, plate.getBottom() - 2.0f, plate.getWidth() - 16.0f, 2.0f));

    for (const auto offset : { 124, 408, 493, 586 })
    {
        // Groove offsets count from the panel's left edge; each groove is a dark line with a faint
        // light line to its right, inset 10 top and bottom.
        const auto x = (float) (panelArea.getX() + offset);
        const auto grooveY = plate.getY() + 10.0f;
        const auto grooveHeight = plate.getHeight() - 20.0f;
        g.setColour (grooveShadow);
        g.fillRect (juce::Rectangle<float> (x, grooveY, 1.0f, grooveHeight));
        g.setColour (grooveLight);
        g.fillRect (juce::Rectangle<float> (x + 1.0f, grooveY, 1.0f, grooveHeight));
    }

    const auto labelY = plate.getY() + plate.getHeight() * 0.5f - 1.0f;
    // Each label's offset from the panel's left edge; HOLD at 419, for example, sits just right of
    // the groove at 408.
    const std::pair<const char*, int> labels[] = { { "POWER", 22 },  { "SIZE", 140 }, { "SWEEP", 207 },   { "BRIGHT", 274 },
                                                   { "FOCUS", 341 }, { "HOLD", 419 }, { "CHANNEL", 503 }, { "DISPLAY", 596 } };
    for (const auto& [text, offset] : labels)
        drawVerticalLabel (g, text, (float) (panelArea.getX() + offset), labelY, controls::yellow);
}

void VantorelleContent::drawVerticalLabel (juce::Graphics& g, const juce::String& text, float x, float y, juce::Colour colour)
{
    // Restores the transform afterwards, so one label's rotation does not carry into the next.
    const juce::Graphics::ScopedSaveState saved (g);
    // Turns −90° about (x, y) so the text reads upwards; the 70 × 12 box centred there then stands
    // 70 high and 12 wide.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, x, y));
    g.setColour (colour);
    g.setFont (kyt::fonts::brand (8.4f));
    g.drawText (text, juce::Rectangle<float> (x - 35.0f, y - 6.0f, 70.0f, 12.0f), juce::Justification::centred, true);
}
