// Prints the parameter values the standalone app saved in its settings file when it
// quit, one "id=value" a line, so a script can check what the window's controls did.
// Usage: saved-parameters <settings file>

#include <juce_audio_processors/juce_audio_processors.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: saved-parameters <settings file>\n";
        return 2;
    }

    juce::PropertiesFile::Options options;
    juce::PropertiesFile settings (juce::File (juce::CharPointer_UTF8 (argv[1])), options);

    juce::MemoryBlock state;
    if (! state.fromBase64Encoding (settings.getValue ("filterState")) || state.isEmpty())
    {
        std::cerr << "no saved plug-in state in " << argv[1] << "\n";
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
