// The SMS Message screen: opening an unread message marks it read in the store, the header's time on
// the 24-hour clock, the address a reply or a call goes to, and a message without text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HistoryScreensSupport.h"
#include "common/data/VekPoom.h"
#include "contacts/history/DlgSmsMessage.h"
#include "platform/Platform.h"
#include "protocol/PhoneProtocol.h"
#include "server/PhonePimStore.h"
#include "unit/common/support/TestContacts.h"
#include "unit/common/support/TestDevice.h"

namespace {

using historyscreens::Message;
using historyscreens::Text;
using historyscreens::Utc;

// Joins the high and low 32-bit halves into one 64-bit count of 100-nanosecond ticks, which is the
// form AddSms takes for the delivery time. For example, high 1 and low 5 give 4294967301.
int64_t Ticks(const FILETIME& time) {
    return static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

// Each test gets fresh shared contact-screen state built on this fixture's back surface and menu.
// TearDown empties the shared list before releasing that state. It then destroys the SMS store
// singleton, so no test reads another test's store.
class SmsMessageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CoInitializeEx(nullptr, 0);
        // The shared state keeps the addresses of m_back and m_menu, so these members must outlive
        // it until ReleaseShared in TearDown.
        CDlgContactBase::InitShared(nullptr, nullptr, &m_back, &m_menu);
    }
    void TearDown() override {
        CDlgContactBase::GetList().RemoveAllItems();
        CDlgContactBase::ReleaseShared();
        CSmsStore::Destroy();
    }
    // The read flag of the newest received message in the store.
    int NewestReceivedRead() {
        CVekVector records(0, 4);
        CSmsStore::GetInstance()->ReadMessages(&records, 1, nullptr, SMS_FOLDER_RECEIVED);
        auto* record = static_cast<SmsRecord*>(records.GetAt(0));
        const int read = record != nullptr ? record->read : -1;
        delete record;
        return read;
    }

    CVekSurface m_back;
    CVekMenu m_menu;
};

TEST_F(SmsMessageTest, OpeningAnUnreadMessageMarksItReadInTheStore) {
    // A fresh PIM database under the test device's directory holds the one unread inbox message
    // that the screen must find and mark.
    hs::server::PhonePimStore pim(testdevice::TestDevice::Dir() + "/pim.db");
    const FILETIME delivered = Utc(2024, 5, 6, 7, 8, 9);
    // AddSms returns 0 on failure, so the store must hold the message before the test asserts that
    // it starts unread.
    ASSERT_NE(
        pim.AddSms(proto::phone::kSmsInbox, u"5550142", u"", u"are you there?", Ticks(delivered), false), 0);
    ASSERT_EQ(NewestReceivedRead(), 0);
    // Same address, text and delivery time as the stored message, but passed as unread (false) so
    // that opening it has something to change.
    std::unique_ptr<SmsRecord> record(Message(u"5550142", u"are you there?", true, false, delivered));
    CDlgSmsMessage screen(1, nullptr);
    screen.SetMessage(record.get());
    EXPECT_EQ(screen.GetMessage().read, 1);
    EXPECT_EQ(NewestReceivedRead(), 1);
    // SetMessage works on its own copy: the screen's copy and the store turn read while the
    // caller's record keeps 0.
    EXPECT_EQ(record->read, 0) << "the opener's record is its own to mark";
}

// Tracing the first case: a sent message at 9:05 on 2 March 2009 gives "Sent: 9:05 - 03/02/09".
// The hour has no leading zero, while the minutes, month, day and year take two digits each. The
// third case shows that midnight is hour 0, not 12.
TEST_F(SmsMessageTest, TheHeaderSaysReceivedOrSentWithATwentyFourHourTimeAndATwoDigitYear) {
    struct Case {
        bool incoming;
        FILETIME delivered;
        const char16_t* text;
    };
    const Case cases[] = {
        {false, Utc(2009, 3, 2, 9, 5), u"Sent: 9:05 - 03/02/09"},
        {true, Utc(2010, 12, 31, 23, 59), u"Received: 23:59 - 12/31/10"},
        {true, Utc(2011, 1, 1, 0, 5), u"Received: 0:05 - 01/01/11"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SmsRecord> record(Message(u"5550142", u"hi", c.incoming, true, c.delivered));
        CDlgSmsMessage screen(1, nullptr);
        screen.SetMessage(record.get());
        // The buffer starts zeroed, and FormatWhen gets its size in characters.
        WCHAR when[64] = {};
        screen.FormatWhen(when, 64);
        EXPECT_EQ(std::u16string(when), c.text);
    }
}

// The reply goes where the message came from; a contact's message without its number to her mobile, and
// a stranger's name to nowhere.
TEST_F(SmsMessageTest, AMessageIsAnsweredOnItsNumberOrItsContactsButNeverOnAName) {
    // The contact's file-as name, read back through FileAsOf, is what her messages carry as their
    // address.
    const DWORD oid = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Mia"},
                                                  {PIMPR_LAST_NAME, u"Marsh"},
                                                  {PIMPR_MOBILE_TELEPHONE_NUMBER, u"+447700900123"}});
    const std::u16string name = historyscreens::FileAsOf(oid);
    struct Case {
        const char* what;
        std::u16string address;
        const char16_t* stored;
        const char16_t* reply;
    };
    // A stored number wins over her mobile even when it differs. Without one, the reply falls back
    // to her mobile. A name that is neither a number nor a contact gives a null ReplyAddress,
    // which Text shows as "(null)".
    const Case cases[] = {
        {"her message from another number", name, u"+447700900999", u"+447700900999"},
        {"her message without its number", name, nullptr, u"+447700900123"},
        {"a stranger's name", u"Bob \"the builder\" <5550100>", nullptr, u"(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SmsRecord> record(
            Message(c.address.c_str(), u"see you", true, true, Utc(2009, 3, 2, 9, 5), c.stored));
        CDlgSmsMessage screen(1, nullptr);
        screen.SetMessage(record.get());
        // Populate adds the message's one row to the shared list, which every screen instance
        // uses.
        screen.Populate();
        EXPECT_EQ(Text(screen.ReplyAddress()), c.reply);
        EXPECT_EQ(CDlgContactBase::GetList().GetCount(), 1);
        // The menu is built, closed and then counted. Item 3 is the one checked below.
        screen.ShowMenu();
        m_menu.Close();
        ASSERT_EQ(m_menu.GetCount(), 4);
        // Without a details screen there is none to open, contact or not.
        EXPECT_NE(m_menu.GetItem(3)->flags & VLIF_DISABLED, 0u);
        // The menu and the shared list are emptied so that the next case again counts exactly one
        // row and four items.
        m_menu.RemoveAllItems();
        CDlgContactBase::GetList().RemoveAllItems();
    }
    (void)CVekPoom::GetInstance()->DeleteContact(oid);
}

// A record with null text yields no body row at all, rather than an empty one.
TEST_F(SmsMessageTest, AMessageWithoutTextShowsNoRow) {
    std::unique_ptr<SmsRecord> record(Message(u"5550142", nullptr, true, true));
    CDlgSmsMessage screen(1, nullptr);
    screen.SetMessage(record.get());
    screen.Populate();
    EXPECT_EQ(CDlgContactBase::GetList().GetCount(), 0);
}

// 300 unbroken 'w' characters must wrap into a row more than three times the height of the "ok"
// row.
TEST_F(SmsMessageTest, ALongMessagesRowGrowsWithItsText) {
    std::unique_ptr<SmsRecord> shortOne(Message(u"5550142", u"ok", true, true));
    std::unique_ptr<SmsRecord> longOne(Message(u"5550142", std::u16string(300, u'w').c_str(), true, true));
    int heights[2] = {};
    int i = 0;
    // Both screens fill the same shared list, so it is emptied after each screen. That way
    // GetItem(0) is always the current screen's row.
    for (SmsRecord* record : {shortOne.get(), longOne.get()}) {
        CDlgSmsMessage screen(1, nullptr);
        screen.SetMessage(record);
        screen.Populate();
        ASSERT_EQ(CDlgContactBase::GetList().GetCount(), 1);
        heights[i++] = CDlgContactBase::GetList().GetItem(0)->height;
        CDlgContactBase::GetList().RemoveAllItems();
    }
    EXPECT_GT(heights[1], heights[0] * 3);
}

// The row's height comes from the text as it wraps, line breaks included, not from its width on one line.
TEST_F(SmsMessageTest, TheRowHoldsEveryLineOfAMessageThatBreaksItsLines) {
    // Each line break counts once. "top" plus five empty lines plus "bottom" is seven lines from
    // six '\n', and "\r\n" counts as a single break, giving six lines.
    struct Case {
        const char* what;
        std::u16string text;
        int lines;
    };
    const Case cases[] = {
        {"eight short lines", u"one\ntwo\nthree\nfour\nfive\nsix\nseven\neight", 8},
        {"lines ended by CR LF", u"a\r\nb\r\nc\r\nd\r\ne\r\nf", 6},
        {"empty lines between", u"top\n\n\n\n\n\nbottom", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SmsRecord> record(Message(u"5550142", c.text.c_str(), true, true));
        CDlgSmsMessage screen(1, nullptr);
        screen.SetMessage(record.get());
        screen.Populate();
        ASSERT_EQ(CDlgContactBase::GetList().GetCount(), 1);
        // The smallest line height is measured with the screen's title font on the screen DC. The
        // old font is selected back before the DC is released.
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, screen.GetTitleFont());
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        const VekListItem* body = CDlgContactBase::GetList().GetItem(0);
        // Both the normal and the selected height must hold every line.
        EXPECT_GE(body->height, c.lines * metrics.tmHeight);
        EXPECT_GE(body->selectedHeight, c.lines * metrics.tmHeight);
        CDlgContactBase::GetList().RemoveAllItems();
    }
}

// The screen's closes, counted instead of ending a modal loop.
class ClosingSmsMessage : public CDlgSmsMessage {
  public:
    ClosingSmsMessage() : CDlgSmsMessage(1, nullptr) {}
    // Appending each code lets a test compare the whole sequence; an empty vector means the screen
    // stayed open.
    void Close(INT_PTR code) override { closes.push_back(code); }
    std::vector<INT_PTR> closes;
};

// Refused by the phone or never started, a call or reply leaves the screen for another choice.
TEST_F(SmsMessageTest, OnlyACallOrReplyThatWasTakenClosesTheScreen) {
    // Only the first case is taken and closes once with code 2. A 1100-digit reply overflows the
    // command line, "Bob" has no digits to call, and a reply to "Bob" finds no number, so all
    // three leave the screen open.
    struct Case {
        const char* what;
        DWORD item;
        std::u16string address;
        std::vector<INT_PTR> closes;
    };
    const Case cases[] = {
        {"a reply", CDlgSmsMessage::kMenuReply, u"5550142", {2}},
        {"a reply whose command line does not fit",
         CDlgSmsMessage::kMenuReply,
         std::u16string(1100, u'5'),
         {}},
        {"a call to an address without digits", CDlgHistoryScreen::kMenuCall, u"Bob", {}},
        {"a reply to a name no number stands for", CDlgSmsMessage::kMenuReply, u"Bob", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<SmsRecord> record(Message(c.address.c_str(), u"hi", true, true));
        ClosingSmsMessage screen;
        screen.SetMessage(record.get());
        screen.Populate();
        // Only the value field of the chosen item is set, carrying the menu id to OnMenuCommand.
        VekListItem chosen = {};
        chosen.value = c.item;
        screen.OnMenuCommand(0, &chosen);
        EXPECT_EQ(screen.closes, c.closes);
        CDlgContactBase::GetList().RemoveAllItems();
    }
}

}  // namespace
