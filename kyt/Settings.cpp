#include "Settings.h"

#include "SettingsFile.h"

namespace kyt::settings
{
namespace
{
juce::PropertiesFile::Options storeOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Window";
    options.filenameSuffix = "settings";
    options.folderName = "kytworks";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}
} // namespace

juce::String zoomEntryName (const juce::String& productKey)
{
    return "zoom." + productKey;
}

juce::PropertiesFile& file()
{
    // Deliberately never deleted. Every editor of every product in this process shares the
    // store, and its destructor would save and stop a timer at static-destruction time,
    // after the host may already have shut JUCE's message thread down. Changes reach the
    // disk through the editor's immediate save or the store's own save timer instead.
    static auto* const store = new juce::PropertiesFile (storeOptions());
    return *store;
}

double zoomFor (const juce::String& key, double fallback)
{
    return file().getDoubleValue (zoomEntryName (key), fallback);
}
} // namespace kyt::settings
