// The Add Number screen without its window: typing by keys and buttons, the digit limit, the kind rows,
// and what "Ok" leaves in the entry, including the entries that would block every caller.
#include "callsettings/DlgAddNumber.h"

#include <gtest/gtest.h>

#include <string>

#include "callsettings/SettingsShared.h"
#include "callwarden/BlockListItem.h"
#include "common/ui/VekColorScheme.h"

namespace {

class RecordingAddNumber : public CDlgAddNumber {
  public:
    void ShowMessage(LPCWSTR text) override {
        ++refusals;
        refusal = text;
    }
    int refusals = 0;
    std::u16string refusal;
};

// Each test builds its screen afresh, but the kind rows live in the shared list, so SetUp sizes
// the screen to the whole display and then refills that list; every test therefore starts from the
// same three rows.
class DlgAddNumberTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetVekProgram(VEK_PROGRAM_RINGRULES);
        screen.LayOut(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
        screen.FillList();
    }

    // Every code unit up to the terminator goes to OnChar, letters and symbols included, so the
    // tests see what the screen itself drops.
    void Type(const char16_t* text) {
        for (; *text != 0; ++text) {
            screen.OnChar(nullptr, *text, 0);
        }
    }
    // The row is selected in the shared list before kRowCommand is sent; the screen reads that
    // selection to know which kind was tapped.
    void ChooseRow(int row) {
        CSettingsShared::Get().m_list.SetSelection(row, TRUE);
        screen.OnCommand(nullptr, kRowCommand, 0);
    }
    std::u16string Digits() const { return screen.GetDigits(); }
    std::u16string EntryText() const { return screen.GetEntry().text; }
    DWORD RowFlags(int row) const { return CSettingsShared::Get().m_list.GetItem(row)->flags; }

    RecordingAddNumber screen;
};

TEST_F(DlgAddNumberTest, StartsOnAFullNumberWithThreeKindRows) {
    CVekKineticList& list = CSettingsShared::Get().m_list;
    ASSERT_EQ(list.GetCount(), 3);
    const char16_t* texts[] = {u"Full phone number:", u"All numbers starting with:",
                               u"All numbers with area code:"};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(std::u16string(list.GetItem(row)->text), texts[row]);
        // Row values are one-based: row 0 carries 1 and row 2 carries 3.
        EXPECT_EQ(list.GetItem(row)->value, DWORD(row + 1));
        EXPECT_EQ(list.GetItem(row)->command, kRowCommand);
    }
    EXPECT_EQ(RowFlags(0), DWORD(VLIF_CURRENT));
    EXPECT_EQ(screen.GetEntry().kind, BLOCK_NUMBER);
    EXPECT_EQ(list.m_selection, 0);
}

// Traced: "42a5*#5 " keeps 4, 2, 5, 5; the six buttons make "4255550100" (10 digits); of "789"
// only the 7 fits, reaching 11, and 8 and 9 are dropped.
TEST_F(DlgAddNumberTest, KeysAndDigitButtonsTypeTheSameAndTheTwelfthDigitIsIgnored) {
    Type(u"42a5*#5 ");
    // A button's digit is the offset from kFirstDigitMessage, so kFirstDigitMessage + 5 types a 5.
    for (int digit : {5, 5, 0, 1, 0, 0}) {
        screen.OnUserMessage(nullptr, CDlgAddNumber::kFirstDigitMessage + digit, 0, 0);
    }
    EXPECT_EQ(Digits(), u"4255550100");
    Type(u"789");
    EXPECT_EQ(Digits(), u"42555501007") << "at most 11 digits";
    screen.OnUserMessage(nullptr, CDlgAddNumber::kClearMessage, 0, 0);
    EXPECT_EQ(Digits(), u"");
    EXPECT_EQ(screen.GetEntry().kind, BLOCK_NUMBER) << "Clear keeps the kind";
}

// Choosing the current row 0 keeps "425"; choosing row 2 clears the digits, switches to area code
// and moves VLIF_CURRENT from row 0 to row 2.
TEST_F(DlgAddNumberTest, AnotherKindStartsTheDigitsAnewTheCurrentOneKeepsThem) {
    Type(u"425");
    ChooseRow(0);
    EXPECT_EQ(Digits(), u"425");
    ChooseRow(2);
    EXPECT_EQ(Digits(), u"");
    EXPECT_EQ(screen.GetEntry().kind, BLOCK_AREA_CODE);
    EXPECT_EQ(RowFlags(0), 0u);
    EXPECT_EQ(RowFlags(2), DWORD(VLIF_CURRENT));
}

// Full numbers need 10 digits and area codes 3; too few makes no text and no refusal. A prefix
// that is empty or just "1" is refused instead.
TEST_F(DlgAddNumberTest, OkLeavesTheFormattedEntryOrRefusesOneThatBlocksEveryCaller) {
    const struct {
        int row;
        const char16_t* digits;
        const char16_t* text;  // "" when nothing is made
        bool refused;
    } cases[] = {
        {0, u"4255550100", u"(425) 555-0100", false},
        {0, u"42555501", u"", false},
        {1, u"1425", u"#'s beginning with: +1 (425", false},
        {1, u"", u"", true},
        {1, u"1", u"", true},
        {2, u"425", u"#'s with area code: (425)", false},
        {2, u"42", u"", false},
    };
    for (const auto& c : cases) {
        // A fresh screen per case keeps digits and kind from carrying over; FillList refills the
        // shared list before its selection is set.
        RecordingAddNumber fresh;
        fresh.LayOut(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
        fresh.FillList();
        CSettingsShared::Get().m_list.SetSelection(c.row, TRUE);
        // ChooseKind reads the selection set just above, so the two lines must stay in this order.
        fresh.ChooseKind();
        for (const char16_t* d = c.digits; *d != 0; ++d) {
            // AppendDigit takes the digit's value, so u'7' - u'0' gives 7.
            fresh.AppendDigit(*d - u'0');
        }
        fresh.OnOk();
        EXPECT_EQ(std::u16string(fresh.GetEntry().text), c.text)
            << c.row << " " << std::string(c.digits, c.digits + 1);
        EXPECT_EQ(fresh.refusals, c.refused ? 1 : 0) << c.row;
        if (c.refused) {
            EXPECT_NE(fresh.refusal.find(u"every caller"), std::u16string::npos);
        }
    }
}

// Traced: 14 characters are padded with spaces to 70 and "99" lands at positions 70 and 71, past
// the 64 examined, so only "4255550100" remains.
TEST_F(DlgAddNumberTest, KeepDigitsOnlyLooksAtTheFirst64Characters) {
    std::u16string text = u"(425) 555-0100";
    text.resize(70, u' ');
    text += u"99";
    std::u16string buffer = text;
    CDlgAddNumber::KeepDigitsOnly(buffer.data());
    EXPECT_EQ(std::u16string(buffer.c_str()), u"4255550100");
}

// A press the pen slides off is let go; coming up elsewhere then types nothing.
TEST_F(DlgAddNumberTest, APressThePenLeavesIsLetGo) {
    screen.LayOutControls();
    const RECT rect = screen.GetDigitButton(7).GetRect();
    ASSERT_LT(rect.left, rect.right) << "the pad is laid out";
    POINT inside{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // Same x as the centre, but below the button by twice its height.
    POINT outside{inside.x, rect.bottom + 2 * (rect.bottom - rect.top)};
    screen.OnLButtonDown(nullptr, &inside);
    EXPECT_TRUE(screen.GetDigitButton(7).IsPressed());
    screen.OnMouseMove(nullptr, &outside);
    EXPECT_FALSE(screen.GetDigitButton(7).IsPressed());
}

}  // namespace
