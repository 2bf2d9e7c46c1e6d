#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace pixels
{
/** Scales an opaque picture of four bytes a pixel by a uniform factor with bilinear
    filtering, onto a grid of whole device pixels (an opaque picture as well).

    A zoomed editor would otherwise have JUCE resample the tube's finished frame through
    its general transformed-image path on every frame, which costs more than drawing the
    frame itself. This does the same filtering in two separable passes over whole rows,
    so the result can be blitted 1:1. */
class PictureScaler
{
public:
    /** The picture scaled by `scale`, with its own origin `phase` (each 0 to below 1) to
        the right of and below the first device pixel: device pixel (x, y) shows picture
        point ((x + 0.5 - phase.x) / scale - 0.5, likewise for y), clamped at the edges.
        The image is reused from call to call. */
    const juce::Image& scale (const juce::Image& picture, float scale, juce::Point<float> phase);

private:
    /** Where each device column or row samples the picture: the first of two neighbours
        and the second's weight out of 256. */
    struct Taps
    {
        std::vector<int> first;
        std::vector<std::uint32_t> weight;
        std::vector<std::int16_t> weightPairs; // per column, (256 - weight, weight) for each channel
    };

    static Taps makeTaps (int deviceCount, int pictureCount, float scale, float phase);
    void prepare (const juce::Image& picture, float scale, juce::Point<float> phase);
    void scaleRow (const juce::Image::BitmapData& picture, int pictureRow, std::uint32_t* into) const;

    juce::Image scaled;
    Taps columns, rows;
    std::vector<std::uint32_t> upperRow, lowerRow;
    juce::Rectangle<int> preparedFor;
    float preparedScale = 0.0f;
    juce::Point<float> preparedPhase;
};
} // namespace pixels
