#include "PluginEditor.h"

#include "PluginProcessor.h"

namespace
{
constexpr int tubeWidth = 644;
constexpr int tubeHeight = 483;
} // namespace

VantorelleEditor::VantorelleEditor (VantorelleProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      tube (owner)
{
    addAndMakeVisible (tube);
    setSize (tubeWidth, tubeHeight);
}

void VantorelleEditor::resized()
{
    tube.setBounds (getLocalBounds());
}
