/*
 * Builds and runs one person's conversation screen from the history's shared rows. SetFromEntry or
 * SetFromContact first frees and refills the name, number, SMS number and number flag, and may
 * resolve the contact. Populate then runs CollectRows, which resolves the contact further through
 * FindContactOf and keeps every shared row that Belongs to the person as a clone owned by the list
 * and freed through DeleteRow. Picking a row remembers the selection, opens the call-details or
 * message screen modally and rebuilds the list with that selection restored. The menu dials,
 * replies or opens the details from the stored numbers.
 */
#include "contacts/history/DlgConversation.h"

#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/VekColorScheme.h"
#include "contacts/history/CallLogEntry.h"
#include "contacts/history/DlgCallDetails.h"
#include "contacts/history/DlgSmsMessage.h"
#include "contacts/history/MessageAddress.h"
#include "contacts/history/SmsEntry.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const UINT kSelectionImage = 162;
const UINT kCheckImage = 176;

// The contact's numbers that a row's number may equal.
const int kPhonePositions[] = {CST_HOMEPHONE,   CST_HOME2PHONE,    CST_HOMEFAX,
                               CST_MOBILEPHONE, CST_BUSINESSPHONE, CST_BUSINESS2PHONE,
                               CST_BUSINESSFAX, CST_PAGER,         CST_CARPHONE};

// Null on either side never matches, so a row or contact field without a name or number is never
// taken for the person.
BOOL Same(LPCWSTR a, LPCWSTR b) {
    return a != nullptr && b != nullptr && CVekString::Instance()->Compare(a, b) == 0;
}

}  // namespace

// m_rememberedRow starts at -1, which Populate treats as no remembered row, so the first row is
// selected.
CDlgConversation::CDlgConversation(int detailsAllowed, CContactDetailsOpener* detailsScreen)
    : CDlgHistoryScreen(detailsAllowed, detailsScreen),
      m_name(nullptr),
      m_number(nullptr),
      m_options(nullptr),
      m_rememberedRow(-1),
      m_smsNumber(nullptr),
      m_hasNumber(0),
      m_resources(nullptr),
      m_contactName(nullptr) {}

CDlgConversation::~CDlgConversation() {
    FreeTexts();
}

// Also clears the number flag, so menu items that need a number stay greyed until a setter finds
// one; each setter calls this before filling the texts, and so does the destructor.
void CDlgConversation::FreeTexts() {
    CVekString* strings = CVekString::Instance();
    strings->Free(&m_name);
    strings->Free(&m_number);
    strings->Free(&m_smsNumber);
    strings->Free(&m_contactName);
    m_hasNumber = 0;
}

// Example: a row named "Unknown" with number "555" gives "555"; with neither a real name nor a
// number the key is null and the conversation stays empty.
LPCWSTR CDlgConversation::GetKey() const {
    CVekString* strings = CVekString::Instance();
    if (!strings->IsEmpty(m_name) && strings->Compare(m_name, kUnknownCaller) != 0) {
        return m_name;
    }
    return strings->IsEmpty(m_number) ? nullptr : m_number;
}

// SetFromEntry never fills m_smsNumber, so a conversation opened from a row replies to its call
// number.
LPCWSTR CDlgConversation::GetSmsNumber() const {
    return m_smsNumber != nullptr ? m_smsNumber : m_number;
}

void CDlgConversation::SetFromEntry(const CHistoryEntry* row, ContactOptions* options,
                                    CDrawingResources* resources) {
    m_options = options;
    m_resources = resources;
    // The options and resources are stored before the early return, so a null row still leaves
    // them set with every text cleared.
    FreeTexts();
    if (row == nullptr) {
        return;
    }
    CVekString* strings = CVekString::Instance();
    m_name = row->GetName() != nullptr ? strings->Duplicate(row->GetName()) : nullptr;
    m_number = row->GetNumber() != nullptr ? strings->Duplicate(row->GetNumber()) : nullptr;
    // The flag is the row's own and is not changed when a message's address replaces the number
    // below.
    m_hasNumber = row->HasNumber();
    SetName(GetKey());
    // The contact is looked up by the row's name before the message branch, which reads the found
    // contact's summary.
    FindContact(m_name);
    // A message is answered and called back on the number it came from, or one of its contact's
    // (CMessageAddress); a name it carries is no number.
    const SmsRecord* message = row->IsSms() ? static_cast<const CSmsEntry*>(row)->GetRecord() : nullptr;
    if (message != nullptr) {
        LPCWSTR number = CMessageAddress::NumberOf(*message, m_summary);
        // For a message the row's number is replaced by the address CMessageAddress gives as a
        // number, or by null when none is known.
        strings->Free(&m_number);
        m_number = number != nullptr ? strings->Duplicate(number) : nullptr;
    }
}

void CDlgConversation::SetFromContact(const ContactSummary* summary, ContactOptions* options,
                                      CDrawingResources* resources) {
    m_options = options;
    m_resources = resources;
    FreeTexts();
    CVekPoom* contacts = CVekPoom::GetInstance();
    // Without a summary or a contact store only the options, resources and cleared texts remain.
    if (summary == nullptr || contacts == nullptr) {
        return;
    }
    // The contact is set from the summary's identifier and its picture loaded before its file-as
    // name is read.
    SetContact(summary->m_oid);
    LoadPicture();
    m_name = contacts->GetFieldByOid(CF_FILEAS, summary->m_oid);
    // A contact without a file-as name gets the error beep and keeps no number, so its key is null
    // and the conversation shows nothing.
    if (CVekString::Instance()->IsEmpty(m_name)) {
        MessageBeep(MB_ICONHAND);
        return;
    }
    CVekString* strings = CVekString::Instance();
    // The call number is the first non-empty of home, business and mobile: a contact with only
    // business and mobile numbers is called on the business one.
    for (LPCWSTR number : {summary->HomePhone(), summary->BusinessPhone(), summary->MobilePhone()}) {
        if (!strings->IsEmpty(number)) {
            m_number = strings->Duplicate(number);
            break;
        }
    }
    // A landline first in the calling order takes no SMS.
    if (!strings->IsEmpty(summary->MobilePhone())) {
        m_smsNumber = strings->Duplicate(summary->MobilePhone());
    }
    // Example: a contact with only a mobile number gets it as both call and SMS number, and the
    // number flag is set.
    m_hasNumber = m_number != nullptr;
    SetName(GetKey());
}

const CVekKineticList* CDlgConversation::SharedHistoryRows() const {
    return m_resources != nullptr ? m_resources->GetSharedList() : nullptr;
}

BOOL CDlgConversation::Belongs(const CHistoryEntry* row) const {
    if (row == nullptr) {
        return FALSE;
    }
    // Without a key (a contact without a file-as name) the conversation stays empty.
    LPCWSTR key = GetKey();
    if (key == nullptr) {
        return FALSE;
    }
    // Both the row's name and its number are compared with the key, since an unknown caller's key
    // is its number.
    if (Same(key, row->GetName()) || Same(key, row->GetNumber())) {
        return TRUE;
    }
    // The contact's name and numbers widen the match only for a real contact; otherwise the key
    // alone decides.
    if (!IsRealContactOid(m_summary.m_oid)) {
        return FALSE;
    }
    if (Same(m_contactName, row->GetName())) {
        return TRUE;
    }
    // A row without a number holds a placeholder where the number stands, which must not be
    // compared with the contact's numbers.
    if (!row->HasNumber()) {
        return FALSE;
    }
    // Each listed phone field of the contact is compared in turn; the first equal one takes the
    // row.
    for (int position : kPhonePositions) {
        if (Same(m_summary.Text(position), row->GetNumber())) {
            return TRUE;
        }
    }
    return FALSE;
}

void CDlgConversation::FindContactOf(const CVekKineticList* source) {
    CVekString* strings = CVekString::Instance();
    const int count = source != nullptr ? source->GetCount() : 0;
    // The scan stops once a real contact is found, and does not run when this conversation has no
    // number; each row with the same number offers its name to FindContact, which passes over
    // empty and unknown names.
    for (int i = 0; i < count && !IsRealContactOid(m_contactOid) && m_hasNumber; ++i) {
        const VekListItem* item = source->GetItem(i);
        const CHistoryEntry* row = item != nullptr ? static_cast<const CHistoryEntry*>(item->data) : nullptr;
        if (row != nullptr && row->HasNumber() && Same(row->GetNumber(), m_number)) {
            FindContact(row->GetName());
        }
    }
    CVekPoom* contacts = CVekPoom::GetInstance();
    // Read only while no name is held and only for a real contact, so a name found by an earlier
    // Populate is kept.
    if (m_contactName == nullptr && contacts != nullptr && IsRealContactOid(m_summary.m_oid)) {
        m_contactName = contacts->GetFieldByOid(CF_FILEAS, m_summary.m_oid);
    }
    // An empty file-as name is freed back to null, so Belongs never matches rows by an empty name.
    if (m_contactName != nullptr && m_contactName[0] == 0) {
        strings->Free(&m_contactName);
    }
}

void CDlgConversation::CollectRows(const CVekKineticList* source) {
    // The contact is resolved before any row is tested, because Belongs uses the contact's name
    // and numbers only for a real contact.
    FindContactOf(source);
    CVekKineticList& list = GetList();
    const int count = source != nullptr ? source->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        const VekListItem* item = source->GetItem(i);
        const CHistoryEntry* row = item != nullptr ? static_cast<const CHistoryEntry*>(item->data) : nullptr;
        // Only owner-drawn items carry history entries; other items and rows of other people are
        // skipped.
        if (item == nullptr || item->type != VLIT_OWNERDRAW || !Belongs(row)) {
            continue;
        }
        // Rows are cloned because the list deletes its items' data through DeleteRow, while the
        // originals stay in the shared history.
        CHistoryEntry* copy = row->Clone();
        if (copy == nullptr) {
            continue;
        }
        // The command set by kind sends a pick to ShowSmsMessage or ShowCallDetails through
        // OnCommand; a clone the list refuses has no other owner and is deleted here.
        if (FAILED(list.AddOwnerDrawItem(copy, copy->IsSms() ? kSmsRowCommand : kCallRowCommand, 0, 0))) {
            delete copy;
        }
    }
}

void CDlgConversation::Populate() {
    // The wait cursor is shown while the rows are collected; the previous cursor is put back at
    // the end.
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CVekKineticList& list = GetList();
    list.SetTextColors(kWhite, kWhite, GetSchemeColor());
    // The list is first bound without a style so it can be emptied and filled; it is initialized
    // again below with the style the row count needs.
    list.Initialize(m_window, m_window, m_instance, 0, FALSE);
    list.SetSelectionImage(kSelectionImage);
    list.SetDrawItemCallback(DrawRowCallback, this);
    list.SetDeleteItemCallback(DeleteRow);
    list.SetCheckImage(GetSchemeImageId(kCheckImage));
    // Clearing frees the previous clones through DeleteRow, so rebuilding after each opened row
    // never doubles the rows.
    list.RemoveAllItems();
    list.LoadImages(m_window, m_instance);
    CollectRows(SharedHistoryRows());
    const int s = GetSystemMetrics(SM_CXSMICON);
    // Example: a 16-pixel small icon with a 32-pixel large icon gives less = 4, so the heights are
    // 2*16+8-4 = 36 and 3*16+8-4 = 52; with a large icon of 64 pixels or more the 4 is not taken
    // off.
    const int less = GetSystemMetrics(SM_CXICON) >= 64 ? 0 : 4;
    list.SetItemHeights(2 * s + 8 - less, 3 * s + 8 - less);
    // Arrows and scroll bar are added only above kPlainListRows rows: 21 rows get them, 20 do not.
    list.Initialize(m_window, m_window, m_instance,
                    list.GetCount() > kPlainListRows ? VLS_ARROWS | VLS_SCROLLBAR : 0, TRUE);
    // A remembered row past the end of the rebuilt list falls back to the first row.
    const BOOL remembered = m_rememberedRow >= 0 && m_rememberedRow < list.GetCount();
    list.SetSelection(remembered ? m_rememberedRow : 0, TRUE);
    list.EnsureSelectionVisible(FALSE);
    SetCursor(cursor);
}

// Frees each item's data when the list removes it, pairing with the Clone made in CollectRows.
void CDlgConversation::DeleteRow(void* data) {
    delete static_cast<CHistoryEntry*>(data);
}

void CDlgConversation::DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                       void* context) {
    CDlgConversation* screen = static_cast<CDlgConversation*>(context);
    // Items that are not owner-drawn, or carry no entry, are left undrawn.
    if (screen == nullptr || item == nullptr || item->data == nullptr || item->type != VLIT_OWNERDRAW) {
        return;
    }
    // Drawn with the screen's resources, or with what CDrawingResources::OrNone gives when the
    // screen has none.
    static_cast<CHistoryEntry*>(item->data)
        ->Draw(target, CDrawingResources::OrNone(screen->m_resources), rect, selected, kWhite, FALSE);
}

LRESULT CDlgConversation::OnCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case kSmsRowCommand:
            // The selection is remembered before the modal screen because the list is rebuilt
            // after it returns, and Populate restores that row.
            RememberSelection();
            ShowSmsMessage();
            Populate();
            break;
        case kCallRowCommand:
            RememberSelection();
            ShowCallDetails();
            Populate();
            break;
        default:
            CDlgContactBase::OnCommand(window, wParam, lParam);
            break;
    }
    // The window is repainted after every command, and each command is reported as handled with 1.
    if (m_window != nullptr) {
        InvalidateRect(m_window, nullptr, FALSE);
    }
    return 1;
}

void CDlgConversation::RememberSelection() {
    m_rememberedRow = GetList().m_selection;
}

void CDlgConversation::ShowSmsMessage() {
    CVekKineticList& list = GetList();
    const VekListItem* item = list.GetItem(list.m_selection);
    const CHistoryEntry* row = item != nullptr ? static_cast<const CHistoryEntry*>(item->data) : nullptr;
    // Only a message row opens here; a call row under this command does nothing.
    if (row == nullptr || !row->IsSms()) {
        return;
    }
    SmsRecord* record = static_cast<const CSmsEntry*>(row)->GetRecord();
    if (record == nullptr) {
        return;
    }
    // The row lives in the shared list, which the message screen empties: what is needed afterwards is
    // copied first.
    SmsRecord shown;
    shown.CopyFrom(*record);
    CDlgSmsMessage screen(1, m_detailsScreen);
    screen.SetMessage(&shown);
    // The message's own address, as the history passes it: the person's first number may be a landline
    // the message never came from.
    screen.SetName(shown.name);
    screen.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    screen.DoModal(m_window, m_instance, TRUE);
    // The history's own row of the message is read now: the list is rebuilt from it.
    if (!shown.read) {
        CSmsEntry::MarkShownRead(SharedHistoryRows(), shown);
    }
}

void CDlgConversation::ShowCallDetails() {
    CVekKineticList& list = GetList();
    const VekListItem* item = list.GetItem(list.m_selection);
    const CHistoryEntry* row = item != nullptr ? static_cast<const CHistoryEntry*>(item->data) : nullptr;
    // Only call rows open the call details.
    if (row == nullptr || !row->IsCall()) {
        return;
    }
    CDlgCallDetails screen(1, m_detailsScreen);
    screen.SetEntry(static_cast<const CCallLogEntry*>(row));
    screen.SetName(row->GetName());
    screen.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    screen.DoModal(m_window, m_instance, TRUE);
}

void CDlgConversation::DrawTitle(CVekSurface* surface, RECT*, RECT* clip) {
    DrawTitleText(surface, clip, u"Conversation History");
}

void CDlgConversation::DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) {
    LPCWSTR company = m_summary.Company();
    // A contact without a company adds nothing to the header.
    if (surface == nullptr || CVekString::Instance()->IsEmpty(company)) {
        return;
    }
    RECT place = {left, top, right, bottom};
    // The company is word-wrapped in the title font, white with a black shadow, inside the given
    // box.
    DrawTextShadow(surface->m_dc, company, &place, DT_WORDBREAK | DT_NOPREFIX, m_titleFont, kWhite,
                   RGB(0, 0, 0), TRANSPARENT);
}

void CDlgConversation::ShowMenu() {
    CVekMenu* menu = BeginMenu();
    if (menu == nullptr) {
        return;
    }
    CVekKineticList& list = GetList();
    const VekListItem* item = list.GetItem(list.m_selection);
    const CHistoryEntry* row = item != nullptr ? static_cast<const CHistoryEntry*>(item->data) : nullptr;
    // With no selected row the menu, already emptied, is not shown.
    if (row == nullptr) {
        return;
    }
    // SMS Reply is greyed for call rows and for a conversation without a number; Call needs only
    // the number.
    AddMenuItem(u"SMS Reply", kMenuReply, !row->IsCall() && m_hasNumber);
    AddMenuItem(u"Call", kMenuCall, m_hasNumber);
    menu->AddSeparator();
    AddMenuItem(u"Contact details", kMenuDetails, CanShowDetails());
    PopupMenu();
}

void CDlgConversation::OnMenuCommand(int, VekListItem* item) {
    // A call without a number keeps a placeholder where the number stands: nothing to call or message.
    // A message whose address no number stands for is refused with the error beep.
    switch (ChosenValue(item)) {
        case kMenuCall:
            if (m_hasNumber) {
                // Calls go to the call number while replies use GetSmsNumber, so a contact opened
                // directly is replied to on its mobile even when its home number is the one
                // called.
                CallAndClose(m_number);
            }
            break;
        case kMenuReply:
            if (m_hasNumber) {
                MessageAndClose(GetSmsNumber());
            }
            break;
        case kMenuDetails:
            // A contact without a number has nothing here at all; a message keeps its address.
            if (m_hasNumber || !CVekString::Instance()->IsEmpty(m_number)) {
                ShowContactDetails();
            }
            break;
        default:
            break;
    }
}
