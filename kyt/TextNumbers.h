#pragma once

#include <juce_core/juce_core.h>

namespace kyt
{
/** Number reading for typed parameter text. Both functions are locale-independent and
    never fail: a text that does not start with a number reads as 0.

    leadingInteger follows the C atoi rules (leading white space, optional sign, digits)
    but saturates at the int range instead of overflowing.

    leadingNumber reads a decimal number (optional sign, digits, optional fraction and
    exponent) after leading white space. Words such as "inf" or "nan" are not numbers;
    a value too large for a double reads as plus or minus infinity. */
int leadingInteger (const juce::String& text);
double leadingNumber (const juce::String& text);
} // namespace kyt
