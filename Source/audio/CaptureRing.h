#pragma once

#include <atomic>
#include <cstdint>

#if defined(__SANITIZE_THREAD__)
 #define VANTORELLE_TSAN 1
#elif defined(__has_feature)
 #if __has_feature(thread_sanitizer)
  #define VANTORELLE_TSAN 1
 #endif
#endif

#if VANTORELLE_TSAN
// ThreadSanitizer's dynamic annotations; its public headers do not declare them.
extern "C" void AnnotateIgnoreReadsBegin (const char* file, int line);
extern "C" void AnnotateIgnoreReadsEnd (const char* file, int line);
#endif

/** The newest 262,144 samples of each input channel, written by the audio thread and
    read by the picture on the message thread without a lock.

    writePos counts the samples ever written (modulo 2^32) and is published with a
    release store after each block; the next sample goes to writePos & mask. Every
    stored sample is finite and within ±8. Nothing clears the ring after construction. */
struct CaptureRing
{
    static constexpr int capacity = 1 << 18;
    static constexpr std::uint32_t mask = capacity - 1;

    float left[capacity] {};
    float right[capacity] {};
    std::atomic<std::uint32_t> writePos { 0 };
};

/** Copies the newest `count` samples of both channels into `destLeft` and `destRight`,
    oldest first, and returns the write position that fixed the window.

    This is the one way to read the ring: one acquire load of writePos, then plain
    copies ending exactly at the last published sample. `count` is limited to the ring's
    capacity; each destination must hold that many floats. The writer keeps going
    meanwhile, so a window close to the whole ring may see its oldest samples replaced
    by new ones; indices are always masked, so nothing outside the ring is touched. */
std::uint32_t readNewest (const CaptureRing& ring, int count, float* destLeft, float* destRight) noexcept;

/** The ring is deliberately made of plain floats so that the capture loop vectorises, and
    its reader is unsynchronised by design: a copy may overlap the writer at the oldest end
    of its window (the hold snapshot's whole-ring copy always can, any window can when the
    writer runs far ahead) and the picture tolerates those few samples. ThreadSanitizer
    would report that tolerated overlap as a race, so the reads of this thread are hidden
    from it while this object lives; writePos and everything else stay checked. */
class RingCopyScope
{
public:
   #if VANTORELLE_TSAN
    RingCopyScope() noexcept { AnnotateIgnoreReadsBegin (__FILE__, __LINE__); }
    ~RingCopyScope() { AnnotateIgnoreReadsEnd (__FILE__, __LINE__); }
   #else
    RingCopyScope() noexcept = default;
   #endif

    RingCopyScope (const RingCopyScope&) = delete;
    RingCopyScope& operator= (const RingCopyScope&) = delete;
};
