#include "PluginProcessor.h"
#include "kyt/WellFormedXml.h"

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

const juce::Identifier idProperty ("id"), valueProperty ("value");

/** A PARAM whose value is not a finite number would push NaN or infinity into a
    parameter; such entries are dropped, and the parameter then keeps its value. */
void dropNonFiniteValues (juce::ValueTree& state)
{
    for (int i = state.getNumChildren(); --i >= 0;)
    {
        const auto child = state.getChild (i);
        const auto& value = child.getProperty (valueProperty);

        if (! value.isVoid() && ! std::isfinite ((double) value))
            state.removeChild (i, nullptr);
    }
}

/** A parameter that the chunk does not mention keeps its current value. JUCE would
    give it a child without a value, which resets it to its default, so it gets a
    child holding its current value instead. */
void keepUnmentionedParameters (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& parameters,
                                const juce::Array<juce::AudioProcessorParameter*>& all)
{
    for (auto* parameter : all)
    {
        const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter);
        if (withId == nullptr || state.getChildWithProperty (idProperty, withId->paramID).isValid())
            continue;

        const auto& id = withId->paramID;

        juce::ValueTree child ("PARAM");
        child.setProperty (idProperty, id, nullptr);
        child.setProperty (valueProperty, parameters.getRawParameterValue (id)->load(), nullptr);
        state.appendChild (child, nullptr);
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
    keepUnmentionedParameters (state, parameters, getParameters());
    parameters.replaceState (state);

    // Each PARAM now holds the value its parameter took, as a number, so that the next
    // chunk says what the plug-in shows: a missing value, text such as "abc" or a value
    // beyond the range would otherwise stay in the tree as it came. Setting the same
    // values again changes no parameter.
    auto taken = parameters.copyState();
    for (auto* parameter : getParameters())
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
            taken.getChildWithProperty (idProperty, withId->paramID)
                .setProperty (valueProperty, parameters.getRawParameterValue (withId->paramID)->load(), nullptr);
    parameters.replaceState (taken);
}
