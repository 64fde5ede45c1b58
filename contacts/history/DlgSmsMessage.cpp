/*
 * Runs the one-message screen. SetMessage copies the record into m_message and marks an unread one
 * read in the store; Populate then binds the list with a single owner-drawn body row, sized by
 * BodyLines and drawn by DrawBody, after looking up the contact by the message's name. The header
 * puts the contact's mobile number above the FormatWhen line, and both Call and SMS Reply go to
 * ReplyAddress.
 */
#include "contacts/history/DlgSmsMessage.h"

#include <new>

#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/CallDetailsRows.h"
#include "contacts/history/MessageAddress.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const UINT kLine = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
}  // namespace

CDlgSmsMessage::CDlgSmsMessage(int detailsAllowed, CContactDetailsOpener* detailsScreen)
    : CDlgHistoryScreen(detailsAllowed, detailsScreen) {}

CDlgSmsMessage::~CDlgSmsMessage() = default;

void CDlgSmsMessage::SetMessage(const SmsRecord* record) {
    if (record == nullptr) {
        // A null record empties the held message, so Populate adds no body.
        m_message.Free();
        return;
    }
    m_message.CopyFrom(*record);
    // The copy's flag is checked, so the store is asked only for messages that arrive unread.
    if (!m_message.read) {
        CSmsStore* store = CSmsStore::GetInstance();
        if (store != nullptr) {
            // A flag the store refuses stays unread there, and the next load shows it so.
            (void)store->MarkRead(&m_message);
        }
    }
}

LPCWSTR CDlgSmsMessage::ReplyAddress() const {
    return CMessageAddress::NumberOf(m_message, m_summary);
}

void CDlgSmsMessage::Populate() {
    CVekKineticList& list = GetList();
    // Bound and emptied even for a message without text, so that no earlier screen's rows or owner stay.
    list.Initialize(m_window, m_window, m_instance, 0, FALSE);
    list.SetDrawItemCallback(DrawBody, this);
    list.SetDeleteItemCallback(CCallDetailsRows::FreeRowData);
    list.SetSelectionImage(0);
    list.RemoveAllItems();
    CVekString* strings = CVekString::Instance();
    // No body row is added when the text or the address name is empty; the list stays emptied.
    if (strings->IsEmpty(m_message.text) || strings->IsEmpty(m_message.name)) {
        return;
    }
    FindContact(m_message.name);
    // The body row's data is a heap int handed to the list, whose delete callback is FreeRowData;
    // it is deleted here when the add fails.
    int* code = new (std::nothrow) int(0);
    if (code == nullptr || FAILED(list.AddOwnerDrawItem(code, kBodyCommand, 0, 0))) {
        delete code;
        return;
    }
    VekListItem* body = list.GetItem(0);
    if (body != nullptr) {
        // Both the normal and the selected height become multiples of the line count.
        const int lines = BodyLines(body->height);
        body->height *= lines;
        body->selectedHeight *= lines;
    }
    list.SetSelection(0, TRUE);
}

int CDlgSmsMessage::BodyLines(int lineHeight) const {
    CVekString* strings = CVekString::Instance();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const RECT& area = GetList().m_listArea;
    // Before the list has an area, the screen width is used for wrapping.
    const int width = area.right > area.left ? area.right - area.left : screenWidth;
    HDC dc = GetDC(m_window);
    HGDIOBJ old = SelectObject(dc, m_titleFont);
    SIZE size = {};
    GetTextExtentPoint32W(dc, m_message.text, strings->GetLength(m_message.text), &size);
    // The text as the body draws it, its own line breaks and the wrapping at its width included.
    RECT wrapped = {0, 0, width, 0};
    DrawTextW(dc, m_message.text, -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(m_window, dc);
    // Example: on a 240-pixel screen, 600 pixels of one-line text give 600/240+2 = 4; wrapped text
    // 50 pixels tall at an 18-pixel line gives (50+17)/18+1 = 4; the larger count is used.
    const int byWidth = size.cx / screenWidth + 2;
    const int byWrapping =
        lineHeight > 0 ? (wrapped.bottom - wrapped.top + lineHeight - 1) / lineHeight + 1 : 0;
    return byWrapping > byWidth ? byWrapping : byWidth;
}

void CDlgSmsMessage::DrawBody(CVekSurface* target, RECT* rect, VekListItem*, BOOL, void* context) {
    CDlgSmsMessage* screen = static_cast<CDlgSmsMessage*>(context);
    if (screen == nullptr || target == nullptr || rect == nullptr ||
        CVekString::Instance()->IsEmpty(screen->m_message.text)) {
        return;
    }
    RECT place = *rect;
    // Drawn with word breaks inside the row and cut with an ellipsis where the row ends.
    DrawTextEllipsis(target->m_dc, screen->m_message.text, &place, DT_WORDBREAK | DT_NOPREFIX,
                     screen->m_titleFont, kWhite, TRANSPARENT);
}

void CDlgSmsMessage::DrawTitle(CVekSurface* surface, RECT*, RECT* clip) {
    DrawTitleText(surface, clip, u"SMS Message");
}

void CDlgSmsMessage::FormatWhen(LPWSTR buffer, int chars) const {
    // The delivery time is shown in local time, and the year prints as the year minus 2000.
    const SYSTEMTIME time = LocalTime(m_message.deliveryTime);
    CVekString::Instance()->Format(buffer, chars, u"%s%d:%02d - %02d/%02d/%02d",
                                   m_message.incoming ? u"Received: " : u"Sent: ", time.wHour, time.wMinute,
                                   time.wMonth, time.wDay, time.wYear - 2000);
}

void CDlgSmsMessage::DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) {
    const int middle = top + (bottom - top) / 2;
    LPCWSTR mobile = m_summary.MobilePhone();
    if (!CVekString::Instance()->IsEmpty(mobile)) {
        RECT upper = {left, top, right, middle};
        DrawTextShadow(surface->m_dc, mobile, &upper, kLine, m_titleFont, kWhite, kBlack, TRANSPARENT);
    }
    WCHAR when[64] = {};
    // 64 characters leave ample room for the prefix and the formatted time.
    FormatWhen(when, 64);
    RECT lower = {left, middle, right, bottom};
    DrawTextShadow(surface->m_dc, when, &lower, kLine, m_headerFont, kWhite, kBlack, TRANSPARENT);
}

void CDlgSmsMessage::ShowMenu() {
    CVekMenu* menu = BeginMenu();
    if (menu == nullptr) {
        return;
    }
    // Reply and Call are always enabled; with no known address CallAndClose and MessageAndClose
    // beep instead.
    AddMenuItem(u"SMS Reply", kMenuReply, TRUE);
    AddMenuItem(u"Call", kMenuCall, TRUE);
    menu->AddSeparator();
    AddMenuItem(u"Contact details", kMenuDetails, CanShowDetails());
    PopupMenu();
}

void CDlgSmsMessage::OnMenuCommand(int, VekListItem* item) {
    switch (ChosenValue(item)) {
        case kMenuCall:
            // A call goes to the message's own address, as a reply does, not to the contact's
            // first number.
            CallAndClose(ReplyAddress());
            break;
        case kMenuReply:
            MessageAndClose(ReplyAddress());
            break;
        case kMenuDetails:
            ShowContactDetails();
            break;
        default:
            break;
    }
}
