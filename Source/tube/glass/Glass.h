#pragma once

#include "GlassMap.h"
#include "Glow.h"
#include "tube/FrameContext.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

struct TubeProbe;

namespace tube
{
/** The last step of every frame: the flat picture seen through the curved glass of the
    cabinet, with its glow, edges, scan lines, grille, glare and flicker, into the
    finished frame that the window shows; and the dark glass of the switched-off set.

    The finished frame has the tube component's size at zoom 1. Zoomed out, it is drawn
    at the device pixels the component covers (its pixel grid), so that the window can
    copy it without scaling. */
class Glass
{
public:
    Glass();

    /** The finished frame; null until the glass has a size. */
    const juce::Image& frame() const noexcept { return output; }
    float pixelScale() const noexcept { return gridScale; }
    juce::Point<float> pixelPhase() const noexcept { return gridPhase; }

    void setComponentSize (int width, int height);
    /** The device pixels of the frame: `newScale` per component pixel, the first `newPhase`
        short of the component's origin. */
    void setPixelGrid (float newScale, juce::Point<float> newPhase);
    /** The cabinet's artwork under the glass, the component's size: it shows in the
        rounded corners. */
    void setBackdrop (const juce::Image& image);

    /** What the power does to the glass: while switching on, it fades in. */
    struct Power
    {
        float level;
        int direction;
    };

    /** The frame's picture onto the glass. On channel "U" the glow is faint. Takes one
        draw of the frame's generator, for the flicker. */
    void shade (const FrameContext& frame, Power power, bool onCard);

    /** The switched-off set: black glass, the cabinet in the corners. Returns false when
        the frame already shows it. */
    bool showSwitchedOff();

private:
    friend struct ::TubeProbe; // lets tests look inside

    void layOut();
    void lightCellRows (const juce::Image::BitmapData& picture, float glowAmount, int fringe, bool wideRows, int firstCellRow, int endCellRow);
    /** Pixels `from` to `to` (multiples of four) of one lit row. */
    static void lightRow (const juce::uint32* row, std::uint32_t* lit, const std::int32_t* cells, int fringe, int from, int to);

    int componentWidth = 0, componentHeight = 0;
    float gridScale = 1.0f;
    juce::Point<float> gridPhase;
    juce::Image backdrop;
    juce::Image output;
    bool outputShowsSwitchedOff = false; // so the switched-off picture needs no redrawing
    GlassMap map;
    Glow glow;
    // Per picture pixel, each frame: its colours as seen through soft focus with the
    // glow's share added, 10 bits each in units of litUnit (blue low, red high).
    std::vector<std::uint32_t> litPicture;
    static constexpr float litUnit = 4.0f / 7.0f;
};
} // namespace tube
