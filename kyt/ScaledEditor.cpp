#include "ScaledEditor.h"

#include "Settings.h"
#include "SettingsFile.h"

#include <cmath>

namespace kyt
{
namespace
{
constexpr double defaultZoom = 0.9;
constexpr double noStoredZoom = -1.0;
constexpr int keepClickableIntervalMs = 50;

/** Nearest integer, ties to even (the default floating-point rounding mode). */
int roundToNearestEven (double value)
{
    return (int) std::nearbyint (value);
}

/** Equal within the rounding error of a double; values that are not finite only when they
    are exactly equal. */
bool approximatelyEqual (double a, double b)
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<double>::min()
        || difference <= std::numeric_limits<double>::epsilon() * std::max (std::abs (a), std::abs (b));
}
} // namespace

ScaledEditor::ScaledEditor (juce::AudioProcessor& processorToEdit, juce::Component& content, juce::String key)
    : juce::AudioProcessorEditor (processorToEdit),
      designContent (content),
      settingsKey (std::move (key)),
      keepClickable (*this)
{
    keepClickable.startTimer (keepClickableIntervalMs);

    designWidth = designContent.getWidth();
    designHeight = designContent.getHeight();
    addAndMakeVisible (designContent);

    constrainer.setFixedAspectRatio (juce::jmax (0.0, (double) designWidth / (double) designHeight));

    const auto minWidth = juce::jmax (0, roundToNearestEven (minZoom * designWidth));
    const auto minHeight = juce::jmax (0, roundToNearestEven (minZoom * designHeight));
    constrainer.setSizeLimits (minWidth, minHeight,
                               juce::jmax (minWidth, roundToNearestEven (maxZoom * designWidth)),
                               juce::jmax (minHeight, roundToNearestEven (maxZoom * designHeight)));

    setConstrainer (&constrainer);
    setResizable (true, true);

    // Written so that a stored "nan" opens at the smallest zoom, like any other text that
    // is not a number, instead of at a size that is not a number.
    const auto stored = settings::zoomFor (settingsKey, defaultZoom);
    const auto zoom = stored >= minZoom ? juce::jmin (stored, maxZoom) : minZoom;

    setSize (roundToNearestEven (designWidth * zoom), roundToNearestEven (designHeight * zoom));
}

ScaledEditor::~ScaledEditor() = default;

void ScaledEditor::resized()
{
    // Only the width counts: a host that forces another aspect ratio gets the content scaled
    // by width, never stretched.
    const auto scale = getWidth() / (double) designWidth;
    designContent.setTransform (juce::AffineTransform::scale ((float) scale));
    designContent.setBounds (0, 0, designWidth, designHeight);

    const auto zoom = std::nearbyint (scale * 100.0) / 100.0;

    if (approximatelyEqual (settings::zoomFor (settingsKey, noStoredZoom), zoom))
        return;

    settings::storeZoom (settingsKey, zoom);
}

void ScaledEditor::paintOverChildren (juce::Graphics&)
{
    // Every repaint of the window passes through here, even where an opaque child covers
    // all of it and this editor's own paint is skipped.
    sendFramesPromptly.framePainted();
}
} // namespace kyt
