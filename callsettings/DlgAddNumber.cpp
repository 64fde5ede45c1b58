/*
 * Runs the Add Number screen. The kind list fills on init, and a full-screen resize lays out the
 * list, digit panel, Clear button and ten digit buttons once rows exist. Keyboard digits, digit
 * buttons and Clear all edit m_digits and repaint the content, and choosing a row changes
 * m_entry.kind and clears the digits. On Ok the digits go through the kind's formatter, and the
 * result becomes m_entry.text only if it is nonempty and CBlockList::MatchesEveryCaller does not
 * refuse it.
 */
#include "callsettings/DlgAddNumber.h"

#include "callsettings/BlockNumberFormat.h"
#include "callsettings/SettingsShared.h"
#include "callwarden/BlockList.h"
#include "common/data/VekHelpers.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/VekColorScheme.h"

namespace {

constexpr COLORREF kPanelFill = 0xC8C8C8;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// KeepDigitsOnly looks at no more than this many characters.
constexpr int kKeptChars = 64;
// Only this many entry characters are zeroed in the constructor; OnOk also sets the first one to 0
// before formatting.
constexpr int kClearedEntryChars = 64;

const WCHAR* const kKindTexts[CDlgAddNumber::kKindCount] = {
    u"Full phone number:",
    u"All numbers starting with:",
    u"All numbers with area code:",
};

const WCHAR kRefusal[] =
    u"Type at least one digit (a leading 1 alone is not enough): this entry would block every caller.";

}  // namespace

// The buttons join the group with Clear first, then digits 0 to 9, which is their hit order.
CDlgAddNumber::CDlgAddNumber()
    : m_digits{}, m_buttonFont(MakeFont(GetSystemMetrics(SM_CXSMICON), 700, TRUE, u"Tahoma", 0, 0, 0)) {
    InitBlockListItem(&m_entry);
    m_entry.kind = BLOCK_NUMBER;
    for (int i = 0; i < kClearedEntryChars; ++i) {
        m_entry.text[i] = 0;
    }
    SetButtons(&m_buttons);
    m_buttons.Add(&m_clear);
    for (CVekButton& button : m_digitButtons) {
        m_buttons.Add(&button);
    }
}

CDlgAddNumber::~CDlgAddNumber() {
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_buttonFont));
}

LPCWSTR CDlgAddNumber::GetKindText(int kind) {
    // Rows and table entries map by offset from BLOCK_NUMBER, so the three kinds must stay
    // consecutive.
    return kind >= BLOCK_NUMBER && kind <= BLOCK_AREA_CODE ? kKindTexts[kind - BLOCK_NUMBER] : nullptr;
}

// Compacts in place, so (425) 555-12 becomes 42555512. Characters past the 64th are dropped
// because the text ends at the kept count.
void CDlgAddNumber::KeepDigitsOnly(LPWSTR text) {
    if (text == nullptr) {
        return;
    }
    int kept = 0;
    for (int i = 0; i < kKeptChars && text[i] != 0; ++i) {
        if (text[i] >= u'0' && text[i] <= u'9') {
            text[kept++] = text[i];
        }
    }
    text[kept] = 0;
}

LRESULT CDlgAddNumber::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    if (!IsFullScreenClient(window)) {
        return 0;
    }
    // LayOutControls reads the first row's height, so layout waits until FillList has added rows.
    if (List().GetCount() > 0) {
        LayOutControls();
    }
    return 1;
}

void CDlgAddNumber::LayOutControls() {
    CVekKineticList& list = List();
    const RECT& c = m_contentRect;
    const int h = list.GetItemHeight(0, list.GetItem(0));
    const int icon = GetSystemMetrics(SM_CYICON);
    const int s = GetSystemMetrics(SM_CXSMICON);
    const int g = s / 8;
    list.SetRect(c.left, c.top, c.right - c.left, 3 * h);

    const int y0 = c.top + 3 * h + 1;
    // The panel runs from the left edge to 5/2 icon heights short of the right, leaving the rest
    // for Clear.
    RECT panel = {c.left + g, y0 + g, c.right - 5 * icon / 2 - g, y0 + icon - g};
    m_panel.Create(&panel, kPanelFill, kPanelFill, kWhite, kBlack, VEK_PANEL_BEVEL, nullptr);
    const RECT clear = {panel.right + g, panel.top, c.right, panel.bottom};
    CButtonGroup::Place(&m_clear, clear, u"Clear", m_window, kClearMessage);

    // Two rows of five digit buttons. With content from 0 to 240 and s = 16, w is 46 and column c
    // starts at 2 + 48c, so the fifth column ends at 240.
    const int w = (c.right - 2 * (s / 4) - c.left) / 5;
    for (int digit = 0; digit < 10; ++digit) {
        const int column = digit % 5;
        const int top = digit < 5 ? y0 + icon + g : y0 + 2 * icon + 2 * g;
        const int left = c.left + g + column * (w + g);
        const RECT rect = {left, top, left + w, top + icon};
        WCHAR caption[4] = {};
        m_string->FormatInt(caption, digit);
        CButtonGroup::Place(&m_digitButtons[digit], rect, caption, m_window, kFirstDigitMessage + digit);
    }
}

LRESULT CDlgAddNumber::OnChar(HWND, WPARAM wParam, LPARAM) {
    // Keyboard digits go through the same 11-digit limit as the pad; other characters are
    // swallowed.
    if (wParam >= '0' && wParam <= '9') {
        AppendDigit(static_cast<int>(wParam - '0'));
    }
    return 1;
}

LRESULT CDlgAddNumber::OnUserMessage(HWND, UINT message, WPARAM, LPARAM) {
    if (message == kClearMessage) {
        ClearDigits();
    } else if (message >= kFirstDigitMessage && message < kFirstDigitMessage + 10) {
        AppendDigit(static_cast<int>(message - kFirstDigitMessage));
    }
    return 1;
}

LRESULT CDlgAddNumber::OnInitDialog(HWND, WPARAM, LPARAM) {
    FillList();
    return 1;
}

// The base hands the pen to the buttons when the list and the soft keys leave it.
LRESULT CDlgAddNumber::OnLButtonUp(HWND window, POINT* point) {
    CDlgSettingsBase::OnLButtonUp(window, point);
    return kNotHandled;
}

LRESULT CDlgAddNumber::OnLButtonDown(HWND window, POINT* point) {
    CDlgSettingsBase::OnLButtonDown(window, point);
    return kNotHandled;
}

// IDOK presses Return on the list, while kRowCommand is the command each kind row carries.
LRESULT CDlgAddNumber::OnCommand(HWND, WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
        case IDOK:
            List().OnKeyDown(VK_RETURN);
            return 1;
        case kRowCommand:
            ChooseKind();
            return 1;
        default:
            return kNotHandled;
    }
}

void CDlgAddNumber::DrawTitle(CVekSurface* surface, RECT*, RECT*) {
    DrawScreenTitle(surface, u"Add Number");
}

void CDlgAddNumber::DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawSoftKeys(surface, client, clip, kSoftKeysOkCancelNoMenu);
}

int CDlgAddNumber::DrawContent(CVekSurface* surface, RECT* client, RECT* clip) {
    DrawListOrEmpty(surface, client, clip, u"No entries found");
    if (m_panel.HasSurface() && RectMeetsClip(m_panel.Rect(), clip)) {
        m_panel.Draw(surface->m_dc);
        RECT text = m_panel.Rect();
        // The digits sit right-aligned in the panel, s/4 from its right edge, and are cut with an
        // ellipsis if too wide.
        text.right -= GetSystemMetrics(SM_CXSMICON) / 4;
        DrawTextEllipsis(surface->m_dc, m_digits, &text, DT_RIGHT | DT_VCENTER, m_titleFont, kBlack,
                         TRANSPARENT);
    }
    m_buttons.Draw(m_buttonFont, surface->m_dc);
    return 1;
}

void CDlgAddNumber::FillList() {
    BeginFill(nullptr, GetSchemeImageId(CSettingsShared::kImageSelectionBar));
    CVekKineticList& list = List();
    for (int kind = BLOCK_NUMBER; kind <= BLOCK_AREA_CODE; ++kind) {
        // Each row keeps its kind as its value, and the current kind's row is marked.
        list.AddItem(GetKindText(kind), kRowCommand, kind == m_entry.kind ? VLIF_CURRENT : 0,
                     static_cast<DWORD>(kind));
    }
    list.SetSelection(0, TRUE);
}

void CDlgAddNumber::AppendDigit(int digit) {
    // A twelfth digit is ignored silently.
    if (m_string->GetLength(m_digits) >= kMaxDigits || digit < 0 || digit > 9) {
        return;
    }
    WCHAR text[4] = {};
    m_string->FormatInt(text, digit);
    m_string->Append(m_digits, text);
    InvalidateContent();
}

void CDlgAddNumber::ClearDigits() {
    m_digits[0] = 0;
    InvalidateContent();
}

void CDlgAddNumber::ChooseKind() {
    CVekKineticList& list = List();
    VekListItem* chosen = list.GetItem(list.m_selection);
    // Picking the kind already marked keeps the digits; any other kind moves the mark and clears
    // them.
    if (chosen == nullptr || (chosen->flags & VLIF_CURRENT) != 0) {
        return;
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        list.GetItem(i)->flags = 0;
    }
    chosen->flags = VLIF_CURRENT;
    m_entry.kind = static_cast<INT>(chosen->value);
    ClearDigits();
}

void CDlgAddNumber::OnOk() {
    // Cleared first, so each cancel path below leaves the entry text empty.
    m_entry.text[0] = 0;
    WCHAR work[kBlockTextChars] = {};
    BOOL made = 0;
    switch (m_entry.kind) {
        case BLOCK_NUMBER:
            made = FormatFullNumber(m_digits, work, kBlockTextChars);
            break;
        case BLOCK_PREFIX:
            made = FormatNumberPrefix(m_digits, work, kBlockTextChars);
            break;
        case BLOCK_AREA_CODE:
            made = FormatAreaDigits(m_digits, work, kBlockTextChars);
            break;
        default:
            EndModalCancel();
            return;
    }
    // Wrong digit counts, such as eight digits for a full number, end the screen as cancelled
    // rather than leaving it open.
    if (!made || m_string->IsEmpty(work)) {
        EndModalCancel();
        return;
    }
    // A refused entry beeps and shows kRefusal but leaves the screen open for more digits.
    if (CBlockList::MatchesEveryCaller(m_entry.kind, work)) {
        MessageBeep(MB_ICONHAND);
        ShowMessage(kRefusal);
        return;
    }
    m_string->Copy(m_entry.text, work);
    EndModalOk();
}

void CDlgAddNumber::InvalidateContent() {
    // Only the content rectangle is repainted, and nothing happens before the window exists.
    if (m_window != nullptr) {
        InvalidateRect(m_window, &m_contentRect, FALSE);
    }
}
