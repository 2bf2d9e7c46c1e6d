#pragma once

#include <juce_data_structures/juce_data_structures.h>

// For the library's own code only: products read the zoom through kyt/Settings.h.
namespace kyt::settings
{
/** The name of the entry that holds a product's zoom: "zoom." followed by the product key. */
juce::String zoomEntryName (const juce::String& productKey);

/** The per-user settings store, opened on the first call and kept until JUCE shuts down.
    On macOS it is ~/Library/Application Support/kytworks/Window.settings; elsewhere it lies
    where juce::PropertiesFile places the same options (on Linux ~/kytworks/Window.settings). */
juce::PropertiesFile& file();
} // namespace kyt::settings
