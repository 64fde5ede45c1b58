// The post-call window's images, layout and painting.
#include "callwarden/PhoneStatusBar.h"
#include "callwarden/PostCall.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekFramedPicture.h"
#include "common/ui/VekColorScheme.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// 3.5 small icons: 16 pixels gives 56. This matches the picture rectangle made in OnSize.
int PictureSize() {
    return GetSystemMetrics(SM_CXSMICON) * 7 / 2;
}

// Unloaded grids and empty or inverted rectangles are left alone, so SetSize never gets a zero or
// negative size.
void SizeGrid(CVekNineGrid* grid, const RECT& rect) {
    if (grid->IsLoaded() && rect.right > rect.left && rect.bottom > rect.top) {
        grid->SetSize(rect.right - rect.left, rect.bottom - rect.top);
    }
}

}  // namespace

// Each image is loaded only while it is still empty, so repeated calls reload nothing. The result
// reports the panel load alone. Mask and frame are loaded before BuildDefaultPicture runs, because
// the framed picture is built from them.
HRESULT CPostCall::LoadImages(HWND window, HINSTANCE instance) {
    m_moduleInstance = instance;
    if (m_options.m_imageStrip.IsEmpty()) {
        m_options.SetTextColors(kWhite, kWhite, GetSchemeColor());
        m_options.SetCheckImage(GetSchemeImageId(244));
        m_options.LoadImages(window, instance);
    }
    HRESULT panel = S_OK;
    if (!m_panel.IsLoaded()) {
        panel = m_panel.Load(window, instance, ImageIdFor(136, 137));
    }
    if (!m_pictureMask.IsLoaded()) {
        m_pictureMask.Load(window, instance, ImageIdFor(149, 150));
    }
    if (!m_pictureFrame.IsLoaded()) {
        m_pictureFrame.Load(window, instance, ImageIdFor(147, 148));
    }
    if (!m_infoButton.IsLoaded()) {
        m_infoButton.Load(window, instance, ImageIdFor(151, 154));
    }
    if (!m_optionRow.IsLoaded()) {
        m_optionRow.Load(window, instance, ImageIdFor(151, 154));
    }
    if (!m_optionRowSelected.IsLoaded()) {
        m_optionRowSelected.Load(window, instance, ImageIdFor(152, 155));
    }
    if (m_arrowIcons.IsEmpty()) {
        m_arrowIcons.LoadImageResource(ImageIdFor(161, 162), window, instance, TRUE);
    }
    if (m_battery.IsEmpty()) {
        m_battery.LoadImageResource(ImageIdFor(163, 164), window, instance, TRUE);
    }
    // The signal image comes from the same resource as the battery and is mirrored only when that
    // load succeeded.
    if (m_signal.IsEmpty() &&
        SUCCEEDED(m_signal.LoadImageResource(ImageIdFor(163, 164), window, instance, TRUE))) {
        m_signal.Mirror();
    }
    if (m_statusIcons.IsEmpty()) {
        m_statusIcons.LoadImageResource(ImageIdFor(165, 166), window, instance, TRUE);
    }
    if (m_defaultPicture.IsEmpty()) {
        // The resource is loaded into a temporary and scaled to PictureSize. On failure
        // m_defaultPicture stays empty, and BuildDefaultPicture then leaves m_picture empty.
        CVekSurface loaded;
        if (SUCCEEDED(loaded.LoadImageResource(ImageIdFor(145, 146), window, instance, TRUE))) {
            loaded.Resize(&m_defaultPicture, PictureSize(), PictureSize());
        }
    }
    if (m_picture.IsEmpty()) {
        BuildDefaultPicture();
    }
    if (m_menu.m_imageStrip.IsEmpty()) {
        m_menu.SetTextColors(kWhite, kWhite, GetSchemeColor());
        m_menu.SetBackgroundImage(237);
        m_menu.SetCheckImage(GetSchemeImageId(244));
        m_menu.SetSelectionImage(GetSchemeImageId(246));
        m_menu.LoadImages(window, instance);
    }
    return panel;
}

void CPostCall::BuildDefaultPicture() {
    // Released first, so an earlier contact's picture does not remain when there is no default.
    m_picture.Release();
    if (m_defaultPicture.IsEmpty()) {
        return;
    }
    MakeFramedPicture(&m_picture, &m_defaultPicture, m_defaultPicture.Width(), m_defaultPicture.Height(),
                      &m_pictureMask, &m_pictureFrame);
}

// Any outstanding picture request is cancelled before m_summary is refilled. Without a contact
// oid, an instance or a readable contact, the default picture is shown at once.
void CPostCall::LoadPicture() {
    CVekPoom* contacts = m_oid != -1 ? CVekPoom::GetInstance() : nullptr;
    IContact* contact = contacts != nullptr ? contacts->GetContact(static_cast<DWORD>(m_oid)) : nullptr;
    m_pictureRequest.Cancel();
    if (contact != nullptr) {
        m_summary.Free();
        contacts->FillSummary(contact, &m_summary, 0, PictureSize(), PictureSize(), kWhite);
        contact->Release();
        // A picture not decoded before comes later: the window shows the default one till then.
        m_pictureRequest.Show(static_cast<DWORD>(m_oid), PictureSize(), PictureSize(), kWhite, 1,
                              [this](CVekSurface* read) { ShowPicture(read); });
        return;
    }
    ShowPicture(nullptr);
}

// A null surface selects the default picture. Otherwise the surface is framed at PictureSize, and
// only the picture rectangle is repainted, skipped while there is no window.
void CPostCall::ShowPicture(CVekSurface* read) {
    if (read == nullptr) {
        BuildDefaultPicture();
    } else {
        m_picture.Release();
        MakeFramedPicture(&m_picture, read, PictureSize(), PictureSize(), &m_pictureMask, &m_pictureFrame);
    }
    if (m_window != nullptr) {
        InvalidateRect(m_window, &m_pictureRect, FALSE);
    }
}

// Lays out only when the client area equals the full screen; any other size returns 0 and keeps
// the previous rectangles. With 16- and 32-pixel icons, q = 4 and e = 8. The panel is 72 high with
// a 56-square picture inset 8, and the name and number lines are 16 each. The info button is 80 by
// 28, and the slider track is 32 high, ending 8 above the soft keys.
LRESULT CPostCall::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    RECT client = {};
    GetClientRect(window, &client);
    if (client.right - client.left != GetSystemMetrics(SM_CXSCREEN) ||
        client.bottom - client.top != GetSystemMetrics(SM_CYSCREEN)) {
        return 0;
    }
    const int s = GetSystemMetrics(SM_CXSMICON);
    const int i = GetSystemMetrics(SM_CXICON);
    const int q = s / 4;
    const int e = 2 * q;
    const int softKeyTop = GetContentRect().bottom;
    const LONG l = client.left;
    const LONG t = client.top;
    const LONG r = client.right;
    // The status bar is 26 pixels high on high resolution and 13 otherwise.
    m_statusBarRect = {l, t, r, t + (IsHiRes() ? 26 : 13)};
    m_resultRect = {l + e, m_statusBarRect.bottom + q, r - e, 0};
    m_resultRect.bottom = m_resultRect.top + s;
    m_panelRect = {l + q, m_resultRect.bottom + q / 2, r - q, 0};
    m_panelRect.bottom = m_panelRect.top + s * 9 / 2;
    m_pictureRect = {m_panelRect.left + e, m_panelRect.top + e, m_panelRect.left + e + s * 7 / 2,
                     m_panelRect.top + e + s * 7 / 2};
    m_nameRect = {m_pictureRect.right + q, m_pictureRect.top, r - e, m_pictureRect.top + s};
    m_numberRect = {m_pictureRect.right + q, m_nameRect.bottom, r - e, m_nameRect.bottom + s};
    m_infoButtonRect.right = m_panelRect.right - q;
    m_infoButtonRect.bottom = m_panelRect.bottom - q;
    m_infoButtonRect.left = m_infoButtonRect.right - 5 * s;
    m_infoButtonRect.top = m_infoButtonRect.bottom - i * 7 / 8;
    m_sliderTrackRect = {e, softKeyTop - e - 2 * s, r - e, softKeyTop - e};
    // Starting at e and 4q narrower than the screen, the list ends e from the right edge: 8 to W -
    // 8.
    m_optionsRect = {e, m_panelRect.bottom, e + GetSystemMetrics(SM_CXSCREEN) - 4 * q,
                     m_sliderTrackRect.top - e};
    SizeGrid(&m_panel, m_panelRect);
    SizeGrid(&m_infoButton, m_infoButtonRect);
    m_options.SetRect(m_optionsRect.left, m_optionsRect.top, m_optionsRect.right - m_optionsRect.left,
                      m_optionsRect.bottom - m_optionsRect.top);
    return 1;
}

// Left empty, so the window has no title.
void CPostCall::DrawTitle(CVekSurface*, RECT*, RECT*) {}

// Only the left half of the soft key bar gets a label, and nothing is drawn when that half lies
// outside the clip.
void CPostCall::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    const RECT& bar = GetSoftKeyRect();
    RECT left = {bar.left, bar.top, client->right / 2, bar.bottom};
    if (surface == nullptr || !RectMeetsClip(left, clip)) {
        return;
    }
    DrawTextShadow(surface->m_dc, u"Quit", &left, kCentred | DT_VEK_END_ELLIPSIS, m_rowFont, kWhite, kBlack,
                   TRANSPARENT);
}

// With no clip the whole surface is painted. The panel is drawn after the picture, so it lies over
// it. Without a full number neither the slider nor the options list is drawn, and that includes
// the Add to Contacts row.
int CPostCall::DrawContent(CVekSurface* surface, RECT*, RECT* clip) {
    if (surface == nullptr || surface->IsEmpty()) {
        return 1;
    }
    RECT all = {0, 0, surface->Width(), surface->Height()};
    const RECT area = clip != nullptr ? *clip : all;
    if (!m_picture.IsEmpty() && RectsOverlap(m_pictureRect, area)) {
        const int w = m_picture.Width();
        const int h = m_picture.Height();
        const int x = m_pictureRect.left + (m_pictureRect.right - m_pictureRect.left - w) / 2;
        const int y = m_pictureRect.top + (m_pictureRect.bottom - m_pictureRect.top - h) / 2;
        surface->Draw(x, y, w, h, &m_picture, 0, 0, VEK_DRAW_BLEND, 255);
    }
    if (m_panel.IsLoaded() && RectsOverlap(m_panelRect, area)) {
        m_panel.Draw(surface, m_panelRect.left, m_panelRect.top, VEK_DRAW_BLEND);
    }
    DrawStatusBar(surface, area);
    DrawTexts(surface, area);
    const bool full = HasFullNumber() != 0;
    if (full && RectsOverlap(m_sliderTrackRect, area)) {
        DrawSlider(surface);
    }
    DrawInfoButton(surface, area);
    if (full) {
        // Copies, because the list takes non-const pointers.
        RECT client = all;
        RECT listClip = area;
        m_options.Draw(surface, &client, &listClip);
    }
    return 1;
}

void CPostCall::DrawStatusBar(CVekSurface* surface, const RECT& clip) {
    const RECT bar = m_statusBarRect;
    if (!RectsOverlap(bar, clip)) {
        return;
    }
    DrawPhoneStatusBar(surface, bar, m_operator, m_operatorFont, m_statusIcons, m_signal, m_signalLevel,
                       m_battery, m_batteryLevel);
}

// The duration shares the result rectangle, right-aligned, and appears only for answered or
// connected outgoing calls. The number line adds the number type after a space when there is one.
void CPostCall::DrawTexts(CVekSurface* surface, const RECT& clip) {
    HDC dc = surface->m_dc;
    const UINT line = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    if (RectsOverlap(m_resultRect, clip)) {
        RECT r = m_resultRect;
        DrawTextShadow(dc, m_resultText, &r, DT_LEFT | line, m_resultFont, kWhite, kBlack, TRANSPARENT);
        if (m_callKind == CALL_KIND_ANSWERED || m_callKind == CALL_KIND_OUTGOING_CONNECTED) {
            DrawTextShadow(dc, m_durationText, &r, DT_RIGHT | line, m_durationFont, kWhite, kBlack,
                           TRANSPARENT);
        }
    }
    if (RectsOverlap(m_nameRect, clip)) {
        RECT r = m_nameRect;
        DrawTextShadow(dc, m_name, &r, line | DT_VEK_END_ELLIPSIS, m_resultFont, kWhite, kBlack, TRANSPARENT);
    }
    if (RectsOverlap(m_numberRect, clip)) {
        WCHAR text[80] = {};
        if (m_numberType[0] != 0) {
            m_string->Format(text, u"%s %s", m_number, m_numberType);
        } else {
            m_string->Copy(text, m_number);
        }
        RECT r = m_numberRect;
        DrawTextShadow(dc, text, &r, line | DT_VEK_END_ELLIPSIS, m_resultFont, kWhite, kBlack, TRANSPARENT);
    }
}

// The label is drawn even when the button image failed to load.
void CPostCall::DrawInfoButton(CVekSurface* surface, const RECT& clip) {
    if (!RectsOverlap(m_infoButtonRect, clip)) {
        return;
    }
    if (m_infoButton.IsLoaded()) {
        m_infoButton.Draw(surface, m_infoButtonRect.left, m_infoButtonRect.top, VEK_DRAW_BLEND);
    }
    RECT r = m_infoButtonRect;
    DrawTextShadow(surface->m_dc, u"More Info", &r, kCentred, m_rowFont, kWhite, kBlack, TRANSPARENT);
}

// Static entry for the list. The context is the CPostCall registered in ShowOptions, and rows
// without a code are skipped.
void CPostCall::DrawOptionRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                      void* context) {
    if (context != nullptr && item != nullptr && item->data != nullptr) {
        static_cast<CPostCall*>(context)->DrawOptionRow(target, rect, item, selected);
    }
}

// Selected rows use the second grid, which is resized on each draw to fit the row.
void CPostCall::DrawOptionRowBackground(CVekSurface* target, const RECT& rect, BOOL selected) {
    CVekNineGrid& grid = selected ? m_optionRowSelected : m_optionRow;
    if (!grid.IsLoaded() || rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    grid.SetSize(rect.right - rect.left, rect.bottom - rect.top);
    grid.Draw(target, rect.left, rect.top, VEK_DRAW_BLEND);
}

// The row is inset one large icon on each side. An unknown row code gets its background but no
// label.
void CPostCall::DrawOptionRow(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected) {
    if (target == nullptr || rect == nullptr) {
        return;
    }
    const int i = GetSystemMetrics(SM_CXICON);
    const int s = GetSystemMetrics(SM_CXSMICON);
    RECT row = {rect->left + i, rect->top, rect->right - i, rect->bottom};
    DrawOptionRowBackground(target, row, selected);
    LPCWSTR label = nullptr;
    switch (*static_cast<int*>(item->data)) {
        case PC_ROW_SMS:
            label = u"SMS Response";
            break;
        case PC_ROW_ADD_CONTACT:
            label = u"Add to Contacts";
            break;
        case PC_ROW_CALL_BACK:
            label = u"Call Back";
            break;
        default:
            return;
    }
    RECT text = {row.left + s / 2, row.top + s / 4, row.right, row.bottom};
    DrawTextShadow(target->m_dc, label, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_VEK_END_ELLIPSIS,
                   m_rowFont, kWhite, kBlack, TRANSPARENT);
}
