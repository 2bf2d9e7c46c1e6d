// The power animation's squeeze and beam spot are drawn by hand in place of JUCE's
// transformed-image and gradient fills; they must make the pictures JUCE made.

#include "pixels/PictureSquash.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The 640 by 480 size puts the centre at (320, 240), the point that both tests' transforms squeeze
// about.
constexpr int width = 640, height = 480;

// The JUCE reference is drawn onto this, so any pixel the transformed picture does not cover stays
// opaque black.
juce::Image opaqueBlack()
{
    juce::Image picture (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    picture.clear (picture.getBounds(), juce::Colours::black);
    return picture;
}

/** A picture with gradients, hard edges and single-pixel lines, like the tube's frames. */
juce::Image testPicture()
{
    // Red rises from 0 at x = 0 to 255 at x = 639 and blue from 0 to 255 down the rows. Green is 0
    // or 160 on a 32-pixel checkerboard, plus 60 on every third row, so at most 220.
    auto picture = opaqueBlack();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 255 / 639), (juce::uint8) (((x / 32 + y / 32) % 2) * 160 + (y % 3 == 0 ? 60 : 0)),
                                                    (juce::uint8) (y * 255 / 479), (juce::uint8) 255));
    return picture;
}

struct Difference
{
    // worst is the largest channel difference seen anywhere; differing counts the pixels whose
    // largest channel difference is more than 2.
    int worst = 0, differing = 0;
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // Alpha counts too, and the pixel's difference is that of its worst channel.
            const auto off = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            d.worst = std::max (d.worst, off);
            d.differing += off > 2 ? 1 : 0;
        }
    return d;
}
} // namespace

TEST (PictureSquash, SqueezesThePictureAsJuceDrawsItTransformed)
{
    const auto picture = testPicture();
    // The sizes run from unchanged to almost flat: 0.003 of 480 rows is about 1.4 rows and 0.002
    // of 640 columns about 1.3 columns, so coverage below one pixel is exercised.
    const std::pair<float, float> scales[] = { { 1.0f, 1.0f }, { 1.0f, 0.6f }, { 1.0f, 0.137f }, { 1.0f, 0.003f },
                                               { 0.55f, 0.003f }, { 0.31f, 0.4f }, { 0.002f, 0.003f } };

    for (const auto& [sx, sy] : scales)
    {
        auto byJuce = opaqueBlack();
        {
            juce::Graphics g (byJuce);
            // The centre stays fixed because x' = sx * x + (1 - sx) * 320 maps x = 320 to 320.
            // With sy = 0.6, row 0 lands at 96 and row 480 at 384.
            g.drawImageTransformed (picture, juce::AffineTransform (sx, 0.0f, (1.0f - sx) * 320.0f, 0.0f, sy, (1.0f - sy) * 240.0f));
        }
        // The target starts as the test picture and not as black, so any pixel drawSquashed leaves
        // unwritten differs from the reference's black.
        auto squashed = testPicture(); // every pixel must be replaced
        pixels::drawSquashed (picture, squashed, sx, sy);

        const auto d = compare (squashed, byJuce);
        EXPECT_LE (d.worst, 12) << "sx " << sx << ", sy " << sy;
        // 2 * width is 1280 pixels, about two rows' worth.
        EXPECT_LE (d.differing, 2 * width) << "sx " << sx << ", sy " << sy; // at most the partly covered edges
    }
}

TEST (PictureSquash, LightsTheSpotAsJucesRadialGradient)
{
    const auto spot = juce::Colour (0xfff2fff7);
    // Each case gives the radius, the vertical squash and the spot's alpha. Radius 325 is wider
    // than the 320 half-width, so the spot crosses the side edges; squash 0.02 leaves it about 6.5
    // rows high above and below the centre.
    const std::tuple<float, float, float> cases[] = { { 325.0f, 0.02f, 1.0f }, { 325.0f, 0.5f, 0.4f }, { 60.0f, 0.1f, 0.8f }, { 5.6f, 1.0f, 1.0f } };

    for (const auto& [w, squash, alpha] : cases)
    {
        auto byJuce = testPicture();
        {
            juce::Graphics g (byJuce);
            // The radial gradient fades from the spot colour at the centre to transparent white at
            // radius w.
            g.setGradientFill (juce::ColourGradient (spot.withAlpha (alpha), 320.0f, 240.0f, juce::Colours::white.withAlpha (0.0f), 320.0f + w, 240.0f, true));
            // The squash keeps row 240 fixed, since y' = squash * y + (1 - squash) * 240. It
            // applies to both the gradient and the ellipse.
            g.addTransform (juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, squash, (1.0f - squash) * 240.0f));
            g.fillEllipse (320.0f - w, 240.0f - w, 2.0f * w, 2.0f * w);
        }
        auto lit = testPicture();
        pixels::drawBeamSpot (lit, spot.withAlpha (alpha), w, squash);

        const auto d = compare (lit, byJuce);
        EXPECT_LE (d.worst, 8) << "w " << w << ", squash " << squash;
        EXPECT_LE (d.differing, 200) << "w " << w << ", squash " << squash;
    }
}
