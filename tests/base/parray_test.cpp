/*
 * Tests the array containers: the capacity they hold as elements come and go, insertion and
 * removal by position with indices out of range, copies and comparison of value arrays, a pointer
 * array that only stores addresses, and string arrays with case-aware find, sort and clear. The
 * helpers turn an array into a standard container so one EXPECT_EQ compares a whole sequence. Most
 * checks read capacity next to count, because the grow and shrink rule is itself under test.
 */
#include "base/parray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Converts a wide string to UTF-8 so gtest can compare and print it.
std::string U8(const PString& s) { return WideToUtf8(s.c_str()).c_str(); }

// Elements in index order up to the count, never the zeroed storage past it.
std::vector<uint32_t> Values(const PArrayUint32& a) {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < a.GetCount(); ++i) v.push_back(a.Item(i));
    return v;
}

std::vector<std::string> Texts(const PArrayString& a) {
    std::vector<std::string> v;
    for (uint32_t i = 0; i < a.GetCount(); ++i) v.push_back(U8(a.Item(i)));
    return v;
}

// Grows by 4 beyond what is needed, shrinks once 8 slots would stand empty.
TEST(PArray, StorageGrowsAndShrinksInSteps) {
    // Growing makes room for count + 4: the 1st add gives 5, the 6th 10, the 11th 15. Removing
    // shrinks to count + 4 once capacity minus count reaches 8: at count 7, capacity 15 becomes
    // 11; at count 3, it becomes 7; at count 0, seven slots stay.
    struct Step {
        char op;  // 'a' add, 'r' remove at 0
        uint32_t count, capacity;
    } steps[] = {
        {'a', 1, 5},  {'a', 2, 5},  {'a', 3, 5},  {'a', 4, 5},  {'a', 5, 5},  {'a', 6, 10},
        {'a', 7, 10}, {'a', 8, 10}, {'a', 9, 10}, {'a', 10, 10}, {'a', 11, 15}, {'r', 10, 15},
        {'r', 9, 15}, {'r', 8, 15}, {'r', 7, 11}, {'r', 6, 11},  {'r', 5, 11},  {'r', 4, 11},
        {'r', 3, 7},  {'r', 2, 7},  {'r', 1, 7},  {'r', 0, 7},
    };
    PArrayUint32 a;
    // A new array holds no storage.
    EXPECT_EQ(a.GetCapacity(), 0u);
    uint32_t next = 100;
    for (const Step& s : steps) {
        if (s.op == 'a')
            a.Add(next++);
        else
            a.RemoveAt(0);
        ASSERT_EQ(a.GetCount(), s.count);
        EXPECT_EQ(a.GetCapacity(), s.capacity) << "after " << s.op << " to " << s.count;
    }
    // Removing from a full array moves the rest down and zeroes the freed slot.
    PArrayUint32 full;
    for (uint32_t v = 1; v <= 5; ++v) full.Add(v);
    // Only one slot stands empty, so the storage stays at 5.
    full.RemoveAt(1);
    EXPECT_EQ(Values(full), (std::vector<uint32_t>{1, 3, 4, 5}));
    EXPECT_EQ(full.GetCapacity(), 5u);
    EXPECT_EQ(full.Item(4), 0u);  // within the storage, past the count
}

TEST(PArray, InsertAndRemovePositions) {
    PArrayUint32 a;
    a.Add(1);
    a.Add(3);
    // InsertAt takes the value first, then the index: 2 goes in at index 1.
    a.InsertAt(2, 1);
    a.InsertAt(0, 0);
    a.InsertAt(9, 1000);  // beyond the count: appended
    EXPECT_EQ(Values(a), (std::vector<uint32_t>{0, 1, 2, 3, 9}));
    a.RemoveAt(5);
    // Indices at or past the count, even UINT32_MAX, are ignored.
    a.RemoveAt(UINT32_MAX);
    EXPECT_EQ(a.GetCount(), 5u);
    a.RemoveAt(4);
    a.RemoveAt(0);
    EXPECT_EQ(Values(a), (std::vector<uint32_t>{1, 2, 3}));
    uint32_t index = 99;
    EXPECT_TRUE(a.Find(3, &index));
    EXPECT_EQ(index, 2u);
    EXPECT_FALSE(a.Find(7, &index));
    // A failed Find leaves index as it was.
    EXPECT_EQ(index, 2u);

    // An element of the array itself, added while the storage moves or the elements shift.
    PArrayFloat64 d;
    for (int i = 0; i < 5; ++i) d.Add(i + 0.5);
    // The argument refers into the array while adding a sixth element grows the storage from 5 to
    // 10; the value added must still be 0.5.
    d.Add(d.Item(0));       // storage moves
    // Item(5) is the 0.5 just added; inserting at 0 moves it to index 6, and the inserted value
    // must still be 0.5.
    d.InsertAt(d.Item(5), 0);  // elements shift up first
    EXPECT_EQ(d.GetCount(), 7u);
    EXPECT_EQ(d.Item(0), 0.5);
    EXPECT_EQ(d.Item(6), 0.5);
}

TEST(PArray, ValueArraysCopyAndCompare) {
    PArrayFloat64 a;
    for (double v : {1.0, 2.5, -3.0}) a.Add(v);
    PArrayFloat64 b(a);
    // A copy allocates exactly the source's count, without the grow step.
    EXPECT_EQ(b.GetCapacity(), 3u);  // exactly the count
    EXPECT_TRUE(a == b);
    b.Item(1) = 7;
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.Item(1), 2.5);
    b = a;
    EXPECT_TRUE(a == b);
    // Self-assignment keeps the content.
    b = b;
    EXPECT_TRUE(a == b);
    b.RemoveAll();
    // RemoveAll releases the storage, where removing one by one keeps some.
    EXPECT_EQ(b.GetCapacity(), 0u);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_FALSE(a == b);

    PArrayUint32 u, v;
    u.Add(5);
    v = u;
    EXPECT_TRUE(u == v);
    v.Add(6);
    // Arrays of different counts compare unequal.
    EXPECT_TRUE(u != v);

    PArrayUint64 t;
    t.Add(1ull << 40);
    PArrayUint64 copy(t), assigned;
    assigned = t;
    // Changing the source afterwards shows both copies hold their own storage.
    t.Item(0) = 1;
    EXPECT_EQ(copy.Item(0), 1ull << 40);
    EXPECT_EQ(assigned.Item(0), 1ull << 40);
}

TEST(PArray, PointerArrayNeverOwns) {
    int x = 1, y = 2, z = 3;
    PArrayPtr p;
    EXPECT_TRUE(p.IsEmpty());
    p.Add(&z);
    p.Add(&x);
    p.Add(nullptr);
    p.Add(&y);
    uint32_t index = 0;
    // A null pointer can be stored and found like any other.
    EXPECT_TRUE(p.Find(nullptr, &index));
    EXPECT_EQ(index, 2u);
    EXPECT_TRUE(p.Find(&y));
    p.RemoveAt(2);
    // The comparator gets the addresses of stored pointers, hence the double dereference; the
    // order follows the pointed-to ints 1, 2, 3.
    p.Sort([](const void* a, const void* b) {
        int l = **static_cast<int* const*>(a), r = **static_cast<int* const*>(b);
        return l - r;
    });
    EXPECT_EQ(p.Item(0), &x);
    EXPECT_EQ(p.Item(1), &y);
    EXPECT_EQ(p.Item(2), &z);
    p.Item(1) = &x;
    EXPECT_EQ(p.Item(1), &x);
    p.RemoveAll();
    EXPECT_EQ(p.GetCount(), 0u);
    EXPECT_EQ(p.GetCapacity(), 0u);
    // RemoveAll left the pointed-to int alone.
    EXPECT_EQ(y, 2);

    // A raised grow step is the room added beyond what is needed.
    EXPECT_EQ(p.GetGrowStep(), 4u);
    p.SetGrowStep(100);
    p.Add(&x);
    // One element plus the raised step of 100 gives 101.
    EXPECT_EQ(p.GetCapacity(), 101u);
}

TEST(PArray, StringArrayFindAndSort) {
    PArrayString a;
    a.Add(u"Beta");
    a.Add(PString(u"alpha"));
    a.Add(u"BETA");
    // Insert takes the text first, then the index; 100 is past the count, so Alpha is appended.
    a.Insert(u"gamma", 1);
    a.Insert(PString(u"Alpha"), 100);
    EXPECT_EQ(Texts(a), (std::vector<std::string>{"Beta", "gamma", "alpha", "BETA", "Alpha"}));
    // Find returns the first match in index order: ignoring case, beta finds Beta at 0 before BETA
    // at 3, and ALPHA finds alpha at 2 before Alpha at 4.
    struct Case {
        const char16_t* text;
        bool caseSensitive;
        bool found;
        uint32_t index;
    } cases[] = {
        {u"BETA", true, true, 3},  {u"beta", true, false, 0}, {u"beta", false, true, 0},
        {u"ALPHA", false, true, 2}, {u"Alpha", true, true, 4}, {u"delta", false, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t index = 0;
        EXPECT_EQ(a.Find(c.text, &index, c.caseSensitive), c.found) << U8(c.text);
        if (c.found) {
            EXPECT_EQ(index, c.index) << U8(c.text);
        }
    }
    PArrayString s(a);
    // The expected orders show the first argument choosing ascending and the second case
    // sensitivity; case-sensitive order puts capitals before small letters.
    s.Sort(true, true);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"Alpha", "BETA", "Beta", "alpha", "gamma"}));
    s.Sort(false, true);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"gamma", "alpha", "Beta", "BETA", "Alpha"}));
    // Ignoring case, the order within Alpha and alpha or Beta and BETA is not fixed, so those
    // slots are checked with CmpNoCase.
    s.Sort(true, false);
    EXPECT_EQ(U8(s.Item(4)), "gamma");
    EXPECT_EQ(s.Item(0).CmpNoCase(u"alpha"), 0);
    EXPECT_EQ(s.Item(2).CmpNoCase(u"beta"), 0);
}

TEST(PArray, StringArrayCopiesAreDeep) {
    PArrayString a;
    a.Add(u"one");
    a.Add(u"two");
    a.Add(u"three");
    PArrayString b(a);
    PArrayString c;
    c.Add(u"old");
    c = a;
    c = c;
    a.Item(0) = u"changed";
    a.RemoveAt(2);
    EXPECT_EQ(Texts(b), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(Texts(c), (std::vector<std::string>{"one", "two", "three"}));
    // Distinct addresses for the same element show each copy owns its strings.
    EXPECT_NE(&b.Item(1), &c.Item(1));
    // Out of range, so ignored.
    a.RemoveAt(7);
    EXPECT_EQ(a.GetCount(), 2u);
}

// Clear ends where removing the first string until none is left would end (same count, same
// storage size, zeroed slots), in one pass.
TEST(PArray, StringArrayClearMatchesRemovingOneByOne) {
    for (uint32_t n : {0u, 1u, 4u, 5u, 6u, 9u, 13u, 40u, 1000u}) {
        PArrayString cleared, stepwise;
        for (uint32_t i = 0; i < n; ++i) {
            cleared.Add(u"s");
            stepwise.Add(u"s");
        }
        cleared.Clear();
        while (stepwise.GetCount()) stepwise.RemoveAt(0);
        EXPECT_EQ(cleared.GetCount(), 0u) << n;
        // For 5 strings the capacity stays 5, since 8 slots never stand empty, whereas RemoveAll
        // below frees everything.
        EXPECT_EQ(cleared.GetCapacity(), stepwise.GetCapacity()) << n;
        // The cleared array still takes new strings.
        cleared.Add(u"again");
        EXPECT_EQ(U8(cleared.Item(0)), "again");
    }
    PArrayString all;
    all.Add(u"x");
    all.RemoveAll();
    EXPECT_EQ(all.GetCapacity(), 0u);
}

}  // namespace
