// The order of a loaded block list: each record placed before the first record it compares below, as
// one insertion after another into a vector gives it, whatever the mix of kinds, ties and empty texts;
// and at the cost of a sort, not of a walk per record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "callwarden/BlockList.h"
#include "callwarden/BlockListOrder.h"
#include "common/data/VekVector.h"

namespace {

// Behind the text's end, where no comparison looks: which record of the file this is.
const int kTagAt = 250;

struct Shape {
    const char* name;
    int letters;       // the texts are one to three of the first few digits: many ties
    int contactShare;  // in percent; the rest are numbers, prefixes and a kind no writer stores
    int emptyShare;    // in percent, of the contacts: an empty text compares below everything
    int oids;          // contacts' identifiers from 2 to 2 + oids - 1
    int order;         // 0 random; 1 already in list order, as a saved list is; -1 the reverse
};

std::vector<BlockListItem> MakeRecords(const Shape& shape, int count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<BlockListItem> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        BlockListItem& r = records[static_cast<size_t>(i)];
        InitBlockListItem(&r);
        const bool contact = static_cast<int>(random() % 100) < shape.contactShare;
        const int kinds[] = {BLOCK_NUMBER, BLOCK_PREFIX, BLOCK_AREA_CODE, 7};
        r.kind = contact ? BLOCK_CONTACT : kinds[random() % 4];
        r.oid = contact ? 2 + static_cast<int>(random() % static_cast<unsigned>(shape.oids)) : 0;
        const bool empty = contact && static_cast<int>(random() % 100) < shape.emptyShare;
        if (!empty) {
            // Digits from 2, so that every prefix and area code is a sound record; names of the same
            // characters (a contact without a name shows its number), so that a contact's name and a
            // number's text compare either way.
            const char16_t base = u'2';
            const unsigned letters = static_cast<unsigned>(std::min(shape.letters, 8));
            const int length = 1 + static_cast<int>(random() % 3);
            for (int at = 0; at < length; ++at) {
                r.text[at] = static_cast<char16_t>(base + random() % letters);
            }
        }
        r.text[kTagAt] = static_cast<char16_t>(i + 1);
    }
    if (shape.order != 0) {
        CBlockList list;
        list.LoadFromMemory(reinterpret_cast<const BYTE*>(records.data()),
                            static_cast<DWORD>(records.size() * sizeof(BlockListItem)));
        records.clear();
        for (int i = 0; i < list.GetCount(); ++i) {
            records.push_back(*list.GetAt(shape.order > 0 ? i : list.GetCount() - 1 - i));
        }
    }
    return records;
}

int CompareForInsert(void* item, void* entry) {
    return CBlockList::CompareItems(static_cast<BlockListItem*>(item), static_cast<BlockListItem*>(entry));
}

// The load's rule as it reads: one sorted insertion after another.
std::vector<int> InsertedOneByOne(std::vector<BlockListItem> records) {
    CVekVector vector(0, 8);
    for (BlockListItem& r : records) {
        vector.InsertSorted(&r, CompareForInsert);
    }
    std::vector<int> tags;
    for (int i = 0; i < vector.GetCount(); ++i) {
        tags.push_back(static_cast<BlockListItem*>(vector.GetAt(i))->text[kTagAt]);
    }
    return tags;
}

std::vector<int> Loaded(const std::vector<BlockListItem>& records) {
    CBlockList list;
    list.LoadFromMemory(reinterpret_cast<const BYTE*>(records.data()),
                        static_cast<DWORD>(records.size() * sizeof(BlockListItem)));
    std::vector<int> tags;
    for (int i = 0; i < list.GetCount(); ++i) {
        tags.push_back(list.GetAt(i)->text[kTagAt]);
    }
    return tags;
}

const Shape kShapes[] = {
    {"numbers only, many equal", 3, 0, 0, 1, 0},     {"contacts only, equal identifiers", 3, 100, 0, 4, 0},
    {"contacts and numbers mixed", 4, 50, 0, 6, 0},  {"mixed with empty contact names", 3, 40, 20, 5, 0},
    {"mixed, as a saved list lies", 4, 50, 0, 6, 1}, {"mixed, in the reverse order", 4, 50, 0, 6, -1},
    {"wide texts, few ties", 8, 30, 5, 1000, 0},
};

TEST(BlockListOrderTest, LoadPlacesRecordsAsInsertingThemOneByOneDoes) {
    for (const Shape& shape : kShapes) {
        for (int count : {1, 2, 5, 40, 300}) {
            for (unsigned seed = 1; seed <= 6; ++seed) {
                SCOPED_TRACE(testing::Message() << shape.name << ", " << count << " records, seed " << seed);
                const std::vector<BlockListItem> records = MakeRecords(shape, count, seed);
                ASSERT_EQ(Loaded(records), InsertedOneByOne(records));
            }
        }
    }
}

long long ComparisonsToPlace(const Shape& shape, int count) {
    const std::vector<BlockListItem> records = MakeRecords(shape, count, 11);
    CBlockListOrder order(records.size());
    for (const BlockListItem& r : records) {
        order.Place(&r);
    }
    return order.Comparisons();
}

// Eight times the records cost about eight times the comparisons (times the tree's deeper levels; how
// many records go to the end without a descent varies with the list), not sixty-four times as a walk
// per record would.
TEST(BlockListOrderTest, EightTimesTheRecordsCostAboutEightTimesTheComparisons) {
    const int small = 512;
    const int large = 8 * small;
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        const double ratio = static_cast<double>(ComparisonsToPlace(shape, large)) /
                             static_cast<double>(ComparisonsToPlace(shape, small));
        const double sorting = 8.0 * std::log2(large) / std::log2(small);
        EXPECT_LT(ratio, 2 * sorting);
    }
}

}  // namespace
