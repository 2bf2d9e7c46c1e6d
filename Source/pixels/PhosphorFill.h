#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pixels
{
/** Fills a rectangle with a colour over a software ARGB image, pixel for pixel as JUCE's
    Graphics::fillRect (Rectangle<float>) does with no transform and the image's bounds as
    the clip: anti-aliased edges in 1/256 of a pixel, and the same blending arithmetic.
    The trace draws some two thousand small rectangles a frame, and JUCE's way to each
    one costs more than filling it. Beside a narrow rectangle it may rewrite pixels it
    leaves unchanged, so nothing else may draw into the same rows meanwhile. */
void fillRect (const juce::Image::BitmapData& image, juce::Rectangle<float> area, juce::PixelARGB colour);

/** Lays a premultiplied colour over `count` pixels as PixelARGB::blend does, or sets them
    when it is opaque: each byte becomes the colour's byte plus the pixel's byte scaled by
    256 - the colour's alpha, at most 255. Several pixels at a time in 16-bit lanes. */
void blendRun (juce::PixelARGB* pixels, int count, juce::PixelARGB colour);
} // namespace pixels
