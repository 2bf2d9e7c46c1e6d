#pragma once

#include <juce_graphics/juce_graphics.h>

/** The blocky 5 × 7 dot-matrix lettering of every text on the tube's screen.

    Text is folded to upper case; each lit dot is one pixelSize square filled with the
    Graphics' current fill. Every character advances 6 pixelSize, with or without a
    glyph, so a text of n characters spans (6n − 1) pixelSize. */
namespace pixelfont
{
struct Glyph
{
    char ch;
    const char* rows[7]; // top to bottom, five characters each: '#' lit, ' ' unlit
};

/** The 45 glyphs (A–Z, 0–9 and . , ' - + / : ! ?); writes their number to `count`. */
const Glyph* glyphs (int& count);

/** The first character of `text` (after folding to upper case) that has no glyph and is
    not a space, which draw() would leave blank; 0 when every character can be drawn. */
juce::juce_wchar firstUndrawable (const juce::String& text);

void draw (juce::Graphics& g, const juce::String& text, float x, float y, float pixelSize);
} // namespace pixelfont
