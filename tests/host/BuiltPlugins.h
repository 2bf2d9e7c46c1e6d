#pragma once

// Finds this build's VST3 and LV2 binaries the way a host's plug-in scan does.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace builtplugins
{
inline juce::AudioPluginFormat* findFormat (juce::AudioPluginFormatManager& manager, const juce::String& name)
{
    for (auto* format : manager.getFormats())
        if (format->getName() == name)
            return format;
    return nullptr;
}

/** The built plug-in as the format `formatName` describes it, or null when it is not found. */
inline std::unique_ptr<juce::PluginDescription> describe (juce::AudioPluginFormatManager& manager, const juce::String& formatName)
{
    auto* format = findFormat (manager, formatName);
    if (format == nullptr)
        return nullptr;

    juce::String identifier = juce::File (VANTORELLE_VST3_BUNDLE).getFullPathName();
    if (formatName == "LV2")
    {
        // lilv finds bundles by folder; the identifier is then the plug-in's URI.
        const auto uris = format->searchPathsForPlugins (juce::FileSearchPath (juce::File (VANTORELLE_LV2_FOLDER).getFullPathName()), true, false);
        if (! uris.contains (VANTORELLE_LV2_URI))
            return nullptr;
        identifier = VANTORELLE_LV2_URI;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, identifier);
    return found.isEmpty() ? nullptr : std::make_unique<juce::PluginDescription> (*found.getFirst());
}

/** A new instance of the built plug-in in the format `formatName`, or null. */
inline std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormatManager& manager, const juce::String& formatName,
                                                        double sampleRate = 48000.0, int blockSize = 512)
{
    const auto description = describe (manager, formatName);
    if (description == nullptr)
        return nullptr;

    juce::String error;
    return manager.createPluginInstance (*description, sampleRate, blockSize, error);
}
} // namespace builtplugins
