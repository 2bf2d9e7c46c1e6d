#include "FramePainter.h"

#include <cmath>

namespace tube
{
void FramePainter::paint (juce::Graphics& g, const Glass& glass, const juce::Component& component)
{
    const auto& output = glass.frame();
    if (output.isNull())
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    const auto drawnScale = glass.pixelScale();
    const auto drawnPhase = glass.pixelPhase();
    const auto deviceScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (std::abs (deviceScale - 1.0f) < 0.002f || ! (deviceScale > 0.0f) || ! std::isfinite (deviceScale))
    {
        scale = 1.0f;
        phase = {};
        if (drawnScale == 1.0f)
            g.drawImageAt (output, 0, 0);
        else
            g.drawImage (output, component.getLocalBounds().toFloat()); // until the next frame is drawn 1:1
        return;
    }

    // Where the window's pixels begin relative to the tube follows from where the tube
    // lies in its top-level component, which the window's peer paints from its origin.
    const auto* top = component.getTopLevelComponent();
    const auto inTop = top->getLocalArea (&component, component.getLocalBounds().toFloat());
    const auto peerScale = deviceScale * (float) component.getWidth() / std::max (inTop.getWidth(), 1.0f);
    const auto origin = inTop.getPosition() * peerScale;
    const juce::Point<float> devicePhase { origin.x - std::floor (origin.x), origin.y - std::floor (origin.y) };

    const auto zoomedOut = deviceScale < 1.0f;
    scale = zoomedOut ? deviceScale : 1.0f;
    phase = zoomedOut ? devicePhase : juce::Point<float>();

    g.addTransform (juce::AffineTransform::scale (1.0f / deviceScale));
    if (drawnScale == deviceScale && drawnPhase == devicePhase)
        g.drawImageTransformed (output, juce::AffineTransform::translation (-devicePhase.x, -devicePhase.y));
    else if (drawnScale == 1.0f)
        g.drawImageTransformed (scaler.scale (output, deviceScale, devicePhase), juce::AffineTransform::translation (-devicePhase.x, -devicePhase.y));
    else // drawn for another zoom, until the next frame
        g.drawImage (output, juce::Rectangle<float> (0.0f, 0.0f, (float) component.getWidth() * deviceScale, (float) component.getHeight() * deviceScale));
}
} // namespace tube
