#include "PluginProcessor.h"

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
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    dropNonFiniteValues (state);
    parameters.replaceState (state);
}
