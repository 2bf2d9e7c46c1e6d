#pragma once

#include <juce_graphics/juce_graphics.h>

// The switch-on and switch-off animation squeezes the whole picture towards its centre
// and lights the beam's spot over it. Both are drawn here directly into the picture,
// pixel for pixel as JUCE would draw the same transformed image and radial gradient,
// because JUCE's general paths for those cost more than the rest of the frame.
namespace pixels
{
/** Draws `from` into `to` (same size, every pixel replaced) scaled by sx and sy about the
    picture's centre on black, with bilinear filtering and partly covered edge pixels
    faded in proportion. */
void drawSquashed (const juce::Image& from, juce::Image& to, float sx, float sy);

/** Lights an elliptical spot at the picture's centre, `radius` wide and `radius ·
    squash` high: a radial gradient from `colour` in the middle to transparent white at
    its rim, laid over what is there. */
void drawBeamSpot (juce::Image& picture, juce::Colour colour, float radius, float squash);
} // namespace pixels
