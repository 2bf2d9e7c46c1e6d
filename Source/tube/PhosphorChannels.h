#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tube
{
/** One numbered channel's look: the phosphor's colour (floats 0 … 1) and the tint of
    the glass behind it. A negative red marks the channel whose hue cycles. */
struct PhosphorChannel
{
    float red, green, blue;
    juce::uint32 background;
};

inline constexpr PhosphorChannel channels[6] = {
    { 0.25f, 1.0f, 0.48f, 0xff020e06 },  // "1" green
    { 1.0f, 0.69f, 0.05f, 0xff0f0800 },  // "2" amber
    { 0.86f, 0.95f, 1.0f, 0xff07090c },  // "3" white
    { 0.3f, 0.76f, 1.0f, 0xff000716 },   // "4" blue
    { 1.0f, 0.24f, 0.22f, 0xff110202 },  // "5" red
    { -1.0f, 0.0f, 0.0f, 0xff050505 },   // "6" cycling hue
};

inline constexpr int pictureWidth = 640;
inline constexpr int pictureHeight = 480;
} // namespace tube
