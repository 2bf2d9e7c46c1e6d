#pragma once

#include <cstddef>

/** A strict, single-pass check that a text is a small well-formed XML document: an
    optional declaration, comments and processing instructions, then one element tree
    (attributes in quotes, character data, entity and character references, CDATA), and
    nothing else. Refused as well: document type declarations, comments and processing
    instructions inside elements, and nesting deeper than `maxDepth`.

    Session chunks and settings files come from outside; JUCE's XML parser can loop
    forever or recurse without bound on some malformed or hostile texts, so it only sees
    texts that pass. */
bool isWellFormedXml (const char* text, std::size_t length, int maxDepth = 32) noexcept;
