// The audio-thread watch: a library preloaded into a test host (LD_PRELOAD) that stands
// in for the allocator, operator new and delete, and the blocking pthread calls. On a
// thread marked as being inside an audio callback it records each call with its call
// stack, and sorts it by whether a frame of the plug-in's library is on that stack:
// what the plug-in does in its callback is the plug-in's, what the host's own code does
// around the call is the host's.
//
// It calls glibc's allocator directly (__libc_malloc and kin), so that it needs no
// dlsym before the first allocation, and keeps its thread flags in initial-exec TLS,
// which a preloaded library may use without allocating.

#include "AudioThreadWatch.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

// Declarations of glibc's own allocator entry points. Calling these instead of malloc and friends
// keeps the wrappers below from calling themselves.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);
}

// Default visibility keeps the wrappers exported even under a hidden-by-default build, so the
// dynamic linker binds the host's calls to them.
#define WATCH_EXPORT extern "C" __attribute__ ((visibility ("default")))

namespace
{
// Set per thread by audioThreadWatch_mark; nothing is recorded on a thread that has not been
// marked.
__attribute__ ((tls_model ("initial-exec"))) thread_local bool insideCallback = false;
// Re-entry guard: backtrace and dladdr inside record may themselves allocate or lock, and those
// nested calls must return early instead of recording again.
__attribute__ ((tls_model ("initial-exec"))) thread_local bool recording = false;

// At most this many distinct places are kept per side. Calls from further places still raise count
// but are not stored.
constexpr int maxPlaces = 64;
// Only the innermost 16 frames decide whether two stacks are the same place, along with the kind
// and the full depth.
constexpr int framesCompared = 16;

// count is atomic because several audio threads may record at once. places and place change only
// while placesBusy is held.
struct Side
{
    std::atomic<int> count { 0 };
    int places = 0;
    AudioThreadEvent place[maxPlaces];
};

Side sides[2]; // [0] the host's own code, [1] inside the watched library
// Spin lock shared by both sides' place tables, taken by record, reset and place.
std::atomic_flag placesBusy = ATOMIC_FLAG_INIT;
// Matched as a substring of each frame's module path. While it stays empty every call is put on
// the host's side.
char watchedLibrary[256];

using MutexLock = int (*) (pthread_mutex_t*);
using ConditionWait = int (*) (pthread_cond_t*, pthread_mutex_t*);
using ConditionTimedWait = int (*) (pthread_cond_t*, pthread_mutex_t*, const timespec*);
using ReadWriteLock = int (*) (pthread_rwlock_t*);
using SemaphoreWait = int (*) (sem_t*);

MutexLock realMutexLock;
ConditionWait realConditionWait;
ConditionTimedWait realConditionTimedWait;
ReadWriteLock realReadLock, realWriteLock;
SemaphoreWait realSemaphoreWait;

// Looks up the named version first when one is given, and otherwise, or if that version is
// missing, the default symbol next in search order after this library.
template <typename Function>
Function next (const char* name, const char* version = nullptr)
{
    // glibc keeps more than one versioned pthread_cond_wait and pthread_cond_timedwait, and an
    // unversioned lookup can return the older one, hence the version for those two.
    auto* symbol = version != nullptr ? dlvsym (RTLD_NEXT, name, version) : nullptr;
    return reinterpret_cast<Function> (symbol != nullptr ? symbol : dlsym (RTLD_NEXT, name));
}

// Runs when the library loads, so the real functions are resolved before the host makes any call
// this library wraps.
__attribute__ ((constructor)) void setUp()
{
    realMutexLock = next<MutexLock> ("pthread_mutex_lock");
    realConditionWait = next<ConditionWait> ("pthread_cond_wait", "GLIBC_2.3.2");
    realConditionTimedWait = next<ConditionTimedWait> ("pthread_cond_timedwait", "GLIBC_2.3.2");
    realReadLock = next<ReadWriteLock> ("pthread_rwlock_rdlock");
    realWriteLock = next<ReadWriteLock> ("pthread_rwlock_wrlock");
    realSemaphoreWait = next<SemaphoreWait> ("sem_wait");

    // strncpy copies at most 255 bytes; the last byte stays zero because the array is a
    // zero-initialised global.
    if (const auto* library = std::getenv ("AUDIO_THREAD_WATCH_LIBRARY"))
        std::strncpy (watchedLibrary, library, sizeof watchedLibrary - 1);

    // The first backtrace loads the unwinder, which allocates: done here, not on an
    // audio thread.
    void* frames[4];
    backtrace (frames, 4);
}

bool insideWatchedLibrary (void* const* frames, int depth)
{
    if (watchedLibrary[0] == 0)
        return false;

    // Checks every frame, not only the innermost one, and stops at the first frame that belongs to
    // the watched library.
    for (int i = 0; i < depth; ++i)
    {
        Dl_info info;
        if (dladdr (frames[i], &info) != 0 && info.dli_fname != nullptr && std::strstr (info.dli_fname, watchedLibrary) != nullptr)
            return true;
    }
    return false;
}

void record (int kind, std::size_t bytes)
{
    if (! insideCallback || recording)
        return;

    recording = true;
    void* frames[audioThreadMaxFrames];
    const int depth = backtrace (frames, audioThreadMaxFrames);
    // Counted before the lock is taken, so count also includes places that do not fit in the
    // table.
    auto& side = sides[insideWatchedLibrary (frames, depth) ? 1 : 0];
    side.count.fetch_add (1);

    while (placesBusy.test_and_set (std::memory_order_acquire)) {}
    // The frames compared are the lesser of depth and 16: for a stack 40 deep, two stacks that
    // differ only below the sixteenth frame merge into one place, which keeps the first call's
    // bytes.
    const int compared = depth < framesCompared ? depth : framesCompared;
    int i = 0;
    for (; i < side.places; ++i)
    {
        const auto& p = side.place[i];
        if (p.kind == kind && p.depth == depth && std::memcmp (p.frames, frames, sizeof (void*) * (std::size_t) compared) == 0)
            break;
    }
    if (i < side.places)
        ++side.place[i].count;
    else if (side.places < maxPlaces)
    {
        auto& p = side.place[side.places++];
        p.kind = kind;
        p.bytes = bytes;
        p.count = 1;
        p.depth = depth;
        // Copies all depth frames; backtrace has already bounded depth to audioThreadMaxFrames.
        std::memcpy (p.frames, frames, sizeof (void*) * (std::size_t) depth);
    }
    placesBusy.clear (std::memory_order_release);
    recording = false;
}

void* allocated (void* p)
{
    // The throwing forms of new have to throw on failure, not return null, so a null from glibc
    // becomes std::bad_alloc here.
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

//==============================================================================
WATCH_EXPORT void audioThreadWatch_mark (bool inside) { insideCallback = inside; }

// Empties both sides but leaves each thread's marks as they are.
WATCH_EXPORT void audioThreadWatch_reset()
{
    while (placesBusy.test_and_set (std::memory_order_acquire)) {}
    for (auto& side : sides)
    {
        side.count = 0;
        side.places = 0;
    }
    placesBusy.clear (std::memory_order_release);
}

WATCH_EXPORT int audioThreadWatch_count (bool inside) { return sides[inside ? 1 : 0].count.load(); }

// Copies the place while holding the lock, so the caller gets a whole entry. It returns false for
// any index outside the stored places.
WATCH_EXPORT bool audioThreadWatch_place (bool inside, int index, AudioThreadEvent* place)
{
    while (placesBusy.test_and_set (std::memory_order_acquire)) {}
    const auto& side = sides[inside ? 1 : 0];
    const bool found = index >= 0 && index < side.places;
    if (found)
        *place = side.place[index];
    placesBusy.clear (std::memory_order_release);
    return found;
}

//==============================================================================
// The allocator.
WATCH_EXPORT void* malloc (std::size_t bytes)
{
    record (audioThreadMalloc, bytes);
    return __libc_malloc (bytes);
}

WATCH_EXPORT void* calloc (std::size_t count, std::size_t bytes)
{
    record (audioThreadCalloc, count * bytes);
    return __libc_calloc (count, bytes);
}

WATCH_EXPORT void* realloc (void* p, std::size_t bytes)
{
    record (audioThreadRealloc, bytes);
    return __libc_realloc (p, bytes);
}

WATCH_EXPORT void free (void* p)
{
    // free(nullptr) does nothing, so it is not counted.
    if (p != nullptr)
        record (audioThreadFree, 0);
    __libc_free (p);
}

WATCH_EXPORT void* memalign (std::size_t alignment, std::size_t bytes)
{
    record (audioThreadAlignedAlloc, bytes);
    return __libc_memalign (alignment, bytes);
}

// Served by memalign like the other aligned allocations, under the same kind.
WATCH_EXPORT void* aligned_alloc (std::size_t alignment, std::size_t bytes)
{
    record (audioThreadAlignedAlloc, bytes);
    return __libc_memalign (alignment, bytes);
}

WATCH_EXPORT int posix_memalign (void** result, std::size_t alignment, std::size_t bytes)
{
    // Recorded before the argument check, so a call rejected with EINVAL still counts.
    record (audioThreadAlignedAlloc, bytes);
    // The alignment has to be a power of two and a multiple of the pointer size: on a 64-bit
    // system 16 passes, while 12 fails both tests.
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    *result = __libc_memalign (alignment, bytes);
    return *result != nullptr ? 0 : ENOMEM;
}

//==============================================================================
// operator new and delete, in all their forms, on the same allocator.
void* operator new (std::size_t bytes)
{
    record (audioThreadNew, bytes);
    // A zero-byte new still has to return a distinct non-null pointer, so at least 1 byte is asked
    // for.
    return allocated (__libc_malloc (bytes != 0 ? bytes : 1));
}

// Array forms forward to the single-object forms, so each call is recorded exactly once.
void* operator new[] (std::size_t bytes) { return operator new (bytes); }

void* operator new (std::size_t bytes, const std::nothrow_t&) noexcept
{
    record (audioThreadNew, bytes);
    // The nothrow forms hand back null on failure instead of throwing.
    return __libc_malloc (bytes != 0 ? bytes : 1);
}

void* operator new[] (std::size_t bytes, const std::nothrow_t& tag) noexcept { return operator new (bytes, tag); }

void* operator new (std::size_t bytes, std::align_val_t alignment)
{
    record (audioThreadNew, bytes);
    return allocated (__libc_memalign ((std::size_t) alignment, bytes != 0 ? bytes : 1));
}

void* operator new[] (std::size_t bytes, std::align_val_t alignment) { return operator new (bytes, alignment); }

void* operator new (std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    record (audioThreadNew, bytes);
    return __libc_memalign ((std::size_t) alignment, bytes != 0 ? bytes : 1);
}

void* operator new[] (std::size_t bytes, std::align_val_t alignment, const std::nothrow_t& tag) noexcept
{
    return operator new (bytes, alignment, tag);
}

// Every delete form below funnels here and ignores size and alignment, since __libc_free also
// frees what __libc_memalign returned.
void operator delete (void* p) noexcept
{
    if (p != nullptr)
        record (audioThreadDelete, 0);
    __libc_free (p);
}

void operator delete[] (void* p) noexcept { operator delete (p); }
void operator delete (void* p, std::size_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::size_t) noexcept { operator delete (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { operator delete (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { operator delete (p); }
void operator delete (void* p, std::align_val_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { operator delete (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { operator delete (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { operator delete (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { operator delete (p); }

//==============================================================================
// The calls that can block.
WATCH_EXPORT int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // Recorded before the real lock is called, so a lock that would not have blocked still counts.
    record (audioThreadMutexLock, 0);
    return realMutexLock (mutex);
}

WATCH_EXPORT int pthread_cond_wait (pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    // Timed and untimed condition waits both count under the same kind.
    record (audioThreadConditionWait, 0);
    return realConditionWait (condition, mutex);
}

WATCH_EXPORT int pthread_cond_timedwait (pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until)
{
    record (audioThreadConditionWait, 0);
    return realConditionTimedWait (condition, mutex, until);
}

WATCH_EXPORT int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
{
    record (audioThreadReadWriteLock, 0);
    return realReadLock (lock);
}

WATCH_EXPORT int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
{
    record (audioThreadReadWriteLock, 0);
    return realWriteLock (lock);
}

WATCH_EXPORT int sem_wait (sem_t* semaphore)
{
    // Only the blocking sem_wait is wrapped here; its result is passed back unchanged.
    record (audioThreadSemaphoreWait, 0);
    return realSemaphoreWait (semaphore);
}
