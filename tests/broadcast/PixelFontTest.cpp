/*
 * Tests pixelfont: a table of 45 glyphs, each 5 dots wide and 7 rows tall, which draw() paints as
 * p × p squares in the current colour. Every character advances six dots, whether or not it has a
 * glyph, and lower case folds to upper case. firstUndrawable reports the first character with no
 * glyph. The helpers render onto a 200 × 40 black image, count pixels brighter than half and
 * compare whole images pixel by pixel.
 */
#include "broadcast/PixelFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
/** `text` drawn opaque white on black at (x, y) with dot size p, 200 × 40 pixels. */
juce::Image drawn (const juce::String& text, float x, float y, float p)
{
    juce::Image image (juce::Image::ARGB, 200, 40, true);
    image.clear (image.getBounds(), juce::Colours::black);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    pixelfont::draw (g, text, x, y, p);
    return image;
}

// A pixel counts as lit when its brightness exceeds 0.5; the default area is the whole image.
int litPixels (const juce::Image& image, juce::Rectangle<int> area = { 0, 0, 200, 40 })
{
    int lit = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;
    return lit;
}

// Both images are assumed to be the same size; only a's dimensions are walked.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (PixelFont, TableHasTheFortyFiveGlyphsOfFiveBySeven)
{
    int count = 0;
    // Returns the table and writes its length into count.
    const auto* glyphs = pixelfont::glyphs (count);
    ASSERT_EQ (count, 45);

    std::set<char> characters;
    for (int i = 0; i < count; ++i)
    {
        characters.insert (glyphs[i].ch);
        for (const auto* row : glyphs[i].rows)
            ASSERT_EQ (std::strspn (row, "# "), 5u) << glyphs[i].ch;
    }
    // 45 distinct characters means no glyph is listed twice.
    EXPECT_EQ (characters.size(), 45u);
    for (char c : std::string ("AZ09.,'-+/:!?"))
        EXPECT_TRUE (characters.count (c)) << c;
}

TEST (PixelFont, EmptyTextDrawsNothing)
{
    EXPECT_EQ (litPixels (drawn ({}, 0, 0, 3)), 0);
}

TEST (PixelFont, LowerCaseDrawsTheSameDotsAsUpperCase)
{
    EXPECT_TRUE (sameImage (drawn ("ch 3 hold", 1, 2, 2), drawn ("CH 3 HOLD", 1, 2, 2)));
}

TEST (PixelFont, EveryCharacterAdvancesSixDotsWithOrWithoutAGlyph)
{
    // The space and the characters without a glyph draw nothing and keep the next in place.
    for (const char* gap : { " ", "#", ";", "\n", "@" })
    {
        const auto text = juce::String ("A") + gap + "B";
        auto expected = drawn ("A", 0, 0, 2);
        {
            juce::Graphics g (expected);
            g.setColour (juce::Colours::white);
            pixelfont::draw (g, "B", 24, 0, 2); // 6 · p · 2
        }
        EXPECT_TRUE (sameImage (drawn (text, 0, 0, 2), expected)) << text;
    }
}

TEST (PixelFont, OneIAtThreeFillsItsElevenSquares)
{
    const auto image = drawn ("I", 0, 0, 3);
    // Eleven lit dots, each 3 × 3 pixels: 99.
    EXPECT_EQ (litPixels (image), 11 * 9);
    // Its top row is columns 1 to 3: from (3, 0) to (12, 3).
    EXPECT_EQ (litPixels (image, { 3, 0, 9, 3 }), 27);
    // Columns 0 and 4 of the top row stay dark.
    EXPECT_EQ (litPixels (image, { 0, 0, 3, 3 }), 0);
    EXPECT_EQ (litPixels (image, { 12, 0, 3, 3 }), 0);
}

TEST (PixelFont, PunctuationLightsOnlyItsRows)
{
    const auto period = drawn (".", 0, 0, 2);
    // Four dots of 2 × 2 pixels each: 16.
    EXPECT_EQ (litPixels (period), 4 * 4);
    EXPECT_EQ (litPixels (period, { 2, 10, 4, 4 }), 16); // rows 6 and 7, columns 1 and 2

    const auto apostrophe = drawn ("'", 0, 0, 2);
    // Rows 3 to 6 of the apostrophe, pixels 6 to 13, stay dark.
    EXPECT_EQ (litPixels (apostrophe, { 0, 6, 10, 8 }), 0); // only the three top rows
    EXPECT_GT (litPixels (apostrophe, { 0, 0, 10, 6 }), 0);
}

TEST (PixelFont, TranslucentTextDrawnTwiceIsDrawnTwice)
{
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    image.clear (image.getBounds(), juce::Colours::black);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white.withAlpha (0.4f));
    pixelfont::draw (g, "H", 0, 0, 2);
    const auto once = image.getPixelAt (1, 1).getBrightness();
    pixelfont::draw (g, "H", 0, 0, 2);
    // At alpha 0.4, the second draw blends over the first, so the pixel must get brighter rather
    // than be repainted to the same value.
    EXPECT_GT (image.getPixelAt (1, 1).getBrightness(), once + 0.1f);
}

TEST (PixelFont, FirstUndrawableNamesTheCharacterDrawnBlank)
{
    struct Case { const char* utf8; juce::juce_wchar expected; };
    // Returns 0 when every character can be drawn. Otherwise it returns the first code point
    // without a glyph, after folding to upper case, with the space counted as drawable.
    const Case cases[] = {
        { "SIZE 2.0X", 0 },
        { "focus +3/7: ok? 'hi', yes!", 0 },  // folded to upper case, punctuation with glyphs
        { "", 0 },
        { "50%", '%' },
        { "SIZE (2)", '(' },
        { "caf\xc3\xa9", 0x00e9 },              // é, which the font lacks
        { "\xe2\x86\x92 ON", 0x2192 },          // an arrow
    };
    for (const auto& c : cases)
        EXPECT_EQ (pixelfont::firstUndrawable (juce::String::fromUTF8 (c.utf8)), c.expected) << c.utf8;
}
