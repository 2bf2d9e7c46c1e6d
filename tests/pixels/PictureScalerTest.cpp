/*
 * Checks pixels::PictureScaler, which resamples a picture by a scale and a sub-pixel phase offset,
 * against JUCE's own drawImageTransformed. The parametrised test compares each zoom case pixel by
 * pixel inside a two-pixel margin and allows small rounding differences. A separate test checks
 * that the scaler keeps returning the same image while the scale and phase stay the same.
 */
#include "pixels/PictureScaler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** An opaque test picture with smooth gradients, hard edges and single-pixel lines, like
    the tube's frames. */
juce::Image testPicture()
{
    juce::Image picture (juce::Image::ARGB, 160, 120, false, juce::SoftwareImageType());
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            // Every even row adds 40 to green, which gives single-pixel horizontal lines.
            const auto line = (y % 2 == 0) ? 40 : 0;
            // A 16-pixel checkerboard adds 0 or 120 to green to make hard edges; with the line
            // added, green peaks at 160, within a byte.
            const auto block = ((x / 16 + y / 16) % 2) * 120;
            // Red ramps from 0 at x = 0 to 255 at x = 159, and blue is twice y, up to 238. Alpha
            // stays 255, so the picture is opaque.
            picture.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 255 / 159), (juce::uint8) (block + line),
                                                    (juce::uint8) (y * 2), (juce::uint8) 255));
        }
    return picture;
}

/** What JUCE's own renderer makes of the picture at that scale and phase. */
juce::Image drawnByJuce (const juce::Image& picture, float scale, juce::Point<float> phase, juce::Rectangle<int> size)
{
    // The target starts cleared to transparent, so JUCE blends the picture's edge pixels with
    // nothing; only interior pixels are compared.
    juce::Image target (juce::Image::ARGB, size.getWidth(), size.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (target);
    g.drawImageTransformed (picture, juce::AffineTransform::scale (scale).translated (phase));
    return target;
}

struct ScaleCase
{
    float scale;
    float phaseX, phaseY;
};

void PrintTo (const ScaleCase& c, std::ostream* os) { *os << "scale " << c.scale << ", phase " << c.phaseX << ", " << c.phaseY; }

class PictureScalerMatchesJuce : public testing::TestWithParam<ScaleCase>
{
};
} // namespace

// The scaler stands in for JUCE's bilinear resampling when the editor is zoomed, so it
// must make the same picture, away from the edges that JUCE blends with what lies below.
TEST_P (PictureScalerMatchesJuce, InsideThePicture)
{
    const auto c = GetParam();
    const auto picture = testPicture();
    pixels::PictureScaler scaler;
    const auto& scaled = scaler.scale (picture, c.scale, { c.phaseX, c.phaseY });

    // The scaled image covers the picture's scaled extent plus the phase, rounded up: at scale 0.9
    // and phase 0.2 the width is ceil(144.2) = 145.
    EXPECT_EQ (scaled.getWidth(), (int) std::ceil (160.0f * c.scale + c.phaseX));
    EXPECT_EQ (scaled.getHeight(), (int) std::ceil (120.0f * c.scale + c.phaseY));

    const auto reference = drawnByJuce (picture, c.scale, { c.phaseX, c.phaseY }, scaled.getBounds());
    int worst = 0, differing = 0, compared = 0;
    // Skipping two pixels on each side leaves out the blended edges.
    for (int y = 2; y < scaled.getHeight() - 2; ++y)
        for (int x = 2; x < scaled.getWidth() - 2; ++x)
        {
            const auto a = scaled.getPixelAt (x, y);
            const auto b = reference.getPixelAt (x, y);
            // A pixel's difference is its largest difference in any one channel.
            const auto off = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                         std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
            worst = std::max (worst, off);
            differing += off > 4 ? 1 : 0;
            ++compared;
        }

    // No channel may be more than 12 off, and at most one pixel in a hundred may be more than 4
    // off.
    EXPECT_LE (worst, 12);
    EXPECT_LE (differing, compared / 100);
}

INSTANTIATE_TEST_SUITE_P (Zooms, PictureScalerMatchesJuce,
                          testing::Values (ScaleCase { 0.6f, 0.0f, 0.0f }, ScaleCase { 0.9f, 0.2f, 0.0f },
                                           ScaleCase { 0.9f, 0.5f, 0.7f }, ScaleCase { 1.25f, 0.0f, 0.4f },
                                           ScaleCase { 1.6f, 0.8f, 0.1f }));

TEST (PictureScaler, ReusesItsImageUntilTheScaleOrPhaseChanges)
{
    const auto picture = testPicture();
    pixels::PictureScaler scaler;
    const auto* first = &scaler.scale (picture, 0.9f, { 0.2f, 0.0f });
    // The address of the pixel data identifies the buffer, so getting the same address after the
    // second call shows the image was not recreated.
    const auto pixels = juce::Image::BitmapData (*first, juce::Image::BitmapData::readOnly).data;

    EXPECT_EQ (juce::Image::BitmapData (scaler.scale (picture, 0.9f, { 0.2f, 0.0f }), juce::Image::BitmapData::readOnly).data, pixels);
    // A new scale gives a new size: ceil(160 × 1.6 + 0.2) = ceil(256.2) = 257.
    EXPECT_EQ (scaler.scale (picture, 1.6f, { 0.2f, 0.0f }).getWidth(), 257);
}
