// What the three list files cost and keep at their limits: a file beyond what a list holds is read for
// its first records and set aside once; a save the store cannot take keeps the old file and says so.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "ListFiles.h"
#include "callwarden/BlockList.h"
#include "callwarden/CallOptionList.h"
#include "common/data/RingtoneRuleList.h"
#include "common/data/VekRecordFile.h"
#include "common/data/VekRegistry.h"
#include "unit/common/support/FileSizeLimit.h"

namespace {

struct ListFile {
    const char* name;
    const char* file;
    size_t recordSize;
    const char16_t* counter;
    // The bytes of a sound record, told apart by its number.
    std::function<std::string(int)> record;
    // Loads the list from its file: its count of records.
    std::function<int()> load;
    // The list of these bytes saved whole: Save's answer.
    std::function<BOOL(const std::string&)> save;
    // The list loaded from its file, and a record of these bytes added to it: Add's answer (a record the
    // list did not take is freed).
    std::function<BOOL(const std::string&)> add;
};

template <typename Record>
std::string Bytes(const Record& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof(record));
}

void NumberedText(WCHAR (&text)[256], const char16_t* stem, int n) {
    CVekString string;
    string.Copy(text, stem);
    WCHAR number[16];
    string.Format(number, u"%d", n);
    string.Append(text, number);
}

template <typename List>
BOOL SaveFrom(List* list, const std::string& bytes) {
    list->LoadFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    return list->Save();
}

const ListFile kLists[] = {
    {"block list", "kest_blocklist.dat", sizeof(BlockListItem), u"Blocklistchanged",
     [](int n) {
         BlockListItem item;
         InitBlockListItem(&item);
         item.kind = BLOCK_NUMBER;
         NumberedText(item.text, u"555", n);
         return Bytes(item);
     },
     [] {
         CBlockList list;
         list.Load();
         return list.GetCount();
     },
     [](const std::string& bytes) {
         CBlockList list;
         return SaveFrom(&list, bytes);
     },
     [](const std::string& bytes) {
         CBlockList list;
         list.Load();
         auto* item = new BlockListItem;
         std::memcpy(item, bytes.data(), sizeof(*item));
         const BOOL added = list.Add(item);
         if (!added) {
             delete item;
         }
         return added;
     }},
    {"call options", "kest_calloptionlist.dat", sizeof(CallOption), u"Ringruleschanged",
     [](int n) {
         CallOption option;
         InitCallOption(&option);
         option.kind = CO_AllowCategoryNever;
         NumberedText(option.text, u"Category ", n);
         return Bytes(option);
     },
     [] {
         CCallOptionList list;
         list.Load();
         return list.GetCount();
     },
     [](const std::string& bytes) {
         CCallOptionList list;
         return SaveFrom(&list, bytes);
     },
     [](const std::string& bytes) {
         CCallOptionList list;
         list.Load();
         return list.Add(reinterpret_cast<const CallOption*>(bytes.data()));
     }},
    {"ring-tone rules", "kest_ringtonerulelist.dat", sizeof(RingtoneRule), u"Ringtonerulechanged",
     [](int n) {
         RingtoneRule rule;
         std::memset(&rule, 0, sizeof(rule));
         rule.kind = RULE_CATEGORY;
         NumberedText(rule.name, u"Category ", n);
         return Bytes(rule);
     },
     [] {
         CRingtoneRuleList list;
         list.Load();
         return list.GetCount();
     },
     [](const std::string& bytes) {
         CRingtoneRuleList list;
         list.LoadFromMemory(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
         return list.Save(TRUE);
     },
     [](const std::string& bytes) {
         CRingtoneRuleList list;
         list.Load();
         auto* rule = new RingtoneRule;
         std::memcpy(rule, bytes.data(), sizeof(*rule));
         const BOOL added = list.Add(rule, TRUE);
         if (!added) {
             delete rule;
         }
         return added;
     }},
};

std::string Records(const ListFile& list, int count) {
    std::string bytes;
    for (int n = 0; n < count; ++n) {
        bytes += list.record(n);
    }
    return bytes;
}

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

DWORD Counter(const char16_t* name) {
    DWORD value = 0;
    RegReadDword(kVekSettingsKey, name, &value);
    return value;
}

class ListFileLimitsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        for (const ListFile& list : kLists) {
            RemoveAll(list);
        }
    }
    static void RemoveAll(const ListFile& list) {
        for (const char* suffix : {"", ".new", ".damaged", ".damaged.2"}) {
            listfiles::Remove((std::string(list.file) + suffix).c_str());
        }
    }
    static std::string Path(const ListFile& list, const char* suffix = "") {
        return listfiles::DevicePath((std::string(list.file) + suffix).c_str());
    }
};

TEST_F(ListFileLimitsTest, AnOvergrownFileGivesTheFirstRecordsAndIsSetAsideOnce) {
    const int most = static_cast<int>(CVekRecordFile::kMostRecords);
    for (const ListFile& list : kLists) {
        SCOPED_TRACE(list.name);
        RemoveAll(list);
        const std::string overgrown = Records(list, most + 100);
        std::ofstream(Path(list), std::ios::binary) << overgrown;
        testing::internal::CaptureStderr();
        EXPECT_EQ(list.load(), most);
        EXPECT_EQ(list.load(), most) << "the second load";
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Contents(Path(list, ".damaged")) == overgrown) << "the set-aside copy differs";
        EXPECT_FALSE(std::filesystem::exists(Path(list, ".damaged.2"))) << "set aside again";
        EXPECT_EQ(std::filesystem::file_size(Path(list)), most * list.recordSize);
    }
}

// The store takes a megabyte more; each list's new file is larger.
TEST_F(ListFileLimitsTest, ASaveTheStoreCannotTakeKeepsTheOldFileAndFails) {
    const size_t limit = 1 << 20;
    for (const ListFile& list : kLists) {
        SCOPED_TRACE(list.name);
        RemoveAll(list);
        const std::string old = Records(list, 2);
        std::ofstream(Path(list), std::ios::binary) << old;
        const std::string larger = Records(list, static_cast<int>(limit / list.recordSize) + 10);
        const DWORD counter = Counter(list.counter);
        BOOL saved = 1;
        {
            testsupport::FileSizeLimit full(limit);
            ASSERT_TRUE(full.Ok());
            saved = list.save(larger);
        }
        EXPECT_EQ(saved, 0);
        EXPECT_TRUE(Contents(Path(list)) == old) << Contents(Path(list)).size() << " bytes, not the old file";
        EXPECT_FALSE(std::filesystem::exists(Path(list, ".new")));
        EXPECT_EQ(Counter(list.counter), counter);
    }
}

// A list that holds all the records a load reads refuses another: stored, it would be set aside at the
// next load. The file and its counter stay as they were.
TEST_F(ListFileLimitsTest, AFullListRefusesAnotherRecordAndLeavesItsFile) {
    const int most = static_cast<int>(CVekRecordFile::kMostRecords);
    for (const ListFile& list : kLists) {
        SCOPED_TRACE(list.name);
        RemoveAll(list);
        const std::string full = Records(list, most);
        std::ofstream(Path(list), std::ios::binary) << full;
        // A ring-tone list without a default rule gives the default its last place when it loads.
        ASSERT_EQ(list.load(), most);
        const std::string loaded = Contents(Path(list));
        const DWORD counter = Counter(list.counter);
        EXPECT_EQ(list.add(list.record(most)), 0);
        EXPECT_TRUE(Contents(Path(list)) == loaded)
            << Contents(Path(list)).size() << " bytes, not the full list";
        EXPECT_EQ(Counter(list.counter), counter);
        EXPECT_FALSE(std::filesystem::exists(Path(list, ".damaged")));
    }
    // One place free takes one more.
    const ListFile& blockList = kLists[0];
    RemoveAll(blockList);
    std::ofstream(Path(blockList), std::ios::binary) << Records(blockList, most - 1);
    EXPECT_EQ(blockList.add(blockList.record(most)), 1);
    EXPECT_EQ(std::filesystem::file_size(Path(blockList)), most * blockList.recordSize);
}

}  // namespace
