/*
 * Turns the tool's argument list into a PictureOptions, checking each value's form and range as it
 * is read and then checking how the options fit together. Parsing stops at the first problem,
 * which is reported as one line in `error`. The view, frame rate and frame size are kept apart
 * while reading, so their defaults can depend on whether a video is made. plainValueFor serves
 * both the per-parameter options and --set, and effectiveZoom is used by the last check to see
 * whether the scaled view fits the frame.
 */
#include "PictureOptions.h"

#include "broadcast/PixelFont.h"
#include "editor/PanelLayout.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The names accepted both as "--name value" options and in --set; the list is also recited in the
// --set error message.
const juce::StringArray parameterIds { "size", "sweep", "bright", "focus", "hold", "channel", "display", "power" };

/** A decimal number written out in full, and finite ("2", "-0.5", "1e3"; not "", "2x", "inf"). */
std::optional<double> numberFrom (const juce::String& text)
{
    // The character check rejects what strtod would otherwise take, such as "inf", "nan",
    // hexadecimal forms and inner spaces.
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty() || utf8.find_first_not_of ("0123456789.-+eE") != std::string::npos)
        return std::nullopt;

    // The end pointer must reach the end of the text, so "1.2.3" and "1e" fail; isfinite rejects
    // overflow such as "1e999".
    char* end = nullptr;
    const auto value = std::strtod (utf8.c_str(), &end);
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

/** Digits only, with an optional minus sign, within `low` to `high`. */
std::optional<juce::int64> wholeNumberFrom (const juce::String& text, juce::int64 low, juce::int64 high)
{
    // At most 18 digits always fit in a 64-bit integer, so getLargeIntValue cannot overflow; a
    // lone "-" or a "+5" is rejected, while "007" reads as 7.
    const auto t = text.trim();
    const auto digits = t.startsWithChar ('-') ? t.substring (1) : t;
    if (digits.isEmpty() || digits.length() > 18 || ! digits.containsOnly ("0123456789"))
        return std::nullopt;

    const auto value = t.getLargeIntValue();
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

/** What a parameter accepts, for messages. */
juce::String acceptedValues (const juce::String& id)
{
    // These descriptions must match the ranges plainValueFor accepts for the same ids.
    if (id == "hold" || id == "power") return "on or off";
    if (id == "channel") return "1 to 6 or U";
    if (id == "display") return "wave, x-y or lab";
    if (id == "size" || id == "sweep") return "a whole step from 0 to 8";
    return "a whole step from 0 to 7";
}

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

/** A frame size by preset name or as WxH: even sides of at least 320 pixels, up to
    3840 × 2160 either way round (x264 needs even sides for its half-size colour). */
std::optional<juce::Point<int>> frameSizeFrom (const juce::String& text)
{
    // Preset names are matched exactly and before WxH, so "4K" is neither a preset nor a valid
    // WxH.
    const std::pair<const char*, juce::Point<int>> presets[] = {
        { "720p", { 1280, 720 } }, { "1080p", { 1920, 1080 } }, { "4k", { 3840, 2160 } },
        { "vertical", { 1080, 1920 } }, { "square", { 1080, 1080 } },
    };
    for (const auto& [name, size] : presets)
        if (text == name)
            return size;

    // Only a lower-case 'x' separates the sides; a negative side fails because the range starts at
    // 0, and "1920x1080x2" fails because "1080x2" is not all digits.
    const auto width = wholeNumberFrom (text.upToFirstOccurrenceOf ("x", false, false), 0, 100000);
    const auto height = wholeNumberFrom (text.fromFirstOccurrenceOf ("x", false, false), 0, 100000);
    if (! text.containsChar ('x') || ! width || ! height || *width % 2 != 0 || *height % 2 != 0)
        return std::nullopt;

    // Comparing sorted sides lets both 3840x2160 and 2160x3840 pass; 3000x3000 fails because its
    // short side exceeds 2160, and 318x480 fails for being under 320.
    const auto longSide = std::max (*width, *height), shortSide = std::min (*width, *height);
    if (shortSide < PictureOptions::smallestFrameSide || longSide > PictureOptions::longFrameSide
        || shortSide > PictureOptions::shortFrameSide)
        return std::nullopt;
    return juce::Point<int> { (int) *width, (int) *height };
}

// Rounds to three decimals, then drops trailing zeros and a bare point, so 0.25 reads "0.25" and
// 36000 reads "36000" in messages.
juce::String formatted (double value) { return juce::String (value, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd ("."); }
} // namespace

// Printed by main for --help and, on standard error, when no arguments are given; keep it in step
// with the parser and its messages.
const char* const pictureUsage = R"(usage: vantorelle-picture [options]

Feeds audio through the plug-in, runs the picture tube on its own clock of 60 pictures
a second and writes PNG frames or a video with the sound.

Audio (the first two channels are shown):
  --input FILE                     WAV or AIFF; other formats (FLAC, Ogg, MP3, ...)
                                   when the ffmpeg program is installed
  --signal sine|two-tone|silence   a generated signal instead (default sine; two-tone
                                   puts the frequency on the left, 1.5 times it on the right)
  --frequency HZ                   default 1000
  --level AMPLITUDE                peak level of generated signals, 0 to 1, default 0.5
  --rate HZ                        sample rate of generated signals, default 48000

Run:
  --start T                        begin T seconds into the audio, default 0
  --seconds T                      how long to run (default: to the end of the input
                                   file, or 2 s of a generated signal)
  --fps N                          frames written per second, up to 60, default 60
                                   (the picture does not depend on it)
  --no-intro                       start with the set already on, past its switch-on
  --seed N                         repeatable snow, flicker and channel-change rolls
  --quiet                          no progress line and no notes

Parameters (at the start; plain steps as the host sees them):
  --size 0-8  --sweep 0-8  --bright 0-7  --focus 0-7
  --hold on|off  --power on|off  --channel 1-6|U  --display wave|x-y|lab
  --set T:name=value               change a parameter T seconds into the run
                                   (repeatable), e.g. --set 1:channel=3
  --readout T:TEXT                 show a knob readout T seconds into the run
                                   (repeatable), e.g. --readout 1:"SIZE 2.0X"

Output (any of them):
  --out FILE.png                   the last frame
  --every N --out-dir DIR          every N-th frame as DIR/frame-00001.png ...
  --video FILE.mp4                 H.264 video with the audio (.mp4, .mov or .mkv; needs
                                   ffmpeg); --fps 30 or 60
  --quality draft|standard|high    the video's encoding: quick to make, the default,
                                   or slower to make and closer to the frames
  --view tube|set                  the tube alone or the whole set (default: tube for
                                   pictures, set for a video)
  --frame WxH                      centre the view on a black frame of this size: even
                                   sides from 320 up to 3840x2160 or 2160x3840, or 720p,
                                   1080p, 4k, vertical (1080x1920), square (1080x1080)
                                   (default for a video: 720p)
  --zoom Z                         the view's scale (default: 1, or the largest that
                                   fits the frame)

An existing output file is replaced only when it is a regular file that is not the
input; the new file is written beside it and renamed into place when complete.
)";

// Input is trimmed and lower-cased first, so "U", " On " and "LAB" are accepted. An id that
// matches none of the named cases falls through to the 0 to 7 step branch, so callers check the id
// against parameterIds first.
std::optional<float> plainValueFor (const juce::String& id, const juce::String& text)
{
    const auto t = text.trim().toLowerCase();

    if (id == "hold" || id == "power")
    {
        // "1" and "0" are taken as well as on and off.
        if (t == "on" || t == "1") return 1.0f;
        if (t == "off" || t == "0") return 0.0f;
        return std::nullopt;
    }

    if (id == "channel")
    {
        // Channels 1 to 6 become steps 0 to 5 and U becomes step 6, so "3" gives 2.0.
        if (t == "u") return 6.0f;
        if (const auto n = wholeNumberFrom (t, 1, 6)) return (float) (*n - 1);
        return std::nullopt;
    }

    if (id == "display")
    {
        // The step is the position in this list: wave 0, x-y 1, lab 2.
        const auto index = juce::StringArray { "wave", "x-y", "lab" }.indexOf (t);
        if (index >= 0) return (float) index;
        return std::nullopt;
    }

    // size and sweep have steps 0 to 8, every other id 0 to 7.
    if (const auto n = wholeNumberFrom (t, 0, (id == "size" || id == "sweep") ? 8 : 7))
        return (float) *n;
    return std::nullopt;
}

juce::Point<int> PictureOptions::viewSize (View view)
{
    // The tube view's size is its area's width and height, taken as bottom-right corner minus
    // top-left position.
    return view == View::tube ? panel::tubeArea.getBottomRight() - panel::tubeArea.getPosition()
                              : juce::Point<int> { panel::designWidth, panel::designHeight };
}

double PictureOptions::effectiveZoom() const
{
    // An explicit --zoom always wins; without a frame the view is drawn at its own size.
    if (zoom)
        return *zoom;
    if (frameWidth == 0)
        return 1.0;

    // The largest zoom in hundredths that fits the frame.
    const auto size = viewSize (view);
    // Flooring to hundredths keeps the scaled size within the frame, which the ceil check in
    // parsePictureOptions relies on: ratios of 1.987 across and 2.3 down give 1.98.
    return std::floor (std::min ((double) frameWidth / size.x, (double) frameHeight / size.y) * 100.0) / 100.0;
}

std::optional<PictureOptions> parsePictureOptions (const juce::StringArray& args, juce::String& error)
{
    // These optionals tell "not given" from a default: the view, frame rate and frame size get
    // defaults that depend on --video after the loop, and --fps is only range-checked against 30
    // or 60 when given.
    PictureOptions options;
    std::optional<View> view;
    std::optional<double> framesPerSecond;
    std::optional<juce::Point<int>> frame;
    // Each generated-signal option is recorded once, so a clash with --input names each just once.
    juce::StringArray signalOptions; // the generated signal's own options, as given
    bool qualityGiven = false;

    // Once `error` is set the loop ends, so later arguments are never examined.
    for (int i = 0; i < args.size() && error.isEmpty(); ++i)
    {
        const auto& arg = args[i];
        // Consumes the following argument by advancing `i`, even one that starts with "--", so
        // "--out --quiet" takes "--quiet" as the file name. When nothing follows it sets the error
        // and returns empty, and callers test `error` before writing their own message so this one
        // survives.
        const auto next = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return {};
            }
            return args[++i];
        };

        // A number within [low, high] (or (low, high] when the low end is excluded).
        const auto number = [&] (double low, double high, bool lowIncluded = true) -> std::optional<double>
        {
            const auto text = next();
            if (error.isNotEmpty())
                return std::nullopt;

            const auto value = numberFrom (text);
            if (! value || *value > high || (lowIncluded ? *value < low : *value <= low))
            {
                error = arg + " takes a number " + (lowIncluded ? "from " + formatted (low) + " to " : "more than " + formatted (low) + " and up to ")
                        + formatted (high) + ", not " + quoted (text);
                return std::nullopt;
            }
            return value;
        };

        const auto file = [&]
        {
            const auto text = next();
            // Relative names are resolved against the current working directory; an empty name
            // gives a default File.
            return text.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (text);
        };

        if (juce::StringArray { "--signal", "--frequency", "--level", "--rate" }.contains (arg))
            signalOptions.addIfNotAlreadyThere (arg);

        if (arg == "--signal")
        {
            // The value is stored before it is checked; on a bad name the error ends parsing, so
            // the stored value is never used.
            options.signal = next();
            if (error.isEmpty() && ! juce::StringArray { "sine", "two-tone", "silence" }.contains (options.signal))
                error = "--signal takes sine, two-tone or silence, not " + quoted (options.signal);
        }
        else if (arg == "--input")
        {
            options.input = file();
            if (error.isEmpty() && options.input == juce::File())
                error = "--input needs a file name";
        }
        else if (arg == "--frequency") { if (auto v = number (0.0, 100000.0, false)) options.frequency = *v; }
        else if (arg == "--level")     { if (auto v = number (0.0, 1.0)) options.level = *v; }
        else if (arg == "--rate")      { if (auto v = number (1000.0, 384000.0)) options.sampleRate = *v; }
        else if (arg == "--start")     { if (auto v = number (0.0, PictureOptions::longestRunSeconds)) options.start = *v; }
        else if (arg == "--seconds")   { if (auto v = number (0.0, PictureOptions::longestRunSeconds, false)) options.seconds = *v; }
        else if (arg == "--fps")       { if (auto v = number (0.0, PictureOptions::tubeFramesPerSecond, false)) framesPerSecond = *v; }
        else if (arg == "--zoom")      { if (auto v = number (0.25, 4.0)) options.zoom = *v; }
        else if (arg == "--no-intro")  options.intro = false;
        else if (arg == "--quiet")     options.quiet = true;
        else if (arg == "--seed")
        {
            const auto text = next();
            // Any whole number accepted by wholeNumberFrom serves as a seed, negative ones
            // included.
            if (const auto n = wholeNumberFrom (text, std::numeric_limits<juce::int64>::min(), std::numeric_limits<juce::int64>::max()))
                options.seed = *n;
            else if (error.isEmpty())
                error = "--seed takes a whole number, not " + quoted (text);
        }
        else if (arg == "--every")
        {
            const auto text = next();
            if (const auto n = wholeNumberFrom (text, 1, 1000000))
                options.every = (int) *n;
            else if (error.isEmpty())
                error = "--every takes a whole number from 1 to 1000000, not " + quoted (text);
        }
        else if (arg == "--out")     options.out = file();
        else if (arg == "--out-dir") options.outDir = file();
        else if (arg == "--video")   options.video = file();
        else if (arg == "--view")
        {
            const auto text = next();
            if (text == "tube" || text == "set")
                view = text == "tube" ? View::tube : View::set;
            else if (error.isEmpty())
                error = "--view takes tube or set, not " + quoted (text);
        }
        else if (arg == "--frame")
        {
            const auto text = next();
            frame = frameSizeFrom (text);
            if (error.isEmpty() && ! frame)
                error = "--frame takes WxH with even sides from 320 up to 3840x2160 (or 2160x3840), or 720p, 1080p, 4k, vertical "
                        "or square, not " + quoted (text);
        }
        else if (arg == "--quality")
        {
            const auto text = next();
            const auto index = juce::StringArray { "draft", "standard", "high" }.indexOf (text);
            // Recorded because the Quality default cannot show whether --quality was given, and it
            // is rejected later without --video.
            qualityGiven = true;
            if (index >= 0)
                options.quality = (Quality) index;
            else if (error.isEmpty())
                error = "--quality takes draft, standard or high, not " + quoted (text);
        }
        else if (arg == "--set")
        {
            // "1.5:channel=3" splits into the time 1.5, the id "channel" and the value "3"; the id
            // is trimmed but the value text is passed on as given.
            const auto entry = next();
            const auto time = numberFrom (entry.upToFirstOccurrenceOf (":", false, false));
            const auto id = entry.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("=", false, false).trim();
            const auto valueText = entry.fromFirstOccurrenceOf ("=", false, false);

            // A missing value has already set the error; breaking keeps the checks below from
            // overwriting it.
            if (error.isNotEmpty())
                break;
            // The checks run in order so the message names the first thing wrong: the form, then
            // the time range, then the name, then the value.
            if (! entry.containsChar (':') || ! entry.containsChar ('=') || ! time)
                error = "--set " + entry + ": expected T:name=value, e.g. --set 1.5:channel=3";
            else if (*time < 0.0 || *time > PictureOptions::longestRunSeconds)
                error = "--set " + entry + ": the time must be from 0 to " + formatted (PictureOptions::longestRunSeconds) + " seconds";
            else if (! parameterIds.contains (id))
                error = "--set " + entry + ": no parameter " + quoted (id) + " (there are " + parameterIds.joinIntoString (", ") + ")";
            else if (const auto value = plainValueFor (id, valueText))
                options.changes.push_back ({ *time, id, *value, "--set " + entry });
            else
                error = "--set " + entry + ": " + id + " takes " + acceptedValues (id) + ", not " + quoted (valueText);
        }
        else if (arg == "--readout")
        {
            // The readout text is everything after the first ':', untrimmed, so it may itself
            // contain colons.
            const auto entry = next();
            const auto time = numberFrom (entry.upToFirstOccurrenceOf (":", false, false));
            const auto text = entry.fromFirstOccurrenceOf (":", false, false);
            if (error.isEmpty() && (! time || ! entry.containsChar (':') || *time < 0.0 || *time > PictureOptions::longestRunSeconds))
                error = "--readout " + entry + ": expected T:TEXT with T from 0 to " + formatted (PictureOptions::longestRunSeconds);
            else if (const auto missing = pixelfont::firstUndrawable (text); error.isEmpty() && missing != 0)
                error = "--readout " + entry + ": the screen's lettering has no " + quoted (juce::String::charToString (missing))
                        + " (it has A-Z, 0-9, space and . , ' - + / : ! ?)";
            else if (error.isEmpty())
                options.readouts.push_back ({ *time, text, "--readout " + entry });
        }
        else if (arg.startsWith ("--") && parameterIds.contains (arg.substring (2)))
        {
            // A plain "--channel 3" becomes a change at 0 seconds, in the same list as --set, so
            // the starting values and later changes share one path.
            const auto id = arg.substring (2);
            const auto text = next();
            if (const auto value = plainValueFor (id, text))
                options.changes.push_back ({ 0.0, id, *value, arg + " " + text });
            else if (error.isEmpty())
                error = arg + " takes " + acceptedValues (id) + ", not " + quoted (text);
        }
        else
        {
            error = "unknown option " + quoted (arg) + " (see --help)";
        }
    }

    if (error.isNotEmpty())
        return std::nullopt;

    // Either --out-dir or --every counts as asking for frames; the check below then demands both.
    const auto wantsFrames = options.outDir != juce::File() || options.every > 0;
    const auto makesVideo = options.video != juce::File();

    // Without --view a video shows the whole set and pictures show the tube; without --frame a
    // video gets a 1280x720 frame, the 720p preset.
    options.view = view.value_or (makesVideo ? View::set : View::tube);
    options.framesPerSecond = framesPerSecond.value_or (PictureOptions::tubeFramesPerSecond);
    if (frame || makesVideo)
    {
        options.frameWidth = frame ? frame->x : 1280;
        options.frameHeight = frame ? frame->y : 720;
    }
    // Worked out after the frame is settled, so effectiveZoom sees the default video frame too.
    const auto size = PictureOptions::viewSize (options.view);
    const auto zoom = options.effectiveZoom();

    // Only the first failing check in this chain is reported, so their order decides which message
    // a user sees.
    if (options.out == juce::File() && ! wantsFrames && ! makesVideo)
        error = "say where the picture goes: --out FILE.png, --every N --out-dir DIR, or --video FILE.mp4";
    else if (wantsFrames && (options.outDir == juce::File() || options.every < 1))
        error = options.outDir == juce::File() ? "--every needs --out-dir DIR" : "--out-dir needs --every N";
    else if (options.out != juce::File() && ! options.out.hasFileExtension ("png"))
        error = "--out " + options.out.getFullPathName() + ": the name must end in .png (for a video, use --video)";
    else if (options.input != juce::File() && ! signalOptions.isEmpty())
        error = signalOptions.joinIntoString (", ") + ": only for a generated signal, not with --input";
    else if (makesVideo && ! juce::StringArray { ".mp4", ".mov", ".mkv" }.contains (options.video.getFileExtension().toLowerCase()))
        error = "--video " + options.video.getFullPathName() + ": the name must end in .mp4, .mov or .mkv";
    else if (qualityGiven && ! makesVideo)
        error = "--quality is the video's; give --video FILE.mp4 too";
    else if (makesVideo && framesPerSecond && *framesPerSecond != 30.0 && *framesPerSecond != 60.0)
        error = "--fps with --video takes 30 or 60, not " + formatted (*framesPerSecond);
    else if (options.input == juce::File() && options.frequency >= options.sampleRate / 2.0)
        error = "--frequency must be below half the sample rate (" + formatted (options.sampleRate / 2.0) + " Hz)";
    else if (options.frameWidth > 0 && (std::ceil (size.x * zoom) > options.frameWidth || std::ceil (size.y * zoom) > options.frameHeight))
        error = "--zoom " + formatted (zoom) + " makes the " + (options.view == View::tube ? "tube" : "set") + " larger than the "
                + juce::String (options.frameWidth) + "x" + juce::String (options.frameHeight) + " frame";

    if (error.isNotEmpty())
        return std::nullopt;

    return options;
}
