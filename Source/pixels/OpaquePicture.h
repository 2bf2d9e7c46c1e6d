#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pixels
{
/** A picture that is opaque throughout: four bytes a pixel in the order of an ARGB
    pixel, the alpha byte always 255, but declared to JUCE as RGB.

    Drawn into a window, an ARGB image is blended pixel by pixel even where it is
    opaque, while an RGB one is simply copied across. The tube's finished frames are
    opaque, so they are made this way and cost the host's repaint much less. Code that
    writes whole 32-bit pixels into one must keep their alpha bytes at 255. */
juce::Image makeOpaquePicture (int width, int height);
} // namespace pixels
