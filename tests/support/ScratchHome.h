#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace testing_support
{
/** Points HOME at a new, empty folder and returns it, so that nothing run afterwards
    reads or writes the real user's settings. Call before anything opens the settings
    store. */
inline juce::File pointHomeAtScratchFolder (const juce::String& prefix)
{
    auto folder = juce::File::createTempFile (prefix);
    folder.createDirectory();
    ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    return folder;
}
} // namespace testing_support
