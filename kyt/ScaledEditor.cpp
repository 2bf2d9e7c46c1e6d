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

/** Whether the plug-in format's wrapper fills the window black behind the editor, as the
    LV2, VST, VST3 and AAX wrappers do. */
bool wrapperPaintsBlack (juce::AudioProcessor::WrapperType type)
{
    using Processor = juce::AudioProcessor;
    return type == Processor::wrapperType_LV2 || type == Processor::wrapperType_VST3
        || type == Processor::wrapperType_VST || type == Processor::wrapperType_AAX;
}

/** Leaves out of the clip every whole pixel of the editor that an opaque component within
    `component` (or the component itself) paints, as far as its ancestors let it show
    (`shown`, in the editor's coordinates). JUCE leaves out only children that are not
    transformed, and the content always is. */
void excludeOpaqueParts (juce::Graphics& g, const juce::Component& editor, const juce::Component& component, juce::Rectangle<float> shown)
{
    // A rotated or sheared part covers no upright rectangle, so nothing under it is left out.
    const auto& transform = component.getTransform();
    if (! component.isVisible() || transform.mat01 != 0.0f || transform.mat10 != 0.0f)
        return;

    const auto area = editor.getLocalArea (&component, component.getLocalBounds().toFloat()).getIntersection (shown);
    if (area.isEmpty())
        return;

    if (component.isOpaque() && component.getAlpha() >= 1.0f)
    {
        g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (area.getX()), (int) std::ceil (area.getY()),
                                                                       (int) std::floor (area.getRight()), (int) std::floor (area.getBottom())));
        return;
    }

    for (const auto* child : component.getChildren())
        excludeOpaqueParts (g, editor, *child, area);
}
} // namespace

ScaledEditor::ScaledEditor (juce::AudioProcessor& processorToEdit, juce::Component& content, juce::String key)
    : juce::AudioProcessorEditor (processorToEdit),
      designContent (content),
      settingsKey (std::move (key)),
      keepClickable (*this)
{
    keepClickable.startTimer (keepClickableIntervalMs);

    // The editor paints what the wrapper would paint behind it, and only where the content
    // shows nothing of its own. Being opaque spares the wrapper from filling the whole
    // window beneath the content on every repaint, a moving picture's frames included.
    setOpaque (wrapperPaintsBlack (processorToEdit.wrapperType));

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

void ScaledEditor::paint (juce::Graphics& g)
{
    if (! isOpaque())
        return;

    excludeOpaqueParts (g, *this, designContent, getLocalBounds().toFloat());
    g.fillAll (juce::Colours::black);
}

void ScaledEditor::paintOverChildren (juce::Graphics&)
{
    // Every repaint of the window passes through here, even where an opaque child covers
    // all of it and this editor's own paint is skipped.
    sendFramesPromptly.framePainted();
}
} // namespace kyt
