#pragma once

#include "PictureOptions.h"

/** How a run ended. */
enum class RunResult
{
    done,
    failed,           // a file could not be read or written
    wrongCommandLine, // the options ask for what the audio cannot give (exit code 2)
    stopped           // by SIGINT or SIGTERM; what it had begun is removed
};

/** Runs the processor and the tube on a virtual clock as the options say and writes the
    frames. Unless done, `error` says why on one line; notes (a file cut short, a run cut
    to the file's end) go to standard error unless the options ask for quiet. */
RunResult runPicture (const PictureOptions& options, juce::String& error);
