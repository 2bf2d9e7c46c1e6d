#pragma once

#include <juce_core/juce_core.h>

/** A progress line on standard error for renders that take more than a second: how much
    of the run is done, the speed relative to real time and the time left. On a terminal
    it rewrites itself a few times a second; elsewhere (a log) it adds a line every few
    seconds. Silent when quiet. */
class Progress
{
public:
    Progress (double runSeconds, bool quiet);

    /** `doneSeconds` of the run have been rendered. */
    void update (double doneSeconds);

    /** Ends the line with a summary, if one was shown. */
    void finish();

private:
    juce::String line (double doneSeconds, double wallSeconds) const;
    double wallSeconds() const;

    double runSeconds;
    bool quiet, terminal;
    double startedMs;
    double lastShownWallSeconds = 0.0;
    bool shown = false;
};
