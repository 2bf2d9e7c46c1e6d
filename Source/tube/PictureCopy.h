#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstring>

namespace tube
{
/** Copies one picture into another of the same size, row by row. */
inline void copyPicture (const juce::Image& from, juce::Image& to)
{
    const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dest (to, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < from.getHeight(); ++y)
        std::memcpy (dest.getLinePointer (y), source.getLinePointer (y), (size_t) from.getWidth() * 4);
}
} // namespace tube
