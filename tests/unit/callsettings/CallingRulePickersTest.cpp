// The calling-rule pickers without their windows: the six kinds in the order of their texts, the busy
// rule complete at once, the hours of a time slot and the refused empty period, and the categories of
// the contacts folder, read whole however long their list is.
#include <gtest/gtest.h>

#include <string>

#include "callsettings/DlgSelectCallingRule.h"
#include "callsettings/DlgSelectCategory.h"
#include "callsettings/DlgSelectTimeSlot.h"
#include "callsettings/SettingsShared.h"
#include "common/data/VekPoom.h"
#include "common/ui/VekColorScheme.h"
#include "unit/common/support/TestContacts.h"

namespace {

// Widens the decimal digits one by one; this is correct because std::to_string gives ASCII only.
std::u16string Number(int n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Every picker fills this same shared list, so a test reads the rows that its last FillList or
// FillFromText left there.
CVekKineticList& List() {
    return CSettingsShared::Get().m_list;
}

// The hour choices go into this shared menu, which SetUp empties before each test.
CVekMenu& Menu() {
    return CSettingsShared::Get().m_menu;
}

// Joins the row texts with '|', giving "" for an empty list, so a whole list can be compared as
// one string.
std::u16string TextRows() {
    std::u16string shown;
    for (int i = 0; i < List().GetCount(); ++i) {
        shown += (shown.empty() ? u"" : u"|") + std::u16string(List().GetItem(i)->text);
    }
    return shown;
}

class CallingRulePickersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetVekProgram(VEK_PROGRAM_RINGRULES);
        Menu().RemoveAllItems();
    }
};

TEST_F(CallingRulePickersTest, TheKindsAppearInTheOrderOfTheirTexts) {
    CDlgSelectCallingRule picker;
    picker.FillList();
    ASSERT_EQ(List().GetCount(), CDlgSelectCallingRule::kKindCount);
    // The busy kind is third in this order, which is why the busy test below selects row 2.
    const int expected[] = {CO_AllowCategoryAlways, CO_AllowContactAlways, CO_VuzezOffBusy,
                            CO_AllowCategoryNever,  CO_AllowContactNever,  CO_RingerOffTime};
    for (int row = 0; row < CDlgSelectCallingRule::kKindCount; ++row) {
        EXPECT_EQ(CDlgSettingsBase::GetRowNumber(List().GetItem(row)), expected[row]) << row;
    }
    EXPECT_EQ(List().m_selection, 0);
    // Row height is five quarters of the icon width, e.g. 64 gives 80.
    EXPECT_EQ(List().GetItem(0)->height, GetSystemMetrics(SM_CXICON) * 5 / 4);
}

TEST_F(CallingRulePickersTest, TheBusyRuleIsCompleteAtOnce) {
    CDlgSelectCallingRule picker;
    picker.FillList();
    ASSERT_EQ(List().SetSelection(2, TRUE), S_OK);
    ASSERT_EQ(picker.Choose(), 1);
    EXPECT_EQ(picker.GetResult().kind, CO_VuzezOffBusy);
    EXPECT_EQ(picker.GetResult().text[0], 0);
    EXPECT_EQ(picker.GetResult().oid, 0);
}

TEST_F(CallingRulePickersTest, WithoutARowNothingIsChosen) {
    CDlgSelectCallingRule picker;
    picker.FillList();
    List().RemoveAllItems();
    EXPECT_EQ(picker.Choose(), 0);
    // Choose with no rows returns 0 and leaves the result as the picker made it, whose kind is
    // already the busy one.
    EXPECT_EQ(picker.GetResult().kind, CO_VuzezOffBusy) << "the record as it was made";
}

// The hour list: the row's label as header, 24 hours, the current one marked and selected.
std::u16string HoursOf(CDlgSelectTimeSlot& picker, int row) {
    // Shows the header, the current hour and the selected one as "<text*^>" and ends with the item
    // count: a header plus 24 hours gives 25. The items are read after Close, so closing the menu
    // leaves them in place.
    List().SetSelection(row, TRUE);
    picker.ShowHours();
    Menu().Close();
    std::u16string shown;
    for (int i = 0; i < Menu().GetCount(); ++i) {
        const VekListItem* item = Menu().GetItem(i);
        if (item->type == VLIT_HEADER || (item->flags & VLIF_CURRENT) || i == Menu().m_selection) {
            shown += u"<" + std::u16string(item->text) + ((item->flags & VLIF_CURRENT) ? u"*" : u"") +
                     (i == Menu().m_selection ? u"^" : u"") + u">";
        }
    }
    return shown + u" " + Number(Menu().GetCount());
}

void ChooseHour(CDlgSelectTimeSlot& picker, int row, int hour) {
    List().SetSelection(row, TRUE);
    picker.ShowHours();
    Menu().Close();
    // Row 0 of the menu is the header, so hour h sits at row h + 1; hour 22 (10 pm) is row 23.
    Menu().SetSelection(hour + 1, TRUE);
    picker.ApplyHour();
}

TEST_F(CallingRulePickersTest, TheTimeSlotTakesEachRowsHourAndRefusesAnEmptyPeriod) {
    CDlgSelectTimeSlot picker;
    picker.FillList();
    // A new picker has start and end both at 12 am, an empty period, so OK gives cancel.
    EXPECT_EQ(picker.GetOkResult(), CVekDlg::kEndCancel) << "12 am - 12 am";
    EXPECT_EQ(HoursOf(picker, CDlgSelectTimeSlot::kRowStart), u"<Start Time:><12 am*^> 25");

    ChooseHour(picker, CDlgSelectTimeSlot::kRowStart, 22);
    EXPECT_EQ(picker.GetStartHour(), 22);
    EXPECT_EQ(Menu().GetCount(), 0) << "the choices go once one is taken";
    EXPECT_EQ(HoursOf(picker, CDlgSelectTimeSlot::kRowStart), u"<Start Time:><10 pm*^> 25");
    EXPECT_EQ(HoursOf(picker, CDlgSelectTimeSlot::kRowEnd), u"<End Time:><12 am*^> 25");
    EXPECT_EQ(picker.GetOkResult(), CVekDlg::kEndOk) << "10 pm - 12 am";
    EXPECT_EQ(picker.GetEndHour(), 0);

    // Setting start and end to the same hour again makes the period empty and OK refuses it.
    // Moving the end to 23 then makes the period valid.
    ChooseHour(picker, CDlgSelectTimeSlot::kRowStart, 9);
    ChooseHour(picker, CDlgSelectTimeSlot::kRowEnd, 9);
    EXPECT_EQ(picker.GetOkResult(), CVekDlg::kEndCancel) << "9 am - 9 am";
    ChooseHour(picker, CDlgSelectTimeSlot::kRowEnd, 23);
    EXPECT_EQ(picker.GetEndHour(), 23);
}

TEST_F(CallingRulePickersTest, CategoriesAreTrimmedSortedAndEmptyPiecesGiveNoRow) {
    // Each text shows pieces being trimmed and sorted, with empty or blank pieces giving no row.
    const struct {
        const char16_t* text;
        const char16_t* rows;
    } cases[] = {
        {u"Business, Personal ,VIP", u"Business|Personal|VIP"},
        {u"Work,,  ,Family", u"Family|Work"},
        {u" ", u""},
        {u"", u""},
    };
    for (const auto& c : cases) {
        CDlgSelectCategory picker;
        std::u16string text = c.text;
        // FillFromText takes a writable buffer, so the literal is copied first.
        picker.FillFromText(text.data());
        // The failure message narrows the text char by char, which only reads right for ASCII.
        EXPECT_EQ(TextRows(), c.rows) << std::string(text.begin(), text.end());
    }
}

TEST_F(CallingRulePickersTest, OkTakesTheSelectedCategoryAndRefusesWithoutOne) {
    CDlgSelectCategory picker;
    std::u16string text = u"Work, Family";
    picker.FillFromText(text.data());
    // After sorting "Work, Family", row 0 is Family and row 1 is Work.
    ASSERT_EQ(List().SetSelection(1, TRUE), S_OK);
    EXPECT_EQ(picker.TakeSelection(), 1);
    EXPECT_EQ(std::u16string(picker.GetCategory()), u"Work");

    CDlgSelectCategory empty;
    std::u16string none;
    empty.FillFromText(none.data());
    EXPECT_EQ(empty.TakeSelection(), 0);
    EXPECT_EQ(std::u16string(empty.GetCategory()), u"");
}

// The folder's list beyond 256 characters: its last category is offered whole, not cut.
TEST_F(CallingRulePickersTest, TheFoldersCategoriesAreReadWhole) {
    // Each entry is 19 characters, so 30 entries plus 29 commas give 599, well over the 256 that
    // the next line checks.
    std::u16string categories;
    for (int i = 0; i < 30; ++i) {
        categories += std::u16string(i > 0 ? u"," : u"") + u"Category number " + Number(100 + i);
    }
    ASSERT_GT(categories.size(), 256u);
    // COM is started before the contact is added and the folder is read. CVekPoom::Destroy at the
    // end keeps the shared object from carrying into later tests.
    CoInitializeEx(nullptr, 0);
    testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Long"}, {PIMPR_CATEGORIES, categories.c_str()}});
    CDlgSelectCategory picker;
    picker.FillList();
    ASSERT_EQ(List().GetCount(), 30);
    // Item 29 is the last of the 30 entries, so matching its full text shows the end of the long
    // list was not cut off.
    EXPECT_EQ(std::u16string(List().GetItem(29)->text), u"Category number 129");
    CVekPoom::Destroy();
}

}  // namespace
