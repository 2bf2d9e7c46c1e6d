/*
 * Tests isWellFormedXml, which takes a byte pointer, a length and a maximum nesting depth and
 * decides whether text may be handed to JUCE's XML reader. Accepted cases cover saved state and
 * common constructs: a declaration, comments, CDATA, entity and character references, and UTF-8
 * text. Refused cases include truncated or mismatched markup, unquoted or unseparated attributes,
 * undeclared entities, a DOCTYPE, several roots, trailing text and inputs that make JUCE's reader
 * loop forever.
 */
#include "kyt/WellFormedXml.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The size is passed explicitly, so the text need not end in a zero; the default depth of 32
// matches the limit tested below.
bool check (const std::string& text, int maxDepth = 32) { return isWellFormedXml (text.data(), text.size(), maxDepth); }

// Builds depth opening tags followed by their closers in reverse order, so a depth of 2 gives
// "<A><A></A></A>".
std::string nested (int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i)
    {
        open += "<A>";
        close = "</A>" + close;
    }
    return open + close;
}
} // namespace

TEST (WellFormedXml, AcceptsDocumentsOfTheStateKind)
{
    for (const char* text : {
             R"(<?xml version="1.0" encoding="UTF-8"?> <VANTORELLE><PARAM id="size" value="4.0"/><PARAM id="hold" value="0.0"/></VANTORELLE>)",
             "<VANTORELLE/>",
             "<VANTORELLE></VANTORELLE >",
             "<!-- saved by hand --><A b='1' c = \"x &amp; &#60; &#x3e;\">text &lt; more<![CDATA[<raw>]]><B/></A>\n<?done?>",
             "\n  <A>\xc3\xa9t\xc3\xa9</A>  ",
         })
        EXPECT_TRUE (check (text)) << text;
}

TEST (WellFormedXml, RefusesWhatJuceMustNotSee)
{
    const std::string cases[] = {
        "",
        "plain text",
        "<A>",
        "<A></B>",
        "<A></AB>",
        "<A b=1/>",
        "<A b=\"1\"c=\"2\"/>",
        "<A b=\"<\"/>",
        "<A>&nope</A>",
        "<A>&#;</A>",
        "<A/><B/>",
        "<A/>trailing",
        "<!DOCTYPE A [<!ENTITY x \"y\">]><A>&x;</A>",
        "<A><!-- never closed </A>",
        "<A><![CDATA[ never closed </A>",
        // found by fuzzing: JUCE's reader loops forever on these
        "<VANTORELLE><?\x01<\x01VANK\x01<VI?> 4ion=\"0.0<PARAM id=\"sweep\" vaid=\"hold\" value=E>",
        "<VANTORELLE><?ARVANTAM VAid=\"sweep\"?>alue=\"1\"</VANTORELLE>",
        "<VANTORELLE><!-- note -->text</VANTORELLE>",
    };

    for (const auto& text : cases)
        EXPECT_FALSE (check (text)) << text;
}

TEST (WellFormedXml, LimitsTheNestingDepth)
{
    EXPECT_TRUE (check (nested (32), 32));
    // Exactly maxDepth levels pass and one more fails, so the limit counts open elements
    // inclusively.
    EXPECT_FALSE (check (nested (33), 32));
    // Far beyond the default limit, the document must still be refused.
    EXPECT_FALSE (check (nested (100000)));
}
