/*
 * Runs the Contacts main full-screen window: a tab bar plus three pages, favourites, contacts and
 * history, of which the current one takes most input and painting. The constructor picks the start
 * page and makes the fonts. OnInitDialog wires the shared buffers, chrome, options and menu into
 * the tab bar, the detail screen and every page; OnSize lays them out and Draw composes the back
 * buffer. Pen strokes go to whichever part took the press, and keys go to the current page first,
 * then to the tab bar. RunMainWindow creates the window and runs the message loop.
 */
#include "contacts/app/ContactsWindow.h"

#include "common/data/StateNotifications.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/data/VekRegistry.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/DlgAbout.h"
#include "common/ui/DlgContactBase.h"
#include "common/ui/VekColorScheme.h"
#include "common/ui/VekHardwareKeys.h"
#include "contacts/screens/DlgOptions.h"

namespace {
const COLORREF kWhite = RGB(255, 255, 255);
const UINT kHighlightImage = 136;
const UINT kMenuCheckImage = 176;
const UINT kMenuSelectionImage = 178;
const UINT kMenuBackgroundImage = 175;
}  // namespace

CContactsWindow::CContactsWindow(int startPage)
    : m_normalFont(nullptr),
      m_boldFont(nullptr),
      m_currentPane(nullptr),
      m_options{},
      m_lastClientRect{},
      m_strokeOwner(nullptr) {
    // Page numbers match StartPageFromCommandLine, GetCurrentPaneIndex and WM_SELECTPANE: 1 is
    // contacts, 2 is history, and 0 or any other value is favourites.
    m_currentPane = startPage == 1   ? static_cast<CPane*>(&m_contactsPane)
                    : startPage == 2 ? static_cast<CPane*>(&m_historyPane)
                                     : static_cast<CPane*>(&m_favoritesPane);
    SetRectEmpty(&m_lastClientRect);
    InitStateNotifications();
    // Both fonts take their height from the small-icon width, so they grow with a high-resolution
    // display.
    const int height = GetSystemMetrics(SM_CXSMICON);
    m_normalFont = MakeFont(height, FW_NORMAL, TRUE, u"Tahoma", 0, 0, 0);
    m_boldFont = MakeFont(height, FW_BOLD, TRUE, u"Tahoma", 0, 0, 0);
    m_resources.SetFonts(m_normalFont, m_boldFont);
    m_resources.SetSharedList(m_historyPane.GetSharedList());
}

CContactsWindow::~CContactsWindow() {
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_normalFont));
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_boldFont));
    m_menu.RemoveAllItems();
    CloseStateNotifications();
}

BOOL CContactsWindow::TabBarHasFocus() {
    return m_tabBar.HasFocus();
}

void CContactsWindow::DrawTabOverhang(CVekSurface* target, const RECT* area) {
    m_tabBar.DrawHighlight(target, area, area, 0);
}

int CContactsWindow::GetCurrentPaneIndex() const {
    if (m_currentPane == &m_contactsPane) {
        return 1;
    }
    if (m_currentPane == &m_historyPane) {
        return 2;
    }
    return 0;
}

CVekSurface* CContactsWindow::GetHighlightImage() {
    // The image is loaded on first use with the current scheme's id. ReloadSchemeImages releases
    // it, so the next call loads the new scheme's image into the same object, whose address the
    // tab bar and the favourites page hold.
    if (m_highlightImage.IsEmpty()) {
        m_highlightImage.LoadImageResource(GetSchemeImageId(kHighlightImage), m_window, m_instance, TRUE);
    }
    return &m_highlightImage;
}

void CContactsWindow::InvalidatePaneRect(const RECT* rect) {
    m_currentPane->AddInvalidRect(rect);
}

void CContactsWindow::CancelPaneInput(int flag) {
    // A zero flag leaves the page's input as it is.
    if (flag) {
        m_currentPane->CancelInput(flag);
    }
}

void CContactsWindow::LoadOptions() {
    // Options and colour scheme are read together here, and SaveOptions writes them together.
    m_options = ReadContactOptions();
    ReadColorScheme();
}

void CContactsWindow::SaveOptions() {
    // FIXME: a failed save is not told, and the screen keeps what was not stored.
    (void)RegWriteBinary(kVekContactsKey, kContactOptionsValue, &m_options, sizeof m_options);
    (void)WriteColorScheme();
}

void CContactsWindow::SkinMenu(BOOL withBackground) {
    m_menu.SetTextColors(kWhite, kWhite, GetSchemeColor());
    m_menu.SetCheckImage(GetSchemeImageId(kMenuCheckImage));
    m_menu.SetSelectionImage(GetSchemeImageId(kMenuSelectionImage));
    // The background id does not go through the scheme, so ReloadSchemeImages passes FALSE and the
    // background set at start-up is kept.
    if (withBackground) {
        m_menu.SetBackgroundImage(kMenuBackgroundImage);
    }
    m_menu.LoadImages(m_window, m_instance);
}

LRESULT CContactsWindow::OnInitDialog(HWND window, WPARAM, LPARAM) {
    // The wait cursor covers the whole set-up, and the cursor before it is put back at the end.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    new CVekPoom(window);
    m_string->SetInstanceHandle(m_instance);
    // Options are read before the tab bar, the detail screen and the pages receive &m_options, so
    // they start with the stored values.
    LoadOptions();
    m_chrome.SetWindow(window, m_instance);
    m_chrome.Build();
    m_resources.SetWindow(window, m_instance);
    m_tabBar.Init(window, m_instance, &m_backBuffer, &m_paneBuffer, &m_chrome, &m_options, this);
    m_tabBar.SetHighlightImage(GetHighlightImage());
    CDlgContactBase::InitShared(window, m_instance, &m_backBuffer, &m_menu);
    m_details.InitShared(window, m_instance, &m_backBuffer, &m_menu);
    m_details.SetPageResources(&m_options, &m_resources);
    // Each page gets the shared resources and this window as host before its Create call.
    for (CPane* pane : {static_cast<CPane*>(&m_contactsPane), static_cast<CPane*>(&m_favoritesPane),
                        static_cast<CPane*>(&m_historyPane)}) {
        pane->SetResources(&m_resources);
        pane->SetHost(this);
    }
    // All three pages draw through the same back buffer, page buffer, chrome, options and detail
    // screen.
    m_contactsPane.Create(window, m_instance, &m_backBuffer, &m_paneBuffer, &m_chrome, &m_options,
                          &m_details);
    m_contactsPane.SetMenu(&m_menu);
    m_favoritesPane.Create(window, m_instance, &m_backBuffer, &m_paneBuffer, &m_chrome, &m_options,
                           &m_details);
    m_favoritesPane.SetMenu(&m_menu);
    m_favoritesPane.SetHighlightImage(GetHighlightImage());
    m_historyPane.Create(window, m_instance, &m_backBuffer, &m_paneBuffer, &m_chrome, &m_options, &m_details);
    m_historyPane.SetMenu(&m_menu);
    SkinMenu(TRUE);
    CVekHardwareKeys* keys = CVekHardwareKeys::Instance();
    if (keys != nullptr) {
        keys->Install(window, m_instance, VEK_HWKEY_TALK, VEK_HWKEY_MODE_HOTKEY);
    }
    // Notifications are closed before registering, as the destructor also does; the four below
    // arrive later as user messages handled in OnUserMessage.
    CloseStateNotifications();
    RegisterStateNotification(window, WM_STATE_TIME);
    RegisterStateNotification(window, WM_STATE_UNREADSMS);
    RegisterStateNotification(window, WM_STATE_MISSEDCALLS);
    RegisterStateNotification(window, WM_STATE_PHONESTATUS);
    SetCursor(previous);
    return 1;
}

BOOL CContactsWindow::EnsureBuffer(CVekSurface* buffer, HDC reference, int width, int height) {
    // A surface that already has the right size is kept and FALSE returned; otherwise it is made
    // again, cleared to black, and TRUE returned.
    if (!buffer->IsEmpty() && buffer->Width() == width && buffer->Height() == height) {
        return FALSE;
    }
    buffer->Release();
    RECT area = {0, 0, width, height};
    buffer->Create(reference, &area, FALSE, TRUE, FALSE, 0);
    buffer->FillRect(&area, RGB(0, 0, 0));
    return TRUE;
}

LRESULT CContactsWindow::OnSize(HWND window, WPARAM, LPARAM) {
    RECT client = {};
    GetClientRect(window, &client);
    // A size message that leaves the client rectangle unchanged does no work.
    if (EqualRect(&client, &m_lastClientRect)) {
        return 1;
    }
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    m_lastClientRect = client;
    HDC dc = GetDC(window);
    // Both buffers cover the whole client area, whatever part of it the tab bar takes.
    EnsureBuffer(&m_backBuffer, dc, client.right - client.left, client.bottom - client.top);
    EnsureBuffer(&m_paneBuffer, dc, client.right - client.left, client.bottom - client.top);
    ReleaseDC(window, dc);
    const BOOL hiRes = IsHiRes();
    // A client wider than it is tall puts the tab bar in a left column, 52 wide or 104 at high
    // resolution; otherwise the bar runs along the bottom, 40 or 80 high. A 240 by 320 client at
    // normal resolution puts the bar at y 280 to 320 and the pages at 0 to 280.
    if (client.right - client.left > client.bottom - client.top) {
        const int W = hiRes ? 104 : 52;
        m_tabBar.SetRect(client.left, client.top, W, client.bottom);
        m_contactsPane.SetRect(W, client.top, client.right, client.bottom);
        m_favoritesPane.SetRect(W, client.top, client.right, client.bottom);
        m_historyPane.SetRect(W, client.top, client.right, client.bottom);
    } else {
        const int H = hiRes ? 80 : 40;
        m_tabBar.SetRect(client.left, client.bottom - H, client.right, client.bottom);
        m_contactsPane.SetRect(client.left, client.top, client.right, client.bottom - H);
        m_favoritesPane.SetRect(client.left, client.top, client.right, client.bottom - H);
        m_historyPane.SetRect(client.left, client.top, client.right, client.bottom - H);
    }
    SetCursor(previous);
    return 1;
}

LRESULT CContactsWindow::OnActivate(HWND window, WPARAM wParam, LPARAM lParam) {
    // On becoming active, the window hides the task bar and the input-panel button and covers the
    // whole screen. Every activation change, this one included, also goes to the current page.
    if (LOWORD(wParam) == WA_ACTIVE) {
        SHFullScreen(window, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON);
        MoveWindow(window, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
    }
    return m_currentPane->OnActivate(wParam, lParam);
}

LRESULT CContactsWindow::Draw(HWND, HDC dc, RECT* client) {
    // EnsureBuffer keeps the back buffer at the client size even when painting comes before
    // OnSize.
    EnsureBuffer(&m_backBuffer, dc, client->right - client->left, client->bottom - client->top);
    // While the tab bar drags, nothing is painted, and the 0 answer counts as handled in Dispatch.
    if (m_tabBar.IsDragging()) {
        return 0;
    }
    RECT clip = {};
    GetClipBox(dc, &clip);
    // The page, the tab strip and the highlight are drawn into the back buffer, each limited to
    // the clip box, and then the whole buffer goes to the screen in one BitBlt.
    m_currentPane->Paint(m_backBuffer.m_dc, &m_currentPane->GetPaneRect(), &clip);
    m_tabBar.PaintStrip(m_backBuffer.m_dc, client, &clip);
    m_tabBar.DrawHighlight(&m_backBuffer, client, &clip, 1);
    BitBlt(dc, 0, 0, client->right - client->left, client->bottom - client->top, m_backBuffer.m_dc, 0, 0,
           SRCCOPY);
    return 1;
}

BOOL CContactsWindow::MenuRecentlyActive() const {
    return m_menu.IsActive(TRUE);
}

LRESULT CContactsWindow::OnLButtonDown(HWND, POINT* point) {
    // The owner is reset at every press, so a press swallowed by an active menu leaves the later
    // moves and the release without an owner.
    m_strokeOwner = nullptr;
    if (MenuRecentlyActive()) {
        return 1;
    }
    m_strokeOwner = m_currentPane;
    // The current page gets the press first; when it takes it, any tab bar input is cancelled.
    // Otherwise the tab bar gets the press and becomes the owner only if it reports the pen down.
    if (m_currentPane->OnLButtonDown(point->x, point->y)) {
        m_tabBar.CancelInput(1);
    } else {
        m_tabBar.OnLButtonDown(point->x, point->y);
        if (m_tabBar.IsPenDown()) {
            m_strokeOwner = &m_tabBar;
        }
    }
    return 1;
}

LRESULT CContactsWindow::OnLButtonUp(HWND, POINT* point) {
    CPane* owner = m_strokeOwner;
    m_strokeOwner = nullptr;
    if (MenuRecentlyActive()) {
        return 1;
    }
    // A stroke ends where it began, wherever the pen is lifted; a release without a press seen is no one's.
    if (owner == &m_tabBar || m_tabBar.IsDragging()) {
        m_tabBar.OnLButtonUp(point->x, point->y);
    } else if (owner != nullptr) {
        owner->OnLButtonUp(point->x, point->y);
    }
    return 1;
}

LRESULT CContactsWindow::OnMouseMove(HWND, POINT* point) {
    if (MenuRecentlyActive()) {
        return 1;
    }
    // The tab bar receives moves as drags with the whole point, while a page receives the two
    // coordinates.
    if (m_strokeOwner == &m_tabBar) {
        m_tabBar.OnDrag(*point);
    } else if (m_strokeOwner != nullptr) {
        m_strokeOwner->OnMouseMove(point->x, point->y);
    }
    return 1;
}

LRESULT CContactsWindow::OnKeyDown(HWND, WPARAM wParam, LPARAM lParam) {
    // Same order as for presses: the page first, and the tab bar only when the page declines.
    if (m_currentPane->OnKeyDown(wParam, lParam)) {
        m_tabBar.CancelInput(1);
    } else {
        m_tabBar.OnKeyDown(wParam, lParam);
    }
    return 1;
}

LRESULT CContactsWindow::OnKeyUp(HWND, WPARAM wParam, LPARAM lParam) {
    const UINT key = LOWORD(wParam);
    if (key == VK_F1 || key == VK_F2) {
        // The pane keeps its selection: the menu's commands act on the selected tile.
        ShowMainMenu();
        return 1;
    }
    if (m_currentPane->OnKeyUp(wParam, lParam)) {
        m_tabBar.CancelInput(1);
    } else {
        m_tabBar.OnKeyUp(wParam, lParam);
    }
    return 1;
}

LRESULT CContactsWindow::OnChar(HWND, WPARAM wParam, LPARAM lParam) {
    return m_currentPane->OnChar(wParam, lParam);
}

LRESULT CContactsWindow::OnTimer(HWND, WPARAM wParam, LPARAM lParam) {
    // The contact list follows contact changes whatever page is shown.
    if (wParam == kTimerListMissingContacts) {
        return m_contactsPane.OnTimer(wParam, lParam);
    }
    return m_currentPane->OnTimer(wParam, lParam);
}

LRESULT CContactsWindow::OnHotKey(HWND window, WPARAM wParam, LPARAM lParam) {
    // Only the F3 key code, carried in the high word, is handled; any other hot key answers -1 and
    // goes to the default procedure.
    if (HIWORD(lParam) != VK_F3) {
        return kNotHandled;
    }
    CVekHardwareKeys* keys = CVekHardwareKeys::Instance();
    if (keys != nullptr) {
        keys->OnHotKey(window, wParam, lParam);
    }
    return 1;
}

LRESULT CContactsWindow::OnHibernate(HWND, WPARAM, LPARAM) {
    return 1;
}

LRESULT CContactsWindow::OnClose(HWND, WPARAM, LPARAM) {
    // Replaces the base close, so neither WM_CLOSE nor a dispatched WM_QUIT ends the loop or the
    // window; OnCopyData's "-q" posts the quit instead.
    return 1;
}

void CContactsWindow::ShowMainMenu() {
    // A menu that is already open is left as it is and not rebuilt.
    if (m_menu.IsActive(TRUE)) {
        return;
    }
    m_menu.RemoveAllItems();
    // The page's own items come first, then a separator and the three window commands that
    // OnCommand handles.
    m_currentPane->AddMenuItems();
    m_menu.AddSeparator();
    m_menu.AddItemFromResource(191, m_instance, kCommandOptions, 0, 0);
    m_menu.AddItemFromResource(193, m_instance, kCommandHelp, 0, 0);
    m_menu.AddItemFromResource(194, m_instance, kCommandAbout, 0, 0);
    m_menu.SetSelection(0, TRUE);
    const RECT& pane = m_currentPane->GetPaneRect();
    // The popup values come from the page width and bottom: for w = 240, w / 6 is 40 and 2 * w / 3
    // is 160, and the vertical values sit 10 above the page's bottom.
    const int w = pane.right - pane.left;
    m_menu.Popup(m_window, m_instance, VLS_WRAP | VLS_SELECTION, w / 6, 10, 2 * w / 3, pane.bottom - 10,
                 pane.left, pane.bottom - 10, w / 6, 10, VEK_MENU_FIT_BOTTOM);
}

void CContactsWindow::ShowOptions() {
    CDlgOptions options;
    // The dialog edits a copy, and nothing here changes unless it ends with kEndOk.
    options.GetOptions() = m_options;
    options.Init(&m_backBuffer, &m_chrome, TRUE, TRUE);
    if (options.DoModal(m_window, m_instance, FALSE) != CVekDlg::kEndOk) {
        return;
    }
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const ContactOptions old = m_options;
    const int oldScheme = GetColorScheme();
    m_options = options.GetOptions();
    SetColorScheme(options.GetColorScheme());
    // Images are reloaded only when the scheme actually changed.
    if (GetColorScheme() != oldScheme) {
        ReloadSchemeImages();
    }
    // Only the three history options reload the history page, and only the sort order reloads the
    // contacts page; other changes reach the pages only through the m_options they point to.
    if (m_options.smsHistory != old.smsHistory || m_options.callHistory != old.callHistory ||
        m_options.historyRange != old.historyRange) {
        m_historyPane.ReloadAll();
    }
    if (m_options.sortBy != old.sortBy) {
        m_contactsPane.Reload();
    }
    SaveOptions();
    SetCursor(previous);
}

void CContactsWindow::ReloadSchemeImages() {
    SkinMenu(FALSE);
    m_details.ReloadSchemeImages(m_window, m_instance);
    CDlgContactBase::LoadBackIcon(m_window, m_instance);
    // Released before the calls below, so GetHighlightImage loads the new scheme's image.
    m_highlightImage.Release();
    m_tabBar.SetHighlightImage(GetHighlightImage());
    m_favoritesPane.SetHighlightImage(GetHighlightImage());
    m_favoritesPane.ReloadSchemeImages(m_window, m_instance);
    m_contactsPane.ReloadSchemeImages();
    m_historyPane.ReloadSchemeImages(m_window, m_instance);
    m_tabBar.LoadSchemeImages(m_window, m_instance);
    // The page is marked for a full repaint and the window is invalidated without erasing, so the
    // next Draw redraws everything with the new images.
    m_currentPane->InvalidateAll();
    InvalidateRect(m_window, nullptr, FALSE);
}

void CContactsWindow::ShowAbout() {
    CDlgAbout about;
    about.Init(&m_backBuffer, &m_chrome, TRUE, TRUE);
    about.DoModal(m_window, m_instance, FALSE);
}

void CContactsWindow::ShowHelp() {
    // The window is hidden before the help file opens; a later start arriving through OnCopyData
    // shows it again.
    ShowWindow(m_window, SW_HIDE);
    OpenHelpFile(u"contactshelp.htm");
}

LRESULT CContactsWindow::OnCommand(HWND, WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case kCommandOptions:
            ShowOptions();
            // The three window commands act here and still answer -1, so Dispatch also passes them
            // to the default procedure; any other command goes to the current page.
            return kNotHandled;
        case kCommandHelp:
            ShowHelp();
            return kNotHandled;
        case kCommandAbout:
            ShowAbout();
            return kNotHandled;
        default:
            return m_currentPane->OnCommand(wParam, lParam);
    }
}

LRESULT CContactsWindow::OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SELECTPANE:
            // Values 0 to 2 choose a page and 3 hides the window while keeping the page; any other
            // value changes nothing except the repaint below.
            if (wParam == 0) {
                m_currentPane = &m_favoritesPane;
            } else if (wParam == 1) {
                m_currentPane = &m_contactsPane;
            } else if (wParam == 2) {
                m_currentPane = &m_historyPane;
            } else if (wParam == 3) {
                ShowWindow(window, SW_HIDE);
            }
            m_tabBar.FollowPage(GetCurrentPaneIndex());
            m_currentPane->InvalidateAll();
            break;
        case WM_STATE_TIME:
            // The time tick updates both the favourites page and the history page.
            m_favoritesPane.OnTimeNotification();
            m_historyPane.OnUserMessage(message, wParam, lParam);
            break;
        case WM_STATE_MISSEDCALLS:
        case WM_STATE_UNREADSMS:
        case WM_STATE_PHONESTATUS:
            m_historyPane.OnUserMessage(message, wParam, lParam);
            break;
        case PIM_ITEM_CREATED_LOCAL:
        case PIM_ITEM_DELETED_LOCAL:
        case PIM_ITEM_CHANGED_LOCAL:
        case PIM_ITEM_CREATED_REMOTE:
        case PIM_ITEM_DELETED_REMOTE:
        case PIM_ITEM_CHANGED_REMOTE:
            // A contact change reaches the contacts and favourites pages whichever page is
            // current.
            m_contactsPane.OnPimNotify(message, wParam, lParam);
            m_favoritesPane.OnPimNotify(message, wParam, lParam);
            break;
        default:
            m_currentPane->OnUserMessage(message, wParam, lParam);
            break;
    }
    // Every user message ends in a repaint of the whole window and answers 1, whether or not a
    // case matched.
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

LRESULT CContactsWindow::OnCopyData(HWND window, WPARAM, LPARAM lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    WCHAR text[32] = {};
    if (data != nullptr && data->lpData != nullptr) {
        // The byte count becomes a character count capped at 31, so text keeps its terminating
        // zero: 10 bytes give 5 characters, 100 bytes give 31.
        DWORD count = data->cbData / 2;
        if (count > 31) {
            count = 31;
        }
        const auto* chars = static_cast<const WCHAR*>(data->lpData);
        for (DWORD i = 0; i < count; ++i) {
            text[i] = chars[i];
        }
    }
    if (m_string->Compare(text, u"-q") == 0) {
        PostQuitMessage(0);
    } else {
        // A later start that came while this one was still starting showed the window before the start
        // hid it again: the hand-over is served in the loop, after that, and shows it for good.
        if (!IsWindowVisible(window)) {
            ShowWindow(window, SW_SHOW);
            SetForegroundWindow(window);
        }
        // The page is chosen through a posted WM_SELECTPANE, so the switch happens in the loop
        // after this message returns.
        PostMessageW(window, WM_SELECTPANE, static_cast<WPARAM>(StartPageFromCommandLine(text)), 0);
    }
    return kNotHandled;
}

int StartPageFromCommandLine(LPCWSTR commandLine) {
    CVekString* string = CVekString::Instance();
    // A null command line and any text other than "-c" or "-h" both choose page 0.
    if (commandLine == nullptr) {
        return 0;
    }
    if (string->Compare(commandLine, u"-c") == 0) {
        return 1;
    }
    if (string->Compare(commandLine, u"-h") == 0) {
        return 2;
    }
    return 0;
}

int RunMainWindow(int showCommand, HINSTANCE instance, int startPage) {
    CContactsWindow window(startPage);
    // Create fails, and 0 is returned, when a window of the same class and title already exists
    // (that window is brought forward instead) or when the window cannot be made.
    if (!window.Create(kContactsTitle, nullptr, instance, kContactsClass, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                       GetSystemMetrics(SM_CYSCREEN), 0, WS_VISIBLE)) {
        return 0;
    }
    ShowWindow(window.GetWindow(), showCommand);
    MSG message = {};
    // The loop ends at WM_QUIT, and its wParam is the return value: 0 when "-q" posted it.
    while (GetMessageW(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
