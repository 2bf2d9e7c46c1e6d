#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <utility>
#include <vector>

namespace testing_support
{
using SettingsEntries = std::vector<std::pair<juce::String, juce::String>>;

/** The text of a settings file holding the given entries, written out by hand so that the
    tests check the format the store reads rather than the one it happens to write. */
inline juce::String settingsDocument (const SettingsEntries& entries)
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";

    for (const auto& [name, value] : entries)
        text << "  <VALUE name=\"" << name << "\" val=\"" << value << "\"/>\n";

    return text + "</PROPERTIES>\n";
}

/** The entries of a settings file on disk, by name; empty when the file is missing or is
    not a settings document. */
inline std::map<juce::String, juce::String> entriesOnDisk (const juce::File& file)
{
    std::map<juce::String, juce::String> entries;
    const auto document = juce::parseXMLIfTagMatches (file, "PROPERTIES");

    if (document != nullptr)
        for (auto* value : document->getChildWithTagNameIterator ("VALUE"))
            entries[value->getStringAttribute ("name")] = value->getStringAttribute ("val");

    return entries;
}
} // namespace testing_support
