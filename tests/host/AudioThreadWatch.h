#pragma once

// What the audio-thread watch (AudioThreadWatch.cpp, preloaded into a test host with
// LD_PRELOAD) reports: every allocation, release, blocking lock and wait made on a
// thread while it is marked as being inside an audio callback.

#include <cstddef>

extern "C"
{
enum AudioThreadEventKind
{
    audioThreadMalloc,
    audioThreadCalloc,
    audioThreadRealloc,
    audioThreadAlignedAlloc,
    audioThreadFree,
    audioThreadNew,
    audioThreadDelete,
    audioThreadMutexLock,
    audioThreadConditionWait,
    audioThreadReadWriteLock,
    audioThreadSemaphoreWait,
    audioThreadEventKinds
};

enum { audioThreadMaxFrames = 48 };

/** One kind of event at one place: how often it happened, and the call stack of the
    first time. */
struct AudioThreadEvent
{
    int kind;
    std::size_t bytes;
    int count;
    int depth;
    void* frames[audioThreadMaxFrames];
};

/** The calling thread is inside an audio callback (true) or has left it (false). */
void audioThreadWatch_mark (bool insideCallback);

/** Forgets every event seen so far. */
void audioThreadWatch_reset();

/** How many events were seen with a frame of the watched library on the stack
    (inside = true), or with none (inside = false). The library is the one whose file
    name contains AUDIO_THREAD_WATCH_LIBRARY from the environment. */
int audioThreadWatch_count (bool inside);

/** The index-th distinct place (same kind, same call stack) of events inside or outside
    the watched library, oldest first; false when there is none. */
bool audioThreadWatch_place (bool inside, int index, AudioThreadEvent* place);
}
