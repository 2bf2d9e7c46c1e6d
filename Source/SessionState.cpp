#include "PluginProcessor.h"
#include "WellFormedXml.h"

#include <algorithm>
#include <cmath>

// The session chunk is JUCE's XML state framing around the parameter tree: the magic
// number, the text length, the single-line XML text and a terminating zero byte.

void VantorelleProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

namespace
{
/** Whether the chunk's text is safe to give to JUCE's XML reader: valid UTF-8 (JUCE
    steps over malformed sequences by their lead byte and can run past the end of the
    text) and a well-formed document (its parser can loop forever on some malformed
    texts, and would follow a deep nesting as deep as it goes). The text is what the
    framing promises: up to the stated length, cut to the bytes present and ending at
    the first zero byte. */
bool holdsReadableText (const void* data, int sizeInBytes)
{
    if (sizeInBytes < 9)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return false;

    const auto* text = bytes + 8;
    const auto available = (size_t) std::min (length, sizeInBytes - 8);
    const auto textLength = (size_t) (std::find (text, text + available, '\0') - text);

    return juce::CharPointer_UTF8::isValidString (text, (int) textLength)
        && isWellFormedXml (text, textLength);
}

/** A PARAM whose value is not a finite number would push NaN or infinity into a
    parameter; such entries are dropped so the parameter keeps its current value. */
void dropNonFiniteValues (juce::ValueTree& state)
{
    for (int i = state.getNumChildren(); --i >= 0;)
    {
        const auto child = state.getChild (i);
        const auto& value = child.getProperty ("value");

        if (! value.isVoid() && ! std::isfinite ((double) value))
            state.removeChild (i, nullptr);
    }
}
} // namespace

void VantorelleProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Anything unusable (short, wrong magic number, no text, bad XML, another product's
    // element) is ignored without a word and leaves every parameter as it was.
    if (! holdsReadableText (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    dropNonFiniteValues (state);
    parameters.replaceState (state);
}
