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

/** Every editor of every product in this process shares one store. JUCE deletes it when it
    shuts down in this module, as the host quits or unloads the plug-in: on the message
    thread, while the store's save timer can still be stopped, and without leaving it
    behind in a module that is gone. A store deleted too early is simply opened again. */
struct Store : juce::DeletedAtShutdown
{
    juce::PropertiesFile file { storeOptions() };

    ~Store() override { clearSingletonInstance(); }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (Store)
};

JUCE_IMPLEMENT_SINGLETON (Store)
} // namespace

juce::String zoomEntryName (const juce::String& productKey)
{
    return "zoom." + productKey;
}

juce::PropertiesFile& file()
{
    return Store::getInstance()->file;
}

double zoomFor (const juce::String& key, double fallback)
{
    return file().getDoubleValue (zoomEntryName (key), fallback);
}
} // namespace kyt::settings
