#pragma once

#include "PictureOptions.h"

/** Runs the processor and the tube on a virtual clock as the options say and writes the
    frames. Returns false, with `error` filled on one line, when something could not be
    done; notes (a file cut short, a run cut to the file's end) go to standard error
    unless the options ask for quiet. */
bool runPicture (const PictureOptions& options, juce::String& error);
