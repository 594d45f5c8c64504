/*
 * Tests a string-keyed hash table of untyped pointer values, together with two helpers it comes
 * with: a one-at-a-time byte hash and a comparison of doubles by the number of representable steps
 * between them. The table tests check several behaviours: growth at a load threshold, keys listed
 * in insertion order, case-sensitive keys with duplicates, and iteration bucket by bucket in
 * rising bucket order. A replacement for the global nothrow array operator new lets one test make
 * the next allocation fail, so it can check that a failed rehash leaves the table usable.
 */
#include "base/phashtable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <set>
#include <string>

namespace {

// Makes the next nothrow array allocation fail (used to show that a failed rehash keeps the table).
thread_local bool g_failNextArrayNew = false;

// Turns an integer into a pointer value that the table can store and the test can compare, with
// nothing allocated; tests pass i + 1 so that no stored value is null, since a null result means
// "not found".
void* P(intptr_t i) { return reinterpret_cast<void*>(i); }

// Produces the distinct keys "key0", "key1", and so on.
PString Key(int i) { return PString::Format(u"key%d", i); }

}  // namespace

// Replaces the nothrow array operator new for the whole test binary. When the thread-local flag is
// set, one call returns null and clears the flag, so only that single allocation fails. Otherwise
// the call forwards to the throwing form and turns any exception into null, as the nothrow
// contract requires.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (g_failNextArrayNew) {
        g_failNextArrayNew = false;
        return nullptr;
    }
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

// The empty input hashes to 0; the other two results are fixed reference values, so any change to
// the mixing steps fails here.
TEST(HashOneAtATime, KnownValues) {
    EXPECT_EQ(HashOneAtATime("", 0), 0u);
    EXPECT_EQ(HashOneAtATime("a", 1), 0xca2e9442u);
    const char* fox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ(HashOneAtATime(fox, std::strlen(fox)), 0x519e91f5u);
}

// Each row asks whether a and b lie within units representable doubles of each other. 1.0 and the
// next double are one step apart, so 2 units pass and 0 units fail. up3 is three steps from 1.0,
// so 2 units fail and 3 units pass in either argument order. Both zeros match at 0 units. The
// smallest denormal and its negation are two steps apart across zero. A negative units value never
// matches, even for equal numbers.
TEST(AlmostEqualUlps, Table) {
    const double one = 1.0;
    const double up1 = std::nextafter(one, 2.0);
    const double up3 = std::nextafter(std::nextafter(up1, 2.0), 2.0);
    const double down2 = std::nextafter(std::nextafter(-one, -2.0), -2.0);
    const double tiny = std::numeric_limits<double>::denorm_min();
    const int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Case {
        double a, b;
        int64_t units;
        bool equal;
    } cases[] = {
        {one, one, 0, true},
        {one, up1, 2, true},
        {one, up1, 0, false},
        {one, up3, 2, false},
        {up3, one, 3, true},
        {0.0, -0.0, 0, true},
        {-one, down2, 2, true},
        {tiny, -tiny, 2, true},  // across zero: two steps
        {tiny, -tiny, 1, false},
        {one, -one, 2, false},
        // 2.0 and -2.0 lie exactly 2^63 steps apart: the difference saturates instead of overflowing.
        {2.0, -2.0, kMax, true},
        {2.0, -2.0, kMax - 1, false},
        {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), 2, false},
        {one, one, -1, false},
    };
    // The streamed operands name the failing row, because the loop itself gives no index.
    for (const Case& c : cases)
        EXPECT_EQ(AlmostEqualUlps(c.a, c.b, c.units), c.equal) << c.a << " vs " << c.b << " within " << c.units;
}

// The result is a prime strictly above the argument, but not always the next one: 7 gives 13,
// skipping 11. For 4294967291, the largest prime below 2^32, nothing larger fits in 32 bits and 0
// comes back.
TEST(PHashTable, NextPrime) {
    EXPECT_EQ(PHashTable::NextPrime(0), 7u);
    EXPECT_EQ(PHashTable::NextPrime(7), 13u);
    EXPECT_EQ(PHashTable::NextPrime(3221225473u), 4294967291u);
    EXPECT_EQ(PHashTable::NextPrime(4294967291u), 0u);
}

// A new table has 7 buckets. The load check runs before each insertion: 5/7 is about 0.71, below
// 0.85, but 6/7 is about 0.857, so the seventh insertion rehashes to 13 buckets first. After 200
// keys the count has reached 389, and every key is still listed in insertion order and still
// found.
TEST(PHashTable, GrowsAtThresholdAndKeepsKeyOrder) {
    PHashTable t;
    EXPECT_EQ(t.GetBucketCount(), 7u);
    for (int i = 0; i < 6; ++i) t.Insert(Key(i).c_str(), P(i + 1));
    EXPECT_EQ(t.GetBucketCount(), 7u);  // 5/7 < 0.85 before the sixth
    t.Insert(Key(6).c_str(), P(7));      // 6/7 >= 0.85: rehash first
    EXPECT_EQ(t.GetBucketCount(), 13u);
    for (int i = 7; i < 200; ++i) t.Insert(Key(i).c_str(), P(i + 1));
    EXPECT_EQ(t.GetCount(), 200u);
    EXPECT_EQ(t.GetBucketCount(), 389u);
    ASSERT_EQ(t.GetKeys().GetCount(), 200u);
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(t.GetKeys().Item(i) == Key(i)) << i;
        EXPECT_EQ(t.Get(Key(i).c_str()), P(i + 1)) << i;
    }
}

// The flag makes the rehash's array allocation return null. The seventh key is still added, at the
// old size of 7 buckets, and the following insertion tries the growth again and succeeds. Every
// value stays reachable throughout.
TEST(PHashTable, FailedRehashKeepsTheTable) {
    PHashTable t;
    for (int i = 0; i < 6; ++i) t.Insert(Key(i).c_str(), P(i + 1));
    const PString seventh = Key(6);
    g_failNextArrayNew = true;
    t.Insert(seventh.c_str(), P(7));
    g_failNextArrayNew = false;
    EXPECT_EQ(t.GetBucketCount(), 7u);
    EXPECT_EQ(t.GetCount(), 7u);
    t.Insert(Key(7).c_str(), P(8));  // the next insertion grows
    EXPECT_EQ(t.GetBucketCount(), 13u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(t.Get(Key(i).c_str()), P(i + 1)) << i;
}

// Keys compare case-sensitively and duplicates are all kept. Get returns the first key inserted.
// GetAll first empties its output (the 99 is dropped), then collects every match in insertion
// order; when nothing matches it returns false and leaves the output empty. Remove drops only the
// first match, and drops that key from GetKeys too; an absent key changes nothing.
TEST(PHashTable, DuplicateKeysAndCase) {
    PHashTable t;
    t.Insert(u"id", P(1));
    t.Insert(u"ID", P(2));
    t.Insert(u"id", P(3));
    EXPECT_EQ(t.GetCount(), 3u);
    EXPECT_EQ(t.Get(u"id"), P(1));
    EXPECT_EQ(t.Get(u"ID"), P(2));
    EXPECT_EQ(t.Get(u"Id"), nullptr);

    PArrayPtr all;
    all.Add(P(99));  // emptied first
    ASSERT_TRUE(t.GetAll(u"id", all));
    ASSERT_EQ(all.GetCount(), 2u);
    EXPECT_EQ(all.Item(0), P(1));
    EXPECT_EQ(all.Item(1), P(3));
    EXPECT_FALSE(t.GetAll(u"none", all));
    EXPECT_EQ(all.GetCount(), 0u);

    t.Remove(u"id");  // the first of the two
    EXPECT_EQ(t.GetCount(), 2u);
    EXPECT_EQ(t.Get(u"id"), P(3));
    EXPECT_EQ(t.Get(u"ID"), P(2));
    ASSERT_EQ(t.GetKeys().GetCount(), 2u);
    EXPECT_TRUE(t.GetKeys().Item(0) == PString(u"ID"));
    EXPECT_TRUE(t.GetKeys().Item(1) == PString(u"id"));

    t.Remove(u"absent");
    EXPECT_EQ(t.GetCount(), 2u);
    EXPECT_EQ(t.Get(u"absent"), nullptr);
}

// On an empty table, GetFirst returns false and still resets both outputs: value becomes null and
// key becomes empty, although the caller filled them beforehand. GetAt past the count returns
// null.
TEST(PHashTable, EmptyTable) {
    PHashTable t;
    uint32_t b = 5, e = 5;
    void* value = P(1);
    PString key(u"x");
    EXPECT_FALSE(t.GetFirst(b, e, &value, &key));
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_EQ(t.GetAt(0), nullptr);
    t.Insert(u"", P(4));  // the empty key is a key like any other
    EXPECT_EQ(t.Get(u""), P(4));
    EXPECT_EQ(t.GetAt(1), nullptr);
}

// Iteration runs bucket by bucket: a key's bucket is the one-at-a-time hash of its UTF-16LE bytes.
TEST(PHashTable, IterationFollowsBucketsOfTheKeyHash) {
    // For every visited entry the test rebuilds the key's UTF-16LE bytes, low byte first, and
    // checks that the reported bucket b equals the hash modulo 7. It also checks that bucket
    // numbers never decrease, and that GetAt(n) returns the nth value of the walk. Both "alpha"
    // entries are visited.
    PHashTable t;
    const char16_t* keys[] = {u"alpha", u"Beta", u"\u00e9t\u00e9", u"\u20ac", u"gamma", u"alpha"};
    for (int i = 0; i < 6; ++i) t.Insert(keys[i], P(i + 1));
    ASSERT_EQ(t.GetBucketCount(), 7u);

    std::multiset<intptr_t> seen;
    uint32_t b = 0, e = 0, n = 0;
    void* value = nullptr;
    PString key;
    uint32_t lastBucket = 0;
    for (bool ok = t.GetFirst(b, e, &value, &key); ok; ok = t.GetNext(b, e, &value, &key), ++n) {
        std::string bytes;
        for (int i = 0; i < key.Length(); ++i) {
            bytes.push_back(char(key[i] & 0xFF));
            bytes.push_back(char(key[i] >> 8));
        }
        EXPECT_EQ(b, HashOneAtATime(bytes.data(), bytes.size()) % 7u);
        EXPECT_GE(b, lastBucket);
        lastBucket = b;
        EXPECT_EQ(t.GetAt(n), value);
        seen.insert(reinterpret_cast<intptr_t>(value));
    }
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(seen, (std::multiset<intptr_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(t.GetAt(6), nullptr);

    // RemoveAll empties the entries and the key list, and the table keeps its 7 buckets.
    t.RemoveAll();
    EXPECT_EQ(t.GetCount(), 0u);
    EXPECT_EQ(t.GetKeys().GetCount(), 0u);
    EXPECT_EQ(t.GetBucketCount(), 7u);
    EXPECT_FALSE(t.GetFirst(b, e));
}
