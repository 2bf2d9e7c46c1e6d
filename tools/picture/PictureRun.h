#pragma once

#include "PictureOptions.h"

/** Runs the processor and the tube on a virtual clock as the options say and writes the
    frames. Returns false, with `error` filled, when something could not be done. */
bool runPicture (const PictureOptions& options, juce::String& error);
