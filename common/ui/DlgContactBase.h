// The base of the screens that show one contact or one conversation: a header with the contact's
// picture and name, one row list shared by every contact screen of the program, the soft keys "Back"
// and "Menu", and a popup menu of actions. Rows post 5001, menu items 5002; the derived screens fill
// the list (Populate) and the menu (ShowMenu) and act on the two.
#pragma once

#include "common/data/ContactSummary.h"
#include "common/data/VekPictureRequest.h"
#include "common/gfx/VekNineGrid.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekDlg.h"
#include "common/ui/VekKineticList.h"
#include "common/ui/VekMenu.h"

class CDlgContactBase : public CVekDlg {
  public:
    static constexpr UINT kRowCommand = 5001;
    static constexpr UINT kMenuCommand = 5002;
    static constexpr DWORD kMenuQuietMs = 1000;

    CDlgContactBase();
    ~CDlgContactBase() override;

    // Once per program: the back buffer and popup menu every contact screen uses, and the header images.
    static void InitShared(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekMenu* menu);
    static void LoadBackIcon(HWND window, HINSTANCE instance);
    static CVekKineticList& GetList();
    static CVekMenu* GetMenu();
    // Frees the shared images (a program's end, or a test's).
    static void ReleaseShared();

    void SetName(LPCWSTR text);
    // The contact the screen shows, by identifier: an index names another contact once one before it
    // has come or gone. 0 for none.
    void SetContact(DWORD oid) { m_contactOid = oid; }
    DWORD GetContactOid() const { return m_contactOid; }
    const ContactSummary& GetSummary() const { return m_summary; }
    const RECT& GetHeaderRect() const { return m_headerRect; }
    const RECT& GetPictureRect() const { return m_pictureRect; }
    HFONT GetHeaderFont() const { return m_headerFont; }
    // The name line's text: the override, else the contact's display name, else "Unknown".
    void GetShownName(LPWSTR buffer, int chars) const;

    // The shared default picture shows until the contact's own is decoded.
    void LoadPicture();
    // The header, picture and list for a client rectangle laid out by the screen base; 0 (and the
    // layout kept) unless the client is the whole screen.
    int LayOutContact(const RECT& client);

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnLButtonDown(HWND window, POINT* point) override;
    LRESULT OnMouseMove(HWND window, POINT* point) override;
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;

    virtual void Close(INT_PTR code);
    virtual void Populate();
    virtual void OnMenuCommand(int index, VekListItem* item);
    virtual void OnRowActivated(int index, VekListItem* item);
    virtual void ShowMenu();
    virtual void DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom);

  protected:
    // Whether the shared list holds this screen's rows; a screen come back to after the one opened over
    // it has closed takes the list again and fills it. 0 while another screen holds it.
    BOOL OwnsList();
    // The contact's own picture in the header, once it is to be had.
    void ShowPicture(CVekSurface* read);
    // Empties the list and forgets this screen's painter, when the list is this screen's.
    void ReleaseList();
    // The pen is kept from the list while the menu is open or has just closed.
    BOOL MenuHoldsThePen() const;
    void DrawSoftKey(CVekSurface* surface, const RECT& half, LPCWSTR text, BOOL withArrow);
    // The screen's title in the title bar, a quarter of a small icon in from the left.
    void DrawTitleText(CVekSurface* surface, RECT* clip, LPCWSTR text);

    CVekSurface m_picture;
    CVekPictureRequest m_pictureRequest;
    HFONT m_headerFont;
    LPWSTR m_nameOverride;
    RECT m_pictureRect;
    RECT m_headerRect;
    ContactSummary m_summary;
    DWORD m_contactOid;
    BOOL m_closed;
};
