/*
 * Keeps a wall-clock start and shows nothing for the first second; after that each update prints
 * at most one line per interval, every quarter second on a terminal, where the line is erased and
 * rewritten, and every five seconds elsewhere, where lines accumulate. finish prints a summary
 * only if some line was shown, so short or quiet runs stay silent.
 */
#include "Progress.h"

#include "Platform.h"

#include <iostream>

namespace
{
constexpr double quietFirstSeconds = 1.0;
constexpr double terminalInterval = 0.25;
constexpr double logInterval = 5.0;

juce::String minutesAndSeconds (double seconds)
{
    // Rounds up: 61.2 s shows as 1:02 and 0.4 s as 0:01.
    const auto whole = (int) std::ceil (seconds);
    return juce::String (whole / 60) + ":" + juce::String (whole % 60).paddedLeft ('0', 2);
}
} // namespace

Progress::Progress (double runSecondsToRender, bool beQuiet)
    : runSeconds (runSecondsToRender),
      quiet (beQuiet),
      terminal (platform::standardErrorIsTerminal()),
      startedMs (juce::Time::getMillisecondCounterHiRes())
{
}

double Progress::wallSeconds() const
{
    return (juce::Time::getMillisecondCounterHiRes() - startedMs) / 1000.0;
}

juce::String Progress::line (double doneSeconds, double wall) const
{
    // Wall time and speed are floored at 0.001 so an early call cannot divide by zero; e.g. 30 s
    // done in 10 s of wall time is 3x, and of 120 s the remaining 90 s take 0:30.
    const auto speed = doneSeconds / std::max (wall, 1.0e-3);
    return juce::String (doneSeconds, 1) + " s of " + juce::String (runSeconds, 1) + " s ("
           + juce::String ((int) (100.0 * doneSeconds / runSeconds)) + " %), " + juce::String (speed, 2) + "x real time, "
           + minutesAndSeconds ((runSeconds - doneSeconds) / std::max (speed, 1.0e-3)) + " left";
}

void Progress::update (double doneSeconds)
{
    if (quiet)
        return;

    const auto wall = wallSeconds();
    if (wall < quietFirstSeconds || wall - lastShownWallSeconds < (terminal ? terminalInterval : logInterval))
        return;

    lastShownWallSeconds = wall;
    shown = true;
    if (terminal)
        std::cerr << "\r\033[K" << line (doneSeconds, wall) << std::flush;
    else
        std::cerr << line (doneSeconds, wall) << std::endl;
}

void Progress::finish()
{
    if (quiet || ! shown)
        return;

    const auto wall = wallSeconds();
    std::cerr << (terminal ? "\r\033[K" : "") << "rendered " << juce::String (runSeconds, 1) << " s in " << juce::String (wall, 1)
              << " s (" << juce::String (runSeconds / std::max (wall, 1.0e-3), 2) << "x real time)" << std::endl;
}
