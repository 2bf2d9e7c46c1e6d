#include "PictureOptions.h"

namespace
{
const juce::StringArray parameterIds { "size", "sweep", "bright", "focus", "hold", "channel", "display", "power" };

bool isNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE");
}

std::optional<double> numberFrom (const juce::String& text)
{
    if (! isNumber (text))
        return std::nullopt;
    return text.getDoubleValue();
}
} // namespace

const char* const pictureUsage = R"(usage: vantorelle-picture [options]

Feeds a signal through the plug-in, runs the picture tube on a virtual clock and
writes frames as PNG.

Signal:
  --signal sine|two-tone|silence   generated signal (default sine; two-tone puts
                                   the frequency on the left, 1.5 times it on the right)
  --input FILE.wav                 play a WAV file instead
  --frequency HZ                   default 1000
  --level AMPLITUDE                peak level of generated signals, default 0.5
  --rate HZ                        sample rate of generated signals, default 48000

Run:
  --seconds T                      how long to run, default 2
  --fps N                          frames per second, default 60
  --seed N                         repeatable snow, flicker and channel-change rolls

Parameters (at the start; plain steps as the host sees them):
  --size 0-8  --sweep 0-8  --bright 0-7  --focus 0-7
  --hold on|off  --power on|off  --channel 1-6|U  --display wave|x-y|lab
  --set T:name=value               change a parameter T seconds into the run
                                   (repeatable), e.g. --set 1:channel=3
  --readout T:TEXT                 show a knob readout T seconds into the run
                                   (repeatable), e.g. --readout 1:"SIZE 2.0X"

Output:
  --out FILE.png                   the last frame
  --every N --out-dir DIR          every N-th frame as DIR/frame-00001.png ...
)";

std::optional<float> plainValueFor (const juce::String& id, const juce::String& text)
{
    const auto t = text.trim().toLowerCase();

    if (id == "hold" || id == "power")
    {
        if (t == "on" || t == "1") return 1.0f;
        if (t == "off" || t == "0") return 0.0f;
        return std::nullopt;
    }

    if (id == "channel")
    {
        if (t == "u") return 6.0f;
        const auto n = t.getIntValue();
        if (isNumber (t) && n >= 1 && n <= 6) return (float) (n - 1);
        return std::nullopt;
    }

    if (id == "display")
    {
        const juce::StringArray modes { "wave", "x-y", "lab" };
        const auto index = modes.indexOf (t);
        if (index >= 0) return (float) index;
        return std::nullopt;
    }

    const auto highest = (id == "size" || id == "sweep") ? 8 : 7;
    const auto n = t.getIntValue();
    if (isNumber (t) && n >= 0 && n <= highest)
        return (float) n;

    return std::nullopt;
}

std::optional<PictureOptions> parsePictureOptions (const juce::StringArray& args, juce::String& error)
{
    PictureOptions options;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto next = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
            {
                error = arg + " needs a value";
                return {};
            }
            return args[++i];
        };

        const auto number = [&] (double& into) -> bool
        {
            const auto value = numberFrom (next());
            if (! value)
            {
                if (error.isEmpty())
                    error = arg + " needs a number";
                return false;
            }
            into = *value;
            return true;
        };

        if (arg == "--signal")
        {
            options.signal = next();
            if (! juce::StringArray { "sine", "two-tone", "silence" }.contains (options.signal))
                error = "unknown signal: " + options.signal;
        }
        else if (arg == "--input")        options.input = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--frequency")    number (options.frequency);
        else if (arg == "--level")        number (options.level);
        else if (arg == "--rate")         number (options.sampleRate);
        else if (arg == "--seconds")      number (options.seconds);
        else if (arg == "--fps")          number (options.framesPerSecond);
        else if (arg == "--seed")
        {
            double n = 0;
            if (number (n))
                options.seed = (juce::int64) n;
        }
        else if (arg == "--out")          options.out = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--out-dir")      options.outDir = juce::File::getCurrentWorkingDirectory().getChildFile (next());
        else if (arg == "--every")
        {
            double n = 0;
            if (number (n))
                options.every = (int) n;
        }
        else if (arg == "--set")
        {
            // T:name=value
            const auto entry = next();
            const auto time = numberFrom (entry.upToFirstOccurrenceOf (":", false, false));
            const auto id = entry.fromFirstOccurrenceOf (":", false, false).upToFirstOccurrenceOf ("=", false, false);
            const auto value = plainValueFor (id, entry.fromFirstOccurrenceOf ("=", false, false));
            if (! time || ! parameterIds.contains (id) || ! value)
                error = "cannot read --set " + entry + " (expected T:name=value)";
            else
                options.changes.push_back ({ *time, id, *value });
        }
        else if (arg == "--readout")
        {
            const auto entry = next();
            const auto time = numberFrom (entry.upToFirstOccurrenceOf (":", false, false));
            if (! time || ! entry.contains (":"))
                error = "cannot read --readout " + entry + " (expected T:TEXT)";
            else
                options.readouts.push_back ({ *time, entry.fromFirstOccurrenceOf (":", false, false) });
        }
        else if (arg.startsWith ("--") && parameterIds.contains (arg.substring (2)))
        {
            const auto id = arg.substring (2);
            const auto value = plainValueFor (id, next());
            if (! value)
                error = "bad value for " + arg;
            else
                options.changes.push_back ({ 0.0, id, *value });
        }
        else
        {
            error = "unknown option: " + arg;
        }

        if (error.isNotEmpty())
            return std::nullopt;
    }

    if (options.out == juce::File() && (options.outDir == juce::File() || options.every < 1))
        error = "say where the picture goes: --out FILE.png, or --every N --out-dir DIR";
    else if (! (options.seconds > 0.0) || ! (options.framesPerSecond > 0.0) || ! (options.sampleRate >= 1000.0))
        error = "--seconds and --fps must be positive and --rate at least 1000";

    if (error.isNotEmpty())
        return std::nullopt;

    return options;
}
