#include "PictureOptions.h"
#include "PictureRun.h"
#include "Platform.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

// Exit codes: 0 done, 1 the work failed (a file could not be read or written), 2 the
// command line was wrong; stopped by SIGINT or SIGTERM, it ends by that signal.
int main (int argc, char** argv)
{
    platform::keepAwayFromDisplays();
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << pictureUsage;
        return 0;
    }

    if (args.isEmpty())
    {
        std::cerr << pictureUsage;
        return 2;
    }

    juce::String error;
    const auto options = parsePictureOptions (args, error);
    if (! options)
    {
        std::cerr << "vantorelle-picture: " << error << "\n";
        return 2;
    }

    platform::catchStopSignals();
    const auto result = runPicture (*options, error);
    if (result == RunResult::stopped)
        platform::endByStopSignal();
    if (result != RunResult::done)
    {
        std::cerr << "vantorelle-picture: " << error << "\n";
        return result == RunResult::wrongCommandLine ? 2 : 1;
    }

    return 0;
}
