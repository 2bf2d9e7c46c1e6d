/*
 * Builds the 640 × 480 static card image and then its grain table. drawStaticCard paints in
 * layers: the field and gratings with no clip; then, clipped to the disc, the mottled background,
 * the scene under the scene-to-card transform, the colour bars and the grey scale; then, with the
 * clip dropped, the rim and the corner mark. Every helper that makes hand-drawn marks takes the
 * one juce::Random by reference, so the order of their calls fixes every value they draw.
 * chalkLine and colourBars are also used by the live channel when it redraws the posed part of the
 * card.
 */
#include "TestCard.h"

#include "broadcast/PixelFont.h"

#include <cmath>

// The static test card of channel "U", drawn once: the grey field with
// its grid and gratings, and the disc with its colour bars, grey scale and little scene
// (a chalkboard with noughts and crosses, a robot with a mug of tea, a plush doll).
//
// Everything that looks hand-made comes from one generator seeded 1977, and the grain
// table is filled from the same generator once the drawing is done: every step below
// draws its values in the order written, so any change of order or count changes the
// card and its grain. Values are taken into named locals one at a time because the
// order in which function arguments are evaluated is unspecified.

namespace
{
using testcard::fillGradient;

// Colours are ARGB words with alpha in the top byte; those with alpha below full, such as the
// mottles, shadow, outline and grain lines, blend over what is already drawn.
constexpr juce::uint32 fieldGrey = 0xff7d7f80;
constexpr juce::uint32 gridWhite = 0xffe9e9e9;
constexpr juce::uint32 gratingWhite = 0xffffffff;
constexpr juce::uint32 gratingBlack = 0xff111111;
constexpr juce::uint32 discLight = 0xffc4ccc4, discDark = 0xff55636a;
constexpr juce::uint32 mottleLight = 0x06ffffff, mottleDark = 0x06000000;
constexpr juce::uint32 softShadow = 0x0f000000;
constexpr juce::uint32 easelLight = 0xff8a6038, easelDark = 0xff4a2f18;
constexpr juce::uint32 boardLight = 0xff35493b, boardDark = 0xff18241c;
constexpr juce::uint32 chalkDust = 0xffffffff;
constexpr juce::uint32 frameLight = 0xffa0703f, frameDark = 0xff5e3b1d;
constexpr juce::uint32 woodGrain = 0x332a1608;
constexpr juce::uint32 chalk = 0xffe9ece2;
constexpr juce::uint32 robotFeet = 0xff31363b;
constexpr juce::uint32 robotMetal = 0xff4f575f;
constexpr juce::uint32 metalHighlight = 0x2effffff;
constexpr juce::uint32 bodyLight = 0xff8a939b, bodyDark = 0xff3e454c;
constexpr juce::uint32 outline = 0x59000000;
constexpr juce::uint32 chestScreenFrame = 0xff2c3237;
constexpr juce::uint32 redLampInner = 0xffe68379, redLampOuter = 0xff90261c;
constexpr juce::uint32 greenLampInner = 0xff85c98c, greenLampOuter = 0xff287130;
constexpr juce::uint32 mugLight = 0xfff7f4ee, mugDark = 0xffb9b4ab, mugHandle = 0xffd8d3ca;
constexpr juce::uint32 tea = 0xff6e3f1c;
constexpr juce::uint32 jointLight = 0xff9aa3ab, jointDark = 0xff353b41, jointOutline = 0x66000000;
// The plush's two colours are 0xffcf7650 and plushB; the others are made from them.
constexpr juce::uint32 plushB = 0xff9c4f2e;
constexpr juce::uint32 plushInner = 0xffd89173;                         // 0xffcf7650 lightened: 255 − 0.8 (255 − c)
constexpr juce::uint32 furLight = 0xccd78c6d, furDark = 0xcc9c4f2e;     // 0xffcf7650 lightened less, and plushB
constexpr juce::uint32 patchLight = 0xffeac770, patchDark = 0xffb9933e, stitches = 0xff5c2c14;
constexpr juce::uint32 seam = 0xb26f3820;                               // B darkened by 1/1.4
constexpr juce::uint32 pomPomLight = 0xffe8463a, pomPomDark = 0xffa82418;
constexpr juce::uint32 dollEyeLight = 0xff4a4a4a, dollEyeDark = 0xff0d0d0d;
constexpr juce::uint32 dollEyeRing = 0x40ffffff, dollEyeCross = 0xffd9c9a3;
constexpr juce::uint32 dollMouth = 0xff4a2210;
// Six equal steps from black to white, read in order by drawGreyScale from left to right.
constexpr juce::uint32 greySteps[6] = { 0xff000000, 0xff333333, 0xff666666, 0xff999999, 0xffcccccc, 0xffffffff };
constexpr juce::uint32 rimWhite = 0xffffffff;
constexpr juce::uint32 markBox = 0xff111111, markAmber = 0xfff3b13d;

constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Curved joints and rounded ends, for the robot's arm and the doll's tuft.
juce::PathStrokeType roundedStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

// The field outside the disc ------------------------------------------------------------

void drawFieldAndGrid (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fieldGrey));

    g.setColour (juce::Colour (gridWhite));
    // Sixteen 2-pixel columns at x = 19 + 40k, centred on 20, 60, … 620; the twelve rows below are
    // centred on 22, 62, … 462.
    for (int k = 0; k < 16; ++k)
        g.fillRect (juce::Rectangle<float> (19.0f + 40.0f * (float) k, 0.0f, 2.0f, 480.0f));
    for (int k = 0; k < 12; ++k)
        g.fillRect (juce::Rectangle<float> (0.0f, 21.0f + 40.0f * (float) k, 640.0f, 2.0f));
}

void drawGratings (juce::Graphics& g)
{
    struct Row { int y, barWidth, bars; };
    // Each row's width is barWidth × bars: 36, 40, 32, 36 and 32 pixels. The rows are 50 high and
    // 62 apart, so the last row ends at y 374.
    constexpr Row rows[] = { { 76, 6, 6 }, { 138, 5, 8 }, { 200, 4, 8 }, { 262, 3, 12 }, { 324, 2, 16 } };

    // The same five rows are drawn at both sides, left from x 28 and right from x 580. Each row
    // starts with a white bar.
    for (const int x0 : { 28, 580 })
        for (const auto& row : rows)
            for (int i = 0; i < row.bars; ++i)
            {
                g.setColour (juce::Colour (i % 2 == 0 ? gratingWhite : gratingBlack));
                g.fillRect (x0 + i * row.barWidth, row.y, row.barWidth, 50);
            }
}

// The disc's background ----------------------------------------------------------------

void drawDiscBackground (juce::Graphics& g, juce::Random& generator)
{
    // The gradient and the square cover the disc's bounding box; the caller's disc clip cuts them
    // to a circle.
    fillGradient (g, discLight, { 195.2f, 86.4f }, discDark, { 486.4f, 356.8f });
    g.fillRect (juce::Rectangle<float> (112.0f, 24.0f, 416.0f, 416.0f));

    // Each mottle takes four values (three floats, one bool), so this loop uses 560 draws. A
    // mottle is an ellipse 20 to 80 wide and 0.8 as tall, centred on (cx, cy); mottles centred
    // near the square's corners are mostly clipped away.
    for (int i = 0; i < 140; ++i)
    {
        const auto cx = 112.0f + 416.0f * generator.nextFloat();
        const auto cy = 24.0f + 416.0f * generator.nextFloat();
        const auto s = 20.0f + 60.0f * generator.nextFloat();
        const auto light = generator.nextBool();
        g.setColour (juce::Colour (light ? mottleLight : mottleDark));
        g.fillEllipse (cx - 0.5f * s, cy - 0.4f * s, s, 0.8f * s);
    }
}

// The scene, in scene space ------------------------------------------------------------

void drawSoftShadows (juce::Graphics& g)
{
    struct Group { juce::Rectangle<float> base; float corner; };
    const Group groups[] = {
        { { 293.0f, 151.0f, 110.0f, 110.0f }, 2.0f },  // under the board
        { { 225.0f, 171.0f, 72.0f, 58.0f }, 6.0f },    // under the robot's head, which is drawn live
        { { 239.0f, 237.0f, 44.0f, 64.0f }, 4.0f },    // under the robot's body
        { { 373.0f, 205.0f, 64.0f, 96.0f }, 22.0f },   // under the doll
    };

    g.setColour (juce::Colour (softShadow));
    // Four layers per group, each 1.6 larger, 0.2 further right and 0.1 higher than the last, with
    // a rounder corner. They overlap most near the base, so the shadow is darkest there. Board
    // layer 3: (293.6, 150.7), 114.8 square, corner 5. No generator values are used.
    for (const auto& group : groups)
        for (int j = 0; j < 4; ++j)
        {
            const auto f = (float) j;
            const auto& r = group.base;
            g.fillRoundedRectangle (r.getX() + 0.2f * f, r.getY() - 0.1f * f, r.getWidth() + 1.6f * f, r.getHeight() + 1.6f * f,
                                    group.corner + f);
        }
}

void drawEasel (juce::Graphics& g)
{
    // The gradient runs horizontally across the leg's top edge from light to dark, so y plays no
    // part. The second leg goes from 378 to 384.
    const auto leg = [&g] (juce::Point<float> topLeft, juce::Point<float> topRight, juce::Point<float> bottomRight, juce::Point<float> bottomLeft)
    {
        juce::Path path;
        path.addQuadrilateral (topLeft.x, topLeft.y, topRight.x, topRight.y, bottomRight.x, bottomRight.y, bottomLeft.x, bottomLeft.y);
        fillGradient (g, easelLight, { topLeft.x, 0.0f }, easelDark, { topRight.x, 0.0f });
        g.fillPath (path);
    };

    leg ({ 298.0f, 242.0f }, { 304.0f, 242.0f }, { 299.5f, 306.0f }, { 292.5f, 306.0f });
    leg ({ 378.0f, 242.0f }, { 384.0f, 242.0f }, { 389.5f, 306.0f }, { 382.5f, 306.0f });
}

void noughtMark (juce::Graphics& g, juce::Random& generator, int column, int row)
{
    // Three loose circles per nought, six draws each, so 18 per nought. Cell (0, 0) is centred at
    // (305, 165) and cell (2, 2) at (377, 237). The radii fall in 9.5 to 10.5 and 10 to 11, and
    // the centre shifts by up to ±0.5 in x.
    for (int pass = 0; pass < 3; ++pass)
    {
        const auto rx = 9.5f + generator.nextFloat();
        const auto ry = 10.0f + generator.nextFloat();
        const auto cx = 305.0f + 36.0f * (float) column + (generator.nextFloat() - 0.5f);
        const auto cy = 165.0f + 36.0f * (float) row;

        // One turn and 0.3 rad more, so the ends overlap as a hand-drawn circle does.
        juce::Path path;
        path.addCentredArc (cx, cy, rx, ry, -0.15f, 0.4f, 6.9831858f, true);

        // Alpha in 0.22 to 0.42, so the three passes build up unevenly like chalk.
        g.setColour (juce::Colour (chalk).withAlpha (0.22f + 0.2f * generator.nextFloat()));
        const auto thickness = 1.2f + generator.nextFloat();
        g.strokePath (path, juce::PathStrokeType (thickness));
    }
}

void drawBoard (juce::Graphics& g, juce::Random& generator)
{
    fillGradient (g, boardLight, { 286.0f, 146.0f }, boardDark, { 396.0f, 256.0f });
    g.fillRect (juce::Rectangle<float> (286.0f, 146.0f, 110.0f, 110.0f));

    // Eighteen dust smudges with four draws each, so 72 values. Each is w wide (8 to 30) and 0.45
    // w tall, with alpha 0.025 to 0.055.
    for (int i = 0; i < 18; ++i)
    {
        const auto x = 286.0f + 100.0f * generator.nextFloat();
        const auto y = 146.0f + 100.0f * generator.nextFloat();
        const auto w = 8.0f + 22.0f * generator.nextFloat();
        g.setColour (juce::Colour (chalkDust).withAlpha (0.025f + 0.03f * generator.nextFloat()));
        g.fillEllipse (x, y, w, 0.45f * w);
    }

    // The four frame bars surround the 110-pixel board with a 5-pixel border. The top and bottom
    // bars span the corners.
    const juce::Rectangle<float> frameBars[] = {
        { 281.0f, 141.0f, 120.0f, 5.0f },  // top
        { 281.0f, 256.0f, 120.0f, 5.0f },  // bottom
        { 281.0f, 146.0f, 5.0f, 110.0f },  // left
        { 396.0f, 146.0f, 5.0f, 110.0f },  // right
    };
    for (const auto& bar : frameBars)
    {
        fillGradient (g, frameLight, bar.getTopLeft(), frameDark, bar.getBottomRight());
        g.fillRect (bar);

        g.setColour (juce::Colour (woodGrain));
        // Three grain lines per bar, one draw each. Each lies 1 to 4 pixels into the 5-pixel bar
        // and runs along the bar's length: horizontal for the top and bottom bars, vertical for
        // the sides.
        for (int line = 0; line < 3; ++line)
        {
            const auto offset = 1.0f + 3.0f * generator.nextFloat();
            if (bar.getWidth() > bar.getHeight())
                g.fillRect (juce::Rectangle<float> (bar.getX(), bar.getY() + offset, bar.getWidth(), 0.6f));
            else
                g.fillRect (juce::Rectangle<float> (bar.getX() + offset, bar.getY(), 0.6f, bar.getHeight()));
        }
    }

    // The game: the grid, crosses in the centre and top right, noughts top left and bottom
    // right. The bottom-left cell is left for the cross that blinks live.
    testcard::chalkLine (g, generator, { 323.0f, 155.0f }, { 324.0f, 247.0f }, 3.0f);
    // The four grid lines split the board into three cells each way, 36 apart. A slight tilt of
    // one unit keeps them from looking ruled.
    testcard::chalkLine (g, generator, { 295.0f, 183.0f }, { 387.0f, 182.0f }, 3.0f);
    testcard::chalkLine (g, generator, { 359.0f, 155.0f }, { 360.0f, 247.0f }, 3.0f);
    testcard::chalkLine (g, generator, { 295.0f, 219.0f }, { 387.0f, 218.0f }, 3.0f);
    // The centre cross; the two strokes after the first nought make the top-right cross. Each
    // chalkLine takes 24 draws.
    testcard::chalkLine (g, generator, { 332.0f, 191.0f }, { 350.0f, 210.0f }, 2.6f);
    testcard::chalkLine (g, generator, { 351.0f, 192.0f }, { 333.0f, 210.0f }, 2.6f);
    noughtMark (g, generator, 0, 0);
    testcard::chalkLine (g, generator, { 368.0f, 155.0f }, { 386.0f, 174.0f }, 2.6f);
    testcard::chalkLine (g, generator, { 387.0f, 156.0f }, { 369.0f, 174.0f }, 2.6f);
    noughtMark (g, generator, 2, 2);
}

/** One ball joint of the robot. */
void shoulder (juce::Graphics& g, juce::Point<float> centre)
{
    // A 9 × 9 ball centred on `centre`.
    const juce::Rectangle<float> ball { centre.x - 4.5f, centre.y - 4.5f, 9.0f, 9.0f };
    // A radial gradient whose light centre sits up and left of the ball's centre, so the ball
    // reads as lit from the upper left.
    fillGradient (g, jointLight, centre + juce::Point<float> (-2.0f, -2.5f), jointDark, centre + juce::Point<float> (3.0f, 3.5f), true);
    g.fillEllipse (ball);
    g.setColour (juce::Colour (jointOutline));
    g.drawEllipse (ball, 0.6f);
}

/** The robot without its head and free arm, which the live scene draws; in robot space. */
void drawRobotBody (juce::Graphics& g)
{
    g.setColour (juce::Colour (robotFeet));
    g.fillRoundedRectangle (193.0f, 295.0f, 24.0f, 9.0f, 2.5f);
    g.fillRoundedRectangle (223.0f, 295.0f, 24.0f, 9.0f, 2.5f);

    // The ball centres, 198.5 and 241.5, lie on the body's left and right edges (x 198 to 242).
    shoulder (g, { 198.5f, 241.0f });
    shoulder (g, { 241.5f, 241.0f });

    juce::Path arm;
    arm.startNewSubPath (195.0f, 242.0f);
    arm.lineTo (186.0f, 264.0f);
    arm.lineTo (197.0f, 277.0f);
    g.setColour (juce::Colour (robotMetal));
    g.strokePath (arm, roundedStroke (8.0f));
    g.setColour (juce::Colour (metalHighlight));
    // The same arm path again, thinner and shifted (−1.5, −1), as a highlight on the metal.
    g.strokePath (arm, roundedStroke (2.0f), juce::AffineTransform::translation (-1.5f, -1.0f));

    const juce::Rectangle<float> body { 198.0f, 232.0f, 44.0f, 64.0f };
    fillGradient (g, bodyLight, { 198.0f, 232.0f }, bodyDark, { 242.0f, 296.0f });
    g.fillRoundedRectangle (body, 4.0f);
    g.setColour (juce::Colour (outline));
    g.drawRoundedRectangle (body, 4.0f, 1.0f);

    testcard::screwHead (g, { 200.6f, 290.6f });
    testcard::screwHead (g, { 236.6f, 290.6f });

    g.setColour (juce::Colour (chestScreenFrame));
    g.fillRoundedRectangle (200.0f, 234.0f, 40.0f, 30.0f, 2.0f);

    // Each lamp is a 5.2 disc (centres 228.5 and 235.5, y 269.6) with a radial fill starting up
    // and left of its centre.
    fillGradient (g, redLampInner, { 227.5f, 268.0f }, redLampOuter, { 230.5f, 271.0f }, true);
    g.fillEllipse (225.9f, 267.0f, 5.2f, 5.2f);
    fillGradient (g, greenLampInner, { 234.5f, 268.0f }, greenLampOuter, { 237.5f, 271.0f }, true);
    g.fillEllipse (232.9f, 267.0f, 5.2f, 5.2f);

    fillGradient (g, mugLight, { 201.0f, 0.0f }, mugDark, { 218.0f, 0.0f });
    g.fillRoundedRectangle (198.0f, 270.0f, 20.0f, 16.0f, 3.0f);

    // The handle: a half circle of radius 4.5 in 0.05 rad steps (the angle summed in
    // single precision, as the number of steps depends on it).
    juce::Path handle;
    // The handle runs from the top of a circle centred at (218, 276) round its right side to the
    // bottom: 271.5 and 280.5 are 276 ∓ 4.5. sin(θ) is positive on (0, π), so the curve bulges
    // right.
    handle.startNewSubPath (218.0f, 271.5f);
    for (float theta = 0.05f; theta < juce::MathConstants<float>::pi; theta += 0.05f)
        handle.lineTo (218.0f + 4.5f * std::sin (theta), 276.0f - 4.5f * std::cos (theta));
    handle.lineTo (218.0f, 280.5f);
    g.setColour (juce::Colour (mugHandle));
    g.strokePath (handle, juce::PathStrokeType (2.6f));

    // The mug's rim ellipse is drawn over the body's top, then the tea 2 pixels inside it.
    g.setColour (juce::Colour (mugLight));
    g.fillEllipse (198.0f, 267.0f, 20.0f, 5.0f);
    g.setColour (juce::Colour (tea));
    g.fillEllipse (200.0f, 268.0f, 16.0f, 3.0f);
}

/** One furry part of the doll: a shaded rounded shape with 2 (w + h) tufts round its edge. */
void plushPart (juce::Graphics& g, juce::Random& generator, juce::Rectangle<float> r, float cornerRadius)
{
    // The radial fill starts 30% across and 25% down the part and reaches plushB at its
    // bottom-right corner.
    fillGradient (g, plushInner, { r.getX() + 0.3f * r.getWidth(), r.getY() + 0.25f * r.getHeight() },
                  plushB, r.getBottomRight(), true);
    g.fillRoundedRectangle (r, cornerRadius);

    // The tuft count follows the part's size: 2n tufts where n = w + h truncated. For the 18 × 14
    // feet, n = 32 gives 64 tufts at four draws each, 256 values. A part with no extent is filled
    // but takes no draws.
    const auto n = (int) (r.getWidth() + r.getHeight());
    if (n <= 0)
        return;

    const auto centre = r.getCentre();
    // One unit inside the half extents, so each tuft starts just within the outline and sticks out
    // past it.
    const auto rx = r.getWidth() / 2.0f - 1.0f;
    const auto ry = r.getHeight() / 2.0f - 1.0f;

    for (int i = 0; i < 2 * n; ++i)
    {
        // Tuft i falls at a random angle within its own slice i of 2n equal slices, so tufts
        // spread evenly around the part.
        const auto alpha = ((float) i + generator.nextFloat()) * twoPi / (float) (2 * n);
        const juce::Point<float> p { centre.x + rx * std::cos (alpha), centre.y + ry * std::sin (alpha) };
        const auto length = 1.5f + 2.2f * generator.nextFloat();
        const auto delta = (generator.nextFloat() - 0.5f) * 0.8f;
        g.setColour (juce::Colour (generator.nextBool() ? furLight : furDark));
        // Each tuft is 1.5 to 3.7 long, leaning up to ±0.4 rad off the outward direction.
        g.drawLine ({ p, p + juce::Point<float> (std::cos (alpha + delta), std::sin (alpha + delta)) * length }, 0.9f);
    }
}

void drawDollEye (juce::Graphics& g, float x, float y)
{
    // (x, y) is the top left of the eye's 14 × 14 bounds.
    fillGradient (g, dollEyeLight, { x + 4.0f, y + 4.0f }, dollEyeDark, { x + 12.0f, y + 12.0f }, true);
    g.fillEllipse (x, y, 14.0f, 14.0f);
    g.setColour (juce::Colour (dollEyeRing));
    g.drawEllipse (x + 2.0f, y + 2.0f, 10.0f, 10.0f, 0.7f);
    g.setColour (juce::Colour (dollEyeCross));
    g.drawLine (x + 5.0f, y + 5.0f, x + 9.0f, y + 9.0f, 1.0f);
    g.drawLine (x + 9.0f, y + 5.0f, x + 5.0f, y + 9.0f, 1.0f);
}

/** The plush doll, in doll space (tilted 0.08 rad, its origin at the middle of its body). */
void drawDoll (juce::Graphics& g, juce::Random& generator)
{
    // Feet, body, arms, then head: later parts cover earlier ones, and this order also fixes the
    // tufts' generator values.
    plushPart (g, generator, { -26.0f, 28.0f, 18.0f, 14.0f }, 6.0f);   // feet
    plushPart (g, generator, { 8.0f, 28.0f, 18.0f, 14.0f }, 6.0f);
    plushPart (g, generator, { -30.0f, -8.0f, 60.0f, 44.0f }, 16.0f);  // body
    plushPart (g, generator, { -40.0f, -2.0f, 14.0f, 26.0f }, 7.0f);   // arms
    plushPart (g, generator, { 26.0f, -2.0f, 14.0f, 26.0f }, 7.0f);
    plushPart (g, generator, { -32.0f, -58.0f, 64.0f, 52.0f }, 20.0f); // head

    // The patch spans y 2 to 18. The stitch pairs cross its top edge (0.5 to 3.5) and its bottom
    // edge (16.5 to 19.5).
    fillGradient (g, patchLight, { -10.0f, 2.0f }, patchDark, { 10.0f, 18.0f });
    g.fillRoundedRectangle (-10.0f, 2.0f, 20.0f, 16.0f, 3.0f);
    g.setColour (juce::Colour (stitches));
    for (const float x : { -9.0f, -5.0f, -1.0f, 3.0f, 7.0f })
    {
        g.drawLine (x, 0.5f, x + 1.0f, 3.5f, 1.0f);
        g.drawLine (x, 16.5f, x + 1.0f, 19.5f, 1.0f);
    }

    g.setColour (juce::Colour (seam));
    const float dashes[] = { 2.0f, 2.5f };
    // The seam runs down from the head's top: dashes 2 long with gaps of 2.5.
    g.drawDashedLine ({ 0.0f, -57.0f, 0.0f, -48.0f }, dashes, 2, 1.0f);

    juce::Path tuft;
    tuft.startNewSubPath (6.0f, -57.0f);
    // The tuft curves up and ends at (26, −72), beside the pom-pom's centre (27, −72).
    tuft.quadraticTo (14.0f, -76.0f, 26.0f, -72.0f);
    g.setColour (juce::Colour (plushB));
    g.strokePath (tuft, roundedStroke (3.0f));

    // Forty dots at three draws each, 120 values. The radius is uniform in 0 to 5.5 rather than in
    // area, so dots crowd towards the centre.
    for (int i = 0; i < 40; ++i)
    {
        const auto theta = twoPi * generator.nextFloat();
        const auto rho = 5.5f * generator.nextFloat();
        g.setColour (juce::Colour (generator.nextBool() ? pomPomLight : pomPomDark));
        g.fillEllipse (27.0f + rho * std::cos (theta) - 1.2f, -72.0f + rho * std::sin (theta) - 1.2f, 2.4f, 2.4f);
    }

    drawDollEye (g, -19.0f, -43.0f);
    drawDollEye (g, 6.0f, -45.0f);

    juce::Path mouth;
    mouth.startNewSubPath (-12.0f, -22.0f);
    for (const auto p : { juce::Point<float> (-8.0f, -16.0f), { -4.0f, -18.5359f }, { 0.0f, -14.0f },
                          { 4.0f, -18.5359f }, { 8.0f, -16.0f }, { 12.0f, -22.0f } })
        mouth.lineTo (p);
    g.setColour (juce::Colour (dollMouth));
    g.strokePath (mouth, juce::PathStrokeType (1.6f));
}

void drawScene (juce::Graphics& g, juce::Random& generator)
{
    // Shadows, easel and board go first so the robot and doll cover them.
    drawSoftShadows (g);
    drawEasel (g);
    drawBoard (g, generator);

    // saveState and restoreState keep the robot's 34-unit shift from reaching the doll.
    g.saveState();
    g.addTransform (testcard::robotToScene());
    drawRobotBody (g);
    g.restoreState();

    g.saveState();
    // A rotation whose entries are cos 0.08 and sin 0.08, with doll point (0, 0) landing on scene
    // point (398, 258).
    g.addTransform ({ 0.996802f, 0.0799147f, 398.0f, -0.0799147f, 0.996802f, 258.0f });
    drawDoll (g, generator);
    g.restoreState();
}

void drawGreyScale (juce::Graphics& g)
{
    for (int k = 0; k < 6; ++k)
    {
        g.setColour (juce::Colour (greySteps[k]));
        // Each step is 416/6 ≈ 69.33 wide plus one pixel. The extra pixel covers the seam at
        // fractional edges: step 1 starts at 181.33. The sixth step runs 1 past the disc's 528
        // edge, and the disc clip cuts it off.
        g.fillRect (juce::Rectangle<float> (112.0f + (float) k * 416.0f / 6.0f, 388.0f, 416.0f / 6.0f + 1.0f, 52.0f));
    }
}
} // namespace

void testcard::chalkLine (juce::Graphics& g, juce::Random& generator, juce::Point<float> from, juce::Point<float> to, float thickness)
{
    // Four faint, slightly displaced passes, like chalk dragged over a board.
    for (int pass = 0; pass < 4; ++pass)
    {
        // Alpha 0.2 to 0.45 per pass. Each pass takes six draws: alpha, four endpoint offsets and
        // width, 24 in all.
        g.setColour (juce::Colour (chalk).withAlpha (0.2f + 0.25f * generator.nextFloat()));
        const auto ax = generator.nextFloat() - 0.5f;
        const auto ay = generator.nextFloat() - 0.5f;
        const auto bx = generator.nextFloat() - 0.5f;
        const auto by = generator.nextFloat() - 0.5f;
        const auto strokeWidth = thickness * (0.45f + 0.4f * generator.nextFloat());
        // Each end moves by up to ±0.65 per axis. The width is 0.45 to 0.85 of `thickness`.
        g.drawLine ({ from + juce::Point<float> (ax, ay) * 1.3f, to + juce::Point<float> (bx, by) * 1.3f }, strokeWidth);
    }
}

void testcard::colourBars (juce::Graphics& g)
{
    // Each bar is a pixel wider than its pitch, so its right neighbour overlaps it.
    constexpr juce::uint32 bars[8] = { 0xffffffff, 0xffffff00, 0xff00ffff, 0xff00ff00, 0xffff00ff, 0xffff0000, 0xff0000ff, 0xff000000 };
    for (int i = 0; i < 8; ++i)
    {
        g.setColour (juce::Colour (bars[i]));
        // Eight bars at a pitch of 52 cover 112 to 528, the disc's full width. Callers draw them
        // inside the disc clip, so only the part within the circle shows.
        g.fillRect (juce::Rectangle<float> (112.0f + 52.0f * (float) i, 24.0f, 53.0f, 50.0f));
    }
}

juce::Image testcard::drawStaticCard (std::vector<std::int8_t>& grain)
{
    // A cleared ARGB software image of the card's size.
    juce::Image card (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    // A fixed seed gives the same card and the same grain table on every build.
    juce::Random generator (1977);

    {
        // The block ends the Graphics context before the grain is drawn and the image is returned.
        juce::Graphics g (card);
        drawFieldAndGrid (g);
        drawGratings (g);

        // The outer save holds the disc clip for the background, scene, bars and grey scale. The
        // inner save adds only the scene transform, so restoring it keeps the clip.
        g.saveState();
        g.reduceClipRegion (testcard::discOutline());
        drawDiscBackground (g, generator);

        g.saveState();
        // Scene point (x, y) lands on card point (2(x − 314) + 320, 2(y − 236) + 259). The board's
        // top left (286, 146) lands on (264, 79).
        g.addTransform (testcard::sceneToCard());
        drawScene (g, generator);
        g.restoreState();

        colourBars (g);    // still inside the disc: the band's corners outside it stay grey
        drawGreyScale (g);
        // The disc clip is dropped here, so the 3-pixel rim straddles the disc's edge on both
        // sides.
        g.restoreState();

        g.setColour (juce::Colour (rimWhite));
        g.drawEllipse (112.0f, 24.0f, 416.0f, 416.0f, 3.0f);

        g.setColour (juce::Colour (markBox));
        // A dark box behind the amber letters, drawn at dot size 3.
        g.fillRect (40, 18, 58, 34);
        g.setColour (juce::Colour (markAmber));
        pixelfont::draw (g, "BW", 52.0f, 25.0f, 3.0f);
    }

    // grainSize values (one per card pixel) are drawn after all painting. nextInt (41) gives 0 to
    // 40, so the grain ranges from −20 to 20.
    grain.resize ((size_t) grainSize);
    for (auto& value : grain)
        value = (std::int8_t) (generator.nextInt (41) - 20);
    return card;
}
