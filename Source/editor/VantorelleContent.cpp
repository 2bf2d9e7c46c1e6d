#include "VantorelleContent.h"

#include "PanelLayout.h"
#include "audio/PluginProcessor.h"
#include "VantorelleAssets.h"

namespace
{
/** The wordmark's artwork is black; on the dark cabinet it is printed in this cream. */
const juce::Colour wordmarkCream { 0xffe7e1d3 };

juce::RangedAudioParameter& parameter (VantorelleProcessor& processor, const char* id)
{
    // Every ID used here is part of the fixed parameter layout, so the lookup cannot fail.
    return *processor.parameters.getParameter (id);
}

/** The maker's wordmark artwork as text, or empty if the embedded data is missing. */
juce::String wordmarkSvg()
{
    const auto* data = VantorelleAssets::brackwaterblockwordmark_svg;
    const auto size = (size_t) VantorelleAssets::brackwaterblockwordmark_svgSize;
    if (data == nullptr || size == 0 || data[0] == 0)
        return {};

    return juce::String::fromUTF8 (data, (int) size);
}

/** JUCE 7 parses SVG from an XML document; this is the one place that does it. */
std::unique_ptr<juce::Drawable> drawableFromSvg (const juce::String& svg)
{
    if (const auto xml = juce::parseXML (svg))
        return juce::Drawable::createFromSVG (*xml);

    return nullptr;
}
} // namespace

VantorelleContent::VantorelleContent (VantorelleProcessor& processor)
    : tube (processor),
      powerLever (parameter (processor, "power"), "ON", "OFF", true),
      displaySwitch (parameter (processor, "display"), juce::StringArray { "WAVE", "X-Y", "LAB" }),
      sizeKnob (parameter (processor, "size"), "Size"),
      sweepKnob (parameter (processor, "sweep"), "Sweep"),
      brightKnob (parameter (processor, "bright"), "Bright"),
      focusKnob (parameter (processor, "focus"), "Focus"),
      holdLever (parameter (processor, "hold"), "ON", "OFF", false),
      channelDial (parameter (processor, "channel"))
{
    nameTypeface = juce::Typeface::createSystemTypefaceFor (VantorelleAssets::AudiowideRegular_ttf,
                                                            (size_t) VantorelleAssets::AudiowideRegular_ttfSize);
    renderWordmark();

    for (auto* child : std::initializer_list<juce::Component*> { &tube, &powerLever, &displaySwitch, &sizeKnob, &sweepKnob,
                                                                 &brightKnob, &focusKnob, &holdLever, &channelDial })
        addAndMakeVisible (child);

    for (auto* knob : { &sizeKnob, &sweepKnob, &brightKnob, &focusKnob })
        knob->onReadout = [this] (const juce::String& text) { tube.showReadout (text); };

    setSize (panel::designWidth, panel::designHeight);
}

VantorelleContent::~VantorelleContent() = default;

void VantorelleContent::renderWordmark()
{
    const auto drawable = drawableFromSvg (wordmarkSvg());
    if (drawable == nullptr)
        return;

    drawable->replaceColour (juce::Colours::black, wordmarkCream);

    wordmark = juce::Image (juce::Image::ARGB, 164, 38, true);
    juce::Graphics g (wordmark);
    drawable->drawWithin (g, wordmark.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

juce::Font VantorelleContent::nameFont() const
{
    const auto font = nameTypeface != nullptr ? juce::Font (nameTypeface) : juce::Font();
    return font.withHeight (19.0f).withExtraKerningFactor (0.06f);
}

void VantorelleContent::resized()
{
    using namespace panel;
    tube.setBounds (tubeArea);

    // The tube draws the cabinet itself where its glass has rounded corners, so it gets
    // the artwork under its opening once per layout rather than the panel painting
    // beneath it on every frame.
    juce::Image backdrop (juce::Image::ARGB, tubeArea.getWidth(), tubeArea.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (backdrop);
        g.setOrigin (-tubeArea.getPosition());
        paint (g);
    }
    tube.setBackdrop (backdrop);

    const auto px = panelArea.getX();
    const auto py = panelArea.getY();
    const auto ph = panelArea.getHeight();
    const auto knobY = py + (ph - 53) / 2;

    powerLever.setBounds (px + 28, py, 86, ph);
    sizeKnob.setBounds (px + 147, knobY, 53, 53);
    sweepKnob.setBounds (px + 214, knobY, 53, 53);
    brightKnob.setBounds (px + 281, knobY, 53, 53);
    focusKnob.setBounds (px + 348, knobY, 53, 53);
    holdLever.setBounds (px + 425, py, 66, ph);
    channelDial.setBounds (px + 511, py + (ph - 65) / 2, 65, 65);
    displaySwitch.setBounds (px + 602, py, 72, ph);
}

void VantorelleContent::readParameters()
{
    for (auto* knob : { &sizeKnob, &sweepKnob, &brightKnob, &focusKnob })
        knob->readParameter();
    powerLever.readParameter();
    holdLever.readParameter();
    displaySwitch.readParameter();
    channelDial.readParameter();
}
