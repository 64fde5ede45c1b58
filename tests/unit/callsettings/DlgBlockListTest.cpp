// The Vuzez Block List screen without its window: the rows it shows from the file and their order,
// number entries added and removed, what another program wrote meanwhile, a file that cannot be
// written, an unterminated record, and the pen on its buttons.
#include "callsettings/DlgBlockList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "callsettings/SettingsShared.h"
#include "common/data/VekPoom.h"
#include "common/data/VekRecordFile.h"
#include "common/data/VekRegistry.h"
#include "common/ui/VekColorScheme.h"
#include "unit/callsettings/NotStoredChecks.h"
#include "unit/common/support/JournalReads.h"
#include "unit/common/support/TestContacts.h"
#include "unit/common/support/TestDevice.h"

namespace {

const char kFile[] = "kest_blocklist.dat";
const char kTemporary[] = "kest_blocklist.dat.new";

std::string DevicePath(const char* name) {
    return testdevice::TestDevice::WindowsFile(name);
}

void RemoveFile(const char* name) {
    std::error_code ignored;
    std::filesystem::remove_all(DevicePath(name), ignored);
}

BlockListItem Record(int kind, const char16_t* text, int oid = 0) {
    BlockListItem item;
    InitBlockListItem(&item);
    item.kind = kind;
    CVekString().Copy(item.text, text);
    item.oid = oid;
    return item;
}

void WriteFile(const std::vector<BlockListItem>& records) {
    std::ofstream out(DevicePath(kFile), std::ios::binary | std::ios::trunc);
    for (const BlockListItem& record : records) {
        out.write(reinterpret_cast<const char*>(&record), sizeof(record));
    }
}

// The texts the file holds, in its order.
std::vector<std::u16string> FileTexts() {
    std::vector<std::u16string> texts;
    std::ifstream in(DevicePath(kFile), std::ios::binary);
    BlockListItem record;
    while (in.read(reinterpret_cast<char*>(&record), sizeof(record))) {
        record.text[255] = 0;
        texts.emplace_back(record.text);
    }
    return texts;
}

// Another program's change: its own list, loaded, changed and saved.
void AddElsewhere(int kind, const char16_t* text, int oid = 0) {
    CBlockList other;
    other.Load();
    auto* item = new BlockListItem(Record(kind, text, oid));
    ASSERT_EQ(other.Add(item), 1);
}

DWORD Counter() {
    DWORD value = 0;
    RegReadDword(kVekSettingsKey, u"Blocklistchanged", &value);
    return value;
}

// The Add Number screen answers at once with a full number; the messages are kept.
class RecordingBlockList : public notstored::Recording<CDlgBlockList> {
  public:
    int addNumberRuns = 0;

  protected:
    BOOL RunAddNumber(INT* kind, LPWSTR text, int textChars) override {
        ++addNumberRuns;
        *kind = BLOCK_NUMBER;
        CVekString().Copy(text, textChars, u"555-0199");
        return 1;
    }
};

class DlgBlockListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetVekProgram(VEK_PROGRAM_RINGRULES);
        RemoveFile(kFile);
        RemoveFile(kTemporary);
        screen.LayOut(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    }
    void TearDown() override {
        RemoveFile(kTemporary);
        RemoveFile(kFile);
    }

    std::vector<std::u16string> Rows() const {
        std::vector<std::u16string> rows;
        CVekKineticList& list = CSettingsShared::Get().m_list;
        for (int i = 0; i < list.GetCount(); ++i) {
            rows.emplace_back(list.GetItem(i)->text);
            EXPECT_EQ(std::u16string(CDlgBlockList::GetRowEntry(list.GetItem(i))->text), rows.back())
                << "a row carries its own entry";
        }
        return rows;
    }
    void Select(int row) { CSettingsShared::Get().m_list.SetSelection(row, TRUE); }
    int Selection() const { return CSettingsShared::Get().m_list.m_selection; }

    RecordingBlockList screen;
};

TEST_F(DlgBlockListTest, RowsShowTheEntriesInCodeUnitOrder) {
    WriteFile({Record(BLOCK_CONTACT, u"bob", 40), Record(BLOCK_CONTACT, u"Ann", 41),
               Record(BLOCK_NUMBER, u"(425) 555-0100"), Record(BLOCK_PREFIX, u"#'s beginning with: 206"),
               Record(BLOCK_NUMBER, u"+1 (206) 555-0100"), Record(BLOCK_NUMBER, u"555-0199")});
    screen.FillList();
    const std::vector<std::u16string> expected = {
        u"#'s beginning with: 206", u"(425) 555-0100", u"+1 (206) 555-0100", u"555-0199", u"Ann", u"bob"};
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(Selection(), 0);

    // The same number a second time adds nothing.
    const DWORD before = Counter();
    EXPECT_EQ(screen.AddNumberEntry(BLOCK_NUMBER, u"555-0199"), 0);
    EXPECT_EQ(FileTexts().size(), 6u);
    EXPECT_EQ(Counter(), before);
}

TEST_F(DlgBlockListTest, ANumberEntryIsWrittenAndRemovingTheOnlyRowLeavesNone) {
    screen.FillList();
    EXPECT_TRUE(Rows().empty());
    const DWORD before = Counter();
    ASSERT_EQ(screen.AddNumberEntry(BLOCK_AREA_CODE, u"#'s with area code: (425)"), 1);
    EXPECT_EQ(FileTexts(), std::vector<std::u16string>{u"#'s with area code: (425)"});
    EXPECT_EQ(Counter(), (before + 1) & 15);
    screen.FillList();
    ASSERT_EQ(Rows().size(), 1u);

    screen.RemoveSelected();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(FileTexts().empty());
    EXPECT_EQ(Counter(), (before + 2) & 15);
    screen.RemoveSelected();  // nothing left to remove
    EXPECT_EQ(Counter(), (before + 2) & 15);
}

TEST_F(DlgBlockListTest, RemovingSelectsTheRowNowAtThatIndex) {
    WriteFile({Record(BLOCK_NUMBER, u"555-0101"), Record(BLOCK_NUMBER, u"555-0102"),
               Record(BLOCK_NUMBER, u"555-0103")});
    screen.FillList();
    Select(1);
    screen.RemoveSelected();
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"555-0101", u"555-0103"}));
    EXPECT_EQ(Selection(), 1);
    screen.RemoveSelected();
    EXPECT_EQ(Rows(), std::vector<std::u16string>{u"555-0101"});
    EXPECT_EQ(Selection(), 0);
}

// The screen's copy is old once the call server or Peoplebook writes the file; a change made from
// it must not drop what they wrote.
TEST_F(DlgBlockListTest, ChangesKeepWhatAnotherProgramWroteMeanwhile) {
    WriteFile({Record(BLOCK_NUMBER, u"555-0101"), Record(BLOCK_NUMBER, u"555-0102")});
    screen.FillList();

    AddElsewhere(BLOCK_NUMBER, u"555-0177");
    ASSERT_EQ(screen.AddNumberEntry(BLOCK_NUMBER, u"555-0188"), 1);
    EXPECT_EQ(FileTexts(), (std::vector<std::u16string>{u"555-0101", u"555-0102", u"555-0177", u"555-0188"}));

    screen.FillList();
    AddElsewhere(BLOCK_NUMBER, u"555-0166");
    Select(0);
    screen.RemoveSelected();
    EXPECT_EQ(FileTexts(), (std::vector<std::u16string>{u"555-0102", u"555-0166", u"555-0177", u"555-0188"}));
    EXPECT_EQ(Rows(), FileTexts()) << "the rows show the other program's entry too";

    // An entry the other program removed is not written back, and removing it again changes nothing.
    {
        CBlockList other;
        other.Load();
        ASSERT_EQ(other.Remove(other.FindByText(u"555-0102")), 1);
    }
    Select(0);
    screen.RemoveSelected();
    EXPECT_EQ(FileTexts(), (std::vector<std::u16string>{u"555-0166", u"555-0177", u"555-0188"}));
}

TEST_F(DlgBlockListTest, AFileThatCannotBeWrittenAddsNothingAndFreesTheEntryOnce) {
    WriteFile({Record(BLOCK_NUMBER, u"555-0101")});
    screen.FillList();
    // The list is written to a temporary file first; a folder with something in it, standing in its
    // place, makes every save fail.
    std::filesystem::create_directory(DevicePath(kTemporary));
    std::ofstream(DevicePath(kTemporary) + "/kept") << "kept";
    const DWORD before = Counter();
    EXPECT_EQ(screen.AddNumberEntry(BLOCK_NUMBER, u"555-0102"), 0);
    EXPECT_EQ(screen.GetEntries().GetCount(), 1);
    EXPECT_EQ(FileTexts(), std::vector<std::u16string>{u"555-0101"});
    EXPECT_EQ(Counter(), before);
    screen.FillList();
    EXPECT_EQ(Rows(), std::vector<std::u16string>{u"555-0101"});
}

TEST_F(DlgBlockListTest, AnUnterminatedRecordShowsInsideItsRecord) {
    BlockListItem record = Record(BLOCK_NUMBER, u"");
    for (WCHAR& c : record.text) {
        c = u'7';
    }
    WriteFile({record, Record(BLOCK_NUMBER, u"555-0101")});
    screen.FillList();
    const std::vector<std::u16string> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], std::u16string(255, u'7'));
}

TEST_F(DlgBlockListTest, ButtonsLetGoWhenThePenLeavesThem) {
    screen.FillList();
    screen.LayoutButtons();
    CSettingsShared::Get().m_menu.m_closeTime = CVekKineticList::Now() - 2 * CVekMenu::kRecentMs;
    for (int index = 0; index < 3; ++index) {
        const RECT rect = screen.GetButton(index).GetRect();
        POINT inside{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        POINT above{inside.x, rect.top - 4};
        screen.OnLButtonDown(nullptr, &inside);
        EXPECT_TRUE(screen.GetButton(index).IsPressed()) << index;
        screen.OnMouseMove(nullptr, &above);
        EXPECT_FALSE(screen.GetButton(index).IsPressed()) << index;
        screen.OnLButtonUp(nullptr, &inside);
        EXPECT_FALSE(screen.GetButton(index).IsPressed()) << index;
    }
}

// A change the store does not take leaves the rows as the file holds them and says why; the entry that
// was to go stays blocked. An entry refused because it is there already is no failure to tell.
TEST_F(DlgBlockListTest, AChangeThatCannotBeSavedLeavesTheRowsAsTheFileAndSaysWhy) {
    WriteFile({Record(BLOCK_NUMBER, u"555-0101"), Record(BLOCK_NUMBER, u"555-0102")});
    screen.FillList();
    Select(1);
    const DWORD before = Counter();
    {
        notstored::FailingSaves failing(DevicePath(kFile));
        screen.RemoveSelected();
        EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"555-0101", u"555-0102"}));
        EXPECT_EQ(Rows(), FileTexts());
        EXPECT_EQ(Selection(), 1);
        ASSERT_EQ(screen.messages.size(), 1u);
        EXPECT_TRUE(screen.LastSays({u"not saved", u"kest_blocklist.dat.new"}))
            << screen.messages.back().size();

        screen.AddNumber();
        EXPECT_EQ(Rows(), FileTexts());
        EXPECT_EQ(screen.messages.size(), 2u);
        EXPECT_TRUE(screen.LastSays({u"not saved"}));

        EXPECT_EQ(screen.AddNumberEntry(BLOCK_NUMBER, u"555-0101"), 0);
        EXPECT_EQ(screen.messages.size(), 2u) << "an entry already there told as not saved";
    }
    EXPECT_EQ(Counter(), before);
    Select(1);
    screen.RemoveSelected();
    EXPECT_EQ(FileTexts(), std::vector<std::u16string>{u"555-0101"});
    EXPECT_EQ(screen.messages.size(), 2u);
}

// A list that holds all it may says so before an entry is typed or a contact picked, and again when an
// entry reaches it all the same; its rows and file stay.
TEST_F(DlgBlockListTest, AFullListSaysSoBeforeAnEntryIsMadeAndWhenOneComes) {
    std::vector<BlockListItem> records;
    for (DWORD i = 0; i < CVekRecordFile::kMostRecords; ++i) {
        WCHAR text[16];
        CVekString().Format(text, u"555-%04u", i);
        records.push_back(Record(BLOCK_NUMBER, text));
    }
    WriteFile(records);
    screen.FillList();
    screen.AddNumber();
    EXPECT_EQ(screen.addNumberRuns, 0) << "Add Number opened on a full list";
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_TRUE(screen.LastSays({u"full", u"1,024"}));
    screen.AddContact();
    EXPECT_EQ(screen.messages.size(), 2u);
    EXPECT_EQ(screen.AddNumberEntry(BLOCK_NUMBER, u"555-9999"), 0);
    EXPECT_EQ(screen.messages.size(), 3u);
    EXPECT_TRUE(screen.LastSays({u"full"}));
    // A contact picked all the same: told once, with one error beep.
    ASSERT_NE(CVekPoom::GetInstance(), nullptr);
    const DWORD oid = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Fay"}, {PIMPR_LAST_NAME, u"Full"}});
    const uint64_t from = journalreads::End();
    screen.AddContactEntry(oid);
    EXPECT_EQ(screen.messages.size(), 4u);
    EXPECT_EQ(journalreads::Texts("beep", from), "16|");
    EXPECT_EQ(FileTexts().size(), CVekRecordFile::kMostRecords);
    EXPECT_EQ(Rows().size(), CVekRecordFile::kMostRecords);
}

}  // namespace
