#include "Fonts.h"

#include "KytFonts.h"

namespace kyt::fonts
{
juce::Font brand (float height)
{
    static const juce::Typeface::Ptr typeface =
        juce::Typeface::createSystemTypefaceFor (KytFonts::MichromaRegular_ttf, (size_t) KytFonts::MichromaRegular_ttfSize);

    // A font made from the typeface itself carries its name and style along with it.
    return juce::Font (typeface).withHeight (height);
}
} // namespace kyt::fonts
