/*
 * Supplies the program's clocks, sleeping, time-of-day splitting, a stopwatch, a recursive lock, a
 * per-thread object table and an owning or borrowing memory block. While a test clock is set, both
 * GetTimeMs and GetMonotonicMs return its fixed value instead of reading the system clocks. The
 * lock pairs a pthread mutex with the owner's kernel thread id and a depth count, so one thread
 * may take it repeatedly. PThreadData keeps parallel lists of thread ids and objects and reads or
 * changes them only through that lock.
 */
#include "base/putil.h"

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <new>

namespace {

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar (month 1-12).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Treating January and February as the end of the previous year puts the leap day last; for
    // 1970-01-01 the year becomes 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080, and
    // 584388 + 135080 - 719468 gives 0.
    year -= month <= 2 ? 1 : 0;
    // Subtracting 399 first makes the division round down for negative years, so each era always
    // starts on a multiple of 400.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

uint32_t CurrentThreadId() {
    // Cached per thread; kernel thread ids are nonzero, so 0 means not yet fetched.
    static thread_local uint32_t id = 0;
    if (id == 0) id = static_cast<uint32_t>(syscall(SYS_gettid));
    return id;
}

}  // namespace

namespace {
std::atomic<bool> g_testClockSet{false};
std::atomic<uint64_t> g_testClockMs{0};
}  // namespace

void PSetTestClock(uint64_t ms) {
    g_testClockMs.store(ms, std::memory_order_relaxed);
    // The flag is stored with release after the value, so a reader whose acquire load sees true
    // also sees this value.
    g_testClockSet.store(true, std::memory_order_release);
}

void PClearTestClock() { g_testClockSet.store(false, std::memory_order_release); }

bool PHasTestClock() { return g_testClockSet.load(std::memory_order_acquire); }

uint64_t GetTimeMs() {
    if (g_testClockSet.load(std::memory_order_acquire)) return g_testClockMs.load(std::memory_order_relaxed);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t seconds = now.tv_sec;
    tm local{};
    // Returns 0 when the local time cannot be worked out.
    if (!localtime_r(&seconds, &local)) return 0;
    // The local calendar date and time of day, counted as if they were UTC.
    const int64_t days = DaysFromCivil(int64_t(local.tm_year) + 1900, int64_t(local.tm_mon) + 1, local.tm_mday);
    // The result differs from true UTC milliseconds by the local offset, so it jumps when that
    // offset changes.
    const int64_t secs = ((days * 24 + local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec;
    const int64_t ms = secs * 1000 + now.tv_nsec / 1000000;
    return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

uint64_t GetMonotonicMs() {
    if (g_testClockSet.load(std::memory_order_acquire)) return g_testClockMs.load(std::memory_order_relaxed);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Counts from an unspecified start, so only differences between readings mean anything.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

void SleepMs(uint32_t milliseconds) {
    if (milliseconds == 0) {
        // A zero wait only yields the processor to other threads.
        sched_yield();
        return;
    }
    timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep stores the time still left in left, so a signal resumes the sleep for the
    // remainder rather than restarting it.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

void SplitTimeOfDay(PTimeOfDay& out, uint64_t t) {
    out.millisecond = static_cast<int32_t>(t % 1000);
    t /= 1000;
    out.second = static_cast<int32_t>(t % 60);
    t /= 60;
    out.minute = static_cast<int32_t>(t % 60);
    t /= 60;
    out.hour24 = static_cast<int32_t>(t % 24);
    // Hour 0 and hour 12 both give 12, so 13:05 gives hour12 1 and midnight gives 12.
    out.hour12 = out.hour24 % 12 == 0 ? 12 : out.hour24 % 12;
}

void PStopwatch::Start() {
    m_running = true;
    m_start = GetMonotonicMs();
    m_elapsed = 0;
}

uint32_t PStopwatch::GetElapsed() {
    // Once m_running is false the last computed value is returned unchanged; the 32-bit cast wraps
    // after about 49.7 days.
    if (m_running) m_elapsed = static_cast<uint32_t>(GetMonotonicMs() - m_start);
    return m_elapsed;
}

// Owner and depth are written only by the thread that holds the mutex. Other threads read the owner
// only to learn that it is not them, which an atomic read answers reliably.
class PRecursiveLock {
public:
    // 0 means unowned, which no kernel thread id can equal.
    std::atomic<uint32_t> owner{0};
    int32_t depth = 0;
    pthread_mutex_t mutex;
};

PRecursiveLock* CreateLock(int /*kind*/) {
    PRecursiveLock* lock = new (std::nothrow) PRecursiveLock;
    if (!lock) return nullptr;
    if (pthread_mutex_init(&lock->mutex, nullptr) != 0) {
        delete lock;
        return nullptr;
    }
    return lock;
}

void DestroyLock(PRecursiveLock* lock) {
    if (!lock) return;
    pthread_mutex_destroy(&lock->mutex);
    delete lock;
}

int AcquireLock(PRecursiveLock* lock) {
    // Returns 5 for a null lock or a failed mutex lock, 0 on success.
    if (!lock) return 5;
    const uint32_t self = CurrentThreadId();
    // Only the owning thread can see its own id here, so re-entry just deepens the count without
    // touching the mutex.
    if (lock->owner.load(std::memory_order_relaxed) == self) {
        ++lock->depth;
        return 0;
    }
    if (pthread_mutex_lock(&lock->mutex) != 0) return 5;
    lock->owner.store(self, std::memory_order_relaxed);
    lock->depth = 1;
    return 0;
}

int ReleaseLock(PRecursiveLock* lock) {
    // A release by a thread that does not hold the lock does nothing and still returns 0.
    if (!lock || lock->owner.load(std::memory_order_relaxed) != CurrentThreadId()) return 0;
    if (--lock->depth <= 0) {
        lock->depth = 0;
        lock->owner.store(0, std::memory_order_relaxed);
        pthread_mutex_unlock(&lock->mutex);
    }
    return 0;
}

PThreadData::PThreadData() : m_lock(CreateLock(1)) {}

PThreadData::~PThreadData() {
    // Taking and dropping the lock waits until any thread inside it has left before the lists are
    // cleared.
    if (AcquireLock(m_lock) == 0) ReleaseLock(m_lock);
    m_objects.RemoveAll();
    m_threadIds.RemoveAll();
    DestroyLock(m_lock);
}

void* PThreadData::GetThreadObject() {
    const bool locked = AcquireLock(m_lock) == 0;
    const uint32_t self = CurrentThreadId();
    void* object = nullptr;
    bool found = false;
    // The lists are parallel: entry i of m_threadIds owns entry i of m_objects.
    for (int i = 0; i < int(m_threadIds.GetCount()); ++i) {
        if (m_threadIds.Item(i) == self) {
            object = m_objects.Item(i);
            found = true;
            break;
        }
    }
    if (!found) {
        object = CreateThreadObject();
        m_objects.Add(object);
        m_threadIds.Add(self);
    }
    if (locked) ReleaseLock(m_lock);
    return object;
}

void PThreadData::DestroyAllThreadObjects() {
    const bool locked = AcquireLock(m_lock) == 0;
    // Each entry is removed before its object is destroyed, and the lock stays held; being
    // recursive, it can be taken again by DestroyThreadObject on this thread.
    while (m_objects.GetCount() > 0) {
        void* object = m_objects.Item(0);
        m_objects.RemoveAt(0);
        m_threadIds.RemoveAt(0);
        DestroyThreadObject(object);
    }
    if (locked) ReleaseLock(m_lock);
}

PMemoryBuffer::~PMemoryBuffer() { Free(); }

unsigned char* PMemoryBuffer::Allocate(int size) {
    Free();
    if (size < 0) return nullptr;
    // One spare byte so that a zero-byte block is still a real block.
    unsigned char* block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size) + 1));
    if (!block) return nullptr;
    m_data = block;
    m_size = size;
    return block;
}

void PMemoryBuffer::Attach(const void* data, int size) {
    Free();
    // Marks the block as borrowed, so Free forgets it without releasing it.
    m_borrowed = true;
    m_data = static_cast<unsigned char*>(const_cast<void*>(data));
    m_size = size;
}

void PMemoryBuffer::Free() {
    if (!m_borrowed) std::free(m_data);
    m_borrowed = false;
    m_data = nullptr;
    m_size = 0;
}
