#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** A parameter change at a moment of the run, e.g. "1.5:channel=3". */
struct ParameterChange
{
    double seconds = 0.0;
    juce::String id;
    float plainValue = 0.0f;
    juce::String given; // as on the command line, for messages
};

/** What a frame shows: the picture tube alone or the whole front of the set. */
enum class View
{
    tube,
    set
};

/** The encoder's trade between speed and fidelity for --video. */
enum class Quality
{
    draft,
    standard,
    high
};

/** Everything the picture tool was asked to do, checked for range and consistency. */
struct PictureOptions
{
    static constexpr double longestRunSeconds = 36000.0;  // ten hours
    static constexpr double tubeFramesPerSecond = 60.0;   // the tube's own clock

    juce::String signal = "sine";       // sine, two-tone or silence
    juce::File input;                   // an audio file instead of a generated signal
    double frequency = 1000.0;
    double level = 0.5;
    double sampleRate = 48000.0;

    double start = 0.0;                 // where in the audio the run begins
    std::optional<double> seconds;      // default: the rest of the input file, or 2 s
    double framesPerSecond = 60.0;      // frames written per second of the run
    bool intro = true;                  // false: the set is already on, its banner gone

    std::vector<ParameterChange> changes; // at 0 s: the starting values; later: --set

    /** A knob readout shown at a moment of the run, e.g. "1.5:SIZE 2.0X". */
    struct Readout
    {
        double seconds = 0.0;
        juce::String text;
        juce::String given; // as on the command line, for messages
    };
    std::vector<Readout> readouts;

    std::optional<juce::int64> seed;    // repeatable picture noise

    juce::File out;                     // the last frame
    juce::File outDir;                  // or every n-th frame into this folder
    int every = 0;
    juce::File video;                   // or a video with the audio
    Quality quality = Quality::standard;

    View view = View::tube;             // default: tube for pictures, set for a video
    int frameWidth = 0, frameHeight = 0; // the frame the view is centred on, 0: the view's own size
    std::optional<double> zoom;         // default: 1, or the largest that fits the frame

    bool quiet = false;

    static constexpr int smallestFrameSide = 320;
    static constexpr int longFrameSide = 3840, shortFrameSide = 2160; // 4K, either way round

    /** The view's size at zoom 1. */
    static juce::Point<int> viewSize (View view);
    double effectiveZoom() const;
};

/** Parses and checks the command line. Returns nothing and fills `error` with one line
    naming the offending option when it cannot. */
std::optional<PictureOptions> parsePictureOptions (const juce::StringArray& args, juce::String& error);

/** Turns a parameter's typed value ("U", "lab", "on", "5") into its plain value. */
std::optional<float> plainValueFor (const juce::String& id, const juce::String& text);

extern const char* const pictureUsage;
