/*
 * Checks a buffer with one recursive-descent pass over a single cursor p that only moves forward.
 * document() reads an optional declaration, the white space, comments and processing instructions
 * around the root, and one root element, then requires the cursor to sit exactly at end. Every
 * helper returns false up the chain on the first failure, so none needs to restore the cursor.
 * Elements recurse with a depth counter checked against maxDepth, so deep nesting fails before the
 * stack grows. peek and startsWith check the remaining length first, and nothing is allocated.
 */
#include "WellFormedXml.h"

#include <cstring>

namespace
{
class Checker
{
public:
    Checker (const char* text, std::size_t length, int depthLimit) noexcept
        : p (text), end (text + length), maxDepth (depthLimit) {}

    bool document() noexcept
    {
        // The declaration is read like any processing instruction: its name is read, then
        // everything up to "?>" is skipped unchecked.
        if (startsWith ("<?xml") && ! processingInstruction())
            return false;

        if (! misc())
            return false;

        if (! element (0))
            return false;

        // After the root only white space, comments and processing instructions may follow. A
        // second root element or stray text leaves p short of end and fails.
        return misc() && p == end;
    }

private:
    const char* p;
    const char* const end;
    const int maxDepth;

    bool atEnd() const noexcept { return p >= end; }
    char peek() const noexcept { return atEnd() ? '\0' : *p; }

    bool startsWith (const char* s) const noexcept
    {
        const auto n = std::strlen (s);
        // The remaining length is compared before memcmp, so the comparison never reads past end.
        return (std::size_t) (end - p) >= n && std::memcmp (p, s, n) == 0;
    }

    bool skip (const char* s) noexcept
    {
        if (! startsWith (s))
            return false;
        p += std::strlen (s);
        return true;
    }

    static bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isNameStart (char c) noexcept
    {
        // Bytes at or above 0x80 count as name characters, so UTF-8 names in any script pass
        // without being decoded.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || (unsigned char) c >= 0x80;
    }

    static bool isNameChar (char c) noexcept
    {
        return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    bool spaces() noexcept
    {
        const auto start = p;
        while (! atEnd() && isSpace (*p))
            ++p;
        return p != start;
    }

    bool name() noexcept
    {
        if (atEnd() || ! isNameStart (*p))
            return false;
        while (! atEnd() && isNameChar (*p))
            ++p;
        return true;
    }

    /** Everything up to and including `terminator`; false if it never comes. */
    bool skipPast (const char* terminator) noexcept
    {
        // Tries the terminator at every position, one byte at a time. The loop always ends because
        // p advances at least one byte per turn.
        while (! atEnd())
        {
            if (skip (terminator))
                return true;
            ++p;
        }
        return false;
    }

    bool comment() noexcept { return skip ("<!--") && skipPast ("-->"); }
    bool processingInstruction() noexcept { return skip ("<?") && name() && skipPast ("?>"); }

    /** Comments, processing instructions and white space around the root element. */
    bool misc() noexcept
    {
        // Each branch either advances p or returns, so this loop always ends.
        for (;;)
        {
            if (spaces())
                continue;
            if (startsWith ("<!--"))
            {
                if (! comment())
                    return false;
                continue;
            }
            if (startsWith ("<?"))
            {
                if (! processingInstruction())
                    return false;
                continue;
            }
            return true;
        }
    }

    /** &name; or &#digits; or &#xhex; */
    bool reference() noexcept
    {
        if (! skip ("&"))
            return false;

        // "#x" must be tried before "#", which is its prefix. A reference with no digits, such as
        // "&#x;" or "&#;", fails.
        if (skip ("#x"))
        {
            const auto start = p;
            while (! atEnd() && ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F')))
                ++p;
            return p != start && skip (";");
        }

        if (skip ("#"))
        {
            const auto start = p;
            while (! atEnd() && *p >= '0' && *p <= '9')
                ++p;
            return p != start && skip (";");
        }

        return name() && skip (";");
    }

    bool attributeValue() noexcept
    {
        const auto quote = peek();
        if (quote != '"' && quote != '\'')
            return false;
        ++p;

        // A raw "<" fails, and "&" must begin a complete reference. Only the opening quote closes
        // the value, so the value 'a"b' holds a double quote.
        while (! atEnd() && *p != quote)
        {
            if (*p == '<')
                return false;
            if (*p == '&')
            {
                if (! reference())
                    return false;
                continue;
            }
            ++p;
        }

        return skip (quote == '"' ? "\"" : "'");
    }

    bool element (int depth) noexcept
    {
        // Depth is tested before anything is read. With the default 32 the root is depth 0, so 31
        // levels may nest inside it and a 33rd level fails.
        if (depth >= maxDepth || ! skip ("<"))
            return false;

        const auto tagStart = p;
        if (! name())
            return false;
        // The start tag's name is kept as a pointer and length into the text, so the end tag can
        // be compared byte for byte without a copy.
        const auto tagLength = (std::size_t) (p - tagStart);

        // Attributes, each preceded by white space.
        for (;;)
        {
            // "/>" or ">" may come straight after the name or a value. A further attribute needs
            // white space before it, so <a x='1'y='2'> fails.
            const bool spaced = spaces();
            if (skip ("/>"))
                return true;
            if (skip (">"))
                break;
            if (! spaced || ! name())
                return false;
            spaces();
            if (! skip ("="))
                return false;
            spaces();
            if (! attributeValue())
                return false;
        }

        // Content up to the matching end tag.
        while (! atEnd())
        {
            if (startsWith ("</"))
            {
                p += 2;
                // Comparing tagLength bytes and then allowing only white space and ">" makes the
                // names match exactly: for <a>, "</ab>" fails at the "b".
                if ((std::size_t) (end - p) < tagLength || std::memcmp (p, tagStart, tagLength) != 0)
                    return false;
                p += tagLength;
                spaces();
                return skip (">");
            }

            // Comments and processing instructions are fine before and after the root,
            // but inside an element JUCE's reader can loop on them forever.
            if (startsWith ("<!--") || startsWith ("<?"))
                return false;

            if (startsWith ("<![CDATA["))
            {
                // 9 is the length of "<![CDATA[".
                p += 9;
                if (! skipPast ("]]>"))
                    return false;
            }
            else if (peek() == '<')
            {
                if (! element (depth + 1))
                    return false;
            }
            else if (peek() == '&')
            {
                if (! reference())
                    return false;
            }
            else
            {
                ++p;
            }
        }

        // The text ran out before the matching end tag.
        return false; // never closed
    }
};
} // namespace

bool isWellFormedXml (const char* text, std::size_t length, int maxDepth) noexcept
{
    return Checker (text, length, maxDepth).document();
}
