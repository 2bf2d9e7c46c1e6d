#pragma once

#include "PhosphorEdges.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace pixels
{
/** Rectangles gathered and then laid all at once onto a picture cleared to one colour,
    giving exactly the pixels that pixels::fillRect would give for each in turn.

    A slow sweep's columns are tall and overlap: every pixel in them takes about nine
    blends. On a cleared picture, pixels that the same rectangles cover with the same
    coverage end up alike, so each pixel column is cut into runs where that stays the
    same, each run's colour is blended once, and the run is written as a plain fill.

    The lists keep their memory between frames, so a steady picture allocates nothing. */
class StackedFill
{
public:
    void add (juce::Rectangle<float> area, juce::PixelARGB colour) { placed.push_back ({ Edges (area), colour }); }

    /** Lays everything added since the last call, in the order added, and forgets it.
        Every pixel a rectangle touches must hold `clearColour` beforehand. */
    void layOnto (const juce::Image::BitmapData& image, juce::PixelARGB clearColour)
    {
        layOnto (image, clearColour, [] (int columns, auto&& layColumns) { layColumns (0, columns); });
    }

    /** The same, with the pixel columns laid through `share (columns, layColumns)`, which
        must call layColumns (first, end) for ranges that cover [0, columns) once, on
        whichever threads it likes: each column's pixels depend on that column alone. */
    template <typename Share>
    void layOnto (const juce::Image::BitmapData& image, juce::PixelARGB clearColour, Share&& share)
    {
        jassert (image.pixelFormat == juce::Image::ARGB);
        groupByColumn (image.width, image.height);
        share (image.width, [&] (int firstColumn, int endColumn) { layColumns (image, firstColumn, endColumn, clearColour); });
        placed.clear();
    }

private:
    /** A rectangle in whole pixels and edge coverages, as pixels::fillRect works it out. */
    struct Placed
    {
        Edges edges;
        juce::PixelARGB colour;
    };

    /** What one rectangle does to rows [from, to) of a pixel column: its colour, already
        scaled by the coverage there, blended over each pixel. */
    struct Segment
    {
        int from, to;
        juce::PixelARGB colour;

        static constexpr int wholeCoverage = 256;
        /** A colour blended at a coverage of 1…255 out of 256 (JUCE scales it first, then
            blends), or at wholeCoverage as it is. An opaque colour blended whole leaves
            exactly itself, as setting it would. */
        Segment() = default;
        Segment (int fromRow, int toRow, juce::PixelARGB c, int extraAlpha);
        void applyTo (juce::PixelARGB& pixel) const { pixel.blend (colour); }
    };

    template <typename Emit>
    static void segmentsInColumn (const Placed& rectangle, int x, int width, int height, Emit&& emit);
    void groupByColumn (int width, int height);
    /** A run of rows [from, to) of one pixel column that ends up in one colour. */
    struct Run
    {
        int from, to;
        juce::PixelARGB colour;
    };

    static constexpr int maximumSegments = 64;
    static constexpr int maximumRuns = 2 * maximumSegments;
    static constexpr int maximumSpan = 1024; // rows from the top of a column's segments to their bottom

    void layColumns (const juce::Image::BitmapData& image, int firstColumn, int endColumn, juce::PixelARGB clearColour) const;
    int findRuns (const juce::Image::BitmapData& image, int x, juce::PixelARGB clearColour, Run* runs) const;

    std::vector<Placed> placed;
    std::vector<int> byColumn; // indices into placed, column by column, in the order added
    std::vector<int> columnStarts, nextInColumn;
};
} // namespace pixels
