// The trace's rectangles are filled by hand in place of JUCE's fillRect; the pixels must
// be JUCE's, exactly.

#include "tube/PhosphorFill.h"

#include <gtest/gtest.h>

namespace
{
// Random opaque pixels lie under every fill, so a wrong blend, or a pixel touched outside the
// rectangle, almost always changes a value.
juce::Image speckled (juce::Random& random)
{
    juce::Image image (juce::Image::ARGB, 64, 48, false, juce::SoftwareImageType());
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    return image;
}
} // namespace

TEST (PhosphorFill, GivesJucesPixelsForEveryKindOfRectangle)
{
    // The fixed seed makes the same 400 cases run every time.
    juce::Random random (2024);

    // Whole and fractional edges, thinner than a pixel, one pixel wide, across the image's
    // edges, and colours from transparent to opaque.
    const juce::Rectangle<float> fixed[] = { { 3.0f, 4.0f, 1.0f, 9.0f }, { 3.25f, 4.5f, 1.0f, 0.3f }, { 10.2f, 7.7f, 0.4f, 12.6f },
                                             { -2.3f, -1.6f, 5.1f, 4.2f }, { 60.6f, 44.2f, 9.0f, 9.0f }, { 7.0f, 7.0f, 3.0f, 1.0f },
                                             { 20.1f, 30.9f, 2.4f, 0.2f }, { 0.0f, 0.0f, 64.0f, 48.0f } };

    for (int i = 0; i < 400; ++i)
    {
        // After the 8 fixed rectangles, x runs from -4 to 68 and y from -4 to 52, so some
        // rectangles cross the 64 by 48 image's edges. Every third case is at most 1.5 wide and
        // every fourth at most 1.2 high.
        const auto area = i < (int) std::size (fixed)
                              ? fixed[i]
                              : juce::Rectangle<float> (random.nextFloat() * 72.0f - 4.0f, random.nextFloat() * 56.0f - 4.0f,
                                                        random.nextFloat() * (i % 3 == 0 ? 1.5f : 8.0f), random.nextFloat() * (i % 4 == 0 ? 1.2f : 20.0f));
        // Every fifth colour is opaque; the others take an alpha from 0 to 255.
        const auto colour = juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) (i % 5 == 0 ? 255 : random.nextInt (256)));

        auto byJuce = speckled (random);
        // The copy makes both fills start from identical pixels.
        auto byHand = byJuce.createCopy();
        {
            juce::Graphics g (byJuce);
            g.setColour (colour);
            g.fillRect (area);
        }
        tube::fillRect (juce::Image::BitmapData (byHand, juce::Image::BitmapData::readWrite), area, colour.getPixelARGB());

        // The match must be exact, with no tolerance, and the first differing pixel stops the
        // test.
        for (int y = 0; y < byJuce.getHeight(); ++y)
            for (int x = 0; x < byJuce.getWidth(); ++x)
                ASSERT_EQ (byHand.getPixelAt (x, y).getARGB(), byJuce.getPixelAt (x, y).getARGB())
                    << "at " << x << ", " << y << " filling " << area.toString() << " with " << colour.toDisplayString (true);
    }
}
