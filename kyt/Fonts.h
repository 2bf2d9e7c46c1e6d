#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kyt::fonts
{
/** The house typeface (Michroma, embedded in the library) at the given height. Every font
    it returns shares one typeface, made on the first call. */
juce::Font brand (float height);
} // namespace kyt::fonts
