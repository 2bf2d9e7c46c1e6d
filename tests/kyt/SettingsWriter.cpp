// A separate process storing zooms into the shared settings file, many times over, as
// another product's editor being resized would: run two at once to see that they never
// lose each other's entries or leave a file that cannot be read.
// Usage: SettingsWriter <product key> <times>

#include "kyt/SettingsFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char* argv[])
{
    if (argc != 3)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::String key (argv[1]);
    const auto times = juce::String (argv[2]).getIntValue();

    for (int i = 1; i <= times; ++i)
        kyt::settings::storeZoom (key, 1.0 + (i % 50) / 100.0);

    return 0;
}
