#include "Bt709Frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Planes
{
    int y, cb, cr;
};

/** The values of a 4 × 2 frame's left two-by-two block, the whole frame filled with `colour`. */
Planes convertFlat (juce::Colour colour)
{
    juce::Image picture (juce::Image::ARGB, 4, 2, false, juce::SoftwareImageType());
    picture.clear (picture.getBounds(), colour);
    Bt709Frame frame (4, 2);
    frame.convert (picture, picture, {}, true);
    return { frame.data()[0], frame.data()[8], frame.data()[10] };
}
} // namespace

// The standard's own values for limited range (16-235, 16-240): a BT.601 matrix would
// give red (81, 90, 240) and green (145, 54, 34) instead.
TEST (Bt709Frame, ConvertsPrimariesToTheirBt709LimitedRangeValues)
{
    struct Case { const char* name; juce::Colour colour; Planes expected; };
    const Case cases[] = {
        { "black", juce::Colours::black, { 16, 128, 128 } },
        { "white", juce::Colours::white, { 235, 128, 128 } },
        { "red", juce::Colour (255, 0, 0), { 63, 102, 240 } },
        { "green", juce::Colour (0, 255, 0), { 173, 42, 26 } },
        { "blue", juce::Colour (0, 0, 255), { 32, 240, 118 } },
        { "grey", juce::Colour (128, 128, 128), { 126, 128, 128 } },
    };
    for (const auto& c : cases)
    {
        const auto got = convertFlat (c.colour);
        EXPECT_EQ (got.y, c.expected.y) << c.name;
        EXPECT_EQ (got.cb, c.expected.cb) << c.name;
        EXPECT_EQ (got.cr, c.expected.cr) << c.name;
    }
}

// Only the picture's area changes, widened to whole two-by-two blocks; the rest keeps
// what an earlier conversion put there, and the widening takes the background's pixels.
TEST (Bt709Frame, ConvertsOnlyThePicturesAreaWidenedToEvenBounds)
{
    juce::Image background (juce::Image::ARGB, 8, 6, false, juce::SoftwareImageType());
    background.clear (background.getBounds(), juce::Colours::black);
    Bt709Frame frame (8, 6);
    frame.convert (background, background, {}, true);

    juce::Image white (juce::Image::ARGB, 2, 2, false, juce::SoftwareImageType());
    white.clear (white.getBounds(), juce::Colours::white);
    background.clear (background.getBounds(), juce::Colours::grey); // would show if read outside the widened area
    frame.convert (background, white, { 3, 1 }, false);             // widens to x 2..5, y 0..3

    const auto* luma = frame.data();
    const auto grey = 16 + (219 * 128 + 127) / 255;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const auto inPicture = x >= 3 && x < 5 && y >= 1 && y < 3;
            const auto inWidening = x >= 2 && x < 6 && y < 4;
            EXPECT_EQ (luma[y * 8 + x], inPicture ? 235 : inWidening ? grey : 16) << x << "," << y;
        }
}

// Laid over the background anywhere, even partly outside the frame, the picture converts
// exactly as the same frame put together first and converted whole.
TEST (Bt709Frame, APictureLaidOverConvertsAsTheFramePutTogether)
{
    juce::Random random (7);
    const auto noise = [&random] (int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                      (juce::uint8) random.nextInt (256)));
        return image;
    };

    for (int round = 0; round < 200; ++round)
    {
        const auto width = 2 * (1 + random.nextInt (12)), height = 2 * (1 + random.nextInt (12));
        const auto background = noise (width, height);
        const auto picture = noise (1 + random.nextInt (width + 2), 1 + random.nextInt (height + 2));
        const juce::Point<int> at { random.nextInt ({ -3, width + 1 }), random.nextInt ({ -3, height + 1 }) };

        auto together = background.createCopy();
        juce::Graphics (together).drawImageAt (picture, at.x, at.y);
        Bt709Frame expected (width, height);
        expected.convert (together, together, {}, true);

        // A frame that held other pixels before, as the buffers a video reuses do.
        Bt709Frame laidOver (width, height);
        laidOver.convert (noise (width, height), noise (width, height), {}, true);
        laidOver.convert (background, background, {}, true);
        laidOver.convert (background, picture, at, false);
        ASSERT_EQ (std::memcmp (laidOver.data(), expected.data(), expected.size()), 0)
            << width << "x" << height << ", picture " << picture.getWidth() << "x" << picture.getHeight() << " at " << at.x << "," << at.y;

        Bt709Frame whole (width, height);
        whole.convert (background, picture, at, true);
        ASSERT_EQ (std::memcmp (whole.data(), expected.data(), expected.size()), 0) << "whole, round " << round;
    }
}

// Each colour sample is the mean of the four pixels it covers.
TEST (Bt709Frame, ColourIsTheMeanOfItsFourPixels)
{
    juce::Image picture (juce::Image::ARGB, 2, 2, false, juce::SoftwareImageType());
    picture.clear (picture.getBounds(), juce::Colours::black);
    picture.setPixelAt (0, 0, juce::Colour (0, 0, 255));
    picture.setPixelAt (1, 1, juce::Colour (0, 0, 255));
    Bt709Frame frame (2, 2);
    frame.convert (picture, picture, {}, true);

    EXPECT_EQ (frame.data()[4], 184); // Cb: 128 + 112 / 2
    EXPECT_EQ (frame.data()[5], 123); // Cr: 128 - 10.3 / 2
}
