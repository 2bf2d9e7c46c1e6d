#include "kyt/Settings.h"
#include "kyt/SettingsFile.h"

#include "SettingsDocuments.h"

#include <gtest/gtest.h>

#include <optional>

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

        store.reload();
    }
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
