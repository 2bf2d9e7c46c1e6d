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

/** Lets the panel's controls, which read their parameters 30 times a second on the
    message thread, catch up with a change made elsewhere: runs the message loop's work
    for several of their intervals, since on a busy machine JUCE's timer thread may be
    late by more than one. */
inline void letControlsReadTheirParameters()
{
    for (const auto end = juce::Time::getMillisecondCounter() + 250; juce::Time::getMillisecondCounter() < end;)
    {
        runPendingMessages();
        juce::Thread::sleep (2);
    }
}
} // namespace testing_support
