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

/** Reads the settings file again, as opening the store does: a damaged file (see
    Settings.cpp) is first moved aside to the same name with ".damaged" added. */
void reread();

/** Stores a product's zoom and writes the file, keeping every other entry the file holds
    at that moment, under a lock that all processes storing into it share. */
void storeZoom (const juce::String& productKey, double zoom);
} // namespace kyt::settings
