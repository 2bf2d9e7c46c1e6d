#pragma once

#include <juce_core/juce_core.h>

/** The texts the host shows for the four stepped controls, and how typed text is
    turned back into a step. Every parse answers with a step inside the control's range
    for any text: text without a number gives the lowest step, numbers beyond the range
    clamp to its ends. */
namespace paramtext
{
/** Milliseconds per division for each sweep step, as text and as a number. */
extern const char* const perDivisionText[9];
extern const double perDivision[9];

juce::String sizeToText (int step);
int sizeFromText (const juce::String& text);

juce::String sweepToText (int step);
int sweepFromText (const juce::String& text);

juce::String brightToText (int step);
int brightFromText (const juce::String& text);

juce::String focusToText (int step);
int focusFromText (const juce::String& text);
} // namespace paramtext
