#include "Bt709Frame.h"

#include <gtest/gtest.h>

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
    frame.convert (picture, picture.getBounds());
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

// Only the asked area changes, widened to whole two-by-two blocks; the rest keeps what
// an earlier conversion put there.
TEST (Bt709Frame, ConvertsOnlyTheAreaWidenedToEvenBounds)
{
    juce::Image picture (juce::Image::ARGB, 8, 6, false, juce::SoftwareImageType());
    picture.clear (picture.getBounds(), juce::Colours::black);
    Bt709Frame frame (8, 6);
    frame.convert (picture, picture.getBounds());

    picture.clear (picture.getBounds(), juce::Colours::white);
    frame.convert (picture, { 3, 1, 2, 2 }); // widens to x 2..5, y 0..3

    const auto* luma = frame.data();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ (luma[y * 8 + x], (x >= 2 && x < 6 && y < 4) ? 235 : 16) << x << "," << y;

    const auto* cb = frame.data() + 48;
    const auto* cr = cb + 12;
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (cb[i], 128) << i;
        EXPECT_EQ (cr[i], 128) << i;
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
    frame.convert (picture, picture.getBounds());

    EXPECT_EQ (frame.data()[4], 184); // Cb: 128 + 112 / 2
    EXPECT_EQ (frame.data()[5], 123); // Cr: 128 - 10.3 / 2
}
