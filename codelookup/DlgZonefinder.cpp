// The lookup screen's state and input: entry editing, the lookup with its globe spin, the soft-key
// menus and the commands. Layout and painting are in DlgZonefinderPaint.cpp.
#include "codelookup/DlgZonefinder.h"

#include "common/data/VekHelpers.h"
#include "common/data/VekString.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/VekColorScheme.h"

namespace {

// The test is half-open: the left and top edges are inside and the right and bottom edges are
// outside. Two keys that share an edge therefore never both claim a point on it.
bool Contains(const RECT& rect, const POINT& point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

CDlgZonefinder::CDlgZonefinder()
    : m_mode(kModeSearch),
      m_list(kListCountry),
      m_entry{},
      m_rects{},
      m_factFont(nullptr),
      m_titleFontBold(nullptr),
      m_buttonFont(nullptr),
      m_digitFont(nullptr),
      m_entryFont(nullptr),
      m_globeFrame(0),
      m_pressed{},
      m_client{} {
    MakeFonts();
    ReadColorScheme();
}

CDlgZonefinder::~CDlgZonefinder() {
    DeleteFonts();
    m_menu.RemoveAllItems();
    m_table.Clear();
    // The string helper's singleton outlives the screen: the members' destructors (the window bases
    // among them) still use it. WinMain deletes it once the screen is gone.
}

void CDlgZonefinder::MakeFonts() {
    // Font heights scale with the system icon width. For a 32-pixel icon: facts 13, title 14,
    // button 16, digits 24, entry 21.
    const int icon = GetSystemMetrics(SM_CXICON);
    m_factFont = MakeFont(icon * 4 / 9 - 1, FW_BOLD, TRUE, u"Tahoma", 0, 0, 0);
    m_titleFontBold = MakeFont(icon * 4 / 9, FW_BOLD, TRUE, u"Tahoma", 0, 0, 0);
    m_buttonFont = MakeFont(icon / 2, FW_BOLD, TRUE, u"Tahoma", 0, 0, 0);
    m_digitFont = MakeFont(icon * 3 / 4, FW_NORMAL, TRUE, u"Tahoma", 0, 0, 0);
    m_entryFont = MakeFont(icon * 2 / 3, FW_BOLD, TRUE, u"Tahoma", 0, 0, 0);
}

void CDlgZonefinder::DeleteFonts() {
    // Each handle passes through a temporary HGDIOBJ, the type DeleteGdiObject takes. The member
    // is then nulled so no field keeps a deleted font.
    HFONT* fonts[] = {&m_factFont, &m_titleFontBold, &m_buttonFont, &m_digitFont, &m_entryFont};
    for (HFONT* font : fonts) {
        HGDIOBJ object = *font;
        DeleteGdiObject(&object);
        *font = nullptr;
    }
}

void CDlgZonefinder::Repaint(const RECT* rect, BOOL now) {
    // Without a window there is nothing to invalidate, so the request is dropped.
    if (m_window == nullptr) {
        return;
    }
    // FALSE leaves the background unerased. With now set, UpdateWindow paints at once instead of
    // at the next idle moment.
    InvalidateRect(m_window, rect, FALSE);
    if (now) {
        UpdateWindow(m_window);
    }
}

void CDlgZonefinder::RepaintAll() {
    Repaint(nullptr, FALSE);
}

void CDlgZonefinder::ClearPressed() {
    for (INT& pressed : m_pressed) {
        pressed = 0;
    }
}

int CDlgZonefinder::AddDigit(int digit) {
    if (m_mode != kModeSearch || digit < 0 || digit > 9) {
        return 0;
    }
    // Codes have at most three digits, or four after a leading 1. Anything longer already in the
    // entry (the word "unknown") refuses digits as well.
    const int length = m_string->GetLength(m_entry);
    // For example, "44" still takes a third digit, giving "444", but refuses a fourth. "120" takes
    // a fourth, giving "1204".
    if (length >= 4 || (length >= 3 && m_entry[0] != u'1')) {
        return 0;
    }
    CancelUnknownTimer();
    // The length cap keeps the entry far below its 32 characters.
    m_string->AppendChar(m_entry, static_cast<WCHAR>(u'0' + digit));
    Repaint(&m_rects.entryText, FALSE);
    return 1;
}

// The user has taken the entry over: what "unknown" was to clear is no longer there.
void CDlgZonefinder::CancelUnknownTimer() {
    if (m_window != nullptr) {
        KillTimer(m_window, kTimerUnknown);
    }
}

int CDlgZonefinder::ClearEntry() {
    if (m_mode != kModeSearch) {
        return 0;
    }
    CancelUnknownTimer();
    m_string->Empty(m_entry);
    Repaint(&m_rects.entryText, FALSE);
    return 1;
}

int CDlgZonefinder::Locate() {
    if (m_mode != kModeSearch || m_string->IsEmpty(m_entry)) {
        return 0;
    }
    const int code = m_string->ToInt(m_entry);
    // The code is tried first in the list the user has chosen. If it is not there, it is tried in
    // the other list, and when found there the bar switches to that list.
    if (!m_table.Select(code, m_list == kListCountry)) {
        const int other = m_list == kListCountry ? kListArea : kListCountry;
        if (!m_table.Select(code, other == kListCountry)) {
            // Found in neither list: the entry reads "unknown" and the one-shot timer clears it
            // after 2.5 s. This still returns 1, because the screen acted.
            m_string->Copy(m_entry, kUnknown);
            Repaint(&m_rects.entryText, FALSE);
            if (m_window != nullptr) {
                SetTimer(m_window, kTimerUnknown, kUnknownMs, nullptr);
            }
            return 1;
        }
        m_list = other;
        Repaint(&m_rects.bar, FALSE);
    }
    // The spin starts only after a successful Select, so StartSpin and OnSpin see the chosen place
    // as selected.
    StartSpin();
    return 1;
}

void CDlgZonefinder::StartSpin() {
    if (m_window != nullptr) {
        SetTimer(m_window, kTimerSpin, kSpinMs, nullptr);
    }
    const LocationEntry* selected = m_table.GetSelected();
    // If the target frame is already showing, the globe steps off it first. For example, with a
    // target of 5, the frame becomes 6 and OnSpin steps 7, 8, … 30, 0, … 5: 30 ticks of 33 ms,
    // about one second.
    if (selected != nullptr && selected->globeFrame == m_globeFrame) {
        m_globeFrame = (m_globeFrame + 1) % kGlobeFrames;
    }
}

// A lookup the user leaves for a menu is dropped: the menu's choice starts its own.
void CDlgZonefinder::StopSpin() {
    if (m_window != nullptr) {
        KillTimer(m_window, kTimerSpin);
    }
}

void CDlgZonefinder::OnSpin() {
    // Frames wrap modulo 31, so frame 30 is followed by 0.
    m_globeFrame = (m_globeFrame + 1) % kGlobeFrames;
    const LocationEntry* selected = m_table.GetSelected();
    // If the selection is gone, the spin stops and no result is shown.
    if (selected == nullptr) {
        if (m_window != nullptr) {
            KillTimer(m_window, kTimerSpin);
        }
        return;
    }
    if (m_globeFrame == selected->globeFrame) {
        if (m_window != nullptr) {
            KillTimer(m_window, kTimerSpin);
        }
        // A list or About opened meanwhile is what the user looks at now; the result shows only over
        // the search it was started from.
        if (m_mode == kModeSearch && !m_menu.IsActive(FALSE)) {
            m_mode = kModeResult;
            RepaintAll();
        }
        return;
    }
    // Painting now puts each frame on screen before the next tick.
    Repaint(&m_rects.globe, TRUE);
}

LRESULT CDlgZonefinder::OnTimer(HWND window, WPARAM wParam, LPARAM) {
    switch (wParam) {
        case kTimerSpin:
            OnSpin();
            return 1;
        case kTimerUnknown:
            // The timer is one-shot: it is killed on its first firing.
            KillTimer(window, kTimerUnknown);
            // Only "unknown" itself is cleared, never a code typed since.
            if (m_string->Compare(m_entry, kUnknown) == 0) {
                ClearEntry();
            }
            return 1;
        default:
            // Other timer ids are reported as not handled.
            return kNotHandled;
    }
}

LRESULT CDlgZonefinder::OnInitDialog(HWND, WPARAM, LPARAM) {
    m_hasTitle = 0;
    m_hasSoftKeyBar = 1;
    return 1;
}

// Pen moves are consumed with no effect: key state changes only on press and release.
LRESULT CDlgZonefinder::OnMouseMove(HWND, POINT*) {
    return 1;
}

LRESULT CDlgZonefinder::OnLButtonDown(HWND, POINT* point) {
    // Releases are not taken while a menu is open or just closed, so a press then must not draw a key
    // pressed that no release will let go.
    if (m_mode != kModeSearch || point == nullptr || m_menu.IsActive(TRUE)) {
        return kNotHandled;
    }
    const RECT* hit = nullptr;
    int index = -1;
    // Clear and Locate are tested before the digit keys, and the first rectangle hit wins.
    if (Contains(m_rects.clear, *point)) {
        hit = &m_rects.clear;
        index = kPressedClear;
    } else if (Contains(m_rects.locate, *point)) {
        hit = &m_rects.locate;
        index = kPressedLocate;
    } else {
        for (int k = 0; k < kDigitKeys; ++k) {
            if (Contains(m_rects.keys[k], *point)) {
                hit = &m_rects.keys[k];
                index = k;
                break;
            }
        }
    }
    if (hit == nullptr) {
        return kNotHandled;
    }
    // The index follows m_pressed's layout: 0 to 9 for the digits, 10 for Clear, 11 for Locate.
    m_pressed[index] = 1;
    Repaint(hit, TRUE);
    return 1;
}

LRESULT CDlgZonefinder::OnLButtonUp(HWND window, POINT* point) {
    if (point == nullptr || m_menu.IsActive(TRUE)) {
        return kNotHandled;
    }
    // The soft-key bar sees a release first. If it handled the release, the screen's keys do not.
    const LRESULT softKey = CVekDlg::OnLButtonUp(window, point);
    if (softKey != kNotHandled) {
        return softKey;
    }
    if (m_mode != kModeSearch) {
        return kNotHandled;
    }
    // A key acts only if it was the one pressed and the pen is still inside it. Pressing 5,
    // sliding to 6 and releasing adds neither digit; the release falls through to ClearPressed.
    if (m_pressed[kPressedClear] && Contains(m_rects.clear, *point)) {
        m_pressed[kPressedClear] = 0;
        Repaint(&m_rects.clear, FALSE);
        ClearEntry();
        return 1;
    }
    if (m_pressed[kPressedLocate] && Contains(m_rects.locate, *point)) {
        m_pressed[kPressedLocate] = 0;
        Repaint(&m_rects.locate, FALSE);
        Locate();
        return 1;
    }
    for (int k = 0; k < kDigitKeys; ++k) {
        if (m_pressed[k] && Contains(m_rects.keys[k], *point)) {
            m_pressed[k] = 0;
            Repaint(&m_rects.keys[k], FALSE);
            AddDigit(k);
            return 1;
        }
    }
    // A release anywhere else lets go of every key. On the bar it also toggles between the area
    // list and the country list.
    ClearPressed();
    if (Contains(m_rects.bar, *point)) {
        m_list = m_list == kListCountry ? kListArea : kListCountry;
    }
    // The full repaint redraws any key that was left drawn as pressed.
    RepaintAll();
    return 1;
}

LRESULT CDlgZonefinder::OnKeyUp(HWND window, WPARAM wParam, LPARAM lParam) {
    const LRESULT softKey = CVekDlg::OnKeyUp(window, wParam, lParam);
    if (softKey != kNotHandled) {
        return softKey;
    }
    // Enter runs the same lookup as the Locate key, but only in search mode.
    if (wParam == VK_RETURN && m_mode == kModeSearch) {
        Locate();
        return 1;
    }
    return kNotHandled;
}

LRESULT CDlgZonefinder::OnChar(HWND, WPARAM wParam, LPARAM) {
    const WCHAR ch = static_cast<WCHAR>(wParam);
    // A typed digit flashes its key: it is drawn pressed, the thread sleeps 50 ms, and it is drawn
    // released. Digits typed outside search mode are consumed and do nothing.
    if (ch >= u'0' && ch <= u'9') {
        if (m_mode == kModeSearch) {
            const int k = ch - u'0';
            m_pressed[k] = 1;
            AddDigit(k);
            Repaint(&m_rects.keys[k], TRUE);
            m_pressed[k] = 0;
            Sleep(kKeyFlashMs);
            Repaint(&m_rects.keys[k], TRUE);
        }
        return 1;
    }
    switch (ch) {
        // Character 8 deletes the last character. Cancelling the timer keeps what remains from
        // being cleared as "unknown".
        case 8: {
            const int length = m_string->GetLength(m_entry);
            if (m_mode == kModeSearch && length > 0) {
                CancelUnknownTimer();
                m_entry[length - 1] = 0;
                Repaint(&m_rects.entryText, FALSE);
            }
            return 1;
        }
        case u'C':
        case u'c': {
            const int scheme = GetColorScheme();
            // Schemes 0 up to kVekSchemeCount - 2 step up by one. The last scheme, or any value
            // out of range, wraps to 0.
            SetColorScheme(scheme >= 0 && scheme < kVekSchemeCount - 1 ? scheme + 1 : 0);
            // Releasing the header grid makes LoadImages load it again in the new scheme. It is
            // then sized back to the header rectangle.
            m_headerGrid.Release();
            LoadImages(m_window, m_instance);
            m_headerGrid.SetSize(m_rects.header.right - m_rects.header.left,
                                 m_rects.header.bottom - m_rects.header.top);
            RepaintAll();
            return 1;
        }
        case u'Q':
        case u'q':
            EndModal(1);
            return 1;
        case u'R':
        case u'r':
            Repaint(nullptr, TRUE);
            return 1;
        case u'S':
        case u's':
            // S toggles between search and result. From About it also returns to search.
            m_mode = m_mode == kModeSearch ? kModeResult : kModeSearch;
            RepaintAll();
            return 1;
        default:
            return kNotHandled;
    }
}

LRESULT CDlgZonefinder::OnCommand(HWND, WPARAM wParam, LPARAM) {
    const UINT id = LOWORD(wParam);
    // The id of list entry i is 1424 + i, so the list covers ids 1424 to 1923; for example, 1427
    // is entry 3 of the current list.
    if (id >= kCommandListFirst && id < kCommandListFirst + kListCommandCount) {
        const int index = static_cast<int>(id - kCommandListFirst);
        const LocationEntry* entry =
            m_list == kListCountry ? m_table.GetCountryEntry(index) : m_table.GetAreaEntry(index);
        if (entry != nullptr) {
            // The chosen code is written into the entry and goes through the same Locate as a
            // typed code, list fallback included.
            m_string->FormatInt(m_entry, m_list == kListCountry ? entry->countryCode : entry->areaNumber);
            Locate();
        }
        return 1;
    }
    switch (id) {
        case kCommandQuit:
            PostQuitMessage(0);
            return 1;
        case kCommandHelp:
            OpenHelpFile(u"zonefinderhelp.htm");
            return 1;
        case kCommandAbout:
            m_mode = kModeAbout;
            RepaintAll();
            return 1;
        default:
            // Other ids return 0.
            return 0;
    }
}

void CDlgZonefinder::OnLeftSoftKey() {
    OnMenuLeft();
}

void CDlgZonefinder::OnRightSoftKey() {
    OnMenuRight();
}

int CDlgZonefinder::OnMenuLeft() {
    // The left menu opens only over the search screen.
    if (m_mode != kModeSearch) {
        return 0;
    }
    StopSpin();
    m_menu.RemoveAllItems();
    m_menu.AddItem(u"About", kCommandAbout, 0, 0);
    m_menu.AddItem(u"Help", kCommandHelp, 0, 0);
    m_menu.AddSeparator();
    m_menu.AddItem(u"Quit", kCommandQuit, 0, 0);
    RECT window = {};
    GetClientRect(m_window, &window);
    const RECT& bar = m_softKeyRect;
    // The popup is given the client area above the soft-key bar, and then the bar's left half.
    m_menu.Popup(m_window, m_instance, VLS_WRAP | VLS_SELECTION, window.left, window.top,
                 window.right - window.left, bar.top - window.top, window.left, bar.top,
                 (window.right - window.left) / 2, bar.bottom - bar.top, VEK_MENU_FIT_BOTTOM);
    return 1;
}

int CDlgZonefinder::OnMenuRight() {
    // Outside search mode, the right soft key is a way back: it empties the entry and opens no
    // menu.
    if (m_mode != kModeSearch) {
        m_mode = kModeSearch;
        m_string->Empty(m_entry);
        RepaintAll();
        return 1;
    }
    StopSpin();
    m_menu.RemoveAllItems();
    const bool countries = m_list == kListCountry;
    const int count = countries ? m_table.GetCountryCount() : m_table.GetAreaCount();
    // Each item reads "name (code)", and a null name gives just "(code)". A null entry is skipped
    // without shifting later ids, so id - kCommandListFirst stays the table index OnCommand reads.
    for (int i = 0; i < count; ++i) {
        const LocationEntry* entry = countries ? m_table.GetCountryEntry(i) : m_table.GetAreaEntry(i);
        if (entry == nullptr) {
            continue;
        }
        LPCWSTR name = countries ? entry->country : entry->region;
        WCHAR text[300];
        m_string->Format(text, u"%s (%i)", name != nullptr ? name : u"",
                         countries ? entry->countryCode : entry->areaNumber);
        m_menu.AddItem(text, kCommandListFirst + i, 0, 0);
    }
    RECT window = {};
    GetClientRect(m_window, &window);
    // This menu is given the right half of the client's bottom strip, one small-icon height tall.
    const int small = GetSystemMetrics(SM_CXSMICON);
    const int half = window.right / 2;
    m_menu.Popup(m_window, m_instance, VLS_ARROWS | VLS_SCROLLBAR | VLS_WRAP | VLS_SELECTION, window.left,
                 window.top, window.right - window.left, m_softKeyRect.top - window.top, half,
                 window.bottom - small, window.right - half, small, VEK_MENU_FIT_NONE);
    return 1;
}
