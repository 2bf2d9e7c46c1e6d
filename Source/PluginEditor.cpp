/*
 * Holder creates the content from the processor; the editor then hands that content to
 * kyt::ScaledEditor, titled "Vantorelle".
 */
#include "PluginEditor.h"

#include "PluginProcessor.h"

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
