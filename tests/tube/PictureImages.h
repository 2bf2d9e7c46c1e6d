#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstring>

// Small image helpers for the tube's picture tests.
namespace pictures
{
/** Every row its own opaque colour, so moved rows can be recognised. */
inline juce::Colour rowColour (int y) { return juce::Colour ((juce::uint8) (y / 2), (juce::uint8) (255 - y / 2), (juce::uint8) ((y * 7) % 256)); }

inline void paintRows (juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        image.clear ({ 0, y, image.getWidth(), 1 }, rowColour (y));
}

inline bool rowEquals (const juce::Image& a, int rowA, const juce::Image& b, int rowB)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    return std::memcmp (da.getLinePointer (rowA), db.getLinePointer (rowB), (size_t) a.getWidth() * 4) == 0;
}

inline bool equal (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        if (! rowEquals (a, y, b, y))
            return false;
    return true;
}

inline bool rowIsBlack (const juce::Image& image, int y)
{
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt (x, y) != juce::Colour (0xff000000))
            return false;
    return true;
}

/** Sum of red, green and blue over an area. */
inline long light (const juce::Image& image, juce::Rectangle<int> area)
{
    long sum = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            sum += c.getRed() + c.getGreen() + c.getBlue();
        }
    return sum;
}
} // namespace pictures
