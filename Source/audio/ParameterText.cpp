/*
 * Turns each stepped control's step into host text and back. Every ToText clamps the step first,
 * and every FromText reads the leading number from the text, so out-of-range input lands on the
 * nearest end.
 */
#include "ParameterText.h"

#include "kyt/TextNumbers.h"

#include <cmath>
#include <limits>

namespace paramtext
{
const char* const perDivisionText[9] = { "0.2", "0.5", "1", "2", "5", "10", "20", "50", "100" };
const double perDivision[9] = { 0.2, 0.5, 1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0 };

namespace
{
/** Fixed-point text with the given decimals, rounded half up on the magnitude. */
juce::String withDecimals (double x, int decimals)
{
    const auto scale = std::pow (10.0, decimals);
    // Rounds half up on the magnitude: 0.7071 at 2 decimals gives floor(70.71 + 0.5) = 71 units,
    // printed as 0.71.
    const auto units = (long long) std::floor (std::abs (x) * scale + 0.5);
    const auto whole = units / (long long) scale;
    const auto fraction = units % (long long) scale;

    auto text = juce::String (whole);
    if (decimals > 0)
        text << "." << juce::String (fraction).paddedLeft ('0', decimals);

    // The sign is added only when units remain, so −0.001 at 2 decimals prints 0.00 rather than
    // -0.00.
    return (x < 0 && units != 0) ? "-" + text : text;
}

/** "n / 8" style entry: the typed integer n is step n − 1. */
int eighthsFromText (const juce::String& text)
{
    // A typed 0 or below becomes step 0, and 9 or above becomes step 7.
    return juce::jlimit (1, 8, kyt::leadingInteger (text)) - 1;
}
} // namespace

juce::String sizeToText (int step)
{
    const auto v = juce::jlimit (0, 8, step);
    // Each step is half an octave of gain: step 2 gives "0.50x, top +6 dB" and step 8 gives "4.0x,
    // top -12 dB".
    const auto gain = std::pow (2.0, (v - 4) * 0.5);

    return withDecimals (gain, gain < 1.0 ? 2 : 1) + "x, top " + (v < 4 ? "+" : "")
         + juce::String (12 - 3 * v) + " dB";
}

int sizeFromText (const juce::String& text)
{
    const auto x = std::max (kyt::leadingNumber (text), 0.01);
    // The inverse of sizeToText: 0.71 gives 2·log2(0.71) + 4 ≈ 3.01, which is step 3; the 0.01
    // floor keeps log2 finite.
    const auto step = std::nearbyint (2.0 * std::log2 (x) + 4.0); // ties to even
    return (int) juce::jlimit (0.0, 8.0, step);
}

juce::String sweepToText (int step)
{
    const auto i = juce::jlimit (0, 8, step);
    return juce::String (perDivisionText[i]) + " ms/div" + (step > 5 ? ", roll" : "");
}

int sweepFromText (const juce::String& text)
{
    // Capped below infinity so that a huge number still lands on the slowest sweep
    // instead of making every step equally (infinitely) far away.
    const auto x = juce::jlimit (0.01, std::numeric_limits<double>::max(), kyt::leadingNumber (text));

    int best = 0;
    auto bestDistance = std::numeric_limits<double>::infinity();

    for (int i = 0; i < 9; ++i)
    {
        // Distances are compared on a log scale, so 3 sits nearer 2 than 5 and picks step 3;
        // strict < keeps the lower step on a tie.
        const auto distance = std::abs (std::log (perDivision[i] / x));
        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    return best;
}

juce::String brightToText (int step)
{
    return juce::String (juce::jlimit (0, 7, step) + 1) + " / 8";
}

int brightFromText (const juce::String& text)
{
    return eighthsFromText (text);
}

juce::String focusToText (int step)
{
    const auto v = juce::jlimit (0, 7, step);
    if (v == 0) return "Soft";
    if (v == 7) return "Sharp";
    return juce::String (v + 1) + " / 8";
}

int focusFromText (const juce::String& text)
{
    const auto word = text.trim();
    if (word.equalsIgnoreCase ("soft")) return 0;
    if (word.equalsIgnoreCase ("sharp")) return 7;
    return eighthsFromText (word);
}
} // namespace paramtext
