/*
 * Holds what the contact screens share: a header with the contact's framed picture and name above
 * a list of rows, the Back and Menu soft keys, and the routing of input to that list. The images,
 * list, back buffer and menu exist once per program in a shared object that InitShared loads and
 * ReleaseShared empties. The list belongs to one screen at a time. OnInitDialog takes it, Close
 * gives it up and empties it, and the input and paint handlers first call OwnsList, which lets a
 * still-open screen below take it back and refill it through Populate. LoadPicture reads the
 * contact's summary and requests its picture, which ShowPicture frames and repaints unless the
 * screen has closed.
 */
#include "common/ui/DlgContactBase.h"

#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekFramedPicture.h"
#include "common/gfx/VekOneLineText.h"
#include "common/ui/VekColorScheme.h"

namespace {

constexpr WCHAR kUnknown[] = u"Unknown";
constexpr WCHAR kNoEntries[] = u"No entries found";
// Passed through GetSchemeImageId before loading.
constexpr UINT kBackArrowId = 155;

// Normal and hi-res resource ids of the shared images, by program.
struct HeaderImageIds {
    UINT mask[2];
    UINT background[2];
    UINT overlay[2];
    UINT defaultPicture[2];
    // Set in the Peoplebook ids and clear in the Callwarden ones; it decides whether the Back soft
    // key gets an arrow image.
    bool backArrow;
};

const HeaderImageIds& ImageIds() {
    static const HeaderImageIds kPeoplebook = {{142, 308}, {275, 276}, {143, 144}, {158, 159}, true};
    static const HeaderImageIds kCallwarden = {{149, 150}, {136, 137}, {147, 148}, {145, 146}, false};
    // Any program other than VEK_PROGRAM_CALLWARDEN gets the first set.
    return GetVekProgram() == VEK_PROGRAM_CALLWARDEN ? kCallwarden : kPeoplebook;
}

struct SharedContactScreens {
    CVekSurface* backBuffer = nullptr;
    CVekMenu* menu = nullptr;
    // One list serves every contact screen; listOwner says whose rows it holds.
    CVekKineticList list;
    // The screen whose rows the list holds; null once that screen has closed.
    CDlgContactBase* listOwner = nullptr;
    CVekNineGrid headerBackground;
    CVekNineGrid maskFrame;
    CVekNineGrid frameOverlay;
    CVekSurface defaultPicture;
    CVekSurface backArrow;
};

SharedContactScreens& Shared() {
    // Created on first use and never deleted here, so the shared images stay until ReleaseShared
    // empties them.
    static SharedContactScreens* shared = new SharedContactScreens;
    return *shared;
}

int PictureSize() {
    // One and a half icon widths: 48 at an icon width of 32.
    return GetSystemMetrics(SM_CXICON) * 3 / 2;
}

}  // namespace

CDlgContactBase::CDlgContactBase()
    : m_headerFont(MakeFont(GetSystemMetrics(SM_CXICON) * 13 / 32, 700, TRUE, u"Tahoma", 0, 0, 0)),
      m_nameOverride(nullptr),
      m_pictureRect(),
      m_headerRect(),
      m_contactOid(0),
      m_closed(FALSE) {}

CDlgContactBase::~CDlgContactBase() {
    // ReleaseList empties the list only when this screen owns it, so destroying one screen does
    // not clear another's rows.
    ReleaseList();
    m_picture.Release();
    CVekString::Instance()->Free(&m_nameOverride);
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_headerFont));
    m_summary.Free();
}

void CDlgContactBase::InitShared(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekMenu* menu) {
    SharedContactScreens& shared = Shared();
    shared.backBuffer = backBuffer;
    shared.menu = menu;
    const HeaderImageIds& ids = ImageIds();
    // Index 1 of each id pair is used once the icon width reaches 64.
    const int hiRes = GetSystemMetrics(SM_CXICON) >= 64 ? 1 : 0;
    // Each frame is loaded only once; later calls leave loaded frames alone.
    if (!shared.maskFrame.IsLoaded()) {
        shared.maskFrame.Load(window, instance, ids.mask[hiRes]);
    }
    if (!shared.headerBackground.IsLoaded()) {
        shared.headerBackground.Load(window, instance, ids.background[hiRes]);
    }
    if (!shared.frameOverlay.IsLoaded()) {
        shared.frameOverlay.Load(window, instance, ids.overlay[hiRes]);
    }
    // The default picture needs the mask and overlay frames loaded just above. If decoding or
    // resizing fails it stays empty, and a screen without its own picture then shows none.
    if (shared.defaultPicture.IsEmpty()) {
        CVekSurface decoded;
        CVekSurface sized;
        if (SUCCEEDED(decoded.LoadImageResource(ids.defaultPicture[hiRes], window, instance, TRUE)) &&
            SUCCEEDED(decoded.Resize(&sized, PictureSize(), PictureSize()))) {
            MakeFramedPicture(&shared.defaultPicture, &sized, PictureSize(), PictureSize(), &shared.maskFrame,
                              &shared.frameOverlay);
        }
    }
    // Unlike the other images, the back arrow is released and loaded again on every call.
    LoadBackIcon(window, instance);
}

void CDlgContactBase::LoadBackIcon(HWND window, HINSTANCE instance) {
    SharedContactScreens& shared = Shared();
    shared.backArrow.Release();
    // When the program's set has no arrow, it stays released and DrawSoftKey draws none.
    if (ImageIds().backArrow) {
        shared.backArrow.LoadImageResource(GetSchemeImageId(kBackArrowId), window, instance, TRUE);
    }
}

CVekKineticList& CDlgContactBase::GetList() {
    return Shared().list;
}

CVekMenu* CDlgContactBase::GetMenu() {
    return Shared().menu;
}

// Empties the shared state for every screen; backBuffer and menu are only forgotten, not
// destroyed.
void CDlgContactBase::ReleaseShared() {
    SharedContactScreens& shared = Shared();
    shared.list.RemoveAllItems();
    shared.listOwner = nullptr;
    shared.headerBackground.Release();
    shared.maskFrame.Release();
    shared.frameOverlay.Release();
    shared.defaultPicture.Release();
    shared.backArrow.Release();
    shared.backBuffer = nullptr;
    shared.menu = nullptr;
}

void CDlgContactBase::SetName(LPCWSTR text) {
    CVekString* strings = CVekString::Instance();
    strings->Free(&m_nameOverride);
    // Null or empty text clears the override, so the name from the contacts store shows again.
    if (text != nullptr && text[0] != 0) {
        m_nameOverride = strings->Duplicate(text);
    }
}

void CDlgContactBase::GetShownName(LPWSTR buffer, int chars) const {
    CVekString* strings = CVekString::Instance();
    if (buffer == nullptr || chars <= 0) {
        return;
    }
    // The contacts store is asked only when there is no override and the summary holds a first or
    // last name. Otherwise, or when the lookup fails or gives an empty name, "Unknown" is shown.
    const BOOL named = m_summary.FirstName() != nullptr || m_summary.LastName() != nullptr;
    CVekPoom* contacts = m_nameOverride == nullptr && named ? CVekPoom::GetInstance() : nullptr;
    if (m_nameOverride != nullptr) {
        strings->Copy(buffer, chars, m_nameOverride);
    } else if (contacts == nullptr || !contacts->GetDisplayNameByOid(buffer, m_summary.m_oid, 1, chars) ||
               buffer[0] == 0) {
        strings->Copy(buffer, chars, kUnknown);
    }
    // The name line is one line: a break typed into a name reads as a blank between its words.
    FoldLineBreaks(buffer);
}

void CDlgContactBase::LoadPicture() {
    // The earlier summary and picture are dropped and the earlier request is cancelled before a
    // new one starts.
    m_summary.Free();
    m_picture.Release();
    m_pictureRequest.Cancel();
    // An oid that is not a real contact leaves the summary empty and starts no request.
    CVekPoom* contacts = IsRealContactOid(m_contactOid) ? CVekPoom::GetInstance() : nullptr;
    IContact* contact = contacts != nullptr ? contacts->GetContact(m_contactOid) : nullptr;
    if (contact == nullptr) {
        return;
    }
    contacts->FillSummary(contact, &m_summary, 0, 0, 0, RGB(255, 255, 255));
    // The contact is released once the summary is filled; the request below works from the oid.
    contact->Release();
    // The finished picture arrives through ShowPicture.
    m_pictureRequest.Show(m_contactOid, PictureSize(), PictureSize(), RGB(255, 255, 255), 1,
                          [this](CVekSurface* read) { ShowPicture(read); });
}

void CDlgContactBase::ShowPicture(CVekSurface* read) {
    // After Close, m_closed makes a late result do nothing.
    if (read == nullptr || m_closed) {
        return;
    }
    SharedContactScreens& shared = Shared();
    m_picture.Release();
    MakeFramedPicture(&m_picture, read, PictureSize(), PictureSize(), &shared.maskFrame,
                      &shared.frameOverlay);
    if (m_window != nullptr) {
        // Only the picture's area is repainted.
        InvalidateRect(m_window, &m_pictureRect, FALSE);
    }
}

LRESULT CDlgContactBase::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    RECT client = {};
    GetClientRect(window, &client);
    return LayOutContact(client);
}

int CDlgContactBase::LayOutContact(const RECT& client) {
    // Layout happens only when the client area is the full screen; otherwise the earlier
    // rectangles stay and 0 is returned.
    if (client.right - client.left != GetSystemMetrics(SM_CXSCREEN) ||
        client.bottom - client.top != GetSystemMetrics(SM_CYSCREEN)) {
        return 0;
    }
    const int i = GetSystemMetrics(SM_CXICON);
    const int s = GetSystemMetrics(SM_CXSMICON);
    const RECT& content = GetContentRect();
    // With icons 32 and small icons 16, the header is 4 × 2 + 48 + 4 = 60 high, inset 1 from the
    // content's top, left and right.
    const int headerHeight = (s / 4) * 2 + i * 3 / 2 + s / 4;
    m_headerRect = {content.left + s / 16, content.top + s / 16, content.right - s / 16,
                    content.top + s / 16 + headerHeight};
    // Centres the 48-pixel picture vertically with pad (60 − 48) / 2 = 6, which is also its left
    // margin.
    const int pad = (headerHeight - i * 3 / 2) / 2;
    m_pictureRect = {m_headerRect.left + pad, m_headerRect.top + pad, m_headerRect.left + pad + i * 3 / 2,
                     m_headerRect.top + pad + i * 3 / 2};
    // The list starts 4 below the header, and with height content.bottom − 8 − header bottom it
    // ends 4 above the content's bottom (small icon 16).
    Shared().list.SetRect(m_headerRect.left, m_headerRect.bottom + s / 4,
                          m_headerRect.right - m_headerRect.left,
                          content.bottom - s / 4 - s / 4 - m_headerRect.bottom);
    return 1;
}

BOOL CDlgContactBase::OwnsList() {
    SharedContactScreens& shared = Shared();
    if (shared.listOwner == this) {
        return TRUE;
    }
    // A screen opened over this one emptied the list when it closed; one still open keeps it.
    if (shared.listOwner != nullptr || m_closed) {
        return FALSE;
    }
    // An open screen finding no owner takes the list back, and refills it only if it is empty.
    shared.listOwner = this;
    if (shared.list.GetCount() == 0) {
        Populate();
    }
    return TRUE;
}

void CDlgContactBase::ReleaseList() {
    SharedContactScreens& shared = Shared();
    if (shared.listOwner != this) {
        return;
    }
    shared.list.RemoveAllItems();
    // Clearing the draw callback stops the list from calling back into this screen after it lets
    // go.
    shared.list.SetDrawItemCallback(nullptr, nullptr);
    shared.listOwner = nullptr;
}

LRESULT CDlgContactBase::OnKeyDown(HWND, WPARAM wParam, LPARAM) {
    // Without the list, the key is swallowed.
    if (!OwnsList()) {
        return 1;
    }
    return Shared().list.OnKeyDown(static_cast<UINT>(wParam));
}

LRESULT CDlgContactBase::OnInitDialog(HWND, WPARAM, LPARAM) {
    m_closed = FALSE;
    // Opening takes the list from any screen below without asking; that screen takes it back
    // through OwnsList after this one closes and empties it.
    Shared().listOwner = this;
    LoadPicture();
    Populate();
    return 1;
}

BOOL CDlgContactBase::MenuHoldsThePen() const {
    CVekMenu* menu = Shared().menu;
    // While the menu is active, pen down and pen up skip the list; pen moves still reach it.
    return menu != nullptr && menu->IsActive(TRUE);
}

LRESULT CDlgContactBase::OnLButtonUp(HWND window, POINT* point) {
    if (point == nullptr || MenuHoldsThePen() || !OwnsList()) {
        return 1;
    }
    // Taps that the list does not take (result 0) go on to the base dialog.
    if (Shared().list.OnLButtonUp(*point) == 0) {
        CVekDlg::OnLButtonUp(window, point);
    }
    return 1;
}

LRESULT CDlgContactBase::OnLButtonDown(HWND, POINT* point) {
    if (point != nullptr && !MenuHoldsThePen() && OwnsList()) {
        Shared().list.OnLButtonDown(*point);
    }
    return 1;
}

LRESULT CDlgContactBase::OnMouseMove(HWND, POINT* point) {
    if (point != nullptr && OwnsList()) {
        Shared().list.OnMouseMove(*point);
    }
    return 1;
}

LRESULT CDlgContactBase::OnTimer(HWND, WPARAM wParam, LPARAM) {
    if (!OwnsList()) {
        return 1;
    }
    return Shared().list.OnTimer(static_cast<UINT_PTR>(wParam));
}

LRESULT CDlgContactBase::OnCommand(HWND, WPARAM wParam, LPARAM) {
    CVekKineticList& list = Shared().list;
    const UINT command = LOWORD(wParam);
    // Only the list commands need the list; the menu command also works on a screen that does not
    // own it.
    if ((command == 1 || command == kRowCommand) && !OwnsList()) {
        return 1;
    }
    switch (command) {
        case 1:
            // Command 1 acts as the Enter key on the list.
            list.OnKeyDown(VK_RETURN);
            return 1;
        case kRowCommand:
            if (list.m_selection >= 0 && list.m_selection < list.GetCount()) {
                OnRowActivated(list.m_selection, list.GetItem(list.m_selection));
            }
            return 1;
        case kMenuCommand: {
            CVekMenu* menu = Shared().menu;
            if (menu != nullptr && menu->m_selection >= 0 && menu->m_selection < menu->GetCount()) {
                OnMenuCommand(menu->m_selection, menu->GetItem(menu->m_selection));
            }
            return 1;
        }
        default:
            return kNotHandled;
    }
}

void CDlgContactBase::DrawSoftKey(CVekSurface* surface, const RECT& half, LPCWSTR text, BOOL withArrow) {
    RECT rect = half;
    DrawTextShadow(surface->m_dc, text, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                   m_titleFont, RGB(255, 255, 255), RGB(0, 0, 0), TRANSPARENT);
    const CVekSurface& arrow = Shared().backArrow;
    if (withArrow && !arrow.IsEmpty()) {
        const RECT& bar = GetSoftKeyRect();
        // The arrow's right edge sits at an eighth of the bar's width, measured from the surface's
        // left: a bar 240 wide and an arrow 16 wide give x 14. The arrow is centred vertically in
        // the bar.
        int x = (bar.right - bar.left) / 8 - arrow.Width();
        int y = bar.top + (bar.bottom - bar.top - arrow.Height()) / 2;
        surface->Draw(x, y, arrow.Width(), arrow.Height(), &arrow, 0, 0, VEK_DRAW_BLEND, 255);
    }
}

void CDlgContactBase::DrawTitleText(CVekSurface* surface, RECT* clip, LPCWSTR text) {
    RECT title = GetTitleRect();
    if (surface == nullptr || !RectMeetsClip(title, clip)) {
        return;
    }
    title.left += GetSystemMetrics(SM_CXSMICON) / 4;
    DrawTextEllipsis(surface->m_dc, text, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
                     m_titleFont, RGB(51, 51, 51), TRANSPARENT);
}

void CDlgContactBase::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    const RECT& bar = GetSoftKeyRect();
    // The halves split at the middle of the client area: Back with the arrow on the left, Menu on
    // the right.
    RECT left = {bar.left, bar.top, client->right / 2, bar.bottom};
    RECT right = {client->right / 2, bar.top, client->right, bar.bottom};
    if (RectMeetsClip(left, clip)) {
        DrawSoftKey(surface, left, u"Back", TRUE);
    }
    if (RectMeetsClip(right, clip)) {
        DrawSoftKey(surface, right, u"Menu", FALSE);
    }
}

int CDlgContactBase::DrawContent(CVekSurface* surface, RECT*, RECT* clip) {
    SharedContactScreens& shared = Shared();
    const int s = GetSystemMetrics(SM_CXSMICON);
    const int headerWidth = m_headerRect.right - m_headerRect.left;
    const int headerHeight = m_headerRect.bottom - m_headerRect.top;
    // The nine-grid is resized to the header on every paint before drawing; if sizing fails, the
    // background is skipped.
    if (RectMeetsClip(m_headerRect, clip) && shared.headerBackground.IsLoaded() &&
        SUCCEEDED(shared.headerBackground.SetSize(headerWidth, headerHeight))) {
        shared.headerBackground.Draw(surface, m_headerRect.left, m_headerRect.top, VEK_DRAW_BLEND);
    }
    if (RectMeetsClip(m_pictureRect, clip)) {
        // The contact's own framed picture comes first, then the shared default; nothing is drawn
        // when both are empty.
        const CVekSurface& picture = m_picture.IsEmpty() ? shared.defaultPicture : m_picture;
        if (!picture.IsEmpty()) {
            int x = m_pictureRect.left + (m_pictureRect.right - m_pictureRect.left - picture.Width()) / 2;
            int y = m_pictureRect.top + (m_pictureRect.bottom - m_pictureRect.top - picture.Height()) / 2;
            surface->Draw(x, y, picture.Width(), picture.Height(), &picture, 0, 0, VEK_DRAW_BLEND, 255);
        }
    }
    if (RectMeetsClip(m_headerRect, clip)) {
        // The name starts one pad to the right of the picture, the same gap as above it, and takes
        // the top third of the header; DrawHeaderExtra gets the area below it.
        RECT name = {m_pictureRect.right + (m_pictureRect.top - m_headerRect.top), m_headerRect.top,
                     m_headerRect.right - s / 4, m_headerRect.top + headerHeight / 3};
        WCHAR text[CVekPoom::kNameChars] = {};
        GetShownName(text, CVekPoom::kNameChars);
        DrawTextShadow(surface->m_dc, text, &name, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, m_titleFont,
                       RGB(255, 255, 255), RGB(0, 0, 0), TRANSPARENT);
        DrawHeaderExtra(surface, name.left, name.bottom, name.right, m_headerRect.bottom);
    }
    // The header is drawn whether or not this screen owns the list; the rows or the empty text are
    // drawn only for the owner.
    if (!OwnsList()) {
        return 1;
    }
    if (shared.list.GetCount() > 0) {
        RECT listClient = GetContentRect();
        shared.list.Draw(surface, &listClient, clip);
    } else {
        const RECT& content = GetContentRect();
        // The empty text goes below the header, centred across the content.
        RECT empty = {content.left, m_headerRect.bottom + s / 4, content.right, content.bottom};
        DrawTextShadow(surface->m_dc, kNoEntries, &empty, DT_CENTER | DT_NOPREFIX, m_titleFont,
                       RGB(255, 255, 255), RGB(0, 0, 0), TRANSPARENT);
    }
    return 1;
}

void CDlgContactBase::OnLeftSoftKey() {
    Close(1);
}

void CDlgContactBase::OnRightSoftKey() {
    ShowMenu();
}

void CDlgContactBase::Close(INT_PTR code) {
    CVekMenu* menu = Shared().menu;
    if (menu != nullptr) {
        menu->RemoveAllItems();
    }
    // The list is released and m_closed set before the request is cancelled, so ShowPicture drops
    // a picture that arrives in between; EndModal comes last.
    ReleaseList();
    m_closed = TRUE;
    m_pictureRequest.Cancel();
    m_picture.Release();
    CVekString::Instance()->Free(&m_nameOverride);
    EndModal(code);
}

// Empty defaults for the hooks that a derived screen overrides.
void CDlgContactBase::Populate() {}
void CDlgContactBase::OnMenuCommand(int, VekListItem*) {}
void CDlgContactBase::OnRowActivated(int, VekListItem*) {}
void CDlgContactBase::ShowMenu() {}
void CDlgContactBase::DrawHeaderExtra(CVekSurface*, int, int, int, int) {}
