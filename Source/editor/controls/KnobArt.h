#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <utility>

/** Drawing shared by the panel's controls, so that every knob, dial and switch on the
    panel looks like the same range of hardware. */
namespace knobart
{
/** A filled circle. */
void fillDisc (juce::Graphics& g, juce::Point<float> centre, float radius);

/** The soft drop shadow under a round knob: translucent black discs of the given radii,
    largest first, all centred at `centre`. */
void dropShadow (juce::Graphics& g, juce::Point<float> centre, std::initializer_list<float> radii);

/** The thin highlight along a knob's upper-left rim, at `radius` from `centre`. */
void rimLight (juce::Graphics& g, juce::Point<float> centre, float radius);

/** A linear gradient from `from` to `to` through `bands` (the first at 0, the last at 1). */
juce::ColourGradient bandedGradient (std::initializer_list<std::pair<double, juce::Colour>> bands,
                                     juce::Point<float> from, juce::Point<float> to);

/** Draws a vertical slide switch with `count` stops (2 or 3) centred in `area`: a dark
    slot with a ridged thumb at `position` (0 at the top). Shared by the display switch and
    the levers, so every switch on the panel is the same piece of hardware. */
void slideSwitch (juce::Graphics& g, juce::Rectangle<float> area, int position, int count);
} // namespace knobart
