// The Calling Rules screen without its window: the row of each kind of rule, rows that hold a whole
// 255-character text even when the file gave it no terminator, and adding and removing against the
// file as it is at that moment, keeping rules another program stored since the rows were filled.
#include "callsettings/DlgCallingRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "callsettings/FormatHour.h"
#include "callsettings/SettingsShared.h"
#include "common/data/VekRecordFile.h"
#include "common/data/VekRegistry.h"
#include "common/ui/VekColorScheme.h"
#include "unit/callsettings/NotStoredChecks.h"
#include "unit/callwarden/MakeCallOption.h"
#include "unit/common/support/TestDevice.h"

namespace {

const std::string kFile = "kest_calloptionlist.dat";

std::u16string RowText(const CallOption& option) {
    WCHAR text[CDlgCallingRules::kRowChars] = u"(untouched)";
    CDlgCallingRules::GetRowText(&option, text, CDlgCallingRules::kRowChars);
    return text;
}

int Store(CDlgCallingRules& screen, CallOption option) {
    return screen.StoreRule(&option);
}

// What another program does: the file as it holds it, one rule more.
void AddElsewhere(const CallOption& option) {
    CCallOptionList other;
    other.Load();
    ASSERT_EQ(other.Add(&option), 1);
}

class DlgCallingRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetVekProgram(VEK_PROGRAM_RINGRULES);
        std::filesystem::remove(testdevice::TestDevice::WindowsFile(kFile));
        (void)RegRemoveValue(kVekSettingsKey, u"Ringruleschanged");
    }
    void TearDown() override { std::filesystem::remove(testdevice::TestDevice::WindowsFile(kFile)); }

    static CVekKineticList& List() { return CSettingsShared::Get().m_list; }

    // The rows as the screen shows them, "|" between them, the selected one in brackets.
    static std::u16string Rows() {
        std::u16string shown;
        for (int i = 0; i < List().GetCount(); ++i) {
            const std::u16string text = List().GetItem(i)->text;
            shown += (shown.empty() ? u"" : u"|") + (i == List().m_selection ? u"[" + text + u"]" : text);
        }
        return shown;
    }

    // The rules the file holds, by their row texts.
    static std::u16string FileRules() {
        CCallOptionList rules;
        rules.Load();
        std::u16string shown;
        for (int i = 0; i < rules.GetCount(); ++i) {
            shown += (shown.empty() ? u"" : u"|") + RowText(*rules.GetAt(i));
        }
        return shown;
    }

    static DWORD Counter() {
        DWORD value = 0;
        RegReadDword(kVekSettingsKey, u"Ringruleschanged", &value);
        return value;
    }
};

TEST_F(DlgCallingRulesTest, EachKindHasItsRowText) {
    const struct {
        CallOption rule;
        const char16_t* row;
    } cases[] = {
        {MakeCallOption(CO_RingerOffTime, u"", 0, 22, 7), u"Ringer off: 10 pm - 7 am"},
        {MakeCallOption(CO_RingerOffTime, u"", 0, 0, 12), u"Ringer off: 12 am - 12 pm"},
        {MakeCallOption(CO_VuzezOffBusy), u"Ignore during busy appointments"},
        {MakeCallOption(CO_AllowContactNever, u"Adams, Ann", 0x10001), u"Never: Adams, Ann"},
        {MakeCallOption(CO_AllowCategoryNever, u"Work"), u"Never: Work"},
        {MakeCallOption(CO_AllowContactAlways, u"Baker, Bob", 0x10002), u"Always: Baker, Bob"},
        {MakeCallOption(CO_AllowCategoryAlways, u"VIP"), u"Always: VIP"},
        {MakeCallOption(6, u"Later kind"), u""},
        {MakeCallOption(-1), u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RowText(c.rule), c.row) << c.rule.kind;
    }
}

TEST_F(DlgCallingRulesTest, HoursShowAsTwelveHourTimes) {
    const struct {
        int hour;
        const char16_t* text;
    } cases[] = {{0, u"12 am"}, {1, u"1 am"}, {11, u"11 am"}, {12, u"12 pm"}, {13, u"1 pm"}, {23, u"11 pm"}};
    for (const auto& c : cases) {
        WCHAR text[16] = {};
        FormatHour(text, 16, c.hour);
        EXPECT_EQ(std::u16string(text), c.text) << c.hour;
    }
}

// A name of 255 characters fills the record's text; the row holds the label and all of it. A record
// whose text fills all 256 places without a terminator shows its first 255 and nothing from the fields
// that follow it in the file.
TEST_F(DlgCallingRulesTest, RowsHoldTheWholeTextAlsoFromARecordWithoutATerminator) {
    const std::u16string name(255, u'N');
    CallOption full = MakeCallOption(CO_AllowCategoryNever, name.c_str());
    EXPECT_EQ(RowText(full), u"Never: " + name);

    CallOption unterminated = MakeCallOption(CO_AllowCategoryAlways);
    for (WCHAR& ch : unterminated.text) {
        ch = u'U';
    }
    unterminated.oid = 0x00410041;  // "AA" if read on as text
    std::ofstream(testdevice::TestDevice::WindowsFile(kFile), std::ios::binary)
        .write(reinterpret_cast<const char*>(&unterminated), sizeof(unterminated));
    CDlgCallingRules screen;
    screen.FillList(0);
    ASSERT_EQ(List().GetCount(), 1);
    EXPECT_EQ(std::u16string(List().GetItem(0)->text), u"Always: " + std::u16string(255, u'U'));
    // Even handed the record as it lay in the file, the row stops at the field's end.
    EXPECT_EQ(RowText(unterminated), u"Always: " + std::u16string(255, u'U'));
}

TEST_F(DlgCallingRulesTest, AnEmptyOrDamagedFileGivesNoRows) {
    CDlgCallingRules screen;
    screen.FillList(0);
    EXPECT_EQ(List().GetCount(), 0);
    std::ofstream(testdevice::TestDevice::WindowsFile(kFile), std::ios::binary) << std::string(100, 'x');
    screen.FillList(0);
    EXPECT_EQ(List().GetCount(), 0);
}

// A new rule takes its kind's place in the file; the selection goes to the last row all the same, also
// when the rule was a duplicate and nothing changed.
TEST_F(DlgCallingRulesTest, AddingPlacesTheRuleByKindAndSelectsTheLastRow) {
    CDlgCallingRules screen;
    screen.FillList(Store(screen, MakeCallOption(CO_AllowCategoryAlways, u"VIP")));
    screen.FillList(Store(screen, MakeCallOption(CO_RingerOffTime, u"", 0, 22, 7)));
    screen.FillList(Store(screen, MakeCallOption(CO_AllowContactAlways, u"Baker, Bob", 0x10002)));
    EXPECT_EQ(Rows(), u"Ringer off: 10 pm - 7 am|Always: Baker, Bob|[Always: VIP]");
    const DWORD counter = Counter();
    screen.FillList(Store(screen, MakeCallOption(CO_RingerOffTime, u"", 0, 22, 7)));
    EXPECT_EQ(Rows(), u"Ringer off: 10 pm - 7 am|Always: Baker, Bob|[Always: VIP]");
    EXPECT_EQ(Counter(), counter) << "a refused duplicate is not stored";
    EXPECT_EQ(FileRules(), u"Ringer off: 10 pm - 7 am|Always: Baker, Bob|Always: VIP");
}

TEST_F(DlgCallingRulesTest, AddingKeepsARuleAnotherProgramStoredSinceTheRowsWereFilled) {
    CDlgCallingRules screen;
    screen.FillList(Store(screen, MakeCallOption(CO_VuzezOffBusy)));
    AddElsewhere(MakeCallOption(CO_AllowCategoryNever, u"Work"));
    screen.FillList(Store(screen, MakeCallOption(CO_AllowCategoryAlways, u"VIP")));
    EXPECT_EQ(FileRules(), u"Never: Work|Ignore during busy appointments|Always: VIP");
    EXPECT_EQ(Rows(), u"Never: Work|Ignore during busy appointments|[Always: VIP]");
}

TEST_F(DlgCallingRulesTest, RemovingTakesTheSelectedRuleOutOfTheFileAsItIsNow) {
    CDlgCallingRules screen;
    Store(screen, MakeCallOption(CO_RingerOffTime, u"", 0, 9, 17));
    Store(screen, MakeCallOption(CO_AllowCategoryAlways, u"VIP"));
    screen.FillList(0);
    AddElsewhere(MakeCallOption(CO_VuzezOffBusy));
    const DWORD counter = Counter();
    screen.RemoveSelected();
    EXPECT_EQ(FileRules(), u"Ignore during busy appointments|Always: VIP");
    EXPECT_EQ(Rows(), u"[Ignore during busy appointments]|Always: VIP");
    EXPECT_EQ(Counter(), (counter + 1) & 15);
}

TEST_F(DlgCallingRulesTest, RemovingTheLastRowSelectsTheOneBeforeAndAnEmptyListIsLeftAlone) {
    CDlgCallingRules screen;
    Store(screen, MakeCallOption(CO_VuzezOffBusy));
    Store(screen, MakeCallOption(CO_AllowCategoryAlways, u"VIP"));
    screen.FillList(1);
    screen.RemoveSelected();
    EXPECT_EQ(Rows(), u"[Ignore during busy appointments]");
    screen.RemoveSelected();
    EXPECT_EQ(Rows(), u"");
    EXPECT_EQ(FileRules(), u"");
    const DWORD counter = Counter();
    screen.RemoveSelected();
    EXPECT_EQ(Counter(), counter) << "nothing to remove, nothing written";
}

// A rule another program removed meanwhile is not there to remove: the rows come back as the file is.
TEST_F(DlgCallingRulesTest, RemovingARuleGoneFromTheFileOnlyShowsTheFile) {
    CDlgCallingRules screen;
    Store(screen, MakeCallOption(CO_VuzezOffBusy));
    Store(screen, MakeCallOption(CO_AllowCategoryAlways, u"VIP"));
    screen.FillList(1);
    {
        CCallOptionList other;
        other.Load();
        ASSERT_EQ(other.Remove(other.GetAt(1)), 1);
        AddElsewhere(MakeCallOption(CO_AllowCategoryNever, u"Work"));
    }
    screen.RemoveSelected();
    EXPECT_EQ(FileRules(), u"Never: Work|Ignore during busy appointments");
    EXPECT_EQ(Rows(), u"Never: Work|[Ignore during busy appointments]");
}

// A rule the store does not take is told, and the rows stay as the file holds them; a rule that is there
// already is refused without a word. A full list says so before a rule is picked.
TEST_F(DlgCallingRulesTest, ARuleNotStoredIsToldAndTheRowsStayAsTheFile) {
    notstored::Recording<CDlgCallingRules> screen;
    Store(screen, MakeCallOption(CO_VuzezOffBusy));
    Store(screen, MakeCallOption(CO_AllowCategoryAlways, u"VIP"));
    screen.FillList(0);
    {
        notstored::FailingSaves failing(testdevice::TestDevice::WindowsFile(kFile));
        screen.RemoveSelected();
        EXPECT_EQ(FileRules(), u"Ignore during busy appointments|Always: VIP");
        EXPECT_EQ(Rows(), u"[Ignore during busy appointments]|Always: VIP");
        ASSERT_EQ(screen.messages.size(), 1u);
        EXPECT_TRUE(screen.LastSays({u"not saved", u"kest_calloptionlist.dat.new"}));
        Store(screen, MakeCallOption(CO_AllowCategoryNever, u"Work"));
        EXPECT_EQ(screen.messages.size(), 2u);
        Store(screen, MakeCallOption(CO_VuzezOffBusy));
        EXPECT_EQ(screen.messages.size(), 2u) << "a rule already there told as not saved";
    }
    EXPECT_EQ(FileRules(), u"Ignore during busy appointments|Always: VIP");

    {
        std::ofstream file(testdevice::TestDevice::WindowsFile(kFile), std::ios::binary | std::ios::trunc);
        for (DWORD i = 0; i < CVekRecordFile::kMostRecords; ++i) {
            WCHAR name[16];
            CVekString().Format(name, u"Group %u", i);
            const CallOption option = MakeCallOption(CO_AllowCategoryNever, name);
            file.write(reinterpret_cast<const char*>(&option), sizeof(option));
        }
    }
    Store(screen, MakeCallOption(CO_AllowCategoryNever, u"One more"));
    EXPECT_TRUE(screen.LastSays({u"full"}));
    screen.AddRule();
    EXPECT_EQ(screen.messages.size(), 4u) << "a rule picked for a full list";
}

}  // namespace
