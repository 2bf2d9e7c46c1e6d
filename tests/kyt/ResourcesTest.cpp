/*
 * Checks the two binary-data namespaces, KytFonts and VantorelleAssets, against a hand-written
 * list of expected resources, and also the font and artwork built from them. Each namespace is
 * wrapped in a ResourceSet holding its generated tables and lookup functions, so the same checks
 * run over both through everySet. The expected names, data and sizes come from KYT_RESOURCE, which
 * stringises the symbol and pastes on its Size suffix. The source files are read back from
 * KYT_RESOURCES_DIR to compare bytes. The last two tests use kyt::fonts::brand and render the
 * embedded wordmark SVG.
 */
#include "kyt/Fonts.h"

#include "KytFonts.h"
#include "VantorelleAssets.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>
#include <vector>

namespace
{
/** One resource namespace, seen through the interface JUCE's binary-data generator gives it. */
struct ResourceSet
{
    // A label used only in failure messages.
    const char* name;
    const char* const* names;
    const char* const* originalFilenames;
    int size;
    // Returns the data for an exact resource name and writes its size; for any other name the
    // tests expect null and a size of 0.
    const char* (*find) (const char*, int&);
    const char* (*findOriginalFilename) (const char*);
};

struct Resource
{
    const char* name;
    const char* originalFilename;
    const char* data;
    int size;
    // The subfolder of KYT_RESOURCES_DIR that holds the source file, with "." for a file at its
    // top.
    const char* folder;
};

const ResourceSet kytFonts { "KytFonts", KytFonts::namedResourceList, KytFonts::originalFilenames,
                             KytFonts::namedResourceListSize, KytFonts::getNamedResource,
                             KytFonts::getNamedResourceOriginalFilename };

const ResourceSet vantorelleAssets { "VantorelleAssets", VantorelleAssets::namedResourceList,
                                     VantorelleAssets::originalFilenames, VantorelleAssets::namedResourceListSize,
                                     VantorelleAssets::getNamedResource,
                                     VantorelleAssets::getNamedResourceOriginalFilename };

// For example, KYT_RESOURCE (KytFonts, InterBold_ttf, ...) gives the name "InterBold_ttf", the
// data KytFonts::InterBold_ttf and the size KytFonts::InterBold_ttfSize.
#define KYT_RESOURCE(space, name, file, folder) { #name, file, space::name, space::name##Size, folder }

// Order matters: the first test compares these lists index by index with the generated ones.
const std::vector<Resource> kytFontResources {
    KYT_RESOURCE (KytFonts, InterRegular_ttf, "Inter-Regular.ttf", "fonts"),
    KYT_RESOURCE (KytFonts, InterMedium_ttf, "Inter-Medium.ttf", "fonts"),
    KYT_RESOURCE (KytFonts, InterSemiBold_ttf, "Inter-SemiBold.ttf", "fonts"),
    KYT_RESOURCE (KytFonts, InterBold_ttf, "Inter-Bold.ttf", "fonts"),
    KYT_RESOURCE (KytFonts, JetBrainsMonoRegular_ttf, "JetBrainsMono-Regular.ttf", "fonts"),
    KYT_RESOURCE (KytFonts, JetBrainsMonoBold_ttf, "JetBrainsMono-Bold.ttf", "fonts"),
    KYT_RESOURCE (KytFonts, MichromaRegular_ttf, "Michroma-Regular.ttf", "fonts"),
    KYT_RESOURCE (KytFonts, ChakraPetchSemiBold_ttf, "ChakraPetch-SemiBold.ttf", "fonts"),
    KYT_RESOURCE (KytFonts, InterOFL_txt, "Inter-OFL.txt", "fonts"),
    KYT_RESOURCE (KytFonts, JetBrainsMonoOFL_txt, "JetBrainsMono-OFL.txt", "fonts"),
    KYT_RESOURCE (KytFonts, MichromaOFL_txt, "Michroma-OFL.txt", "fonts"),
    KYT_RESOURCE (KytFonts, ChakraPetchOFL_txt, "ChakraPetch-OFL.txt", "fonts"),
};

const std::vector<Resource> vantorelleAssetResources {
    KYT_RESOURCE (VantorelleAssets, AudiowideRegular_ttf, "Audiowide-Regular.ttf", "fonts"),
    KYT_RESOURCE (VantorelleAssets, AudiowideOFL_txt, "Audiowide-OFL.txt", "fonts"),
    KYT_RESOURCE (VantorelleAssets, brackwaterblockwordmark_svg, "brackwater-block-wordmark.svg", "."),
};

#undef KYT_RESOURCE

// Held by reference, so each set is checked through the objects defined above.
const std::pair<const ResourceSet&, const std::vector<Resource>&> everySet[] = {
    { kytFonts, kytFontResources },
    { vantorelleAssets, vantorelleAssetResources },
};
} // namespace

TEST (Resources, ListTheirNamesAndFileNamesInOrder)
{
    for (const auto& [set, resources] : everySet)
    {
        // The counts are compared first, so the index loop below stays within both lists.
        ASSERT_EQ (set.size, (int) resources.size()) << set.name;

        for (size_t i = 0; i < resources.size(); ++i)
        {
            EXPECT_STREQ (set.names[i], resources[i].name) << set.name << " " << i;
            EXPECT_STREQ (set.originalFilenames[i], resources[i].originalFilename) << set.name << " " << i;
        }
    }
}

TEST (Resources, HoldTheirFilesByteForByteFollowedByAZero)
{
    const juce::File folder { KYT_RESOURCES_DIR };

    for (const auto& [set, resources] : everySet)
    {
        for (const auto& resource : resources)
        {
            juce::MemoryBlock original;
            ASSERT_TRUE (folder.getChildFile (resource.folder).getChildFile (resource.originalFilename).loadFileAsData (original))
                << resource.originalFilename;

            // Starts at -1, so a lookup that never writes the size fails the check.
            int size = -1;
            const auto* data = set.find (resource.name, size);

            // Lookup by name must return the named symbol's own pointer.
            EXPECT_EQ (data, resource.data) << resource.name;
            EXPECT_EQ (size, resource.size) << resource.name;
            // An ASSERT, so a size mismatch stops the test before memcmp reads past the shorter
            // data.
            ASSERT_EQ ((size_t) resource.size, original.getSize()) << resource.name;
            EXPECT_EQ (std::memcmp (resource.data, original.getData(), original.getSize()), 0) << resource.name;
            // One byte past the data must be zero, which lets text resources be read as C strings,
            // as the licence test below does.
            EXPECT_EQ (resource.data[resource.size], 0) << resource.name;
            EXPECT_STREQ (set.findOriginalFilename (resource.name), resource.originalFilename);
        }
    }
}

TEST (Resources, AreFoundByTheirExactNameOnly)
{
    struct Case { const ResourceSet& set; const char* name; };
    // Each name differs from a real one by case or suffix, has a trailing space, is an original
    // file name, is empty, or belongs to the other set; none may be found.
    const Case cases[] = {
        { kytFonts, "michromaregular_ttf" },
        { kytFonts, "MICHROMAREGULAR_TTF" },
        { kytFonts, "MichromaRegular" },
        { kytFonts, "MichromaRegular_ttf " },
        { kytFonts, "Michroma-Regular.ttf" },
        { kytFonts, "" },
        { kytFonts, "AudiowideRegular_ttf" },
        { vantorelleAssets, "audiowideregular_ttf" },
        { vantorelleAssets, "MichromaRegular_ttf" },
        { vantorelleAssets, "brackwater-block-wordmark.svg" },
    };

    for (const auto& c : cases)
    {
        int size = -1;
        EXPECT_EQ (c.set.find (c.name, size), nullptr) << c.set.name << " '" << c.name << "'";
        EXPECT_EQ (size, 0) << c.set.name << " '" << c.name << "'";
        EXPECT_EQ (c.set.findOriginalFilename (c.name), nullptr) << c.set.name << " '" << c.name << "'";
    }

    int size = -1;
    // A null name must also give null and a size of 0.
    EXPECT_EQ (kytFonts.find (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (Resources, LicenceTextsAreTheOpenFontLicence)
{
    for (const auto& [set, resources] : everySet)
    {
        for (const auto& resource : resources)
        {
            // Only the licence texts, picked out by the OFL_txt ending of their names.
            if (juce::String (resource.name).endsWith ("OFL_txt"))
            {
                // Reads up to the terminating zero checked above.
                EXPECT_TRUE (juce::String::fromUTF8 (resource.data).containsIgnoreCase ("SIL Open Font License"))
                    << resource.name;
            }
        }
    }
}

TEST (BrandFont, FontsOfAnyHeightShareTheEmbeddedTypeface)
{
    const auto legend = kyt::fonts::brand (7.0f);
    const auto label = kyt::fonts::brand (8.4f);

    EXPECT_FLOAT_EQ (legend.getHeight(), 7.0f);
    EXPECT_FLOAT_EQ (label.getHeight(), 8.4f);

    // One typeface object shared by the 7, 8.4 and 6.5 point fonts shows that height changes only
    // the size, not the embedded typeface.
    const auto typeface = legend.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (label.getTypefacePtr(), typeface);
    EXPECT_EQ (kyt::fonts::brand (6.5f).getTypefacePtr(), typeface);
    EXPECT_EQ (typeface->getName(), "Michroma");

    // Taller fonts set the same text wider.
    EXPECT_GT (label.getStringWidthFloat ("VOLUME"), legend.getStringWidthFloat ("VOLUME"));
    EXPECT_GT (legend.getStringWidthFloat ("VOLUME"), 0.0f);
}

TEST (Wordmark, DrawsAsBlackArtworkIntoItsImage)
{
    const auto svg = juce::String::fromUTF8 (VantorelleAssets::brackwaterblockwordmark_svg,
                                             VantorelleAssets::brackwaterblockwordmark_svgSize);
    const auto drawable = juce::Drawable::createFromSVG (*juce::parseXML (svg));
    ASSERT_NE (drawable, nullptr);

    // Cleared to transparent, so every pixel with alpha comes from the drawing. The Graphics is
    // scoped so that drawing ends before the pixels are read.
    juce::Image image (juce::Image::ARGB, 164, 38, true);
    {
        juce::Graphics g (image);
        drawable->drawWithin (g, { 0.0f, 0.0f, 164.0f, 38.0f }, juce::RectanglePlacement::centred, 1.0f);
    }

    int opaque = 0, coloured = 0;
    juce::Rectangle<int> inked;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (pixel.getAlpha() == 255)
            {
                ++opaque;
                // Grows the bounding box of the fully opaque pixels, starting from the first one
                // found.
                inked = inked.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : inked.getUnion ({ x, y, 1, 1 });
            }

            // Any visible pixel brighter than 0.1 counts as not black, so black art with dark
            // antialiased edges scores zero.
            coloured += pixel.getAlpha() > 0 && pixel.getBrightness() > 0.1f ? 1 : 0;
        }
    }

    // 164 x 38 = 6232 pixels, so the opaque count must fall between 1558 and 4674.
    const auto area = image.getWidth() * image.getHeight();
    EXPECT_GT (opaque, area / 4) << "the lettering fills a good part of the image";
    EXPECT_LT (opaque, area * 3 / 4) << "with transparent space around and between the letters";
    EXPECT_EQ (coloured, 0) << "and it is black";
    // With centred placement, the art must reach at least 160 of the 164 columns and at least 30
    // of the 38 rows.
    EXPECT_GE (inked.getWidth(), 160) << "fitted to the image's width";
    EXPECT_GE (inked.getHeight(), 30);
}
