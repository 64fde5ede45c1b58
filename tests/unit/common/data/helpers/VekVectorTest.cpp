// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/data/VekVector.h"

namespace {

char A = 'A', B = 'B', C = 'C', D = 'D';

std::string Contents(const CVekVector& v) {
    std::string s;
    for (int i = 0; i < v.m_count; ++i) {
        s += *static_cast<char*>(v.m_items[i]);
    }
    return s;
}

// Each letter always lands in the same slot of the static pool, indexed by its offset from 'A', so
// a letter added twice, even to another vector, is the same pointer, which Find and Remove depend
// on; only the uppercase letters A to Z fit.
CVekVector* Filled(CVekVector* v, const char* letters) {
    static char pool[26];
    for (const char* p = letters; *p != 0; ++p) {
        pool[*p - 'A'] = *p;
        v->Add(&pool[*p - 'A']);
    }
    return v;
}

// With an initial capacity of 0 and a step of 3, the first Add is expected to give a capacity of 8
// rather than 3. The ninth Add overflows those 8 slots and grows to 16.
TEST(VekVectorTest, GrowsByAtLeastEight) {
    CVekVector v(0, 3);
    EXPECT_EQ(v.GetCapacity(), 0);
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(v.Add(&A), S_OK);
        if (i == 0) {
            EXPECT_EQ(v.GetCapacity(), 8);
        }
    }
    EXPECT_EQ(v.GetCapacity(), 16);
    EXPECT_EQ(v.GetCount(), 9);
}

// Five letters fill 5 of 8 slots. Removing one is expected to shrink the capacity to the new count
// of 4, and the next Add grows by a whole step of 8 to 12. After that Add the count is 5, so
// RemoveAt(5) is just past the end. Slot 2 then holds D, which Remove finds once and not again.
TEST(VekVectorTest, RemoveShrinksToTheCountAndAddGrowsAWholeStep) {
    CVekVector v;
    Filled(&v, "ABCDE");
    ASSERT_EQ(v.GetCapacity(), 8);
    ASSERT_EQ(v.RemoveAt(1), S_OK);
    EXPECT_EQ(v.GetCapacity(), 4);
    EXPECT_EQ(Contents(v), "ACDE");
    v.Add(&B);
    EXPECT_EQ(v.GetCapacity(), 12);
    EXPECT_EQ(v.RemoveAt(5), E_INVALIDARG);
    EXPECT_EQ(v.RemoveAt(-1), E_INVALIDARG);
    void* d = v.m_items[2];
    EXPECT_EQ(v.Remove(d), S_OK);
    EXPECT_EQ(v.Remove(d), E_INVALIDARG);
    EXPECT_EQ(Contents(v), "ACEB");
}

// An in-range move shifts the letters between the two positions, e.g. 3 to 1 gives "ADBC". A
// source of 4 or -1 leaves the order as it was, and every case still returns 0.
TEST(VekVectorTest, Move) {
    struct {
        int from;
        int to;
        const char* expected;
    } cases[] = {{3, 1, "ADBC"}, {1, 3, "ACDB"},  {0, 0, "ABCD"},
                 {4, 1, "ABCD"}, {-1, 2, "ABCD"}, {0, 3, "BCDA"}};
    for (const auto& c : cases) {
        CVekVector v;
        Filled(&v, "ABCD");
        EXPECT_EQ(v.Move(c.from, c.to), 0);
        EXPECT_EQ(Contents(v), c.expected) << c.from << "->" << c.to;
    }
}

// Receives two item pointers directly, and orders them by their letters.
int CompareLetters(void* item, void* entry) {
    return *static_cast<char*>(item) - *static_cast<char*>(entry);
}

// Receives the addresses of two slots holding item pointers, so each is dereferenced twice before
// the letters are compared.
int CompareEntries(const void* a, const void* b) {
    return **static_cast<char* const*>(a) - **static_cast<char* const*>(b);
}

// InsertSorted on an empty vector just adds the item. Into "ACD" it places B before the first
// larger letter, C. Sort of an empty vector is expected to fail with E_INVALIDARG.
TEST(VekVectorTest, InsertSortedAndSort) {
    CVekVector v;
    ASSERT_EQ(v.InsertSorted(&B, CompareLetters), S_OK);
    EXPECT_EQ(Contents(v), "B");
    v.RemoveAll();
    v.Add(&A);
    v.Add(&C);
    v.Add(&D);
    v.InsertSorted(&B, CompareLetters);
    EXPECT_EQ(Contents(v), "ABCD");

    CVekVector unsorted;
    Filled(&unsorted, "DBCA");
    ASSERT_EQ(unsorted.Sort(CompareEntries), S_OK);
    EXPECT_EQ(Contents(unsorted), "ABCD");
    CVekVector empty;
    EXPECT_EQ(empty.Sort(CompareEntries), E_INVALIDARG);
}

// Filled reuses the pool, so both A entries are one pointer. Find from 1 skips index 0 and hits
// index 2, and a negative start acts as 0. SetCapacity below the count drops the tail items, -1
// leaves the capacity alone, growing fills new slots with null, and 0 releases the array.
TEST(VekVectorTest, FindAndCapacity) {
    CVekVector v(4, 8);
    EXPECT_EQ(v.GetCapacity(), 4);
    Filled(&v, "ABAB");
    EXPECT_EQ(v.Find(v.m_items[0], 0), 0);
    EXPECT_EQ(v.Find(v.m_items[0], 1), 2);
    EXPECT_EQ(v.Find(v.m_items[0], -5), 0);
    EXPECT_EQ(v.Find(&C, 0), -1);
    ASSERT_EQ(v.SetCapacity(2), S_OK);
    EXPECT_EQ(v.GetCount(), 2);
    EXPECT_EQ(v.SetCapacity(-1), S_OK);
    EXPECT_EQ(v.GetCapacity(), 2);
    ASSERT_EQ(v.SetCapacity(6), S_OK);
    EXPECT_EQ(v.m_items[5], nullptr);
    ASSERT_EQ(v.SetCapacity(0), S_OK);
    EXPECT_EQ(v.m_items, nullptr);
    EXPECT_EQ(v.GetCount(), 0);
}

}  // namespace
