// The trace's rectangles are filled by hand in place of JUCE's fillRect; the pixels must
// be JUCE's, exactly.

#include "pixels/PhosphorFill.h"
#include "pixels/StackedFill.h"

#include <gtest/gtest.h>

namespace
{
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
    juce::Random random (2024);

    // Whole and fractional edges, thinner than a pixel, one pixel wide, across the image's
    // edges, and colours from transparent to opaque.
    const juce::Rectangle<float> fixed[] = { { 3.0f, 4.0f, 1.0f, 9.0f }, { 3.25f, 4.5f, 1.0f, 0.3f }, { 10.2f, 7.7f, 0.4f, 12.6f },
                                             { -2.3f, -1.6f, 5.1f, 4.2f }, { 60.6f, 44.2f, 9.0f, 9.0f }, { 7.0f, 7.0f, 3.0f, 1.0f },
                                             { 20.1f, 30.9f, 2.4f, 0.2f }, { 0.0f, 0.0f, 64.0f, 48.0f } };

    for (int i = 0; i < 400; ++i)
    {
        const auto area = i < (int) std::size (fixed)
                              ? fixed[i]
                              : juce::Rectangle<float> (random.nextFloat() * 72.0f - 4.0f, random.nextFloat() * 56.0f - 4.0f,
                                                        random.nextFloat() * (i % 3 == 0 ? 1.5f : 8.0f), random.nextFloat() * (i % 4 == 0 ? 1.2f : 20.0f));
        const auto colour = juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) (i % 5 == 0 ? 255 : random.nextInt (256)));

        auto byJuce = speckled (random);
        auto byHand = byJuce.createCopy();
        {
            juce::Graphics g (byJuce);
            g.setColour (colour);
            g.fillRect (area);
        }
        pixels::fillRect (juce::Image::BitmapData (byHand, juce::Image::BitmapData::readWrite), area, colour.getPixelARGB());

        for (int y = 0; y < byJuce.getHeight(); ++y)
            for (int x = 0; x < byJuce.getWidth(); ++x)
                ASSERT_EQ (byHand.getPixelAt (x, y).getARGB(), byJuce.getPixelAt (x, y).getARGB())
                    << "at " << x << ", " << y << " filling " << area.toString() << " with " << colour.toDisplayString (true);
    }
}

// Laid together onto a cleared picture, a stack of rectangles must give what filling them
// one after another gives: overlapping tall columns as a slow sweep draws them, random
// rectangles across the edges, and a column covered by more rectangles than the runs
// can track at once.
TEST (PhosphorFill, StackedRectanglesGiveWhatFillingThemInTurnGives)
{
    juce::Random random (77);
    const auto black = juce::Colours::black.getPixelARGB();
    pixels::StackedFill stack; // reused, as the tube reuses it every frame

    for (int round = 0; round < 60; ++round)
    {
        juce::Image inTurn (juce::Image::ARGB, 64, 48, false, juce::SoftwareImageType());
        inTurn.clear (inTurn.getBounds(), juce::Colours::black);
        auto stacked = inTurn.createCopy();
        const juce::Image::BitmapData inTurnData (inTurn, juce::Image::BitmapData::readWrite);

        const auto add = [&] (juce::Rectangle<float> area, juce::Colour colour)
        {
            pixels::fillRect (inTurnData, area, colour.getPixelARGB());
            stack.add (area, colour.getPixelARGB());
        };

        const int count = round == 0 ? 40 : 5 + random.nextInt (120);
        for (int i = 0; i < count; ++i)
        {
            const auto colour = juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) (i % 7 == 0 ? 255 : random.nextInt (256)));
            if (round == 0)
                add ({ 20.3f + random.nextFloat(), 2.0f + random.nextFloat() * 30.0f, 2.2f, 1.0f + random.nextFloat() * 14.0f }, colour);
            else if (round % 2 == 0)
            {
                // A trace column: halo, body and core around one level range.
                const auto x = (float) (i % 64) + 0.5f, top = random.nextFloat() * 30.0f, h = 1.2f + random.nextFloat() * 20.0f;
                add ({ x - 1.9f, top - 1.9f, 3.8f, h + 3.8f }, colour.withAlpha (0.1f));
                add ({ x - 1.0f, top - 0.6f, 2.0f, h + 1.2f }, colour.withAlpha (0.38f));
                add ({ x - 0.5f, top, 1.0f, h }, colour);
            }
            else
                add ({ random.nextFloat() * 72.0f - 4.0f, random.nextFloat() * 56.0f - 4.0f,
                       random.nextFloat() * (i % 3 == 0 ? 1.5f : 8.0f), random.nextFloat() * (i % 4 == 0 ? 1.2f : 20.0f) }, colour);
        }

        stack.layOnto (juce::Image::BitmapData (stacked, juce::Image::BitmapData::readWrite), black);

        for (int y = 0; y < inTurn.getHeight(); ++y)
            for (int x = 0; x < inTurn.getWidth(); ++x)
                ASSERT_EQ (stacked.getPixelAt (x, y).getARGB(), inTurn.getPixelAt (x, y).getARGB()) << "round " << round << " at " << x << ", " << y;
    }
}

// Columns taller than the runs are worked out for (over a thousand rows here) are laid
// pixel by pixel instead, with the same result.
TEST (PhosphorFill, StacksInVeryTallColumnsGiveWhatFillingThemInTurnGives)
{
    const auto black = juce::Colours::black.getPixelARGB();
    juce::Image inTurn (juce::Image::ARGB, 4, 1400, false, juce::SoftwareImageType());
    inTurn.clear (inTurn.getBounds(), juce::Colours::black);
    auto stacked = inTurn.createCopy();
    const juce::Image::BitmapData inTurnData (inTurn, juce::Image::BitmapData::readWrite);

    pixels::StackedFill stack;
    const std::pair<juce::Rectangle<float>, juce::uint32> rectangles[] {
        { { 0.3f, 10.4f, 2.2f, 1300.0f }, 0x40ff8020 }, // over a thousand rows: laid pixel by pixel
        { { 1.0f, 200.7f, 1.0f, 900.5f }, 0xf2ffffff },
        { { 2.5f, 5.2f, 1.3f, 1000.0f }, 0x80204080 },  // within the span the runs cover
        { { 2.9f, 600.0f, 1.0f, 30.3f }, 0xff30c040 },
    };
    for (const auto& [area, argb] : rectangles)
    {
        pixels::fillRect (inTurnData, area, juce::Colour (argb).getPixelARGB());
        stack.add (area, juce::Colour (argb).getPixelARGB());
    }
    stack.layOnto (juce::Image::BitmapData (stacked, juce::Image::BitmapData::readWrite), black);

    for (int y = 0; y < inTurn.getHeight(); ++y)
        for (int x = 0; x < inTurn.getWidth(); ++x)
            ASSERT_EQ (stacked.getPixelAt (x, y).getARGB(), inTurn.getPixelAt (x, y).getARGB()) << x << ", " << y;
}
