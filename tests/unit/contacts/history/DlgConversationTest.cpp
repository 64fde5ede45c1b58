// The Conversation History screen's choice of rows: the key a row or a contact gives, the rows that
// belong to the person (the sent messages too, which carry the recipient's number), the number an SMS
// reply goes to, and a withheld caller, whose conversation has nothing to call or message.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HistoryScreensSupport.h"
#include "common/data/VekPoom.h"
#include "contacts/history/DlgConversation.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"

namespace {

using historyscreens::Call;
using historyscreens::CallRow;
using historyscreens::Message;
using historyscreens::Text;
using historyscreens::Utc;

// A source list as the history holds it: rows newest first, owned by the list.
class ConversationTest : public ::testing::Test {
  protected:
    // Source rows are deleted by the list's callback, so each row added with new is owned by
    // m_source and freed when TearDown empties it.
    void SetUp() override {
        CoInitializeEx(nullptr, 0);
        m_source.Initialize(nullptr, nullptr, nullptr, 0, FALSE);
        m_source.SetDeleteItemCallback([](void* data) { delete static_cast<CHistoryEntry*>(data); });
        // Every screen here shares one list and one menu, and registering them in SetUp lets
        // ShowMenu and CollectRows use them.
        CDlgContactBase::InitShared(nullptr, nullptr, &m_back, &m_menu);
    }
    void TearDown() override {
        m_source.RemoveAllItems();
        CDlgContactBase::ReleaseShared();
    }
    // SMS rows and call rows are added under different item type numbers, chosen by IsSms.
    void Add(CHistoryEntry* row) { m_source.AddOwnerDrawItem(row, row->IsSms() ? 5000 : 5001, 0, 0); }
    // What the conversation's list shows: each row's number (name for a message) and kind.
    std::vector<std::u16string> Shown() {
        std::vector<std::u16string> shown;
        CVekKineticList& list = CDlgContactBase::GetList();
        for (int i = 0; i < list.GetCount(); ++i) {
            auto* row = static_cast<CHistoryEntry*>(list.GetItem(i)->data);
            // The prefix lets one expected vector check both the order and the kind of each
            // collected row.
            shown.push_back(std::u16string(row->IsSms() ? u"sms " : u"call ") + Text(row->GetNumber()));
        }
        return shown;
    }
    // The shared list is reset, given the same delete callback as the source, and emptied before
    // CollectRows, so rows from an earlier case never reach Shown.
    void Collect(CDlgConversation& screen) {
        CVekKineticList& list = CDlgContactBase::GetList();
        list.Initialize(nullptr, nullptr, nullptr, 0, FALSE);
        list.SetDeleteItemCallback([](void* data) { delete static_cast<CHistoryEntry*>(data); });
        list.RemoveAllItems();
        screen.CollectRows(&m_source);
    }

    CVekKineticList m_source;
    CVekSurface m_back;
    CVekMenu m_menu;
};

TEST_F(ConversationTest, ARowGivesItsNameAsTheKeyOrItsNumberForAnUnknownCaller) {
    struct Case {
        const char* what;
        Call call;
        const char16_t* key;
    };
    const Case cases[] = {
        {"a contact's call", {IOM_INCOMING, u"4255550123", u"Zed, Zoe"}, u"Zed, Zoe"},
        {"an unknown caller", {IOM_INCOMING, u"4255550123"}, u"4255550123"},
        {"a withheld caller keeps the placeholder", {IOM_MISSED}, u"# unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CCallLogEntry> row(CallRow(c.call));
        CDlgConversation screen(1, nullptr);
        screen.SetFromEntry(row.get(), nullptr, nullptr);
        EXPECT_EQ(Text(screen.GetKey()), c.key);
    }
}

TEST_F(ConversationTest, AContactsConversationHoldsItsCallsAndMessagesBothWaysInTheHistorysOrder) {
    // The home and mobile numbers differ, so the test can tell which one the call choice and the
    // SMS choice pick.
    const DWORD oid = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Una"},
                                                  {PIMPR_LAST_NAME, u"Ulster"},
                                                  {PIMPR_HOME_TELEPHONE_NUMBER, u"4255550100"},
                                                  {PIMPR_MOBILE_TELEPHONE_NUMBER, u"+14255550199"}});
    CVekPoom* contacts = CVekPoom::GetInstance();
    const std::u16string name = historyscreens::FileAsOf(oid);
    // Six rows, newest first: her call and sent message by mobile number, another contact's call,
    // her received message addressed by her file-as name, a call to her home number with no name,
    // and a withheld missed call.
    Add(historyscreens::CallRow({IOM_INCOMING, u"+14255550199", name.c_str(), u"m"}));
    Add(new CSmsEntry(Message(u"+14255550199", u"sent to the mobile", false, true)));
    Add(historyscreens::CallRow({IOM_OUTGOING, u"4255550777", u"Other, Oscar"}));
    Add(new CSmsEntry(Message(name.c_str(), u"received", true, false)));
    Add(historyscreens::CallRow({IOM_OUTGOING, u"4255550100"}));
    Add(historyscreens::CallRow({IOM_MISSED}));

    ContactSummary summary;
    IContact* contact = contacts->GetContact(oid);
    ASSERT_NE(contacts->FillSummary(contact, &summary, 0, 0, 0, 0), 0);
    contact->Release();
    CDlgConversation screen(1, nullptr);
    screen.SetFromContact(&summary, nullptr, nullptr);
    EXPECT_EQ(Text(screen.GetKey()), name);
    EXPECT_EQ(Text(screen.GetNumber()), u"4255550100") << "calls go to the first of home, work, mobile";
    EXPECT_EQ(Text(screen.GetSmsNumber()), u"+14255550199") << "a landline takes no SMS";
    Collect(screen);
    // Oscar's call and the withheld call are left out, and the four kept rows stay in the source's
    // order.
    EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"call +14255550199", u"sms +14255550199", u"sms " + name,
                                                    u"call 4255550100"}));
}

TEST_F(ConversationTest, ASentMessagesConversationFindsTheContactByTheNameHerCallsGiveTheNumber) {
    const DWORD oid = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Vera"},
                                                  {PIMPR_LAST_NAME, u"Vance"},
                                                  {PIMPR_MOBILE_TELEPHONE_NUMBER, u"+14255550166"}});
    const std::u16string name = historyscreens::FileAsOf(oid);
    // The key is a number, yet the expected rows include this received message addressed only by
    // her name. The call row is the one row carrying both her name and that number.
    Add(new CSmsEntry(Message(name.c_str(), u"received", true, true)));
    Add(new CSmsEntry(Message(u"+14255550166", u"sent", false, true)));
    Add(historyscreens::CallRow({IOM_INCOMING, u"+14255550166", name.c_str(), u"m"}));
    Add(historyscreens::CallRow({IOM_INCOMING, u"5550999"}));
    CSmsEntry sent(Message(u"+14255550166", u"sent", false, true));
    CDlgConversation screen(1, nullptr);
    screen.SetFromEntry(&sent, nullptr, nullptr);
    // A sent message's key is its recipient's number.
    EXPECT_EQ(Text(screen.GetKey()), u"+14255550166");
    Collect(screen);
    EXPECT_EQ(Shown(),
              (std::vector<std::u16string>{u"sms " + name, u"sms +14255550166", u"call +14255550166"}));
}

TEST_F(ConversationTest, AnUnknownNumbersConversationIsPickedByTheNumberAndCanBeRepliedTo) {
    Add(historyscreens::CallRow({IOM_INCOMING, u"5550123"}));
    Add(new CSmsEntry(Message(u"5550123", u"hello", true, true)));
    Add(historyscreens::CallRow({IOM_INCOMING, u"5550999"}));
    std::unique_ptr<CCallLogEntry> row(CallRow({IOM_INCOMING, u"5550123"}));
    CDlgConversation screen(1, nullptr);
    screen.SetFromEntry(row.get(), nullptr, nullptr);
    Collect(screen);
    // The call from 5550999 is left out, and the two rows from 5550123 keep their order.
    EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"call 5550123", u"sms 5550123"}));
    // "SMS Reply" is greyed on a call row and offered on a message.
    for (int selected : {0, 1}) {
        CDlgContactBase::GetList().SetSelection(selected, FALSE);
        screen.ShowMenu();
        m_menu.Close();
        ASSERT_EQ(m_menu.GetCount(), 4);
        // Item 0 is SMS Reply. It is disabled when the selected row is the call at index 0 and
        // enabled on the message at index 1.
        EXPECT_EQ((m_menu.GetItem(0)->flags & VLIF_DISABLED) != 0, selected == 0);
        EXPECT_EQ(m_menu.GetItem(1)->flags & VLIF_DISABLED, 0u) << "Call";
        m_menu.RemoveAllItems();
    }
    // TearDown does not empty the shared list, so the test clears it here.
    CDlgContactBase::GetList().RemoveAllItems();
}

TEST_F(ConversationTest, AWithheldCallersConversationOffersNeitherCallNorReply) {
    Add(historyscreens::CallRow({IOM_MISSED}));
    std::unique_ptr<CCallLogEntry> row(CallRow({IOM_MISSED}));
    CDlgConversation screen(1, nullptr);
    screen.SetFromEntry(row.get(), nullptr, nullptr);
    Collect(screen);
    // The withheld call is the only source row, so it is the only collected row; selecting it
    // makes the menu reflect a real row.
    ASSERT_EQ(CDlgContactBase::GetList().GetCount(), 1);
    CDlgContactBase::GetList().SetSelection(0, FALSE);
    screen.ShowMenu();
    m_menu.Close();
    ASSERT_EQ(m_menu.GetCount(), 4);
    for (int item : {0, 1}) {
        // Neither SMS Reply nor Call is enabled, since there is no number to use.
        EXPECT_NE(m_menu.GetItem(item)->flags & VLIF_DISABLED, 0u) << "item " << item;
    }
    m_menu.RemoveAllItems();
    CDlgContactBase::GetList().RemoveAllItems();
}

TEST_F(ConversationTest, AContactWithoutAFileAsNameHasNoKeyAndAnEmptyConversation) {
    // The contact has only a mobile number and no first or last name, so FillSummary gives no
    // file-as name.
    const DWORD oid = testdevice::AddTestContact({{PIMPR_MOBILE_TELEPHONE_NUMBER, u"4255550155"}});
    CVekPoom* contacts = CVekPoom::GetInstance();
    ContactSummary summary;
    IContact* contact = contacts->GetContact(oid);
    contacts->FillSummary(contact, &summary, 0, 0, 0, 0);
    contact->Release();
    Add(historyscreens::CallRow({IOM_INCOMING, u"4255550155"}));
    CDlgConversation screen(1, nullptr);
    screen.SetFromContact(&summary, nullptr, nullptr);
    // Without a file-as name, both the key and the call number stay null, even though the contact
    // has a mobile number.
    EXPECT_EQ(screen.GetKey(), nullptr);
    EXPECT_EQ(screen.GetNumber(), nullptr);
    Collect(screen);
    EXPECT_EQ(Shown(), std::vector<std::u16string>{}) << "her number does not make up for the name";
}

// A contact's message carries her file-as name as its address: the conversation opened from it calls
// and replies on her mobile, as the message's own screen does, and still picks the rows by the name.
// A conversation opened from a message calls and replies where the message came from (CMessageAddress).
TEST_F(ConversationTest, AMessagesConversationRepliesAndCallsWhereTheMessageCameFrom) {
    // Wendy's home and mobile numbers differ, so a case can show whether the stored number or the
    // mobile is used; Xena has only a home number.
    const DWORD withMobile = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Wendy"},
                                                         {PIMPR_LAST_NAME, u"West"},
                                                         {PIMPR_HOME_TELEPHONE_NUMBER, u"4255550100"},
                                                         {PIMPR_MOBILE_TELEPHONE_NUMBER, u"+14255550177"}});
    const DWORD withoutMobile = testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Xena"},
                                                            {PIMPR_LAST_NAME, u"Xu"},
                                                            {PIMPR_HOME_TELEPHONE_NUMBER, u"4255550101"}});
    const std::u16string wendy = historyscreens::FileAsOf(withMobile);
    const std::u16string xena = historyscreens::FileAsOf(withoutMobile);
    struct Case {
        const char* what;
        std::u16string address;
        const char16_t* stored;
        const char16_t* number;  // null: none
    };
    // The cases trace one rule. A stored number is used as it is; without one, a contact's mobile
    // is used, else her home number. A name that matches no contact gives no number, and an
    // address that is a number is its own number.
    const Case cases[] = {
        {"her message from her landline", wendy, u"4255550100", u"4255550100"},
        {"her message without its number", wendy, nullptr, u"+14255550177"},
        {"the message of a contact without a mobile", xena, nullptr, u"4255550101"},
        {"a stranger's message", u"Bob", nullptr, nullptr},
        {"a number's message", u"5550123", u"5550123", u"5550123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSmsEntry row(
            Message(c.address.c_str(), u"hi", true, true, historyscreens::Utc(2009, 3, 2, 9, 5), c.stored));
        CDlgConversation screen(1, nullptr);
        screen.SetFromEntry(&row, nullptr, nullptr);
        // The key stays the message's address even when the number comes from the contact.
        EXPECT_EQ(Text(screen.GetKey()), c.address);
        // A missing number is compared as the text the helper gives for a null pointer.
        const std::u16string expected = c.number != nullptr ? c.number : u"(null)";
        EXPECT_EQ(Text(screen.GetNumber()), expected) << "the number called";
        // Calls and replies go to the same number in every case.
        EXPECT_EQ(Text(screen.GetSmsNumber()), expected) << "the number replied to";
    }
    (void)CVekPoom::GetInstance()->DeleteContact(withMobile);
    (void)CVekPoom::GetInstance()->DeleteContact(withoutMobile);
}

}  // namespace
