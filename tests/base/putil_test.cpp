/*
 * Checks the time-of-day splitter, the local wall clock, the stopwatch, the recursive lock,
 * per-thread object storage and the memory buffer. The lock and thread-data tests run real threads
 * and use counters and atomics to observe ordering. The clock test switches TZ through
 * WithTimeZone, which must restore the old setting so later tests run in the original zone.
 * CountingThreadData counts every create and destroy call, so the tests can check how often
 * GetThreadObject builds an object.
 */
#include "base/putil.h"

#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Milliseconds since midnight for a clock reading; Ms(13, 5, 7, 250) is ((13 * 60 + 5) * 60 + 7) *
// 1000 + 250 = 47107250.
uint64_t Ms(uint64_t h, uint64_t m, uint64_t s, uint64_t ms) { return ((h * 60 + m) * 60 + s) * 1000 + ms; }

// UTC milliseconds since the epoch, used to bracket the value under test.
int64_t RealtimeMs() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Runs the body with TZ set to zone, then restores the previous setting.
template <class F>
void WithTimeZone(const char* zone, F body) {
    const char* old = std::getenv("TZ");
    // The old value is copied because the pointer returned by getenv may not stay valid once
    // setenv changes TZ.
    const std::string saved = old ? old : "";
    setenv("TZ", zone, 1);
    // tzset makes the C library reread TZ; without it the new zone might not take effect for the
    // body.
    tzset();
    body();
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Rereads TZ so the restored zone applies to the tests that follow.
    tzset();
}

}  // namespace

TEST(SplitTimeOfDay, Table) {
    // Hours wrap modulo 24. The 36-hour case gives hour24 12. UINT64_MAX ms is 5124095576030
    // hours, 25 minutes, 51 seconds and 615 ms, and 5124095576030 mod 24 is 14, so hour24 is 14
    // and hour12 is 2. Midnight and noon both give hour12 12.
    struct Case {
        uint64_t ms;
        PTimeOfDay want;
    } cases[] = {
        {0, {12, 0, 0, 0, 0}},
        {Ms(13, 5, 7, 250), {1, 13, 5, 7, 250}},
        {Ms(23, 59, 59, 999), {11, 23, 59, 59, 999}},
        {Ms(36, 0, 0, 0), {12, 12, 0, 0, 0}},
        {Ms(0, 30, 0, 1), {12, 0, 30, 0, 1}},
        {Ms(11, 0, 0, 0), {11, 11, 0, 0, 0}},
        {UINT64_MAX, {2, 14, 25, 51, 615}},
    };
    for (const Case& c : cases) {
        // Every field starts at -1, so any field SplitTimeOfDay leaves unwritten fails its check.
        PTimeOfDay t{-1, -1, -1, -1, -1};
        SplitTimeOfDay(t, c.ms);
        EXPECT_EQ(t.hour12, c.want.hour12) << c.ms;
        EXPECT_EQ(t.hour24, c.want.hour24) << c.ms;
        EXPECT_EQ(t.minute, c.want.minute) << c.ms;
        EXPECT_EQ(t.second, c.want.second) << c.ms;
        EXPECT_EQ(t.millisecond, c.want.millisecond) << c.ms;
    }
}

// The clock counts local wall time: its distance from UTC is the zone's offset, DST included.
TEST(GetTimeMs, CountsLocalWallTime) {
    struct Case {
        const char* zone;
        int64_t offsetMs;
    } cases[] = {
        {"UTC0", 0},
        {"QVT-5:30", 5 * 3600000 + 30 * 60000},
        {"QVW+8", -8 * 3600000},
    };
    for (const Case& c : cases) {
        WithTimeZone(c.zone, [&] {
            // The wall clock minus the zone offset must fall between two UTC readings taken around
            // it. With QVT-5:30 the local value runs 19800000 ms ahead of UTC.
            const int64_t before = RealtimeMs();
            const int64_t local = int64_t(GetTimeMs());
            const int64_t after = RealtimeMs();
            EXPECT_GE(local - c.offsetMs, before) << c.zone;
            EXPECT_LE(local - c.offsetMs, after) << c.zone;
        });
    }
}

TEST(PStopwatch, NeverStartedStaysZeroAndStartedCounts) {
    PStopwatch idle;
    // A stopwatch that was never started reports 0 however long passes.
    EXPECT_EQ(idle.GetElapsed(), 0u);
    SleepMs(2);
    EXPECT_EQ(idle.GetElapsed(), 0u);

    PStopwatch w;
    w.Start();
    SleepMs(5);
    const uint32_t first = w.GetElapsed();
    EXPECT_GE(first, 5u);
    SleepMs(0);  // yields
    EXPECT_GE(w.GetElapsed(), first);
    w.Start();
    EXPECT_LT(w.GetElapsed(), first + 1000);  // restarted from now
}

TEST(PRecursiveLock, MutualExclusionWithNesting) {
    PRecursiveLock* lock = CreateLock(1);
    ASSERT_NE(lock, nullptr);
    long counter = 0;  // guarded by the lock only
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each iteration takes the lock twice and gives up one level before the write, so
            // counter = v + 1 still runs under the lock. A lost update among the four threads
            // would leave counter below 4 * 20000.
            for (int i = 0; i < 20000; ++i) {
                ASSERT_EQ(AcquireLock(lock), 0);
                ASSERT_EQ(AcquireLock(lock), 0);
                const long v = counter;
                ReleaseLock(lock);
                counter = v + 1;
                ASSERT_EQ(ReleaseLock(lock), 0);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(counter, 80000);
    DestroyLock(lock);
}

// The owner must release as often as it acquired; a release by another thread changes nothing.
TEST(PRecursiveLock, HeldUntilLastReleaseByOwner) {
    PRecursiveLock* lock = CreateLock(1);
    // The main thread holds two levels before the other thread starts.
    ASSERT_EQ(AcquireLock(lock), 0);
    ASSERT_EQ(AcquireLock(lock), 0);
    std::atomic<int> phase{0};
    std::atomic<bool> strayReleaseDone{false};
    int phaseSeenByOther = -1;
    std::thread other([&] {
        EXPECT_EQ(ReleaseLock(lock), 0);  // not the owner: ignored
        strayReleaseDone = true;
        AcquireLock(lock);
        phaseSeenByOther = phase.load();
        ReleaseLock(lock);
    });
    while (!strayReleaseDone) SleepMs(0);
    ReleaseLock(lock);  // one level still held
    phase = 1;
    SleepMs(30);  // a lock released too early would be taken now
    phase = 2;
    ReleaseLock(lock);
    other.join();
    // The other thread can acquire only after both main-thread releases, so it should read phase
    // 2. Reading 0 or 1 would mean the stray release or the first release had freed the lock.
    EXPECT_EQ(phaseSeenByOther, 2);
    DestroyLock(lock);
}

namespace {
class CountingThreadData : public PThreadData {
public:
    // The objects are destroyed here because, once this destructor ends, a call made from the base
    // destructor could no longer reach the DestroyThreadObject override below.
    ~CountingThreadData() override { DestroyAllThreadObjects(); }
    void* CreateThreadObject() override {
        ++created;
        // Each object holds the creation count at the moment it was made, so the test can
        // recognise a fresh object by its value.
        return returnNull ? nullptr : new int(created);
    }
    void DestroyThreadObject(void* object) override {
        ++destroyed;
        delete static_cast<int*>(object);
    }
    // Atomic because GetThreadObject calls from the worker threads update the counts concurrently.
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    bool returnNull = false;
};
}  // namespace

TEST(PThreadData, OneObjectPerThread) {
    CountingThreadData data;
    // The first call on a thread creates its object; later calls on that thread return the same
    // pointer without another create.
    void* mine = data.GetThreadObject();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(data.GetThreadObject(), mine);
    EXPECT_EQ(data.created, 1);

    std::vector<void*> theirs(3);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            theirs[t] = data.GetThreadObject();
            EXPECT_EQ(data.GetThreadObject(), theirs[t]);
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(data.created, 4);
    for (void* p : theirs) EXPECT_NE(p, mine);

    // Destroys the objects of all four threads, including threads that have already ended, so the
    // next call on this thread creates a fifth object.
    data.DestroyAllThreadObjects();
    EXPECT_EQ(data.destroyed, 4);
    void* again = data.GetThreadObject();  // a fresh object after destruction
    EXPECT_EQ(data.created, 5);
    EXPECT_EQ(*static_cast<int*>(again), 5);
}

TEST(PThreadData, NullObjectIsKept) {
    CountingThreadData data;
    data.returnNull = true;
    // A null result is stored like any other object, so the second call does not call
    // CreateThreadObject again.
    EXPECT_EQ(data.GetThreadObject(), nullptr);
    EXPECT_EQ(data.GetThreadObject(), nullptr);
    EXPECT_EQ(data.created, 1);
}

TEST(PMemoryBuffer, OwnedAndBorrowedBlocks) {
    PMemoryBuffer buffer;
    // A new buffer holds nothing.
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);

    unsigned char* block = buffer.Allocate(100);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xAB, 100);
    EXPECT_EQ(buffer.GetData(), block);
    EXPECT_EQ(buffer.GetBuffer(), block);
    EXPECT_EQ(buffer.GetSize(), 100);

    // Attach frees the owned block first (the leak checker would see it otherwise).
    unsigned char mine[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    buffer.Attach(mine, 8);
    EXPECT_EQ(buffer.GetData(), mine);
    EXPECT_EQ(buffer.GetSize(), 8);
    buffer.Free();  // leaves the caller's block alone
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(mine[7], 8);

    buffer.Attach(mine, 8);
    // Allocate replaces the borrowed block with an owned block of zero bytes.
    EXPECT_NE(buffer.Allocate(0), nullptr);  // a real block, even of no bytes
    EXPECT_EQ(buffer.GetSize(), 0);
    EXPECT_EQ(buffer.Allocate(-1), nullptr);  // failure: empty, nothing held
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetSize(), 0);
    buffer.Allocate(16);  // freed by the destructor
}
