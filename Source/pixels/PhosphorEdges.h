#pragma once

#include <juce_graphics/juce_graphics.h>

namespace pixels
{
/** A rectangle's solid middle and anti-aliased edges, in whole pixels and 8-bit coverage,
    worked out as JUCE works out a rectangle with fractional edges. */
struct Edges
{
    explicit Edges (juce::Rectangle<float> area)
        : left (juce::roundToInt (256.0f * area.getX())),
          top (juce::roundToInt (256.0f * area.getY())),
          right (juce::roundToInt (256.0f * area.getRight())),
          bottom (juce::roundToInt (256.0f * area.getBottom()))
    {
        split (top, bottom, totalTop, totalBottom, topAlpha, bottomAlpha);
        split (left, right, totalLeft, totalRight, leftAlpha, rightAlpha);
    }

    /** From the ends in 1/256 of a pixel to the solid run [from, to), the run including
        the edges, and the coverage of the edge pixels before and after the solid run. */
    static void split (int& from, int& to, int& totalFrom, int& totalTo, int& fromAlpha, int& toAlpha)
    {
        if ((from >> 8) == (to >> 8))
        {
            fromAlpha = to - from;
            toAlpha = 0;
            totalFrom = from >> 8;
            totalTo = to = from = totalFrom + 1;
            return;
        }

        if ((from & 255) == 0)
        {
            fromAlpha = 0;
            from = totalFrom = from >> 8;
        }
        else
        {
            fromAlpha = 255 - (from & 255);
            totalFrom = from >> 8;
            from = totalFrom + 1;
        }

        toAlpha = to & 255;
        to >>= 8;
        totalTo = to + (toAlpha != 0 ? 1 : 0);
    }

    bool isOnePixelWide() const { return right - left == 1 && leftAlpha + rightAlpha == 0; }

    int left, top, right, bottom;
    int totalTop = 0, totalLeft = 0, totalBottom = 0, totalRight = 0;
    int topAlpha = 0, leftAlpha = 0, bottomAlpha = 0, rightAlpha = 0;
};
} // namespace pixels
