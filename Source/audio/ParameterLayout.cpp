/*
 * Builds the host's parameter set: four integer step controls whose text and parsing come from
 * paramtext, two kyt::SnappedBool switches and two choices. Each ID carries version 1, and the
 * order of add() is the order the host lists them in.
 */
#include "PluginProcessor.h"

#include "ParameterText.h"
#include "kyt/SnappedBool.h"

namespace
{
/** A stepped control whose host text comes from one of the paramtext pairs. */
std::unique_ptr<juce::AudioParameterInt> steppedParameter (const char* id, const char* name, int maximum, int defaultStep,
                                                           juce::String (*toText) (int), int (*fromText) (const juce::String&))
{
    // The lambdas capture the plain function pointers and ignore JUCE's maximum-length argument,
    // so the host receives the paramtext string in full.
    const auto attributes = juce::AudioParameterIntAttributes()
                                .withStringFromValueFunction ([toText] (int step, int) { return toText (step); })
                                .withValueFromStringFunction ([fromText] (const juce::String& text) { return fromText (text); });

    // The range is 0 to maximum inclusive, so a maximum of 8 gives nine steps, one for each entry
    // of paramtext::perDivision.
    return std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 1 }, name, 0, maximum, defaultStep, attributes);
}
} // namespace

// Static, so the constructor can build the layout while initialising parameters, before the
// processor's other members are set up.
juce::AudioProcessorValueTreeState::ParameterLayout VantorelleProcessor::createLayout()
{
    using juce::ParameterID;
    // Example defaults: size step 4 reads "1.0x, top 0 dB" and sweep step 3 reads "2 ms/div".
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The order here is the host's parameter order.
    layout.add (steppedParameter ("size", "Size", 8, 4, paramtext::sizeToText, paramtext::sizeFromText),
                steppedParameter ("sweep", "Sweep", 8, 3, paramtext::sweepToText, paramtext::sweepFromText),
                steppedParameter ("bright", "Bright", 7, 4, paramtext::brightToText, paramtext::brightFromText),
                steppedParameter ("focus", "Focus", 7, 4, paramtext::focusToText, paramtext::focusFromText),
                std::make_unique<kyt::SnappedBool> (ParameterID { "hold", 1 }, "Hold", false, juce::AudioParameterBoolAttributes()),
                std::make_unique<juce::AudioParameterChoice> (ParameterID { "channel", 1 }, "Channel",
                                                              juce::StringArray { "1", "2", "3", "4", "5", "6", "U" }, 0),
                std::make_unique<juce::AudioParameterChoice> (ParameterID { "display", 1 }, "Display",
                                                              juce::StringArray { "Wave", "X-Y", "Lab" }, 0),
                std::make_unique<kyt::SnappedBool> (ParameterID { "power", 1 }, "Power", true, juce::AudioParameterBoolAttributes()));

    return layout;
}
