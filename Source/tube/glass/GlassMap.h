#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace tube
{
/** What shows in the rounded corners until the cabinet's artwork arrives. */
constexpr juce::uint32 cabinetShadow = 0xff0a0a09;

/** Everything about the curved glass that depends only on its size, worked out once per
    size: for each output pixel, the picture pixel it shows through the barrel warp (or
    bare glass, or the cabinet in a rounded corner), how much the edges, scan lines and
    vignette dim it, and the glare on the glass.

    The tables are kept small, since the shading streams through all of them every frame. */
struct GlassMap
{
    static constexpr std::int32_t bareGlass = -1; // glass outside the picture
    static constexpr std::int32_t cabinet = -2;   // outside the rounded screen
    static constexpr float shadeUnit = 1.0f / 65535.0f, sheenUnit = 1.0f / 1024.0f;

    /** Works the tables out for a glass the size of a component of componentWidth ×
        componentHeight. At zoom 1 (scale 1) the output pixels are the component's; zoomed
        out they are the device pixels it covers, `scale` of them per component pixel, the
        first `phase` short of its origin. The cabinet's artwork under the glass is taken
        from `backdrop` when that has the component's size. */
    void build (int componentWidth, int componentHeight, float scale, juce::Point<float> phase, const juce::Image& backdrop);

    int width = 0, height = 0;              // of the output, in pixels
    std::vector<std::int32_t> warp;         // per output pixel: y · 640 + x of the picture pixel, or bareGlass or cabinet
    std::vector<std::uint16_t> shade;       // per output pixel: brightness, in shadeUnit
    std::vector<std::uint16_t> sheen;       // per output pixel: glare in 0 … 255, in sheenUnit
    std::vector<std::uint32_t> backdropPixels; // per output pixel: the cabinet, opaque; empty without artwork
    // Per output row: how many rows of glow cells (four picture rows each) must be lit
    // before it and every row above it can be shaded.
    std::vector<int> cellRowsLitBefore;
};
} // namespace tube
