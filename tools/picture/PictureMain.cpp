#include "PictureOptions.h"
#include "PictureRun.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << pictureUsage;
        return 0;
    }

    juce::String error;
    const auto options = parsePictureOptions (args, error);
    if (! options)
    {
        std::cerr << error << "\n\n" << pictureUsage;
        return 2;
    }

    if (! runPicture (*options, error))
    {
        std::cerr << error << "\n";
        return 1;
    }

    return 0;
}
