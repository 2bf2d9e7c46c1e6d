#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** The panel controls and the panel's own artwork share these colours, so that a lit
    label on a switch and a vertical label beside it belong to one palette. */
namespace controls
{
/** Lit marks and labels: major knob ticks, the selected position of a switch, the dial's mark. */
inline const juce::Colour orange { 0xffe9822a };

/** The vertical panel labels and the dial's "U" legend. */
inline const juce::Colour yellow { 0xfff2c341 };

/** Labels of switch positions that are not selected. */
inline const juce::Colour unlit { 0xff7d5b36 };

/** Every panel control draws 1.2 times larger than its figures read, about its own origin. */
constexpr float artScale = 1.2f;

/** Nearest integer with halves away from zero, the rounding the controls use for the
    parameters' values and for mouse travel. */
inline int roundHalfAway (float value) noexcept { return (int) std::lround (value); }
} // namespace controls
