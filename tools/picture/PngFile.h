#pragma once

#include <juce_graphics/juce_graphics.h>

/** Encodes pictures as PNG with the system's libpng at zlib's fastest level. A run of
    frames spends most of its time compressing them, and the fastest level costs a few
    per cent in size for several times the speed. */
namespace png
{
/** Writes `image` to the existing, empty file `file`: RGB when every pixel is opaque,
    RGBA otherwise. Fails with the operating system's reason in `why` (e.g. "No space
    left on device") when the file cannot be written. */
bool write (const juce::Image& image, const juce::File& file, juce::String& why);
} // namespace png
