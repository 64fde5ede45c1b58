// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ListFiles.h"
#include "callwarden/BlockList.h"
#include "common/data/VekRegistry.h"

namespace {

// The file every list in these tests reads and writes, and the name a damaged file is moved to;
// the fixture removes both before and after each test, so no test starts from another's file.
const char kFile[] = "kest_blocklist.dat";
const char kAside[] = "kest_blocklist.dat.damaged";

// Built on the heap because a list keeps what Add accepts: these tests delete a record only when
// Add returns 0, and leave it to the list when Add returns 1. The identifier defaults to 0, which
// is not a contact identifier that Add takes.
BlockListItem* NewItem(int kind, const char16_t* text, int oid = 0) {
    auto* item = new BlockListItem;
    InitBlockListItem(item);
    item->kind = kind;
    CVekString().Copy(item->text, text);
    item->oid = oid;
    return item;
}

// An identifier of -1 is a caller with no contact, as the match cases use it.
CallerInfo Caller(const char16_t* number, int oid = -1) {
    CallerInfo caller = {};
    CVekString().Copy(caller.number, number);
    caller.oid = oid;
    return caller;
}

// Starts at 0 so that a value the read cannot find also reads as 0.
DWORD Counter() {
    DWORD value = 0;
    RegReadDword(kVekSettingsKey, u"Blocklistchanged", &value);
    return value;
}

class BlockListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        listfiles::Remove(kFile);
        listfiles::Remove(kAside);
    }
    void TearDown() override {
        listfiles::Remove(kFile);
        listfiles::Remove(kAside);
    }
};

// One record, given by kind, text and identifier, checked against one caller, given by number and
// identifier, with the result Matches should give.
struct MatchCase {
    const char* name;
    int kind;
    const char16_t* text;
    int recordOid;
    const char16_t* number;
    int callerOid;
    bool matches;
};

class BlockListMatchTest : public BlockListTest, public ::testing::WithParamInterface<MatchCase> {};

// A refused record is deleted and the list stays empty, so a refused case can only expect no
// match. The check that the refused text would match every caller keeps Add from refusing a sound
// record unnoticed.
TEST_P(BlockListMatchTest, Matches) {
    const MatchCase& c = GetParam();
    CBlockList list;
    BlockListItem* item = NewItem(c.kind, c.text, c.recordOid);
    if (list.Add(item) == 0) {
        delete item;
        EXPECT_TRUE(CBlockList::MatchesEveryCaller(c.kind, c.text)) << "refused";
    }
    CallerInfo caller = Caller(c.number, c.callerOid);
    EXPECT_EQ(list.Matches(&caller), c.matches ? 1 : 0);
}

// Worked through the cases: the number "+1 (425) 555-0100" matches 4255550100 with or without the
// leading 1, but not 42555501000. The prefix "+1" is refused, while "+1 (2" matches 2065550100, so
// a leading 1 counts as the country. A number with no digits matches only callers with no digits
// or just "1".
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockListMatchTest,
    ::testing::Values(
        MatchCase{"number_without_country", BLOCK_NUMBER, u"+1 (425) 555-0100", 0, u"4255550100", -1, true},
        MatchCase{"number_with_country", BLOCK_NUMBER, u"+1 (425) 555-0100", 0, u"14255550100", -1, true},
        MatchCase{"number_other_digits", BLOCK_NUMBER, u"+1 (425) 555-0100", 0, u"4255550101", -1, false},
        MatchCase{"number_longer", BLOCK_NUMBER, u"+1 (425) 555-0100", 0, u"42555501000", -1, false},
        MatchCase{"area_code_international", BLOCK_AREA_CODE, u"#'s with area code: (425)", 0,
                  u"+1 425 555 0100", -1, true},
        MatchCase{"area_code_dashes", BLOCK_AREA_CODE, u"#'s with area code: (425)", 0, u"425-555-0100", -1,
                  true},
        MatchCase{"area_code_other", BLOCK_AREA_CODE, u"#'s with area code: (425)", 0, u"206-555-0100", -1,
                  false},
        MatchCase{"prefix", BLOCK_PREFIX, u"#'s beginning with: 555", 0, u"5551234", -1, true},
        MatchCase{"prefix_short_caller", BLOCK_PREFIX, u"#'s beginning with: 5551", 0, u"555", -1, false},
        // A prefix that would match every caller is refused, so it matches none.
        MatchCase{"prefix_without_digits_any", BLOCK_PREFIX, u"anything", 0, u"2065550100", -1, false},
        MatchCase{"prefix_without_digits_empty", BLOCK_AREA_CODE, u"none", 0, u"", -1, false},
        MatchCase{"prefix_lone_one", BLOCK_PREFIX, u"#'s beginning with: +1", 0, u"2065550100", -1, false},
        MatchCase{"prefix_one_and_digit", BLOCK_PREFIX, u"#'s beginning with: +1 (2", 0, u"2065550100", -1,
                  true},
        MatchCase{"number_without_digits_empty", BLOCK_NUMBER, u"private", 0, u"", -1, true},
        MatchCase{"number_without_digits_one", BLOCK_NUMBER, u"private", 0, u"1", -1, true},
        MatchCase{"number_without_digits_real", BLOCK_NUMBER, u"private", 0, u"4255550100", -1, false},
        MatchCase{"contact", BLOCK_CONTACT, u"Ann Example", 42, u"2065550100", 42, true},
        MatchCase{"contact_unknown_caller", BLOCK_CONTACT, u"Ann Example", 42, u"2065550100", -1, false},
        MatchCase{"contact_other", BLOCK_CONTACT, u"Ann Example", 42, u"2065550100", 43, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A contact identifier of -1, 0 or 1 is refused, and so is a text with no digits to match. None of
// the refused records writes a file.
TEST_F(BlockListTest, AddRefusesWhatCannotBeMatchedAndDuplicates) {
    CBlockList list;
    struct {
        int kind;
        const char16_t* text;
        int oid;
    } refused[] = {{BLOCK_CONTACT, u"Nobody", -1},
                   {BLOCK_CONTACT, u"Nobody", 0},
                   {BLOCK_CONTACT, u"Nobody", 1},
                   {BLOCK_NUMBER, u"", 0},
                   {BLOCK_PREFIX, u"#'s beginning with: ", 0},
                   {BLOCK_PREFIX, u"#'s beginning with: +1", 0},
                   {BLOCK_AREA_CODE, u"#'s with area code: ()", 0}};
    for (const auto& r : refused) {
        BlockListItem* item = NewItem(r.kind, r.text, r.oid);
        EXPECT_EQ(list.Add(item), 0);
        delete item;
    }
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(listfiles::Exists(kFile));

    // Duplicates go by kind and text, not by text alone: the same digits as a prefix are kept. A
    // trailing space makes the text differ. A contact is a duplicate by identifier alone, whatever
    // its name.
    ASSERT_EQ(list.Add(NewItem(BLOCK_NUMBER, u"5550100")), 1);
    BlockListItem* again = NewItem(BLOCK_NUMBER, u"5550100");
    EXPECT_EQ(list.Add(again), 0);
    delete again;
    EXPECT_EQ(list.Add(NewItem(BLOCK_PREFIX, u"5550100")), 1);
    EXPECT_EQ(list.Add(NewItem(BLOCK_NUMBER, u"5550100 ")), 1);
    EXPECT_EQ(list.Add(NewItem(BLOCK_CONTACT, u"Ann", 42)), 1);
    BlockListItem* sameContact = NewItem(BLOCK_CONTACT, u"Another name", 42);
    EXPECT_EQ(list.Add(sameContact), 0);
    delete sameContact;
    EXPECT_EQ(list.GetCount(), 4);
    // Four records of 520 bytes each: the file holds every record added so far.
    EXPECT_EQ(listfiles::Size(kFile), 4 * 520);
}

// Text lookup is exact and case-sensitive, and an empty text finds nothing. Identifier lookup
// finds only the contact's 42, not -1 or an identifier no record has.
TEST_F(BlockListTest, FindByTextIsExactAndFindByOidNeedsAContact) {
    CBlockList list;
    EXPECT_TRUE(list.Add(NewItem(BLOCK_NUMBER, u"Work Line")));
    EXPECT_TRUE(list.Add(NewItem(BLOCK_CONTACT, u"Ann", 42)));
    EXPECT_NE(list.FindByText(u"Work Line"), nullptr);
    EXPECT_EQ(list.FindByText(u"work line"), nullptr);
    EXPECT_EQ(list.FindByText(u""), nullptr);
    EXPECT_NE(list.FindByOid(42), nullptr);
    EXPECT_EQ(list.FindByOid(-1), nullptr);
    EXPECT_EQ(list.FindByOid(7), nullptr);
}

// The fixture's number record comes back first and its contact, identifier 42, second.
TEST_F(BlockListTest, LoadReadsWholeRecordsSorted) {
    listfiles::Install("blocklist_two.dat", kFile);
    CBlockList list;
    ASSERT_EQ(list.Load(), 1);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(std::u16string(list.GetAt(0)->text), u"+1 (425) 555-0100");
    EXPECT_EQ(list.GetAt(1)->oid, 42);
}

// A file one byte off keeps its whole records, in the file too; the damaged file is set aside beside it.
TEST_F(BlockListTest, LoadKeepsTheWholeRecordsOfADamagedFile) {
    // The fixture is 1041 bytes: two whole records and one stray byte. The load keeps the two
    // records, rewrites the file to 1040 bytes, moves the original to the aside name and names
    // both files on stderr. A second list then reads the rewritten file as sound.
    listfiles::Install("blocklist_odd.dat", kFile);
    CBlockList list;
    testing::internal::CaptureStderr();
    EXPECT_EQ(list.Load(), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(listfiles::Size(kFile), 1040);
    EXPECT_EQ(listfiles::Size(kAside), 1041);
    EXPECT_NE(said.find("kest_blocklist.dat"), std::string::npos) << said;
    EXPECT_NE(said.find("kest_blocklist.dat.damaged"), std::string::npos) << said;
    CBlockList again;
    EXPECT_EQ(again.Load(), 1);
    EXPECT_EQ(again.GetCount(), 2);

    // An empty file has nothing to lose.
    listfiles::Remove(kAside);
    // An empty file and a missing one both make Load return 0, and neither makes an aside copy.
    std::ofstream(listfiles::DevicePath(kFile)).close();
    EXPECT_EQ(list.Load(), 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(listfiles::Exists(kAside));
    listfiles::Remove(kFile);
    EXPECT_EQ(list.Load(), 0);
}

// Records that adding refuses would block every caller or every unknown one: read from a file they are
// skipped, and the sound records around them stay.
TEST_F(BlockListTest, LoadSkipsRecordsThatWouldBlockEveryone) {
    // Each record is added with a text Add accepts and then changed through the pointer the list
    // kept. Save then writes texts and kinds that Add would have refused.
    CBlockList writer;
    ASSERT_EQ(writer.Add(NewItem(BLOCK_NUMBER, u"4255550199")), 1);
    // Written by another program: the list's own Add refuses these.
    const char16_t* everyone[] = {u"#'s beginning with: ", u"#'s beginning with: +1"};
    for (const char16_t* text : everyone) {
        BlockListItem* prefix = NewItem(BLOCK_PREFIX, u"#'s beginning with: 9");
        ASSERT_EQ(writer.Add(prefix), 1);
        CVekString().Copy(prefix->text, text);
    }
    BlockListItem* area = NewItem(BLOCK_AREA_CODE, u"#'s with area code: (9)");
    ASSERT_EQ(writer.Add(area), 1);
    CVekString().Copy(area->text, u"#'s with area code: ()");
    BlockListItem* noContact = NewItem(BLOCK_NUMBER, u"Nobody", -1);
    ASSERT_EQ(writer.Add(noContact), 1);
    noContact->kind = BLOCK_CONTACT;  // as a damaged file could hold it
    ASSERT_EQ(writer.Save(), 1);

    CBlockList list;
    // Only the number survives the load. None of the callers matches: one with no contact, one
    // with no number, and one with identifier 0. The blocked number still matches once its leading
    // 1 is dropped.
    ASSERT_EQ(list.Load(), 1);
    EXPECT_EQ(list.GetCount(), 1);
    for (const CallerInfo& caller : {Caller(u"2065550100"), Caller(u""), Caller(u"2065550100", 0)}) {
        EXPECT_EQ(list.Matches(&caller), 0)
            << "the caller " << std::string(caller.number, caller.number + 10);
    }
    CallerInfo blocked = Caller(u"+1 425 555 0199");
    EXPECT_EQ(list.Matches(&blocked), 1);
}

// Matching through the index agrees with the records in every way a list can change.
TEST_F(BlockListTest, MatchingFollowsAddRemoveLoadAndClear) {
    // Every step changes the list through Add, Remove, Load or Clear, and the match result must
    // follow it. The second list loads the file that the first list's Add wrote.
    CBlockList list;
    CallerInfo caller = Caller(u"(206) 555-0100", 42);
    EXPECT_EQ(list.Matches(&caller), 0);
    ASSERT_EQ(list.Add(NewItem(BLOCK_PREFIX, u"#'s beginning with: 206 55")), 1);
    EXPECT_EQ(list.Matches(&caller), 1);
    ASSERT_EQ(list.Remove(list.GetAt(0)), 1);
    EXPECT_EQ(list.Matches(&caller), 0);
    ASSERT_EQ(list.Add(NewItem(BLOCK_CONTACT, u"Ann", 42)), 1);
    EXPECT_EQ(list.Matches(&caller), 1);
    CBlockList loaded;
    ASSERT_EQ(loaded.Load(), 1);
    EXPECT_EQ(loaded.Matches(&caller), 1);
    loaded.Clear();
    EXPECT_EQ(loaded.Matches(&caller), 0);
}

// The fixture's text has no terminator within its field. Loaded, it measures 255 characters, so
// the load ends it inside its own record and no match reads past it.
TEST_F(BlockListTest, UnterminatedTextStaysInsideItsRecord) {
    listfiles::Install("blocklist_unterminated.dat", kFile);
    CBlockList list;
    ASSERT_EQ(list.Load(), 1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(CVekString().GetLength(list.GetAt(0)->text), 255);
    CallerInfo caller = Caller(u"123");
    EXPECT_EQ(list.Matches(&caller), 0);
}

TEST_F(BlockListTest, SaveReplacesTheFileWholeAndBumpsTheCounter) {
    // Starting from 15, the first save reads back 0 and each later change adds one. A Remove that
    // fails, for a null pointer or a record the list does not hold, leaves the counter and the
    // file as they were. No ".new" file is left behind once the save is done.
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"Blocklistchanged", 15)));
    CBlockList list;
    ASSERT_EQ(list.Add(NewItem(BLOCK_NUMBER, u"5550100")), 1);
    EXPECT_EQ(Counter(), 0u);
    ASSERT_EQ(list.Add(NewItem(BLOCK_CONTACT, u"Ann", 42)), 1);
    EXPECT_EQ(Counter(), 1u);
    EXPECT_EQ(listfiles::Size(kFile), 1040);
    EXPECT_FALSE(listfiles::Exists("kest_blocklist.dat.new"));

    CBlockList reread;
    ASSERT_EQ(reread.Load(), 1);
    EXPECT_EQ(reread.GetCount(), 2);
    ASSERT_EQ(reread.Remove(reread.FindByOid(42)), 1);
    EXPECT_EQ(Counter(), 2u);
    EXPECT_EQ(listfiles::Size(kFile), 520);
    EXPECT_EQ(reread.Remove(nullptr), 0);
    BlockListItem stranger = {};
    EXPECT_EQ(reread.Remove(&stranger), 0);
    EXPECT_EQ(Counter(), 2u);
}

// Identifier INT_MAX is stored, and a caller with INT_MIN must not match it. Compared both ways,
// the pair must keep its true order; a subtraction of the two identifiers would overflow.
TEST_F(BlockListTest, ExtremeIdentifiersAreSafe) {
    std::filesystem::copy_file(std::string(TEST_DATA_DIR) + "/malformed/blocklist_oid_max.dat",
                               listfiles::DevicePath(kFile),
                               std::filesystem::copy_options::overwrite_existing);
    CBlockList list;
    ASSERT_EQ(list.Load(), 1);
    EXPECT_NE(list.FindByOid(0x7FFFFFFF), nullptr);
    CallerInfo caller = Caller(u"999", static_cast<int>(0x80000000));
    EXPECT_EQ(list.Matches(&caller), 0);
    caller.oid = 0x7FFFFFFF;
    EXPECT_EQ(list.Matches(&caller), 1);
    BlockListItem high = *list.FindByOid(0x7FFFFFFF);
    BlockListItem low = high;
    low.oid = static_cast<int>(0x80000000);
    EXPECT_GT(CBlockList::CompareItems(&high, &low), 0);
    EXPECT_LT(CBlockList::CompareItems(&low, &high), 0);
}

// A null first record compares below, and so do two zeroed records. With the same kind, texts
// "Ann" and "Bob" and identifiers 7 and 3, a compares above b. Once a's kind is BLOCK_NUMBER, it
// compares below.
TEST_F(BlockListTest, CompareItems) {
    BlockListItem a = {};
    BlockListItem b = {};
    EXPECT_EQ(CBlockList::CompareItems(nullptr, &b), -1);
    EXPECT_EQ(CBlockList::CompareItems(&a, &b), -1);
    CVekString text;
    text.Copy(a.text, u"Ann");
    text.Copy(b.text, u"Bob");
    a.oid = 7;
    b.oid = 3;
    EXPECT_GT(CBlockList::CompareItems(&a, &b), 0);
    a.kind = BLOCK_NUMBER;
    EXPECT_LT(CBlockList::CompareItems(&a, &b), 0);
}

}  // namespace
