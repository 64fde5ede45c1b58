// Peoplebook's one full-screen window. It is no stack of screens: it holds the tab bar and three panes
// drawn inside it, one of them current, and routes paint, layout, pen, keys, timers, commands and the
// state and contacts notifications to them. Started without arguments it stays hidden and resident.
#pragma once

#include "common/gfx/VekSurface.h"
#include "common/ui/VekChrome.h"
#include "common/ui/VekMenu.h"
#include "common/ui/VekWnd.h"
#include "contacts/app/TabBarPane.h"
#include "contacts/contactlist/ContactListPane.h"
#include "contacts/favorites/FavoritesPane.h"
#include "contacts/history/HistoryPane.h"
#include "contacts/screens/DlgContactDetails.h"
#include "contacts/shared/ContactOptions.h"
#include "contacts/shared/DrawingResources.h"
#include "contacts/shared/PaneHost.h"

inline constexpr UINT kCommandOptions = 32778;
inline constexpr UINT kCommandHelp = 32779;
inline constexpr UINT kCommandAbout = 32782;
inline constexpr const WCHAR* kContactsClass = u"ClassContacts";
inline constexpr const WCHAR* kContactsTitle = u"Kest Contacts";

class CContactsWindow : public CVekWnd, public CPaneHost {
  public:
    explicit CContactsWindow(int startPage);
    ~CContactsWindow() override;

    // What the panes ask of the window.
    int GetCurrentPaneIndex() const override;
    BOOL TabBarHasFocus() override;
    void ShowMainMenu() override;
    void InvalidatePaneRect(const RECT* rect) override;
    void CancelPaneInput(int flag) override;
    void DrawTabOverhang(CVekSurface* target, const RECT* area) override;

    CVekSurface* GetHighlightImage();

    LRESULT Draw(HWND window, HDC dc, RECT* client) override;
    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnChar(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyUp(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnUserMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnLButtonDown(HWND window, POINT* point) override;
    LRESULT OnMouseMove(HWND window, POINT* point) override;
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnActivate(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnHotKey(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnHibernate(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCopyData(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnClose(HWND window, WPARAM wParam, LPARAM lParam) override;

    CFavoritesPane& GetFavoritesPane() { return m_favoritesPane; }
    CContactListPane& GetContactsPane() { return m_contactsPane; }

  private:
    void LoadOptions();
    // Writes the options and the colour scheme; FALSE when either could not be written.
    [[nodiscard]] BOOL SaveOptions();
    void ShowOptions();
    // Takes the options and scheme on, reloading what shows them.
    void ApplyOptions(const ContactOptions& next, int scheme);
    // A new colour scheme reaches the menu, the contact screens, the tab bar and the panes.
    void ReloadSchemeImages();
    void ShowHelp();
    void ShowAbout();
    void SkinMenu(BOOL withBackground);
    BOOL MenuRecentlyActive() const;
    BOOL EnsureBuffer(CVekSurface* buffer, HDC reference, int width, int height);

    CVekSurface m_backBuffer;
    CVekSurface m_paneBuffer;
    CVekSurface m_highlightImage;
    HFONT m_normalFont;
    HFONT m_boldFont;
    // Handed down to the panes and screens; it outlives them.
    CDrawingResources m_resources;
    CTabBarPane m_tabBar;
    CDlgContactDetails m_details;
    CPane* m_currentPane;
    CVekChrome m_chrome;
    CContactListPane m_contactsPane;
    CFavoritesPane m_favoritesPane;
    CHistoryPane m_historyPane;
    ContactOptions m_options;
    CVekMenu m_menu;
    RECT m_lastClientRect;
    // Where the pen stroke in progress began (a pane or the tab bar): it gets the moves and the release
    // wherever the pen goes; null between strokes.
    CPane* m_strokeOwner;
};

// Builds the window, runs the message loop; the quit message's wParam, or 0 without a window.
int RunMainWindow(int showCommand, HINSTANCE instance, int startPage);
// The start page a command line names: "-c" 1, "-h" 2, anything else 0.
int StartPageFromCommandLine(LPCWSTR commandLine);
