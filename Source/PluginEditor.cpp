#include "PluginEditor.h"

#include "PluginProcessor.h"

VantorelleEditor::VantorelleEditor (VantorelleProcessor& owner)
    : juce::GenericAudioProcessorEditor (owner)
{
}
