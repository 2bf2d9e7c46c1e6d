#include "kyt/Settings.h"
#include "kyt/SettingsFile.h"

#include "SettingsDocuments.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using testing_support::settingsDocument;

namespace
{
/** The store is opened once per process; these tests put a file on disk and have the store
    read it afresh, which is what opening it does. */
class SettingsStore : public testing::Test
{
protected:
    static juce::File fileOnDisk() { return kyt::settings::file().getFile(); }

    static void storeReads (const std::optional<juce::String>& fileText)
    {
        auto& store = kyt::settings::file();
        store.clear();

        if (fileText.has_value())
        {
            ASSERT_TRUE (fileOnDisk().getParentDirectory().createDirectory());
            ASSERT_TRUE (fileOnDisk().replaceWithText (*fileText, false, false, "\n"));
        }
        else
        {
            ASSERT_TRUE (fileOnDisk().deleteFile());
        }

        kyt::settings::reread();
    }
};

/** Takes away, for its lifetime, the capabilities that let root read any file, so that a
    file's permissions apply to this process as they would to a user's. */
class WithoutFileAccessOverride
{
public:
    WithoutFileAccessOverride()
    {
        syscall (SYS_capget, &header, saved);
        __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall (SYS_capset, &header, reduced);
    }

    ~WithoutFileAccessOverride() { syscall (SYS_capset, &header, saved); }

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
};
} // namespace

TEST_F (SettingsStore, LivesInTheKytworksFolderOfTheHomeFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (fileOnDisk(), home.getChildFile ("kytworks").getChildFile ("Window.settings"));
}

TEST_F (SettingsStore, ReadsTheZoomStoredUnderExactlyTheProductKey)
{
    struct Case
    {
        const char* what;
        std::optional<juce::String> fileText;
        double fallback, expected;
    };

    const auto withEntry = [] (const char* name, const char* value) { return settingsDocument ({ { name, value } }); };

    const Case cases[] = {
        { "no settings file", std::nullopt, 0.9, 0.9 },
        { "no settings file, other fallback", std::nullopt, -1.0, -1.0 },
        { "the product's entry", withEntry ("zoom.Vantorelle", "1.25"), 0.9, 1.25 },
        { "the product's entry among others",
          settingsDocument ({ { "zoom.Other", "0.7" }, { "zoom.Vantorelle", "1.5" }, { "theme", "dark" } }), 0.9, 1.5 },
        { "an entry differing only in case", withEntry ("zoom.vantorelle", "1.25"), 0.9, 0.9 },
        { "an entry under the bare product key", withEntry ("Vantorelle", "1.25"), 0.9, 0.9 },
        { "only another product's entry", withEntry ("zoom.Other", "1.25"), -1.0, -1.0 },
        { "an entry that is not a number", withEntry ("zoom.Vantorelle", "abc"), 0.9, 0.0 },
        { "an empty file", juce::String(), 0.9, 0.9 },
        { "a file of another format", "zoom.Vantorelle=1.25\n", 0.9, 0.9 },
        { "a document with another root",
          "<SETTINGS><VALUE name=\"zoom.Vantorelle\" val=\"1.25\"/></SETTINGS>", 0.9, 0.9 },
        { "a document cut short",
          "<?xml version=\"1.0\"?>\n<PROPERTIES>\n  <VALUE name=\"zoom.Vantorelle\" val=\"1.2", 0.9, 0.9 },
    };

    for (const auto& c : cases)
    {
        storeReads (c.fileText);
        EXPECT_EQ (kyt::settings::zoomFor ("Vantorelle", c.fallback), c.expected) << c.what;
    }
}

TEST_F (SettingsStore, ReadingNeverWrites)
{
    const auto text = settingsDocument ({ { "zoom.Other", "1.1" } });
    storeReads (text);

    EXPECT_EQ (kyt::settings::zoomFor ("Vantorelle", 0.9), 0.9);
    EXPECT_EQ (kyt::settings::zoomFor ("Other", 0.9), 1.1);

    EXPECT_EQ (kyt::settings::file().getAllProperties().size(), 1);
    EXPECT_FALSE (kyt::settings::file().getAllProperties().containsKey ("zoom.Vantorelle"));
    EXPECT_EQ (fileOnDisk().loadFileAsString(), text);
}

// A damaged file must never reach JUCE's reader, which loops forever on some texts: the
// store reads it as empty, and the file is moved aside so that nothing in it is lost.
TEST_F (SettingsStore, SetsADamagedFileAsideAndReadsNothing)
{
    const auto bytesOf = [] (const char* text) { return juce::MemoryBlock (text, std::strlen (text)); };
    const auto good = settingsDocument ({ { "zoom.Vantorelle", "1.25" } });
    juce::MemoryOutputStream garbage;
    juce::Random random (5);
    for (int i = 0; i < 4000; ++i)
        garbage.writeByte ((char) random.nextInt (256));

    juce::MemoryOutputStream huge;
    huge << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    while (huge.getDataSize() < 3 * 1024 * 1024)
        huge << "  <VALUE name=\"zoom.Vantorelle\" val=\"1.25\"/>\n";
    huge << "</PROPERTIES>\n";

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "cut short", juce::MemoryBlock (good.toRawUTF8(), (size_t) good.getNumBytesAsUTF8() / 2) },
        { "binary garbage", garbage.getMemoryBlock() },
        { "a text JUCE's reader loops on", bytesOf ("<PROPERTIES><?\x01<\x01VANK\x01<VI?> 4ion=\"0.0<VALUE name=\"zoom.Vantorelle\" val=E>") },
        { "malformed UTF-8", bytesOf ("<PROPERTIES><VALUE name=\"zoom.Vantorelle\" val=\"1.25\"/></PROPERTIES>\xc1") },
        { "several megabytes", huge.getMemoryBlock() },
    };

    for (const auto& [what, bytes] : cases)
    {
        const auto aside = fileOnDisk().getSiblingFile ("Window.settings.damaged");
        aside.deleteFile();
        kyt::settings::file().clear();
        ASSERT_TRUE (fileOnDisk().getParentDirectory().createDirectory());
        ASSERT_TRUE (fileOnDisk().replaceWithData (bytes.getData(), bytes.getSize()));

        kyt::settings::reread();
        EXPECT_EQ (kyt::settings::zoomFor ("Vantorelle", 0.9), 0.9) << what;
        EXPECT_FALSE (fileOnDisk().exists()) << what;

        juce::MemoryBlock kept;
        EXPECT_TRUE (aside.loadFileAsData (kept)) << what;
        EXPECT_EQ (kept, bytes) << what;

        // Storing a zoom afterwards starts a good file.
        kyt::settings::storeZoom ("Vantorelle", 1.1);
        EXPECT_EQ (testing_support::entriesOnDisk (fileOnDisk())["zoom.Vantorelle"], "1.1") << what;
    }
}

TEST_F (SettingsStore, ADirectoryInItsPlaceIsLeftAlone)
{
    storeReads (std::nullopt);
    ASSERT_TRUE (fileOnDisk().createDirectory());
    ASSERT_TRUE (fileOnDisk().getChildFile ("keep").replaceWithText ("mine"));

    kyt::settings::reread();
    EXPECT_EQ (kyt::settings::zoomFor ("Vantorelle", 0.9), 0.9);
    kyt::settings::storeZoom ("Vantorelle", 1.3); // cannot be written, and must not fail

    EXPECT_TRUE (fileOnDisk().isDirectory());
    EXPECT_EQ (fileOnDisk().getChildFile ("keep").loadFileAsString(), "mine");
    EXPECT_TRUE (fileOnDisk().deleteRecursively());
}

// A file the user may not read: nothing is read from it, and storing a zoom leaves it as it
// is rather than writing over entries this process could not see.
TEST_F (SettingsStore, AFileThatCannotBeReadIsLeftAlone)
{
    const auto text = settingsDocument ({ { "zoom.Vantorelle", "1.25" }, { "zoom.Other", "0.7" } });
    storeReads (text);
    ASSERT_EQ (::chmod (fileOnDisk().getFullPathName().toRawUTF8(), 0), 0);

    {
        const WithoutFileAccessOverride asAUser;
        ASSERT_FALSE (juce::FileInputStream (fileOnDisk()).openedOk()) << "the file can still be read";

        kyt::settings::file().clear(); // as a process opening the store finds it
        kyt::settings::reread();
        EXPECT_EQ (kyt::settings::zoomFor ("Vantorelle", 0.9), 0.9);
        kyt::settings::storeZoom ("Vantorelle", 1.3);
    }

    ASSERT_EQ (::chmod (fileOnDisk().getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_EQ (fileOnDisk().loadFileAsString(), text);
    EXPECT_FALSE (fileOnDisk().getSiblingFile ("Window.settings.damaged").exists());
}

// Another product, perhaps in another process, may have written the file since this
// process read it: storing a zoom keeps what is there now.
TEST_F (SettingsStore, StoringKeepsWhatOthersWroteSinceOpening)
{
    storeReads (settingsDocument ({ { "zoom.Other", "0.7" } }));
    ASSERT_TRUE (fileOnDisk().replaceWithText (settingsDocument ({ { "zoom.Other", "0.8" }, { "zoom.Third", "1.4" } }), false, false, "\n"));

    kyt::settings::storeZoom ("Vantorelle", 1.2);

    auto entries = testing_support::entriesOnDisk (fileOnDisk());
    EXPECT_EQ (entries["zoom.Other"], "0.8");
    EXPECT_EQ (entries["zoom.Third"], "1.4");
    EXPECT_EQ (entries["zoom.Vantorelle"], "1.2");
}

// Two processes storing zooms at the same moment, a hundred times each: the file stays
// readable and holds both products' last zooms.
TEST_F (SettingsStore, TwoProcessesStoringAtOnceLoseNothing)
{
    storeReads (settingsDocument ({ { "zoom.Other", "0.7" } }));
    const auto aside = fileOnDisk().getSiblingFile ("Window.settings.damaged");
    aside.deleteFile();

    juce::ChildProcess first, second;
    ASSERT_TRUE (first.start (juce::StringArray { SETTINGS_WRITER, "First", "100" }, 0));
    ASSERT_TRUE (second.start (juce::StringArray { SETTINGS_WRITER, "Second", "100" }, 0));

    // Meanwhile the file must read as a settings document every time.
    int reads = 0;
    while (first.isRunning() || second.isRunning())
    {
        if (fileOnDisk().existsAsFile())
        {
            EXPECT_FALSE (testing_support::entriesOnDisk (fileOnDisk()).empty());
            ++reads;
        }
        juce::Thread::sleep (1);
    }

    EXPECT_EQ (first.getExitCode(), 0u);
    EXPECT_EQ (second.getExitCode(), 0u);
    EXPECT_GT (reads, 0);

    auto entries = testing_support::entriesOnDisk (fileOnDisk());
    EXPECT_EQ (entries["zoom.Other"], "0.7");
    EXPECT_EQ (entries["zoom.First"], "1.0");
    EXPECT_EQ (entries["zoom.Second"], "1.0");
    EXPECT_FALSE (aside.exists()); // no process ever found the file damaged
}
