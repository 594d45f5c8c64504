#pragma once
// Small services of the base library: the millisecond clock, pauses, the time of day, a stopwatch,
// the recursive lock, per-thread objects and a byte block that is owned or borrowed.
#include <cstdint>

#include "base/parray.h"

// Milliseconds from 1970-01-01 00:00:00.000 to now, both read as local wall-clock time (not UTC):
// the value jumps when the local clock or daylight saving time changes. Use it for times of day;
// measure durations with PStopwatch.
uint64_t GetTimeMs();

// Suspends the calling thread; 0 gives up the rest of the time slice.
void SleepMs(uint32_t milliseconds);

struct PTimeOfDay {
    int32_t hour12;       // 1-12
    int32_t hour24;       // 0-23
    int32_t minute;       // 0-59
    int32_t second;       // 0-59
    int32_t millisecond;  // 0-999
};

// Splits a millisecond count into the time of day it ends on; with a GetTimeMs value, the local time.
void SplitTimeOfDay(PTimeOfDay& out, uint64_t milliseconds);

// Milliseconds on a monotonic clock (arbitrary origin), the base of PStopwatch.
uint64_t GetMonotonicMs();

// Test clock: while set, GetTimeMs and GetMonotonicMs (and so PStopwatch and everything timed by
// them: transitions, value smoothing, time-outs) both answer `ms` until it is set again or cleared.
// Off by default; when off, the clocks cost one atomic load more. For tests and the test
// driver only: time-outs measured on a frozen clock never expire.
void PSetTestClock(uint64_t ms);
void PClearTestClock();
bool PHasTestClock();

// Measures the time since Start on a monotonic clock, so changes of the wall clock do not disturb it.
// There is no stop: it keeps measuring until started again.
class PStopwatch {
public:
    PStopwatch() = default;
    void Start();
    // Milliseconds since the last Start (cut to 32 bits); 0 for a stopwatch never started.
    uint32_t GetElapsed();

private:
    bool m_running = false;
    uint64_t m_start = 0;
    uint32_t m_elapsed = 0;
};

// A lock that its owner may take again; each acquisition needs its own release. Made by CreateLock only.
class PRecursiveLock;

// kind is accepted for the callers' sake (they pass 1); it changes nothing. Null only without memory.
PRecursiveLock* CreateLock(int kind);
void DestroyLock(PRecursiveLock* lock);
// Waits without time limit: 0 when acquired, 5 when waiting failed (or lock is null).
int AcquireLock(PRecursiveLock* lock);
// Releases one level; a release by a thread that does not hold the lock is ignored. Always 0.
int ReleaseLock(PRecursiveLock* lock);

// Keeps one object per thread, made by the subclass on that thread's first GetThreadObject.
// Subclass destructors must call DestroyAllThreadObjects.
class PThreadData {
public:
    PThreadData();
    virtual ~PThreadData();
    PThreadData(const PThreadData&) = delete;
    PThreadData& operator=(const PThreadData&) = delete;

    virtual void* CreateThreadObject() = 0;
    virtual void DestroyThreadObject(void* object) = 0;

    // The calling thread's object, created on first use (a null result of CreateThreadObject is kept
    // as that thread's object too).
    void* GetThreadObject();
    void DestroyAllThreadObjects();

private:
    PRecursiveLock* m_lock;
    PArrayPtr m_objects;
    PArrayUint32 m_threadIds;
};

// A byte block that is either owned (freed by the buffer) or borrowed (the caller's).
class PMemoryBuffer {
public:
    PMemoryBuffer() = default;
    virtual ~PMemoryBuffer();
    PMemoryBuffer(const PMemoryBuffer&) = delete;
    PMemoryBuffer& operator=(const PMemoryBuffer&) = delete;

    // Frees the old block, then allocates size bytes. Null (and size 0) when it cannot.
    unsigned char* Allocate(int size);
    // Frees the old block, then borrows the caller's; the buffer never writes to or frees it.
    void Attach(const void* data, int size);
    void Free();

    unsigned char* GetData() const { return m_data; }
    unsigned char* GetBuffer() const { return m_data; }
    int GetSize() const { return m_size; }

private:
    bool m_borrowed = false;
    unsigned char* m_data = nullptr;
    int m_size = 0;
};
