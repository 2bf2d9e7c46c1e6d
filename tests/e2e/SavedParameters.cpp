// Reads and writes the plug-in's state chunk as hosts store it, so that scripts can check
// what a host saved and give a host a chunk to restore.
// Usage:
//   saved-parameters <settings file>      the values the standalone app saved when it quit
//   saved-parameters --state <text>       the values in a chunk in JUCE's base-64 text
//   saved-parameters --encode id=value…   a chunk holding those values, as that text
// Values are printed one "id=value" a line.

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

namespace
{
int printValues (const juce::String& encodedState, const juce::String& where)
{
    juce::MemoryBlock state;
    if (! state.fromBase64Encoding (encodedState) || state.isEmpty())
    {
        std::cerr << "no saved plug-in state in " << where << "\n";
        return 1;
    }

    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    if (xml == nullptr)
    {
        std::cerr << "the saved state is not readable\n";
        return 1;
    }

    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        std::cout << param->getStringAttribute ("id") << "=" << param->getStringAttribute ("value") << "\n";

    return 0;
}

int printEncoded (int count, char** assignments)
{
    juce::XmlElement chunk ("VANTORELLE");
    for (int i = 0; i < count; ++i)
    {
        const juce::String assignment { juce::CharPointer_UTF8 (assignments[i]) };
        auto* param = chunk.createNewChildElement ("PARAM");
        param->setAttribute ("id", assignment.upToFirstOccurrenceOf ("=", false, false));
        param->setAttribute ("value", assignment.fromFirstOccurrenceOf ("=", false, false));
    }

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (chunk, state);
    std::cout << state.toBase64Encoding() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String mode (argc > 1 ? argv[1] : "");

    if (mode == "--state" && argc == 3)
        return printValues (juce::CharPointer_UTF8 (argv[2]), "the text");

    if (mode == "--encode" && argc > 2)
        return printEncoded (argc - 2, argv + 2);

    if (argc == 2 && ! mode.startsWith ("--"))
    {
        juce::PropertiesFile::Options options;
        juce::PropertiesFile settings (juce::File (juce::CharPointer_UTF8 (argv[1])), options);
        return printValues (settings.getValue ("filterState"), argv[1]);
    }

    std::cerr << "usage: saved-parameters <settings file> | --state <text> | --encode id=value...\n";
    return 2;
}
