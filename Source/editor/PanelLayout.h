#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where things sit on the front of the set, in design units (pixels at zoom 1.0). */
namespace panel
{
constexpr int designWidth = 760;
constexpr int designHeight = 680;

/** The bezel round the picture tube. */
inline const juce::Rectangle<int> bezelArea { 32, 24, 696, 562 };

/** The picture tube itself. */
inline const juce::Rectangle<int> tubeArea { 58, 50, 644, 483 };

/** The control panel below the bezel. */
inline const juce::Rectangle<int> panelArea { 32, 598, 696, 70 };
} // namespace panel
