#include "audio/ParameterText.h"
#include "audio/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

// The first byte picks the reader, the rest is its input:
//   0      setStateInformation with the bytes as they are
//   1      setStateInformation with the bytes as XML text in a well-formed chunk
//   2..5   the size, sweep, bright and focus text parsers
//   6..    the hold switch's text parser
// Text parsers get the bytes only when they are valid UTF-8 (otherwise an empty text).
// After a restore every raw parameter value must still be finite and in its range.

namespace
{
VantorelleProcessor& processor()
{
    // Both live for the whole run and are never destroyed: libFuzzer ends the process
    // with exit(), when JUCE's own statics may already be gone.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new VantorelleProcessor();
    juce::ignoreUnused (juce);
    return *instance;
}

void check (bool condition)
{
    if (! condition)
        std::abort();
}

void checkRawValues (VantorelleProcessor& p)
{
    const std::pair<std::atomic<float>*, float> ranges[] = {
        { p.sizeValue, 8.0f },  { p.sweepValue, 8.0f },   { p.brightValue, 7.0f },  { p.focusValue, 7.0f },
        { p.holdValue, 1.0f },  { p.channelValue, 6.0f }, { p.displayValue, 2.0f }, { p.powerValue, 1.0f },
    };

    for (const auto& [value, maximum] : ranges)
    {
        const auto v = value->load();
        check (std::isfinite (v) && v >= 0.0f && v <= maximum);
    }
}

juce::MemoryBlock wellFormedChunk (const std::uint8_t* text, size_t size)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) size);
        out.write (text, size);
        out.writeByte (0);
    }
    return block;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& p = processor();
    const auto selector = data[0];
    const auto* rest = data + 1;
    const auto restSize = size - 1;
    // Hosts hand typed text over as well-formed strings; only the state chunk comes raw.
    const auto* restText = reinterpret_cast<const char*> (rest);
    const bool wellFormedText = juce::CharPointer_UTF8::isValidString (restText, (int) restSize);
    const auto text = wellFormedText ? juce::String::fromUTF8 (restText, (int) restSize) : juce::String();

    switch (selector)
    {
        case 0:
            p.setStateInformation (rest, (int) restSize);
            checkRawValues (p);
            break;
        case 1:
        {
            const auto chunk = wellFormedChunk (rest, restSize);
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            checkRawValues (p);
            break;
        }
        case 2: check (juce::isPositiveAndNotGreaterThan (paramtext::sizeFromText (text), 8)); break;
        case 3: check (juce::isPositiveAndNotGreaterThan (paramtext::sweepFromText (text), 8)); break;
        case 4: check (juce::isPositiveAndNotGreaterThan (paramtext::brightFromText (text), 7)); break;
        case 5: check (juce::isPositiveAndNotGreaterThan (paramtext::focusFromText (text), 7)); break;
        default:
        {
            const auto v = p.parameters.getParameter ("hold")->getValueForText (text);
            check (v == 0.0f || v == 1.0f);
            break;
        }
    }

    return 0;
}
