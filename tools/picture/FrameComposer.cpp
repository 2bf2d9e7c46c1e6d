#include "FrameComposer.h"

#include "editor/PanelLayout.h"
#include "audio/PluginProcessor.h"
#include "editor/VantorelleContent.h"
#include "tube/Tube.h"

#include <cstring>

namespace
{
/** Copies `picture` into `into` with its top left at `at`, cut to `into`'s bounds. */
void copyPixels (const juce::Image& picture, juce::Image& into, juce::Point<int> at)
{
    const auto area = picture.getBounds().translated (at.x, at.y).getIntersection (into.getBounds());
    if (area.isEmpty())
        return;

    const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (into, juce::Image::BitmapData::writeOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        std::memcpy (to.getPixelPointer (area.getX(), y), from.getPixelPointer (area.getX() - at.x, y - at.y),
                     (size_t) area.getWidth() * 4);
}
} // namespace

FrameComposer::FrameComposer (const PictureOptions& options, VantorelleProcessor& processorToShow, Tube& tubeToShow)
    : processor (processorToShow), tube (tubeToShow), zoom ((float) options.effectiveZoom())
{
    const auto viewSize = PictureOptions::viewSize (options.view);
    const auto scaledView = juce::Point<int> { juce::roundToInt ((float) viewSize.x * zoom), juce::roundToInt ((float) viewSize.y * zoom) };

    if (options.view == View::tube && zoom == 1.0f && options.frameWidth == 0)
        return; // the tube's own frame, untouched

    const auto frameSize = options.frameWidth > 0 ? juce::Point<int> { options.frameWidth, options.frameHeight } : scaledView;
    canvas = juce::Image (juce::Image::ARGB, frameSize.x, frameSize.y, true, juce::SoftwareImageType());
    canvas.clear (canvas.getBounds(), juce::Colours::black);
    viewOrigin = (frameSize - scaledView) / 2;

    auto tubeInView = juce::Point<float>();
    if (options.view == View::set)
    {
        content = std::make_unique<VantorelleContent> (processor);
        content->tube.setVisible (false); // the tool's own tube, on its own clock, is shown instead
        tubeInView = panel::tubeArea.getPosition().toFloat() * zoom;

        // The cabinet under the tube's rounded corners, as the editor gives its tube.
        juce::Image backdrop (juce::Image::ARGB, panel::tubeArea.getWidth(), panel::tubeArea.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (backdrop);
            g.setOrigin (-panel::tubeArea.getPosition());
            content->paint (g);
        }
        tube.setBackdrop (backdrop);
    }

    // As the editor does: the scaled tube starts on a whole pixel, its picture shifted by the fraction.
    tubePhase = { tubeInView.x - std::floor (tubeInView.x), tubeInView.y - std::floor (tubeInView.y) };
    tubeOrigin = viewOrigin + juce::Point<int> { (int) std::floor (tubeInView.x), (int) std::floor (tubeInView.y) };
}

FrameComposer::~FrameComposer() = default;

int FrameComposer::width() const { return canvas.isNull() ? tube.frame().getWidth() : canvas.getWidth(); }
int FrameComposer::height() const { return canvas.isNull() ? tube.frame().getHeight() : canvas.getHeight(); }

void FrameComposer::drawPanelIfChanged()
{
    parameterValues.clear(); // keeps its storage: no allocation per frame
    for (auto* parameter : processor.getParameters())
        parameterValues.push_back (parameter->getValue());
    if (parameterValues == panelDrawnFor)
        return;

    panelDrawnFor = parameterValues;
    ++backgroundDrawings;
    // The tool runs no message loop, so the controls' polls never come round.
    content->readParameters();
    const auto panelPicture = content->createComponentSnapshot (content->getLocalBounds(), true, zoom);
    juce::Graphics g (canvas);
    g.drawImageAt (panelPicture, viewOrigin.x, viewOrigin.y);
}

void FrameComposer::prepare()
{
    if (content != nullptr)
        drawPanelIfChanged();

    tubeLayer = zoom == 1.0f ? &tube.frame() : &scaler.scale (tube.frame(), zoom, tubePhase);
}

const juce::Image& FrameComposer::compose()
{
    prepare();
    if (canvas.isNull())
        return *tubeLayer;

    copyPixels (*tubeLayer, canvas, tubeOrigin);
    return canvas;
}
