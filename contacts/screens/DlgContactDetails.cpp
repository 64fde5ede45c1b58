/*
 * A modal contact-details screen. It shows a framed picture with its reflection on the left, and a
 * list of the contact's filled-in fields plus a More Info row on the right. The soft-key area
 * splits into back and menu halves. OnInitDialog loads the contact from m_contactOid into
 * m_summary and builds the rows from kRows; the picture arrives later through m_pictureRequest,
 * whose callback redraws the window. Pen, key and timer input reach the list first. Activating a
 * row dials, messages or opens More Info, and the screen then closes through Close, which frees
 * the contact data and cancels a pending picture.
 */
#include "contacts/screens/DlgContactDetails.h"

#include <platform/Phone.h>
#include <platform/ShellUi.h>

#include <new>

#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekFramedPicture.h"
#include "common/ui/VekColorScheme.h"
#include "contacts/history/DlgConversation.h"
#include "contacts/shared/NotSavedMessage.h"
#include "contacts/screens/ContactCamera.h"
#include "contacts/screens/DlgContactRingtone.h"
#include "contacts/screens/DlgMoreInfo.h"
#include "contacts/shared/MessagingCommand.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const UINT kBackIconImage = 155;

struct RowDefinition {
    int code;
    const WCHAR* label;
};

// The list shows rows in this order; RowLabel looks labels up here too.
const RowDefinition kRows[] = {{CF_MOBILE, u"Mobile"},   {CF_HOME, u"Home"},
                               {CF_HOME2, u"Home2"},     {CF_HOMEFAX, u"Home Fax"},
                               {CF_SMS, u"SMS"},         {CF_BUSINESS, u"Work"},
                               {CF_BUSINESS2, u"Work2"}, {CF_BUSINESSFAX, u"Work Fax"},
                               {CF_PAGER, u"Pager"},     {CF_CAR, u"Car"},
                               {CF_EMAIL1, u"E-mail"},   {CF_EMAIL2, u"E-mail2"},
                               {CF_EMAIL3, u"E-mail3"},  {CF_MOREINFO, u"More Info"}};

int SmallIcon() {
    return GetSystemMetrics(SM_CXSMICON);
}
}  // namespace

// The value font is 3/7 of a large icon, for example 13 pixels for a 32-pixel icon.
CDlgContactDetails::CDlgContactDetails()
    : m_sharedBackBuffer(nullptr),
      m_menu(nullptr),
      m_options(nullptr),
      m_resources(nullptr),
      m_valueFont(MakeFont(GetSystemMetrics(SM_CXICON) * 3 / 7, FW_NORMAL, TRUE, u"Tahoma", 0, 0, 0)),
      m_pictureRect{},
      m_backRect{},
      m_menuRect{},
      m_conversationAllowed(TRUE),
      m_contactOid(0) {}

CDlgContactDetails::~CDlgContactDetails() {
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_valueFont));
    m_list.RemoveAllItems();
    m_summary.Free();
}

void CDlgContactDetails::SetPageResources(ContactOptions* options, CDrawingResources* resources) {
    m_options = options;
    m_resources = resources;
}

// Conversation is turned off just for this showing; Close turns it back on, so later showings
// allow it again.
INT_PTR CDlgContactDetails::ShowDetailsWithoutConversation(DWORD oid, CVekSurface* backBuffer,
                                                           CVekChrome* chrome, HWND parent,
                                                           HINSTANCE instance) {
    SetContact(oid);
    SetConversationAllowed(FALSE);
    Init(backBuffer, chrome, TRUE, TRUE);
    return DoModal(parent, instance, TRUE);
}

void CDlgContactDetails::InitShared(HWND window, HINSTANCE instance, CVekSurface* backBuffer,
                                    CVekMenu* menu) {
    m_sharedBackBuffer = backBuffer;
    m_menu = menu;
    const BOOL hiRes = IsHiRes();
    // Each shared image is loaded only while it is not yet loaded, so later calls keep the first
    // images. Hi-res screens use other resource ids.
    if (!m_pictureMask.IsLoaded()) {
        m_pictureMask.Load(window, instance, hiRes ? 308 : 142);
    }
    if (!m_pictureOverlay.IsLoaded()) {
        m_pictureOverlay.Load(window, instance, hiRes ? 144 : 143);
    }
    if (m_backIcon.IsEmpty()) {
        m_backIcon.LoadImageResource(GetSchemeImageId(kBackIconImage), window, instance, TRUE);
    }
    // The default picture is decoded once and scaled to 6×6 small icons, for example 96×96 for
    // 16-pixel icons.
    if (m_defaultPicture.IsEmpty()) {
        CVekSurface decoded;
        if (SUCCEEDED(decoded.LoadImageResource(hiRes ? 159 : 158, window, instance, TRUE))) {
            decoded.Resize(&m_defaultPicture, 6 * SmallIcon(), 6 * SmallIcon());
        }
    }
    if (!m_rowBackground.IsLoaded()) {
        m_rowBackground.Load(window, instance, hiRes ? 274 : 157);
    }
}

void CDlgContactDetails::ReloadSchemeImages(HWND window, HINSTANCE instance) {
    // After a colour-scheme change, the selected-row background is dropped and the back icon is
    // reloaded with the scheme's image id.
    m_selectedRowBackground.Release();
    m_backIcon.Release();
    m_backIcon.LoadImageResource(GetSchemeImageId(kBackIconImage), window, instance, TRUE);
}

BOOL CDlgContactDetails::IsRealContact() const {
    return IsRealContactOid(m_summary.m_oid);
}

LRESULT CDlgContactDetails::OnInitDialog(HWND, WPARAM, LPARAM) {
    if (LoadContact()) {
        FillList();
    } else {
        m_list.RemoveAllItems();
    }
    return 1;
}

// Returns FillSummary's result. It returns 0 when there is no contact store, the oid is not a real
// contact, or the contact is not found; in that case the pending picture is cancelled and the
// summary freed.
int CDlgContactDetails::LoadContact() {
    CVekPoom* poom = CVekPoom::GetInstance();
    IContact* contact =
        poom != nullptr && IsRealContactOid(m_contactOid) ? poom->GetContact(m_contactOid) : nullptr;
    if (contact == nullptr) {
        m_pictureRequest.Cancel();
        m_summary.Free();
        return 0;
    }
    m_summary.Free();
    const int s = SmallIcon();
    const int filled = poom->FillSummary(contact, &m_summary, 0, 0, 0, kWhite);
    contact->Release();
    // A picture not decoded before comes later: the screen shows the default one till then.
    m_pictureRequest.Show(m_contactOid, 6 * s, 9 * s, kWhite, 0, [this](CVekSurface* read) {
        ShowPicture(read);
        if (m_window != nullptr) {
            InvalidateRect(m_window, nullptr, FALSE);
        }
    });
    return filled;
}

void CDlgContactDetails::ShowPicture(const CVekSurface* read) {
    m_picture.Release();
    m_reflection.Release();
    // A null picture falls back to the default one. When that is empty too, both surfaces stay
    // released.
    const CVekSurface* source = read != nullptr ? read : &m_defaultPicture;
    if (!source->IsEmpty()) {
        MakeFramedPicture(&m_picture, source, source->Width(), source->Height(), &m_pictureMask,
                          &m_pictureOverlay);
        // The reflection is made from the framed picture, so it must follow MakeFramedPicture.
        m_reflection.CreateReflection(&m_picture);
    }
}

// Rows carry heap-allocated field codes from FillList; this frees one.
void CDlgContactDetails::DeleteRowCallback(void* data) {
    delete static_cast<int*>(data);
}

void CDlgContactDetails::FillList() {
    m_list.SetTextColors(kWhite, kWhite, GetSchemeColor());
    m_list.Initialize(m_window, m_window, m_instance, VLS_WRAP, FALSE);
    m_list.SetDrawItemCallback(DrawRowCallback, this);
    m_list.SetDeleteItemCallback(DeleteRowCallback);
    m_list.RemoveAllItems();
    for (const RowDefinition& row : kRows) {
        // Fields with no text get no row; the More Info row is always added.
        if (row.code != CF_MOREINFO) {
            LPCWSTR value = m_summary.FieldText(row.code);
            if (value == nullptr || value[0] == 0) {
                continue;
            }
        }
        // If an allocation fails, filling stops and the rows added so far are kept. A code the
        // list refused is deleted here, since no row owns it.
        int* code = new (std::nothrow) int(row.code);
        if (code == nullptr) {
            break;
        }
        const UINT command = row.code == CF_MOREINFO ? kMoreInfoCommand : kRowCommand;
        if (FAILED(m_list.AddOwnerDrawItem(code, command, 0, 0))) {
            delete code;
            break;
        }
    }
    // Rows are 1.5 large icons tall, for example 48 pixels for 32-pixel icons.
    const int height = GetSystemMetrics(SM_CXICON) * 3 / 2;
    m_list.SetItemHeights(height, height);
    m_list.SetSelection(0, TRUE);
}

LPCWSTR CDlgContactDetails::RowLabel(int code) {
    for (const RowDefinition& row : kRows) {
        if (row.code == code) {
            return row.label;
        }
    }
    return nullptr;
}

void CDlgContactDetails::Close(INT_PTR code) {
    m_pictureRequest.Cancel();
    m_summary.Free();
    m_picture.Release();
    m_reflection.Release();
    m_list.RemoveAllItems();
    m_conversationAllowed = TRUE;
    EndModal(code);
}

LRESULT CDlgContactDetails::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    RECT client = {};
    GetClientRect(window, &client);
    // Layout is done only once the client area covers the whole screen; either way the size
    // message is left unhandled.
    if (client.right - client.left != GetSystemMetrics(SM_CXSCREEN) ||
        client.bottom - client.top != GetSystemMetrics(SM_CYSCREEN)) {
        return kNotHandled;
    }
    const int s = SmallIcon();
    const int d = s / 16;
    const RECT& content = m_contentRect;
    // With 16-pixel small icons, d is 1 and the picture is 96×144, one pixel in from the content's
    // corner.
    m_pictureRect = {content.left + d, content.top + d, content.left + d + 6 * s, content.top + d + 9 * s};
    // The soft-key area is split in half: the left half is back and the right half is the menu.
    const int middle = (m_softKeyRect.left + m_softKeyRect.right) / 2;
    m_backRect = {m_softKeyRect.left, m_softKeyRect.top, middle, m_softKeyRect.bottom};
    m_menuRect = {middle, m_softKeyRect.top, m_softKeyRect.right, m_softKeyRect.bottom};
    m_list.SetRect(m_pictureRect.right + d, content.top + d, content.right - m_pictureRect.right,
                   content.bottom - content.top - 2 * d);
    return kNotHandled;
}

BOOL CDlgContactDetails::MenuHoldsThePen() const {
    return m_menu != nullptr && m_menu->IsActive(TRUE);
}

LRESULT CDlgContactDetails::OnLButtonDown(HWND, POINT* point) {
    // While the menu is active, pen presses and releases do not reach the list or the soft-key
    // areas.
    if (MenuHoldsThePen()) {
        return 1;
    }
    m_list.OnLButtonDown(*point);
    return 1;
}

LRESULT CDlgContactDetails::OnMouseMove(HWND, POINT* point) {
    m_list.OnMouseMove(*point);
    return 1;
}

LRESULT CDlgContactDetails::OnTimer(HWND, WPARAM wParam, LPARAM) {
    return m_list.OnTimer(UINT_PTR(wParam));
}

LRESULT CDlgContactDetails::OnKeyDown(HWND, WPARAM wParam, LPARAM) {
    return m_list.OnKeyDown(UINT(wParam));
}

LRESULT CDlgContactDetails::OnLButtonUp(HWND, POINT* point) {
    if (MenuHoldsThePen()) {
        return 1;
    }
    // The list consumes a release first. Otherwise the back half closes, the menu half opens the
    // menu, and the picture opens the contact for editing.
    if (m_list.OnLButtonUp(*point) != 0) {
        return 1;
    }
    if (PtInRect(&m_backRect, *point)) {
        Close(kEndOk);
    } else if (PtInRect(&m_menuRect, *point)) {
        ShowMenu();
    } else if (PtInRect(&m_pictureRect, *point)) {
        EditContact();
    }
    return 1;
}

void CDlgContactDetails::OnLeftSoftKey() {
    Close(kEndOk);
}

void CDlgContactDetails::OnRightSoftKey() {
    ShowMenu();
}

LRESULT CDlgContactDetails::OnCommand(HWND window, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
        // Command 1 works like pressing Enter on the list.
        case 1:
            m_list.OnKeyDown(VK_RETURN);
            return 1;
        case kRowCommand:
            ActivateRow();
            return 1;
        case kMoreInfoCommand:
            ShowMoreInfo();
            return 1;
        case kDetailsSetPicture:
            SetPicture();
            break;
        case kDetailsTakePicture:
            TakePicture();
            break;
        case kDetailsSetRingtone:
            ShowRingtone();
            break;
        case kDetailsConversation:
            ShowConversation();
            break;
        // Options does nothing and returns without redrawing; commands that break out of the
        // switch redraw the window.
        case kDetailsOptions:
            return 1;
        case kDetailsHelp:
            ShowHelp();
            break;
        case kDetailsEdit:
            EditContact();
            break;
        default:
            return kNotHandled;
    }
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

void CDlgContactDetails::ShowMenu() {
    if (m_menu == nullptr) {
        return;
    }
    m_menu->RemoveAllItems();
    m_menu->AddItemFromResource(110, m_instance, kDetailsEdit, 0, 0);
    m_menu->AddItemFromResource(3, m_instance, kDetailsSetPicture, 0, 0);
    m_menu->AddItemFromResource(5, m_instance, kDetailsSetRingtone, 0, 0);
    m_menu->AddItemFromResource(4, m_instance, kDetailsTakePicture, 0, 0);
    m_menu->AddItemFromResource(190, m_instance, kDetailsConversation,
                                m_conversationAllowed ? 0 : VLIF_DISABLED, 0);
    m_menu->AddSeparator();
    m_menu->AddItemFromResource(193, m_instance, kDetailsHelp, 0, 0);
    m_menu->SetSelection(0, TRUE);
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    m_menu->Popup(m_window, m_instance, VLS_WRAP | VLS_SELECTION, w / 4, 0, w * 3 / 4,
                  h - (m_softKeyRect.bottom - m_softKeyRect.top), m_menuRect.left, m_menuRect.top, 10, 10,
                  VEK_MENU_FIT_BOTTOM);
}

void CDlgContactDetails::ActivateRow() {
    const VekListItem* item = m_list.GetItem(m_list.m_selection);
    if (item == nullptr || item->data == nullptr) {
        return;
    }
    // The row's data is the field code stored by FillList.
    const int code = *static_cast<const int*>(item->data);
    LPCWSTR value = m_summary.FieldText(code);
    switch (code) {
        case CF_SMS:
            CMessagingCommand::Launch(u"SMS", value);
            break;
        case CF_EMAIL1:
        case CF_EMAIL2:
        case CF_EMAIL3:
            CMessagingCommand::Launch(u"ActiveSync", value);
            break;
        // More Info rows carry kMoreInfoCommand and are handled by ShowMoreInfo, so here they
        // launch nothing.
        case CF_MOREINFO:
            break;
        default:
            MakeCall(value);
            break;
    }
    // The screen pauses before closing with kEndAction, after any launch or call.
    Sleep(kActionPauseMs);
    Close(kEndAction);
}

void CDlgContactDetails::MakeCall(LPCWSTR number) {
    DialNumber(number);
}

// The parent is hidden together with this window while another program owns the screen.
void CDlgContactDetails::HideWithParent(BOOL hide) {
    HWND parent = GetParent(m_window);
    const int show = hide ? SW_HIDE : SW_SHOW;
    if (parent != nullptr) {
        ShowWindow(parent, show);
    }
    ShowWindow(m_window, show);
}

void CDlgContactDetails::ShowMoreInfo() {
    if (!IsRealContact()) {
        return;
    }
    CDlgMoreInfo screen(m_summary.m_oid);
    screen.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    screen.DoModal(m_window, m_instance, TRUE);
}

void CDlgContactDetails::ShowRingtone() {
    if (!IsRealContact()) {
        return;
    }
    CDlgContactRingtone screen(m_summary.m_oid);
    screen.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    screen.DoModal(m_window, m_instance, FALSE);
}

void CDlgContactDetails::ShowConversation() {
    if (!m_conversationAllowed) {
        return;
    }
    CDlgConversation screen(1, this);
    screen.SetFromContact(&m_summary, m_options, m_resources);
    screen.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    screen.DoModal(m_window, m_instance, TRUE);
}

void CDlgContactDetails::EditContact() {
    CVekPoom* poom = CVekPoom::GetInstance();
    if (poom == nullptr || !IsRealContact()) {
        return;
    }
    HideWithParent(TRUE);
    poom->DisplayContact(m_summary.m_oid);
    HideWithParent(FALSE);
}

void CDlgContactDetails::SetPicture() {
    CVekPoom* poom = CVekPoom::GetInstance();
    if (poom == nullptr || !IsRealContact()) {
        return;
    }
    HideWithParent(TRUE);
    HRESULT stored = S_FALSE;
    // The not-saved message appears only when nothing was set and the stored result failed.
    // Because stored starts as S_FALSE, the message appears only if the call reports a failure
    // through it.
    const int set = poom->SetPictureFromFile(m_summary.m_oid, &stored);
    HideWithParent(FALSE);
    if (!set && FAILED(stored)) {
        CNotSavedMessage::Show(kPictureNotSaved, m_window, m_instance, m_backBuffer, m_chrome);
    }
    // The contact is reloaded in any case, so a new picture is requested.
    LoadContact();
}

void CDlgContactDetails::TakePicture() {
    if (!IsRealContact()) {
        return;
    }
    // Taken now: the summary may be reloaded before the camera returns.
    if (CContactCamera::Capture(m_window, m_instance, m_backBuffer, m_chrome, m_summary.m_oid)) {
        // Reloading asks for the new picture.
        LoadContact();
    }
}

void CDlgContactDetails::ShowHelp() {
    // This window and its parent stay hidden while the help file is open.
    HideWithParent(TRUE);
    OpenHelpFile(u"contactshelp.htm");
    HideWithParent(FALSE);
}
