#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's own step of its Linux and Windows message loops. The test main never runs a
// message loop, so tests call it to run what has been posted with callAsync.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testing_support
{
/** Runs every message that is waiting on the message thread's queue. */
inline void runPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace testing_support
