#pragma once

#include <juce_core/juce_core.h>

namespace kyt::settings
{
/** The zoom last stored for the product with this key, from the per-user settings file
    that every product of the library shares. Returns fallback when the file has no entry
    with exactly that key (keys are case-sensitive); an entry whose text is not a number
    reads as 0. Only reads: the scaled editor is the one that writes. */
double zoomFor (const juce::String& key, double fallback);
} // namespace kyt::settings
