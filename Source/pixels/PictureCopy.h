#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstring>

namespace pixels
{
/** Copies the rows [firstRow, endRow) of one picture's pixels into another's of the same
    size. Taking the pixels rather than the images lets two threads each copy their own
    rows: making BitmapData of an image is not thread-safe. */
inline void copyRows (const juce::Image::BitmapData& source, const juce::Image::BitmapData& dest, int firstRow, int endRow)
{
    for (int y = firstRow; y < endRow; ++y)
        std::memcpy (dest.getLinePointer (y), source.getLinePointer (y), (size_t) source.width * 4);
}

/** Copies the pixels of one area of a picture into the same area of another. */
inline void copyArea (juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData source (from, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dest (to, area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (dest.getLinePointer (y), source.getLinePointer (y), (size_t) area.getWidth() * 4);
}

/** Copies one picture into another of the same size. */
inline void copyPicture (const juce::Image& from, juce::Image& to)
{
    const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData dest (to, juce::Image::BitmapData::writeOnly);
    copyRows (source, dest, 0, from.getHeight());
}
} // namespace pixels
