// The post-call window filled from finished calls, its number tests and block slider, and the call
// details screen's rows, on the test device.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ListFiles.h"
#include "callwarden/BlockList.h"
#include "callwarden/CallDetails.h"
#include "callwarden/CheekGuardLayout.h"
#include "callwarden/PostCall.h"
#include "common/data/VekRegistry.h"
#include "common/ui/CallDetailsRows.h"
#include "unit/common/support/JournalReads.h"
#include "unit/common/support/TestContacts.h"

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
    EXPECT_EQ(CPostCall::ExtractDigits(u"1 (425) 555-0199", out, 64, TRUE), 1);
    EXPECT_EQ(Text(out), u"4255550199");
    EXPECT_EQ(CPostCall::ExtractDigits(u"+1 425 555 0199", out, 64, FALSE), 1);
    EXPECT_EQ(Text(out), u"14255550199");
    EXPECT_EQ(CPostCall::ExtractDigits(u"555-0199", out, 64, FALSE), 0);
    EXPECT_EQ(CPostCall::ExtractDigits(nullptr, out, 64, FALSE), 0);
    // Digits that do not fit are not cut into another number: nothing is given.
    WCHAR small[11] = u"x";
    EXPECT_EQ(CPostCall::ExtractDigits(u"+1 425 555 0199", small, 11, FALSE), 0);
    EXPECT_EQ(Text(small), u"");
    EXPECT_EQ(CPostCall::ExtractDigits(u"+1 425 555 0199", small, 11, TRUE), 1);
    EXPECT_EQ(Text(small), u"4255550199");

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
    EXPECT_TRUE(SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name", u"First")));
    EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Signal Strength Raw", 30)));
    Call(CALL_KIND_MISSED, 0);
    m_post.Show(FALSE);
    EXPECT_EQ(Text(m_post.GetOperator()), u"First");
    EXPECT_EQ(m_post.GetSignalLevel(), 3);

    EXPECT_TRUE(
        SUCCEEDED(RegistrySetString(HKEY_LOCAL_MACHINE, kPhone, u"Current Operator Name", u"Second")));
    EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, kPhone, u"Signal Strength Raw", 100)));
    m_post.UpdateOperator();
    m_post.UpdateSignal();
    EXPECT_EQ(Text(m_post.GetOperator()), u"Second");
    EXPECT_EQ(m_post.GetSignalLevel(), 9);
    m_post.Hide();
}

// Call Back dials the caller's digits, an international number with its "+", and makes way for the
// phone. A number that filled the window's field may have been cut, and a cut number is someone else's:
// it is refused with the error beep, and the window stays.
TEST_F(PostCallTest, CallBackDialsOnlyAWholeNumber) {
    struct Case {
        std::u16string number;
        std::string dialled;  // empty: nothing dialled
    };
    const std::u16string digits40(40, u'7');
    const Case cases[] = {
        {u"+44 20 7946 0000", "dial +442079460000"},
        {u"(425) 555-0199", "dial 4255550199"},
        {u"+" + digits40, "dial +" + std::string(40, '7')},
        {std::u16string(63, u'5'), ""},
        {std::u16string(70, u'5'), ""},
        {u"+" + std::u16string(62, u'5'), ""},
        {u"4-2-5-5-5-5-0-1-9-9-4-2-5-5-5-5-0-1-9-9-4-2-5-5-5-5-0-1-9-9-4-2-5-5-5-5-0-1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number.begin(), c.number.end()));
        Call(CALL_KIND_ANSWERED, 30, c.number.c_str());
        ASSERT_TRUE(m_post.HasFullNumber());
        m_post.Show(FALSE);
        const uint64_t from = journalreads::End();
        EXPECT_EQ(m_post.CallBack(), 1);
        EXPECT_EQ(journalreads::Texts("call", from), c.dialled.empty() ? "" : c.dialled + "|");
        EXPECT_EQ(journalreads::Texts("beep", from), c.dialled.empty() ? "16|" : "");
        EXPECT_EQ(IsWindowVisible(m_post.GetWindow()) != FALSE, c.dialled.empty());
        m_post.Hide();
        lineDrop(reinterpret_cast<HCALL>(1), nullptr, 0);  // the phone's dialling call, if any
    }
}

// Enter and the arrow keys reach the options list only while it is shown: after a call from a number
// too short to call back, or a withheld one, no key starts "Add to Contacts".
TEST_F(PostCallTest, KeysReachTheOptionsListOnlyWhileItIsShown) {
    struct Case {
        const char16_t* number;
        bool listShown;
    };
    for (const Case& c : {Case{u"Unknown", false}, Case{u"555-0199", false}, Case{u"(425) 555-0199", true}}) {
        SCOPED_TRACE(std::string(c.number, c.number + 8));
        Call(CALL_KIND_MISSED, 0, c.number);
        m_post.Show(FALSE);
        HWND window = m_post.GetWindow();
        SendMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
        SendMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        SendMessageW(window, WM_COMMAND, IDOK, 0);
        MSG posted = {};
        int commands = 0;
        while (PeekMessageW(&posted, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
            ++commands;
        }
        EXPECT_EQ(commands > 0, c.listShown);
        m_post.Hide();
    }
}

// A block or unblock that cannot be saved is not shown as done: the slider keeps its caption and the
// error beep sounds. A number already on the list is blocked all the same, without a beep.
TEST_F(PostCallTest, ABlockThatCannotBeSavedIsNotShownAsDone) {
    const std::string unsaved = listfiles::DevicePath("kest_blocklist.dat") + ".new";
    auto saving = [&](bool possible) {
        std::error_code ignored;
        std::filesystem::remove_all(unsaved, ignored);
        if (!possible) {
            // Where the new file would be written: a folder that is not empty is not replaced.
            std::filesystem::create_directory(unsaved);
            std::ofstream(unsaved + "/kept") << "kept";
        }
    };
    struct Step {
        const char* what;
        bool block;  // else unblock
        bool canSave;
        int result;
        BOOL blocked;
        const char16_t* caption;
        std::string beeps;
    };
    const Step steps[] = {
        {"a block not saved", true, false, 0, FALSE, u"Slide to Block Caller", "16|"},
        {"a block saved", true, true, 1, TRUE, u"Slide to Unblock", ""},
        {"an unblock not saved", false, false, 0, TRUE, u"Slide to Unblock", "16|"},
        {"an unblock saved", false, true, 1, FALSE, u"Slide to Block Caller", ""},
        {"a block saved again", true, true, 1, TRUE, u"Slide to Unblock", ""},
    };
    Call(CALL_KIND_MISSED, 0);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        saving(step.canSave);
        const uint64_t from = journalreads::End();
        EXPECT_EQ(step.block ? m_post.BlockCaller() : m_post.UnblockCaller(), step.result);
        EXPECT_EQ(m_post.IsBlocked(), step.blocked);
        EXPECT_EQ(Text(m_post.GetSliderCaption()), step.caption);
        EXPECT_EQ(journalreads::Texts("beep", from), step.beeps);
        CBlockList stored;
        stored.Load();
        EXPECT_EQ(stored.FindByText(u"(425) 555-0199") != nullptr, step.blocked == TRUE);
        EXPECT_EQ(m_blockList.FindByText(u"(425) 555-0199") != nullptr, step.blocked == TRUE);
    }
    // The same number on the list already, from the next call: the knob pulled to the end blocks
    // without a beep. Pulled back to its start while the list cannot be saved, it glides back to the end.
    saving(true);
    Call(CALL_KIND_MISSED, 0);
    const RECT track = m_post.GetSliderTrackRect();
    const int y = (track.top + track.bottom) / 2;
    const int travel = SliderTravel(track);
    uint64_t from = journalreads::End();
    m_post.BeginSliderDrag(track.left + 4, y);
    SendMessageW(m_post.GetWindow(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(track.right + 40, y));
    m_post.EndSliderDrag(track.right + 40, y);
    EXPECT_TRUE(m_post.IsBlocked());
    EXPECT_EQ(m_post.GetKnobOffset(), travel);
    EXPECT_EQ(journalreads::Texts("beep", from), "");

    saving(false);
    from = journalreads::End();
    m_post.BeginSliderDrag(track.left + travel + 4, y);
    ASSERT_TRUE(m_post.IsDragging());
    SendMessageW(m_post.GetWindow(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(track.left + 4, y));
    EXPECT_EQ(m_post.GetKnobOffset(), 0);
    m_post.EndSliderDrag(track.left + 4, y);
    EXPECT_TRUE(m_post.IsBlocked());
    EXPECT_EQ(m_post.GetKnobOffset(), travel);
    EXPECT_EQ(journalreads::Texts("beep", from), "16|");
    saving(true);
}

// An SMS reply whose number or text cannot be one argument of the messaging program starts nothing:
// the error beep sounds and the window stays.
TEST_F(PostCallTest, AnSmsReplyThatCannotBeQuotedStartsNothing) {
    CoInitializeEx(nullptr, 0);
    const std::u16string mobile = u"4255550188" + std::u16string(170, u' ');
    const CEOID oid = testdevice::AddTestContact(
        {{PIMPR_FIRST_NAME, u"Long"}, {PIMPR_MOBILE_TELEPHONE_NUMBER, mobile.c_str()}});
    Call(CALL_KIND_MISSED, 0, u"(425) 555-0188", static_cast<INT>(oid));
    ASSERT_TRUE(m_post.IsSmsOffered());
    m_post.Show(FALSE);
    const uint64_t from = journalreads::End();
    EXPECT_EQ(m_post.SendSms(u"I'm in a meeting."), 1);
    EXPECT_EQ(journalreads::Texts("launch", from), "");
    EXPECT_EQ(journalreads::Texts("beep", from), "16|");
    EXPECT_TRUE(IsWindowVisible(m_post.GetWindow()));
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
    // Noon, beside midnight, is the afternoon's twelve.
    start.wHour = 12;
    CCallDetails noon;
    noon.SetData(u"Caller", u"4255550199", u"m", nullptr, FALSE, TRUE, 0, &start, -1, TRUE);
    WCHAR when[64] = {};
    noon.FormatStartTime(when, 64);
    EXPECT_EQ(std::u16string(when), u"12:05 PM - 03/07/2026");
    EXPECT_EQ(std::u16string(CCallDetailsRows::NumberTypeLabel(u"wfx")), u"Work Fax");
    EXPECT_EQ(std::u16string(CCallDetailsRows::NumberTypeLabel(u"M")), u"Unknown");
    EXPECT_EQ(std::u16string(CCallDetailsRows::NumberTypeLabel(nullptr)), u"Unknown");
}

}  // namespace
