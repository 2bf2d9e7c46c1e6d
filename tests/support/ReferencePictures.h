#pragma once

// Pictures compared with a reference PNG, with a tolerance. After an intended change of
// a picture, run with VANTORELLE_REGENERATE_GOLDEN=1 to write new references, and look
// at them before committing. Each run leaves what it drew in an output folder.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace reference_pictures
{
/** A pixel differs when any channel is off by more than 4 %; a few may differ through
    float rounding, a changed picture in thousands. */
constexpr int channelTolerance = 10;
constexpr double differingShare = 0.001;

inline int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            const auto off = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                         std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            differing += off > channelTolerance ? 1 : 0;
        }
    return differing;
}

inline void writePng (const juce::Image& picture, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
}

/** Writes `picture` to `outputDir`/name.png and compares it with `referenceDir`/name.png
    (or replaces the reference when regenerating). */
inline void expectMatchesReference (const juce::Image& picture, const juce::File& referenceDir,
                                    const juce::File& outputDir, const juce::String& name)
{
    writePng (picture, outputDir.getChildFile (name + ".png"));

    const auto reference = referenceDir.getChildFile (name + ".png");
    if (const auto* regenerate = std::getenv ("VANTORELLE_REGENERATE_GOLDEN"); regenerate != nullptr && juce::String (regenerate) == "1")
    {
        writePng (picture, reference);
        return;
    }

    const auto expected = juce::ImageFileFormat::loadFrom (reference);
    ASSERT_TRUE (expected.isValid()) << "no reference " << reference.getFullPathName();
    ASSERT_EQ (expected.getBounds(), picture.getBounds()) << name;

    const auto limit = (int) (differingShare * picture.getWidth() * picture.getHeight());
    EXPECT_LE (differingPixels (picture, expected), limit) << name << " differs from " << reference.getFullPathName();
}
} // namespace reference_pictures
