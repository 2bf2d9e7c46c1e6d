#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** A parameter change at a moment of the run, e.g. "1.5:channel=3". */
struct ParameterChange
{
    double seconds = 0.0;
    juce::String id;
    float plainValue = 0.0f;
};

/** Everything the picture tool was asked to do. */
struct PictureOptions
{
    juce::String signal = "sine";       // sine, two-tone or silence
    juce::File input;                   // a WAV file instead of a generated signal
    double frequency = 1000.0;
    double level = 0.5;
    double sampleRate = 48000.0;
    double seconds = 2.0;
    double framesPerSecond = 60.0;

    std::vector<ParameterChange> changes; // at 0 s: the starting values; later: --set

    /** A knob readout shown at a moment of the run, e.g. "1.5:SIZE 2.0X". */
    struct Readout
    {
        double seconds = 0.0;
        juce::String text;
    };
    std::vector<Readout> readouts;

    std::optional<juce::int64> seed;    // repeatable picture noise

    juce::File out;                     // the last frame
    juce::File outDir;                  // or every n-th frame into this folder
    int every = 0;
};

/** Parses the command line. Returns nothing and fills `error` when it cannot. */
std::optional<PictureOptions> parsePictureOptions (const juce::StringArray& args, juce::String& error);

/** Turns a parameter's typed value ("U", "lab", "on", "5") into its plain value. */
std::optional<float> plainValueFor (const juce::String& id, const juce::String& text);

extern const char* const pictureUsage;
