#include "Settings.h"

#include "SettingsFile.h"
#include "WellFormedXml.h"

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

/** A settings file holds a few short entries; anything far larger is not one. */
constexpr juce::int64 largestSettingsFile = 1 << 20;

/** Whether the file holds something JUCE's reader must not be given: more than a
    settings file would ever hold, text that is not UTF-8, or text that is not a
    well-formed XML document (on some such texts the reader loops forever). A missing
    file, a directory or a file that cannot be read is not damaged: the reader reads
    nothing from it. */
bool isDamaged (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    if (file.getSize() > largestSettingsFile)
        return true;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;

    const auto* text = static_cast<const char*> (bytes.getData());
    return ! (juce::CharPointer_UTF8::isValidString (text, (int) bytes.getSize()) && isWellFormedXml (text, bytes.getSize()));
}

/** A damaged file is moved aside, beside itself, so that nothing in it is lost and the
    store starts afresh without it. */
void setAsideIfDamaged (const juce::File& file)
{
    if (isDamaged (file))
        file.moveFileTo (file.getSiblingFile (file.getFileName() + ".damaged"));
}

/** A file that is there but cannot be read may hold other products' entries, which a
    store would lose by writing over it. */
bool isUnreadable (const juce::File& file)
{
    return file.existsAsFile() && ! juce::FileInputStream (file).openedOk();
}

juce::PropertiesFile::Options openingOptions()
{
    auto options = storeOptions();
    setAsideIfDamaged (options.getDefaultFile());
    return options;
}

/** Every editor of every product in this process shares one store. JUCE deletes it when it
    shuts down in this module, as the host quits or unloads the plug-in: on the message
    thread, while the store's save timer can still be stopped, and without leaving it
    behind in a module that is gone. A store deleted too early is simply opened again. */
struct Store : juce::DeletedAtShutdown
{
    juce::PropertiesFile file { openingOptions() };

    // Held while the file is read and written back, by every process that stores into it.
    // Named after the file, so each user's file has its own lock.
    juce::InterProcessLock processLock { "kytworks-" + juce::String::toHexString (file.getFile().getFullPathName().hashCode64()) };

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

void reread()
{
    auto& store = file();
    setAsideIfDamaged (store.getFile());
    store.reload();
}

void storeZoom (const juce::String& productKey, double zoom)
{
    // Other products, in this process or another, store into the same file: the entries
    // it holds now are read again and written back with this one. Should the lock not come
    // within a second (a process hung while holding it), the zoom is stored all the same.
    // A file this process may not read is left as it is, and the zoom is not stored.
    auto& lock = Store::getInstance()->processLock;
    const auto locked = lock.enter (1000);

    auto& store = file();
    reread();
    if (! isUnreadable (store.getFile()))
    {
        store.setValue (zoomEntryName (productKey), zoom);
        store.getFile().getParentDirectory().createDirectory();
        store.saveIfNeeded();
    }

    if (locked)
        lock.exit();
}

double zoomFor (const juce::String& key, double fallback)
{
    return file().getDoubleValue (zoomEntryName (key), fallback);
}
} // namespace kyt::settings
