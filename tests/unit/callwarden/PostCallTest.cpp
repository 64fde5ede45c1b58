// The post-call window filled from finished calls, its number tests and block slider, and the call
// details screen's rows, on the test device.
#include <gtest/gtest.h>

#include <string>

#include "ListFiles.h"
#include "callwarden/BlockList.h"
#include "callwarden/CallDetails.h"
#include "callwarden/PostCall.h"
#include "common/data/VekRegistry.h"
#include "common/ui/CallDetailsRows.h"

namespace {

const WCHAR kPhone[] = u"System\\State\\Vuzez";

class PostCallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        listfiles::Remove("kest_blocklist.dat");
        ASSERT_EQ(m_post.Init(&m_backBuffer, &m_chrome, FALSE, TRUE), 1);
        m_post.LoadImages(nullptr, nullptr);
        ASSERT_EQ(m_post.Create(nullptr), 1);
    }
    void TearDown() override { listfiles::Remove("kest_blocklist.dat"); }

    void Call(int kind, int seconds, const char16_t* number = u"(425) 555-0199", INT oid = -1) {
        CallRecord record = {};
        record.name = u"Caller";
        record.number = number;
        record.oid = oid;
        record.seconds = seconds;
        record.blockList = &m_blockList;
        record.kind = kind;
        m_post.SetCall(&record);
    }
    std::u16string Text(LPCWSTR text) { return text; }

    CVekSurface m_backBuffer;
    CVekChrome m_chrome;
    CBlockList m_blockList;
    CPostCall m_post;
};

TEST_F(PostCallTest, EachKindShowsItsResultAndDurationWithHours) {
    struct Case {
        int kind;
        int seconds;
        const char16_t* result;
        const char16_t* duration;
    };
    const Case cases[] = {
        {CALL_KIND_ANSWERED, 3600, u"Call Ended", u"01:00:00"},
        {CALL_KIND_MISSED, 0, u"Missed Call", u"00:00"},
        {CALL_KIND_OUTGOING_CONNECTED, 3599, u"Call Ended", u"59:59"},
        {CALL_KIND_DIALLING, 0, u"Call Incomplete", u"00:00"},
        {CALL_KIND_ENDED, 75, u"Call Incomplete", u"01:15"},  // another kind keeps the last result
        {CALL_KIND_ANSWERED, 36125, u"Call Ended", u"10:02:05"},
    };
    for (const Case& c : cases) {
        Call(c.kind, c.seconds);
        EXPECT_EQ(Text(m_post.GetResultText()), c.result) << c.kind;
        EXPECT_EQ(Text(m_post.GetDurationText()), c.duration) << c.seconds;
    }
}

TEST_F(PostCallTest, DigitsAndTheFullNumberTest) {
    WCHAR out[64] = {};
    EXPECT_EQ(CPostCall::ExtractDigits(u"1 (425) 555-0199", out, TRUE), 1);
    EXPECT_EQ(Text(out), u"4255550199");
    EXPECT_EQ(CPostCall::ExtractDigits(u"+1 425 555 0199", out, FALSE), 1);
    EXPECT_EQ(Text(out), u"14255550199");
    EXPECT_EQ(CPostCall::ExtractDigits(u"555-0199", out, FALSE), 0);
    EXPECT_EQ(CPostCall::ExtractDigits(nullptr, out, FALSE), 0);

    struct Case {
        const char16_t* number;
        BOOL full;
    };
    for (const Case& c : {Case{u"4255550199", TRUE}, Case{u"555-0199", FALSE}, Case{u"Unknown", FALSE},
                          Case{u"12-34-56-78-9x", FALSE}, Case{u"+44 20 7946 0000", TRUE}}) {
        Call(CALL_KIND_MISSED, 0, c.number);
        EXPECT_EQ(m_post.HasFullNumber(), c.full) << std::string(c.number, c.number + 3);
    }
}

TEST_F(PostCallTest, TheSliderBlocksTheNumberAsShownAndUnblocksIt) {
    Call(CALL_KIND_MISSED, 0);
    EXPECT_EQ(m_post.BlockCaller(), 1);
    EXPECT_TRUE(m_post.IsBlocked());
    EXPECT_EQ(Text(m_post.GetSliderCaption()), u"Slide to Unblock");
    ASSERT_NE(m_blockList.FindByText(u"(425) 555-0199"), nullptr);
    CBlockList stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.GetCount(), 1);

    // A number already on the list still shows as blocked.
    Call(CALL_KIND_MISSED, 0);
    EXPECT_FALSE(m_post.IsBlocked());
    EXPECT_EQ(m_post.BlockCaller(), 1);
    EXPECT_TRUE(m_post.IsBlocked());
    EXPECT_EQ(m_blockList.GetCount(), 1);

    EXPECT_EQ(m_post.UnblockCaller(), 1);
    EXPECT_FALSE(m_post.IsBlocked());
    EXPECT_EQ(Text(m_post.GetSliderCaption()), u"Slide to Block Caller");
    EXPECT_EQ(m_blockList.GetCount(), 0);
    ASSERT_TRUE(!stored.Load() || stored.GetCount() == 0);

    CallRecord none = {};
    none.number = u"4255550123";
    none.oid = -1;
    none.kind = CALL_KIND_MISSED;
    m_post.SetCall(&none);
    EXPECT_EQ(m_post.BlockCaller(), 0);
    EXPECT_EQ(m_post.UnblockCaller(), 0);
}

TEST_F(PostCallTest, AKnobPulledToTheEndGlidesBackWhenTheBlockIsRefused) {
    CallRecord record = {};
    record.number = u"4255550123";
    record.oid = -1;
    record.kind = CALL_KIND_MISSED;  // no block list: the block cannot be done
    m_post.SetCall(&record);
    const RECT track = m_post.GetSliderTrackRect();
    ASSERT_GT(track.right, track.left);
    const int y = (track.top + track.bottom) / 2;
    m_post.BeginSliderDrag(track.left + 4, y);
    ASSERT_TRUE(m_post.IsDragging());
    SendMessageW(m_post.GetWindow(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(track.right + 40, y));
    EXPECT_GT(m_post.GetKnobOffset(), 0);
    m_post.EndSliderDrag(track.right + 40, y);
    EXPECT_FALSE(m_post.IsBlocked());
    EXPECT_FALSE(m_post.IsDragging());
    EXPECT_EQ(m_post.GetKnobOffset(), 0);
}

TEST_F(PostCallTest, TheStatusBarReadsThePhoneAgainWhenShownAndOnEachChange) {
    RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name", u"First");
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Signal Strength Raw", 30);
    Call(CALL_KIND_MISSED, 0);
    m_post.Show(FALSE);
    EXPECT_EQ(Text(m_post.GetOperator()), u"First");
    EXPECT_EQ(m_post.GetSignalLevel(), 3);

    RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name", u"Second");
    RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Signal Strength Raw", 100);
    m_post.UpdateOperator();
    m_post.UpdateSignal();
    EXPECT_EQ(Text(m_post.GetOperator()), u"Second");
    EXPECT_EQ(m_post.GetSignalLevel(), 9);
    m_post.Hide();
}

TEST(CallDetailsTest, RowsShowHoursAndTheStatusOfACallNeverConnected) {
    SYSTEMTIME start = {};
    start.wYear = 2026;
    start.wMonth = 3;
    start.wDay = 7;
    start.wHour = 0;
    start.wMinute = 5;
    struct Case {
        BOOL missed, incoming, connected;
        int seconds;
        const char16_t* type;
        const char16_t* duration;
        const char16_t* status;
    };
    const Case cases[] = {
        {FALSE, TRUE, TRUE, 3725, u"Incoming call", u"01:02:05", u"Completed"},
        {TRUE, TRUE, FALSE, 0, u"Missed call", u"00:00", u"None"},
        {FALSE, FALSE, FALSE, 0, u"Outgoing call", u"00:00", u"Busy/No answer"},  // as Peoplebook says
        {FALSE, FALSE, TRUE, 59, u"Outgoing call", u"00:59", u"Completed"},
    };
    for (const Case& c : cases) {
        CCallDetails details;
        details.SetData(u"Caller", u"4255550199", u"m", nullptr, c.missed, c.incoming, c.seconds, &start, -1,
                        c.connected);
        LPCWSTR label = nullptr;
        WCHAR value[64] = {};
        details.GetRowTexts(0, &label, value, 64);
        EXPECT_EQ(std::u16string(value), c.type);
        details.GetRowTexts(2, &label, value, 64);
        EXPECT_EQ(std::u16string(value), c.duration);
        details.GetRowTexts(3, &label, value, 64);
        EXPECT_EQ(std::u16string(value), c.status);
        details.GetRowTexts(4, &label, value, 64);
        EXPECT_EQ(std::u16string(label), u"Location:");
        EXPECT_EQ(std::u16string(value), u"Unknown");
        WCHAR when[64] = {};
        details.FormatStartTime(when, 64);
        EXPECT_EQ(std::u16string(when), u"12:05 AM - 03/07/2026");
    }
    EXPECT_EQ(std::u16string(CCallDetailsRows::NumberTypeLabel(u"wfx")), u"Work Fax");
    EXPECT_EQ(std::u16string(CCallDetailsRows::NumberTypeLabel(u"M")), u"Unknown");
    EXPECT_EQ(std::u16string(CCallDetailsRows::NumberTypeLabel(nullptr)), u"Unknown");
}

}  // namespace
