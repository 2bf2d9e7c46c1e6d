#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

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

/** The colour of channel "6" at `hue` (0 … 1) as it cycles: fully saturated, made 12 %
    whiter. */
inline juce::Colour cyclingPhosphor (float hue)
{
    return juce::Colour::fromHSV (hue, 1.0f, 1.0f, 1.0f).interpolatedWith (juce::Colours::white, 0.12f);
}

/** A numbered channel's phosphor colour at `clock` seconds of the tube's clock; channel
    "6" slowly cycles through all hues, `hueOffset` ahead of its trace. */
inline juce::Colour phosphorColour (int channelIndex, float hueOffset, double clock)
{
    const auto& row = channels[juce::jlimit (0, 5, channelIndex)];
    if (row.red < 0.0f)
        return cyclingPhosphor ((float) std::fmod (clock * 0.11 + hueOffset, 1.0));

    return juce::Colour::fromFloatRGBA (row.red, row.green, row.blue, 1.0f);
}
} // namespace tube
