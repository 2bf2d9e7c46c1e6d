#include "PluginEditor.h"

#include "audio/PluginProcessor.h"

VantorelleWindowParts::Holder::Holder (VantorelleProcessor& processor)
    : content (std::make_unique<VantorelleContent> (processor))
{
}

VantorelleEditor::VantorelleEditor (VantorelleProcessor& owner)
    : Holder (owner),
      kyt::ScaledEditor (owner, *content, "Vantorelle")
{
}

VantorelleEditor::~VantorelleEditor() = default;

// The processor's editor is made here, on the editor's side, so that the audio side
// never includes the editor.
juce::AudioProcessorEditor* VantorelleProcessor::createEditor() { return new VantorelleEditor (*this); }
