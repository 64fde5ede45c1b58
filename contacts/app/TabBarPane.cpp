/*
 * Keeps the tab bar's geometry, selection and input, and turns pen and key input into pane changes
 * that it posts to the window as WM_SELECTPANE. SetRect splits the strip's length into four equal
 * tabs counted from zero. Init must run first, for the images, labels, font and host. Two
 * selections are kept apart: m_selectedTab, which follows the pen and the arrows, and the host's
 * current pane index, which is the page shown. Changes add rectangles to m_invalidRect for
 * RenderStrip to repaint, and window areas are widened by the overhang where the raised tab
 * reaches into the pane. m_workImage caches the raised tab. It is released whenever its size or
 * scheme may have changed and is rebuilt on demand.
 */
#include "contacts/app/TabBarPane.h"

#include "common/data/VekHelpers.h"
#include "common/gfx/VekDraw.h"

namespace {
// String resource ids of the four labels, in tab order.
const UINT kLabelIds[CTabBarPane::kTabCount] = {115, 116, 117, 118};
}

// The keyboard highlight starts on. m_tabLength stays 0 until the first SetRect.
CTabBarPane::CTabBarPane()
    : m_selectedTab(0),
      m_pressedTab(0),
      m_tapGuard(0),
      m_keyboardFocus(1),
      m_penDown(FALSE),
      m_dragging(FALSE),
      m_highlightPosition(0),
      m_lastPenPoint{},
      m_pressPoint{},
      m_grabOffset(0),
      m_font(nullptr),
      m_tabRects{},
      m_focusRingArea{},
      m_labels{},
      m_tabLength(0) {}

CTabBarPane::~CTabBarPane() {
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_font));
    m_workImage.Release();
    m_portraitTabImage.Release();
    m_landscapeTabImage.Release();
    m_iconStrip.Release();
}

// Images come in a hi-res or a normal resource, and the scheme pieces are then blended onto them.
// The font is made only once, so a second Init keeps the first font. The selection starts on the
// host's current pane, or tab 0 without a host.
int CTabBarPane::Init(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekSurface* paneBuffer,
                      CVekChrome* chrome, ContactOptions* options, CPaneHost* host) {
    CPane::Init(window, instance, backBuffer, paneBuffer, chrome, options);
    m_host = host;
    const BOOL hiRes = IsHiRes();
    m_portraitTabImage.LoadImageResource(hiRes ? 132 : 130, window, instance, TRUE);
    m_landscapeTabImage.LoadImageResource(hiRes ? 133 : 131, window, instance, TRUE);
    m_iconStrip.LoadImageResource(hiRes ? 135 : 134, window, instance, TRUE);
    LoadSchemeImages(window, instance);
    for (int i = 0; i < kTabCount; ++i) {
        m_string->LoadString(m_labels[i], kLabelIds[i], 32, instance);
    }
    if (m_font == nullptr) {
        m_font = MakeFont(hiRes ? 28 : 14, FW_NORMAL, TRUE, u"Tahoma", 0, 0, 0);
    }
    m_selectedTab = host != nullptr ? host->GetCurrentPaneIndex() : 0;
    return 1;
}

// Blends the scheme's piece onto the right edge of the portrait tab image and onto the bottom
// right corner of the landscape one. Both images are changed in place. The cached work image is
// dropped so the next slide shows the new colours. It returns S_OK even when a piece does not
// load.
HRESULT CTabBarPane::LoadSchemeImages(HWND window, HINSTANCE instance) {
    CVekSurface portraitPiece;
    CVekSurface landscapePiece;
    portraitPiece.LoadImageResource(GetSchemeImageId(255), window, instance, TRUE);
    landscapePiece.LoadImageResource(GetSchemeImageId(256), window, instance, TRUE);
    if (!m_portraitTabImage.IsEmpty() && !portraitPiece.IsEmpty()) {
        m_portraitTabImage.Draw(m_portraitTabImage.Width() - portraitPiece.Width(), 0, portraitPiece.Width(),
                                portraitPiece.Height(), &portraitPiece, 0, 0, VEK_DRAW_BLEND, 255);
    }
    if (!m_landscapeTabImage.IsEmpty() && !landscapePiece.IsEmpty()) {
        m_landscapeTabImage.Draw(m_landscapeTabImage.Width() - landscapePiece.Width(),
                                 m_landscapeTabImage.Height() - landscapePiece.Height(),
                                 landscapePiece.Width(), landscapePiece.Height(), &landscapePiece, 0, 0,
                                 VEK_DRAW_BLEND, 255);
    }
    m_workImage.Release();
    return S_OK;
}

// How far the raised tab reaches past the strip into the pane, in pixels.
int CTabBarPane::Overhang() const {
    return IsHiRes() ? 18 : 11;
}

// Pen movement, on either axis, needed before OnDrag does anything.
int CTabBarPane::DragThreshold() const {
    return IsHiRes() ? 32 : 16;
}

int CTabBarPane::StripLength() const {
    const int width = m_paneRect.right - m_paneRect.left;
    const int height = m_paneRect.bottom - m_paneRect.top;
    return height > width ? height : width;
}

int CTabBarPane::StripThickness() const {
    const int width = m_paneRect.right - m_paneRect.left;
    const int height = m_paneRect.bottom - m_paneRect.top;
    return height > width ? width : height;
}

int CTabBarPane::GetHighlightDepth() const {
    return StripThickness() + Overhang();
}

int CTabBarPane::CurrentPaneTab() const {
    return m_host != nullptr ? m_host->GetCurrentPaneIndex() : 0;
}

// A rectangle equal to the current one changes nothing, so pending invalidation and the work image
// survive. Otherwise the tab length is a quarter of the longer side: a strip 480 long gives 120.
// The tabs are laid out from zero along that side, so the strip must start at the window's edge.
// The highlight snaps to the selected tab and the whole strip is repainted.
int CTabBarPane::SetRect(int left, int top, int right, int bottom) {
    RECT rect = {left, top, right, bottom};
    if (EqualRect(&rect, &m_paneRect)) {
        return 1;
    }
    CPane::SetRect(left, top, right, bottom);
    m_tabLength = StripLength() / 4;
    const BOOL vertical = (bottom - top) > (right - left);
    for (int i = 0; i < kTabCount; ++i) {
        if (vertical) {
            ::SetRect(&m_tabRects[i], left, i * m_tabLength, right, (i + 1) * m_tabLength);
        } else {
            ::SetRect(&m_tabRects[i], i * m_tabLength, top, (i + 1) * m_tabLength, bottom);
        }
    }
    m_highlightPosition = m_selectedTab * m_tabLength;
    m_invalidRect = m_paneRect;
    m_focusRingArea = m_paneRect;
    m_workImage.Release();
    return 1;
}

int CTabBarPane::TabAt(int x, int y) const {
    POINT point = {x, y};
    for (int i = 0; i < kTabCount; ++i) {
        if (PtInRect(&m_tabRects[i], point)) {
            return i;
        }
    }
    return -1;
}

// The pane lies to the right of the strip in landscape and above it in portrait. This matches
// where DrawHighlight places the raised tab.
RECT CTabBarPane::WidenTowardPane(RECT rect) {
    if (Landscape()) {
        rect.right += Overhang();
    } else {
        rect.top -= Overhang();
    }
    return rect;
}

// Marks only the two end tabs, after clamping the low one to at least 0 and the high one to at
// most 3. The tabs between them are not marked, so marking all four takes both (0, 3) and (1, 2).
void CTabBarPane::InvalidateTabs(int a, int b) {
    const int first = a > 0 ? a : 0;
    const int last = b < 3 ? b : 3;
    if (first >= 0 && first < kTabCount) {
        AddInvalidRect(&m_tabRects[first]);
    }
    if (last >= 0 && last < kTabCount) {
        AddInvalidRect(&m_tabRects[last]);
    }
}

void CTabBarPane::InvalidateInWindow(const RECT* rect) {
    if (m_window != nullptr) {
        // Passing FALSE keeps the background from being erased, since the strip paints every pixel
        // itself.
        InvalidateRect(m_window, rect, FALSE);
    }
}

// The host is told before the flag changes.
void CTabBarPane::SetKeyboardHighlight(int on) {
    if (m_host != nullptr) {
        m_host->CancelPaneInput(on);
    }
    m_keyboardFocus = on;
}

void CTabBarPane::FollowPage(int page) {
    if (page < 0 || page >= kTabCount || page == m_selectedTab) {
        return;
    }
    // A page shown from outside (a later start): the selection moves as if the tab had been chosen with
    // Enter, so that the keys reach the page shown.
    m_selectedTab = page;
    m_highlightPosition = page * m_tabLength;
    m_keyboardFocus = page == 0 ? 1 : 0;
    // The raised tab reaches over its neighbours' edges: the whole strip is drawn again.
    m_invalidRect = m_paneRect;
    RECT strip = WidenTowardPane(m_paneRect);
    InvalidateInWindow(&strip);
}

// Runs only while the keyboard highlight is on. It marks all four tabs for the buffer, but only
// the selected tab's area is invalidated in the window. That area is widened when the selected tab
// is also the raised one.
void CTabBarPane::CancelInput(int) {
    if (!m_keyboardFocus) {
        return;
    }
    m_keyboardFocus = 0;
    InvalidateTabs(0, 3);
    InvalidateTabs(1, 2);
    if (m_selectedTab < 0 || m_selectedTab >= kTabCount) {
        return;
    }
    RECT rect = m_tabRects[m_selectedTab];
    if (m_selectedTab == CurrentPaneTab()) {
        rect = WidenTowardPane(rect);
    }
    InvalidateInWindow(&rect);
}

// Returns 0 for a press outside the strip. A press on a tab moves the selection there. A press
// between tabs keeps the old pressed tab for the grab offset. The offset keeps the highlight at
// the same distance from the pen while it is dragged. A press 300 along with L 120 on tab 2 gives
// 60. The selected and current tabs are invalidated, widened into the pane.
int CTabBarPane::OnLButtonDown(int x, int y) {
    POINT point = {x, y};
    if (!PtInRect(&m_paneRect, point)) {
        return 0;
    }
    m_penDown = TRUE;
    m_pressPoint = point;
    const int tab = TabAt(x, y);
    if (tab >= 0) {
        m_pressedTab = tab;
        InvalidateTabs(m_selectedTab, m_selectedTab);
        m_selectedTab = tab;
    }
    m_grabOffset = Along(x, y) - m_pressedTab * m_tabLength;
    const int current = CurrentPaneTab();
    InvalidateTabs(m_selectedTab, m_selectedTab);
    InvalidateTabs(current, current);
    RECT both = {};
    UnionRect(&both, &m_tabRects[m_selectedTab], &m_tabRects[current]);
    both = WidenTowardPane(both);
    InvalidateInWindow(&both);
    m_lastPenPoint = point;
    return 1;
}

// Always returns -1. Until the pen has moved at least the threshold on some axis from the last
// point, nothing happens and m_lastPenPoint stays where it was. A real drag starts only when the
// pressed tab is both selected and shown. Any other movement only moves the selection from tab to
// tab under the pen.
int CTabBarPane::OnDrag(POINT point) {
    if (!m_penDown || m_selectedTab < 0) {
        return -1;
    }
    if (!m_dragging) {
        const int dx = point.x - m_lastPenPoint.x;
        const int dy = point.y - m_lastPenPoint.y;
        const int threshold = DragThreshold();
        if (dx < threshold && -dx < threshold && dy < threshold && -dy < threshold) {
            return -1;
        }
        if (m_selectedTab == CurrentPaneTab() && m_selectedTab == m_pressedTab) {
            m_dragging = TRUE;
        }
        SetKeyboardHighlight(1);
    }
    const int oldPosition = m_highlightPosition;
    m_highlightPosition = Along(point.x, point.y) - m_grabOffset;
    const POINT probe = ProbeFor(point);
    const int tab = TabAt(probe.x, probe.y);
    // While dragging, a new tab under the highlight rebuilds the work image so it shows that tab's
    // label and icon. Otherwise the two tabs are repainted through invalidation.
    if (tab >= 0 && tab != m_selectedTab) {
        const int old = m_selectedTab;
        m_selectedTab = tab;
        if (m_dragging) {
            RenderHighlight();
        } else {
            InvalidateTabs(old, old);
            InvalidateTabs(tab, tab);
            InvalidateInWindow(&m_invalidRect);
        }
    }
    if (m_dragging) {
        DrawDragBand(oldPosition);
    }
    m_lastPenPoint = point;
    return -1;
}

// Without a drag, the slide starts from the current tab's place. Tapping tab 3 while tab 1 is
// shown, with L 120, slides from 120 to 360.
int CTabBarPane::OnLButtonUp(int x, int y) {
    POINT point = {x, y};
    // A drag ends wherever the pen is lifted: left dragging, the main window would never paint again. A
    // release without a press here ends a stroke begun elsewhere.
    if (!m_dragging && !m_penDown) {
        return 0;
    }
    const BOOL wasPenDown = m_penDown;
    m_penDown = FALSE;
    const int current = CurrentPaneTab();
    if (wasPenDown && TabAt(x, y) != current) {
        SetKeyboardHighlight(1);
    }
    m_highlightPosition = m_dragging ? Along(x, y) - m_grabOffset : current * m_tabLength;
    const POINT probe = ProbeFor(point);
    const int tab = TabAt(probe.x, probe.y);
    if (tab >= 0) {
        m_selectedTab = tab;
    }
    // Within the guard time after the last slide, which SelectTab sets, the release is dropped and
    // the highlight snaps back to the shown tab.
    if (GetTickCount() < m_tapGuard) {
        m_dragging = FALSE;
        m_highlightPosition = current * m_tabLength;
        InvalidateInWindow(&m_paneRect);
        return 1;
    }
    if (m_dragging) {
        InvalidateTabs(m_selectedTab, m_selectedTab);
        InvalidateTabs(current, current);
        m_dragging = FALSE;
        SelectTab(m_selectedTab);
        RECT rect = WidenTowardPane(m_invalidRect);
        InvalidateInWindow(&rect);
        return 1;
    }
    // A tap on another tab switches to it and drops the keyboard highlight. A tap that both
    // presses and releases on the tab already shown opens the main menu instead.
    if (m_selectedTab != current) {
        SelectTab(m_selectedTab);
        CancelInput(1);
    } else if (m_selectedTab == m_pressedTab && wasPenDown) {
        if (m_host != nullptr) {
            m_host->ShowMainMenu();
        }
        InvalidateInWindow(&m_paneRect);
    }
    m_dragging = FALSE;
    return 1;
}

// Example with L 120: a highlight at 430 has its centre at 490. That is clamped to 479 and so
// falls in tab 3.
POINT CTabBarPane::ProbeFor(POINT point) {
    if (!m_dragging) {
        return point;
    }
    // The highlight's centre, kept inside the strip: a pen that wanders off the strip while dragging still
    // chooses the tab under the highlight.
    const int last = 4 * m_tabLength - 1;
    int along = m_highlightPosition + m_tabLength / 2;
    along = along < 0 ? 0 : along > last ? last : along;
    return Landscape() ? POINT{m_paneRect.left, along} : POINT{along, m_paneRect.top};
}

// Only clears the flag; callers do their own invalidation.
void CTabBarPane::GiveFocusBack() {
    m_keyboardFocus = 0;
}

// Returns -1 for keys it leaves alone and 0 otherwise. The arrows along the strip move the
// selection between 0 and 3. The arrows across it hand the keys back to the page. Enter hands them
// back unless tab 0 is chosen, and switches to the chosen tab if it is not already shown.
int CTabBarPane::OnKeyDown(WPARAM wParam, LPARAM) {
    const UINT key = static_cast<UINT>(wParam);
    if (key != VK_RETURN && key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN) {
        return -1;
    }
    const int oldSelected = m_selectedTab;
    const int oldFocus = m_keyboardFocus;
    SetKeyboardHighlight(1);
    const BOOL landscape = Landscape();
    const UINT previous = landscape ? VK_UP : VK_LEFT;
    const UINT next = landscape ? VK_DOWN : VK_RIGHT;
    if (key == previous) {
        if (m_selectedTab > 0) {
            --m_selectedTab;
        }
    } else if (key == next) {
        if (m_selectedTab < 3) {
            ++m_selectedTab;
        }
    } else if (key == VK_RETURN) {
        if (m_selectedTab != 0) {
            GiveFocusBack();
        }
        if (m_selectedTab != CurrentPaneTab()) {
            RenderHighlight();
            SelectTab(m_selectedTab);
        }
    } else {
        GiveFocusBack();
    }
    // Also repaints when the highlight was off, since SetKeyboardHighlight has just turned it on.
    // The area reaches out to m_focusRingArea on the pane side so a ring drawn past the strip is
    // erased. The host repaints its part of that area.
    if (oldSelected != m_selectedTab || oldFocus != m_keyboardFocus || !oldFocus) {
        InvalidateTabs(oldSelected, oldSelected);
        InvalidateTabs(m_selectedTab, m_selectedTab);
        RECT area = m_invalidRect;
        if (landscape) {
            area.left = area.left < m_focusRingArea.left ? area.left : m_focusRingArea.left;
        } else {
            area.top = area.top < m_focusRingArea.top ? area.top : m_focusRingArea.top;
        }
        if (m_host != nullptr) {
            m_host->InvalidatePaneRect(&area);
        }
        RECT widened = WidenTowardPane(area);
        InvalidateInWindow(&widened);
    }
    return 0;
}

// The message is posted, so the pane switch is handled only after this call returns. That is after
// the slide, which runs to its end inside SlideSurface. The highlight still slides when the tab is
// already shown.
void CTabBarPane::SelectTab(int tab) {
    if (m_window == nullptr || tab < 0 || tab >= kTabCount) {
        return;
    }
    if (tab != CurrentPaneTab()) {
        PostMessageW(m_window, WM_SELECTPANE, static_cast<WPARAM>(tab), 0);
    }
    const BOOL landscape = Landscape();
    const int L = m_tabLength;
    POINT from = {};
    POINT to = {};
    const int PW = m_portraitTabImage.Width();
    const int LH = m_landscapeTabImage.Height();
    if (landscape) {
        from = {0, m_highlightPosition - (LH - L) / 2};
        to = {0, L * tab - (LH - L) / 2};
    } else {
        const int y = m_paneRect.top - Overhang();
        from = {m_highlightPosition - (PW - L) / 2, y};
        to = {L * tab - (PW - L) / 2, y};
    }
    // The time scales with the distance against the longest possible slide. With a strip 480 long
    // and L 120, the span is 360, and a distance of 240 takes two thirds of kFullSlideMs. A
    // distance of 0 makes SlideSurface refuse, and nothing is drawn.
    const int distance = landscape ? (to.y > from.y ? to.y - from.y : from.y - to.y)
                                   : (to.x > from.x ? to.x - from.x : from.x - to.x);
    RenderHighlight();
    HDC dc = GetDC(m_window);
    const int span = StripLength() - L;
    const DWORD duration =
        span > 0 ? static_cast<DWORD>(distance * static_cast<int>(kFullSlideMs) / span) : 0;
    SlideSurface(dc, m_paneBuffer, &m_workImage, from, to, m_workImage.Width(), m_workImage.Height(),
                 distance, duration);
    ReleaseDC(m_window, dc);
    m_tapGuard = GetTickCount() + kTapGuardMs;
    m_highlightPosition = tab * L;
}
