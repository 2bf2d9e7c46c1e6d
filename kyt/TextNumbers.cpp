/*
 * Reads numbers from the front of typed text, with no locale and no failure. Both readers skip C
 * white space and one sign. leadingInteger builds the digits into a capped 64-bit magnitude.
 * leadingNumber first finds by hand how far the number reaches, then gives only the unsigned part
 * to std::from_chars and applies the sign afterwards.
 */
#include "TextNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kyt
{
namespace
{
bool isSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

const char* skipSpace (const char* p) noexcept
{
    while (isSpace (*p))
        ++p;
    return p;
}
} // namespace

int leadingInteger (const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    auto p = skipSpace (utf8);

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');

    // The magnitude is capped at INT_MAX + 1 after every digit, so long digit runs cannot overflow
    // a long long. That cap still reaches INT_MIN once negated: "-99999999999" gives -2147483648,
    // and "99999999999" is clamped to 2147483647.
    constexpr auto limit = (long long) std::numeric_limits<int>::max() + 1;
    long long magnitude = 0;

    for (; isDigit (*p); ++p)
        magnitude = std::min (magnitude * 10 + (*p - '0'), limit);

    const auto value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((long long) std::numeric_limits<int>::min(),
                               (long long) std::numeric_limits<int>::max(),
                               value);
}

double leadingNumber (const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    const auto start = skipSpace (utf8);
    auto p = start;

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');

    const auto numberStart = p;
    int digits = 0;

    for (; isDigit (*p); ++p)
        ++digits;

    if (*p == '.')
        for (++p; isDigit (*p); ++p)
            ++digits;

    // With no digit before or after the point, as in "", "." or "-.e5", nothing is a number and 0
    // is returned without calling from_chars.
    if (digits == 0)
        return 0.0;

    // The exponent joins the number only when a digit follows the "e" and its optional sign; in
    // "2e" or "2e+" the end stays before the "e" and 2 is read.
    if (*p == 'e' || *p == 'E')
    {
        auto exponent = p + 1;
        if (*exponent == '+' || *exponent == '-')
            ++exponent;

        if (isDigit (*exponent))
            for (p = exponent; isDigit (*p); ++p) {}
    }

    // from_chars takes no sign and ignores the locale, which is what typed text needs.
    double magnitude = 0.0;
    const auto result = std::from_chars (numberStart, p, magnitude, std::chars_format::general);

    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large reads as infinity, too small as zero; tell them apart by the exponent.
        const std::string digitsOnly (numberStart, p);
        const auto e = digitsOnly.find_first_of ("eE");
        // The exponent is included only when a digit follows it, so e + 1 is always inside the
        // string. A minus there means the value was too small and becomes 0, as in "1e-999".
        // Otherwise, as in "1e999", it becomes infinity, and the sign applied afterwards gives
        // plus or minus infinity.
        const bool tiny = e != std::string::npos && digitsOnly[e + 1] == '-';
        magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }

    return negative ? -magnitude : magnitude;
}
} // namespace kyt
