/*
 * Sets up the History page and carries out its commands. Create installs the list's draw and
 * delete callbacks, loads the scheme images and does a first full load. The menu offers actions
 * that depend on the selected row's kind and on whether it has a number. OnCommand sends each
 * command to a handler that either opens a modal screen over the back buffer and chrome, or calls,
 * messages, adds a contact or marks everything read. Rows are owner-drawn items whose data is a
 * CHistoryEntry that the list owns and frees through DeleteRowCallback.
 */
#include "contacts/history/HistoryPane.h"

#include <platform/Phone.h>
#include <platform/ShellUi.h>

#include "common/data/StateNotifications.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/ui/VekColorScheme.h"
#include "contacts/history/CallLogEntry.h"
#include "contacts/history/DlgCallDetails.h"
#include "contacts/history/DlgConversation.h"
#include "contacts/history/DlgSmsMessage.h"
#include "contacts/history/MessageAddress.h"
#include "contacts/history/SmsEntry.h"
#include "contacts/shared/MessagingCommand.h"
#include "contacts/shared/NotSavedMessage.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const UINT kSelectionImage = 162;
const UINT kCheckImage = 176;
const UINT kConversationString = 190;
const WCHAR kSmsService[] = u"SMS";
}  // namespace

// The newest times and counts stay zero until a load sets them, and the row heights are derived
// from the small-icon width.
CHistoryPane::CHistoryPane()
    : m_details(nullptr),
      m_lastPenDown{},
      m_iconSize(GetSystemMetrics(SM_CXSMICON)),
      m_newestCall(),
      m_newestReceivedSms(),
      m_newestSentSms(),
      m_callCount(0),
      m_folderCounts{},
      m_arrivalMarks{},
      m_storeResult(S_OK) {}

CHistoryPane::~CHistoryPane() {
    RemoveAllItems();
    CSmsStore::Destroy();
}

// The callbacks are set before Reload adds any rows, so each row is drawn by DrawRow and freed by
// DeleteRowCallback. Create always returns 1.
int CHistoryPane::Create(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekSurface* paneBuffer,
                         CVekChrome* chrome, ContactOptions* options, CContactDetailsOpener* details) {
    Init(window, instance, backBuffer, paneBuffer, chrome, options);
    m_details = details;
    Initialize(window, window, instance, 0, FALSE);
    SetDrawItemCallback(DrawRowCallback, this);
    SetDeleteItemCallback(DeleteRowCallback);
    SetSelectionImage(kSelectionImage);
    ReloadSchemeImages(window, instance);
    Reload();
    return 1;
}

// The text colours, check image and images follow the current colour scheme, so this runs at
// creation and again after a scheme change.
void CHistoryPane::ReloadSchemeImages(HWND window, HINSTANCE instance) {
    SetTextColors(kWhite, kWhite, GetSchemeColor());
    SetCheckImage(GetSchemeImageId(kCheckImage));
    LoadImages(window, instance);
}

void CHistoryPane::ReloadAll() {
    Reload();
}

// data is the entry AddRow gave the list, and the list releases it only through this callback.
void CHistoryPane::DeleteRowCallback(void* data) {
    delete static_cast<CHistoryEntry*>(data);
}

// Gives null when GetItem returns no item or the item is not owner-drawn, since only owner-drawn
// items carry an entry.
CHistoryEntry* CHistoryPane::EntryAt(int index) const {
    const VekListItem* item = GetItem(index);
    return item != nullptr && item->type == VLIT_OWNERDRAW ? static_cast<CHistoryEntry*>(item->data)
                                                           : nullptr;
}

CHistoryEntry* CHistoryPane::SelectedEntry() const {
    return EntryAt(m_selection);
}

// Without a menu nothing is added and 0 is returned. Otherwise the row-dependent items come first
// and the general ones follow.
int CHistoryPane::AddMenuItems() {
    if (m_menu == nullptr) {
        return 0;
    }
    const CHistoryEntry* entry = SelectedEntry();
    if (entry != nullptr && entry->IsSms()) {
        m_menu->AddItem(u"SMS Reply", kCommandSmsReply, 0, 0);
    }
    // Rows of kind kCall are built as CCallLogEntry by the loads, which is what makes this cast
    // hold.
    if (entry != nullptr && entry->IsCall() && static_cast<const CCallLogEntry*>(entry)->CanAdd()) {
        m_menu->AddItem(u"Add to Contacts", kCommandAddToContacts, 0, 0);
    }
    // A call without a number has nothing to call back.
    if (entry != nullptr && entry->HasNumber()) {
        m_menu->AddItem(u"Call", kCommandCall, 0, 0);
    }
    // These items are added whatever is selected, including when nothing is.
    m_menu->AddItem(u"Compose SMS", kCommandComposeSms, 0, 0);
    m_menu->AddItemFromResource(kConversationString, CPane::m_instance, kCommandConversation, 0, 0);
    m_menu->AddItem(u"Mark All as Read", kCommandMarkAllAsRead, 0, 0);
    m_menu->AddSeparator();
    return 1;
}

// Only the low word is read as the command, and the two row commands are the ones AddRow gives
// owner-drawn rows. The result is 1 for every command, known or not.
int CHistoryPane::OnCommand(WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
        case kHistorySmsRowCommand:
            ShowSmsMessage();
            break;
        case kHistoryCallRowCommand:
            ShowCallDetails();
            break;
        case kCommandCall:
            CallSelected();
            break;
        case kCommandSmsReply:
            ReplyToSelected();
            break;
        case kCommandComposeSms:
            CMessagingCommand::Launch(kSmsService, u"");
            break;
        case kCommandAddToContacts:
            AddSelectedToContacts();
            break;
        case kCommandConversation:
            ShowConversation();
            break;
        case kCommandMarkAllAsRead:
            MarkAllAsRead();
            break;
        default:
            break;
    }
    return 1;
}

// A message's number comes from its record through CMessageAddress, and FALSE if that fails or the
// record is gone. A call's GetNumber is copied into the caller's buffer.
BOOL CHistoryPane::SelectedNumber(LPWSTR number, int chars) const {
    const CHistoryEntry* entry = SelectedEntry();
    if (entry == nullptr || !entry->HasNumber()) {
        return FALSE;
    }
    if (entry->IsSms()) {
        const SmsRecord* record = static_cast<const CSmsEntry*>(entry)->GetRecord();
        return record != nullptr && CMessageAddress::NumberOf(*record, number, chars);
    }
    CVekString::Instance()->Copy(number, chars, entry->GetNumber());
    return TRUE;
}

void CHistoryPane::CallSelected() {
    WCHAR number[CMessageAddress::kChars];
    // A missing row, a missing number and a refused dial all end in the same hand beep.
    if (!SelectedNumber(number, CMessageAddress::kChars) || !DialNumber(number)) {
        MessageBeep(MB_ICONHAND);
    }
}

void CHistoryPane::ReplyToSelected() {
    WCHAR number[CMessageAddress::kChars];
    if (!SelectedNumber(number, CMessageAddress::kChars) || !CMessagingCommand::Launch(kSmsService, number)) {
        MessageBeep(MB_ICONHAND);
    }
}

void CHistoryPane::AddSelectedToContacts() {
    const CHistoryEntry* entry = SelectedEntry();
    CVekPoom* poom = CVekPoom::GetInstance();
    if (entry == nullptr || !entry->HasNumber() || poom == nullptr) {
        return;
    }
    // The pane's window is hidden while the new-contact screen runs and is shown again whatever
    // the outcome.
    ShowWindow(m_window, SW_HIDE);
    const HRESULT saved = poom->NewContact(m_window, entry->GetNumber());
    ShowWindow(m_window, SW_SHOW);
    if (FAILED(saved)) {
        CNotSavedMessage::Show(kContactNotSaved, m_window, CPane::m_instance, m_backBuffer, m_chrome);
    }
}

void CHistoryPane::ShowSmsMessage() {
    CHistoryEntry* entry = SelectedEntry();
    SmsRecord* record =
        entry != nullptr && entry->IsSms() ? static_cast<CSmsEntry*>(entry)->GetRecord() : nullptr;
    if (record == nullptr) {
        return;
    }
    // The read state is captured before the screen opens, because the screen may change it.
    const BOOL unread = !record->read;
    // The screen lives on the stack and DoModal returns only when it closes, so the record is only
    // used while the row still holds it.
    CDlgSmsMessage screen(1, m_details);
    screen.SetMessage(record);
    screen.SetName(record->name);
    screen.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    screen.DoModal(m_window, CPane::m_instance, TRUE);
    // A call or message that came meanwhile may have trimmed the row from a full list: the record is
    // not touched again, its row is found anew by the screen's copy.
    if (unread) {
        CSmsEntry::MarkShownRead(this, screen.GetMessage());
    }
}

void CHistoryPane::ShowCallDetails() {
    const CHistoryEntry* entry = SelectedEntry();
    if (entry == nullptr || !entry->IsCall()) {
        return;
    }
    CDlgCallDetails screen(1, m_details);
    screen.SetEntry(static_cast<const CCallLogEntry*>(entry));
    screen.SetName(entry->GetName());
    screen.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    screen.DoModal(m_window, CPane::m_instance, TRUE);
}

void CHistoryPane::ShowConversation() {
    const CHistoryEntry* entry = SelectedEntry();
    if (entry == nullptr) {
        return;
    }
    CDlgConversation screen(1, m_details);
    // The conversation is built from the selected row, the options and the pane's drawing
    // resources.
    screen.SetFromEntry(entry, m_options, &Resources());
    screen.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    screen.DoModal(m_window, CPane::m_instance, TRUE);
}

void CHistoryPane::MarkAllAsRead() {
    // Without options it is unknown which histories are shown, so nothing is marked.
    if (m_options == nullptr) {
        return;
    }
    if (m_options->callHistory != CALL_HISTORY_OFF) {
        (void)ResetMissedCallCount();  // the count is the phone's to show, stored or not
    }
    if (m_options->smsHistory != SMS_HISTORY_OFF) {
        // Flags the store refuses stay unread there, and the next load shows them so.
        (void)CSmsStore::GetInstance()->MarkUnreadAsRead(static_cast<int>(GetUnreadSmsCount()));
    }
}

// Reload ends with this call, so reloading while the host's current pane is index 2 also clears
// the phone's missed-call count.
void CHistoryPane::ResetMissedCallsWhenCurrent() {
    if (m_host != nullptr && m_host->GetCurrentPaneIndex() == 2 && m_options != nullptr &&
        m_options->callHistory != CALL_HISTORY_OFF) {
        (void)ResetMissedCallCount();  // the count is the phone's to show, stored or not
    }
}
