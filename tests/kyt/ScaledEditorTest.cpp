#include "kyt/ScaledEditor.h"
#include "kyt/SettingsFile.h"

#include "SettingsDocuments.h"
#include "SilentProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

using testing_support::entriesOnDisk;
using testing_support::settingsDocument;

namespace
{
constexpr int designWidth = 760;
constexpr int designHeight = 680;
const juce::String zoomEntry { "zoom.Vantorelle" };

class ScaledEditorTest : public testing::Test
{
protected:
    ScaledEditorTest()
    {
        content.setSize (designWidth, designHeight);
    }

    /** Makes the settings file hold these entries, on disk and in the open store. */
    static void settingsHold (const testing_support::SettingsEntries& entries)
    {
        auto& store = kyt::settings::file();
        store.clear();
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile().replaceWithText (settingsDocument (entries), false, false, "\n"));
        kyt::settings::reread();
    }

    static juce::File settingsFile() { return kyt::settings::file().getFile(); }

    std::unique_ptr<kyt::ScaledEditor> openEditor()
    {
        return std::make_unique<kyt::ScaledEditor> (processor, content, "Vantorelle");
    }

    testing_support::SilentProcessor processor;
    juce::Component content;
};
} // namespace

TEST_F (ScaledEditorTest, OpensAtTheStoredZoomWithinItsLimitsAndStoresWhatItShows)
{
    struct Case
    {
        std::optional<const char*> stored;
        int width, height;
        const char* storedAfterwards;
    };

    const Case cases[] = {
        { std::nullopt, 684, 612, "0.9" },
        { "1.25", 950, 850, "1.25" },
        { "2.0", 1216, 1088, "1.6" },
        { "0.3", 456, 408, "0.6" },
        { "abc", 456, 408, "0.6" },
        { "nan", 456, 408, "0.6" },
        { "inf", 1216, 1088, "1.6" },
        // Within a double's rounding error of what the editor shows, so left as written.
        { "1.3200000000000003", 1003, 898, "1.3200000000000003" },
    };

    for (const auto& c : cases)
    {
        const auto what = juce::String (c.stored.value_or ("no stored zoom"));
        settingsHold (c.stored ? testing_support::SettingsEntries { { zoomEntry, *c.stored } }
                               : testing_support::SettingsEntries {});

        const auto editor = openEditor();

        EXPECT_EQ (editor->getWidth(), c.width) << what;
        EXPECT_EQ (editor->getHeight(), c.height) << what;
        EXPECT_EQ (entriesOnDisk (settingsFile())[zoomEntry], c.storedAfterwards) << what;
    }
}

TEST_F (ScaledEditorTest, StoresANewZoomOnlyWhenTheRoundedZoomChanges)
{
    settingsHold ({});
    const auto editor = openEditor();

    editor->setSize (1000, 895);
    EXPECT_EQ (entriesOnDisk (settingsFile())[zoomEntry], "1.32");

    // Another process saves the file meanwhile; the next resize keeps the same rounded zoom
    // (1001 / 760 is 1.3171), so the file must not be written again.
    const auto savedElsewhere = settingsDocument ({ { zoomEntry, "1.32" }, { "zoom.Marker", "1" } });
    ASSERT_TRUE (settingsFile().replaceWithText (savedElsewhere, false, false, "\n"));

    editor->setSize (1001, 896);
    EXPECT_EQ (settingsFile().loadFileAsString(), savedElsewhere);

    editor->setSize (1100, 984);
    EXPECT_EQ (entriesOnDisk (settingsFile())[zoomEntry], "1.45");
}

TEST_F (ScaledEditorTest, KeepsOtherProductsEntries)
{
    settingsHold ({ { "zoom.Other", "1.1" }, { "zoom.vantorelle", "1.5" } });

    {
        const auto editor = openEditor();
        EXPECT_EQ (editor->getWidth(), 684);
    }

    const auto entries = entriesOnDisk (settingsFile());
    EXPECT_EQ (entries.at ("zoom.Other"), "1.1");
    EXPECT_EQ (entries.at ("zoom.vantorelle"), "1.5");
    EXPECT_EQ (entries.at (zoomEntry), "0.9");

    const auto other = std::make_unique<kyt::ScaledEditor> (processor, content, "Other");
    EXPECT_EQ (other->getWidth(), 836);
}

TEST_F (ScaledEditorTest, ContentKeepsItsDesignBoundsAndIsScaledByWidthOnly)
{
    settingsHold ({});
    const auto editor = openEditor();

    // The last two are host sizes of the wrong aspect ratio.
    const juce::Rectangle<int> sizes[] = { { 456, 408 }, { 684, 612 }, { 1000, 895 }, { 1216, 1088 },
                                           { 900, 300 }, { 500, 1000 } };

    for (const auto& size : sizes)
    {
        editor->setSize (size.getWidth(), size.getHeight());
        const auto scale = (float) (size.getWidth() / (double) designWidth);

        EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, designWidth, designHeight)) << size.toString();
        EXPECT_TRUE (content.getTransform() == juce::AffineTransform::scale (scale)) << size.toString();
        EXPECT_TRUE (content.isVisible());
        EXPECT_EQ (content.getParentComponent(), editor.get());
    }
}

TEST_F (ScaledEditorTest, WindowKeepsTheDesignAspectRatioBetweenTheZoomLimits)
{
    settingsHold ({});
    const auto editor = openEditor();
    const auto* constrainer = editor->getConstrainer();

    ASSERT_NE (constrainer, nullptr);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), designWidth / (double) designHeight);
    EXPECT_EQ (constrainer->getMinimumWidth(), 456);
    EXPECT_EQ (constrainer->getMinimumHeight(), 408);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1216);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1088);
    EXPECT_TRUE (editor->isResizable());

    // What a host or the corner resizer asks for goes through the constrainer.
    struct Case { juce::Rectangle<int> asked, given; };
    const Case cases[] = { { { 0, 0, 3000, 2000 }, { 0, 0, 1216, 1088 } },
                           { { 0, 0, 100, 80 }, { 0, 0, 456, 408 } },
                           { { 0, 0, 836, 748 }, { 0, 0, 836, 748 } } };

    for (const auto& c : cases)
    {
        editor->setBoundsConstrained (c.asked);
        EXPECT_EQ (editor->getBounds(), c.given) << c.asked.toString();
    }

    const auto corners = std::count_if (editor->getChildren().begin(), editor->getChildren().end(),
                                        [] (auto* child) { return dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr; });
    EXPECT_EQ (corners, 1);
}

TEST_F (ScaledEditorTest, LeavesTheContentToItsOwner)
{
    settingsHold ({});
    openEditor().reset();

    EXPECT_EQ (content.getParentComponent(), nullptr);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, designWidth, designHeight));
}

// The LV2, VST, VST3 and AAX wrappers fill the window black behind the editor, on every
// repaint and under everything. There the editor is opaque, so the wrapper is spared,
// and paints the black itself: wherever the scaled content leaves pixels bare, but not
// under the whole pixels an opaque part of the content paints, as far as it shows.
TEST_F (ScaledEditorTest, PaintsTheWrappersBlackOnlyWhereTheContentLeavesPixelsBare)
{
    settingsHold ({});

    // Opaque parts that paint nothing, so what lies under them shows whether the editor
    // painted there: one straight in the content, one partly outside a transparent child.
    juce::Component whole, holder, overhanging;
    for (auto* part : { &whole, &overhanging })
        part->setOpaque (true);
    whole.setBounds (101, 51, 300, 200);   // at 0.9x: 90.9 to 360.9 across, 45.9 to 225.9 down
    holder.setBounds (500, 300, 100, 100); // at 0.9x: 450 to 540, 270 to 360
    overhanging.setBounds (50, 50, 200, 200);
    holder.addAndMakeVisible (overhanging);
    content.addAndMakeVisible (whole);
    content.addAndMakeVisible (holder);

    // And one turned a little, which covers no upright rectangle.
    juce::Component tilted;
    tilted.setOpaque (true);
    tilted.setBounds (100, 400, 100, 100);
    tilted.setTransform (juce::AffineTransform::rotation (0.3f, 150.0f, 450.0f)); // its centre at 0.9x: 135, 405
    content.addAndMakeVisible (tilted);

    const auto magenta = juce::Colours::magenta.getARGB(), black = juce::Colours::black.getARGB();

    struct Case { juce::AudioProcessor::WrapperType type; bool paintsBlack; };
    const Case cases[] = { { juce::AudioProcessor::wrapperType_LV2, true }, { juce::AudioProcessor::wrapperType_VST3, true },
                           { juce::AudioProcessor::wrapperType_Standalone, false }, { juce::AudioProcessor::wrapperType_Undefined, false } };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.type);
        testing_support::SilentProcessor hosted;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

        kyt::ScaledEditor editor (hosted, content, "Vantorelle");
        ASSERT_EQ (editor.getWidth(), 684);
        EXPECT_EQ (editor.isOpaque(), c.paintsBlack) << c.type;

        juce::Image window (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), false, juce::SoftwareImageType());
        window.clear (window.getBounds(), juce::Colours::magenta);
        {
            juce::Graphics g (window);
            editor.paintEntireComponent (g, false);
        }

        struct Pixel { int x, y; bool covered; };
        const Pixel pixels[] = {
            { 10, 10, false },   // bare content
            { 200, 100, true },  // under the opaque part
            { 91, 46, true },    // its first whole pixel
            { 90, 100, false },  // its left edge, partly covered
            { 360, 225, false }, // its right and bottom edges, partly covered
            { 520, 340, true },  // the overhanging part, where its holder shows it
            { 558, 378, false }, // the overhanging part beyond its holder, never shown
            { 135, 405, false }, // under the turned part
        };
        for (const auto& p : pixels)
            EXPECT_EQ (window.getPixelAt (p.x, p.y).getARGB(), c.paintsBlack && ! p.covered ? black : magenta)
                << "wrapper " << c.type << " at " << p.x << ", " << p.y;
    }

    content.removeAllChildren();
}
