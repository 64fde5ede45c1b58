// The details of one contact: its picture with a reflection, the name in the title bar and one row per
// number and e-mail address plus "More Info". A number's row calls it, the SMS row and the e-mail rows
// start the messaging program; the menu edits the contact and sets its picture or ring tone. One
// instance lives for the whole run; openers set the contact index and run it modally. It ends with 1
// (Back) or 2 (after a call, SMS or e-mail).
#pragma once

#include "common/data/ContactSummary.h"
#include "common/data/VekPictureRequest.h"
#include "common/gfx/VekNineGrid.h"
#include "common/gfx/VekSurface.h"
#include "common/ui/VekDlg.h"
#include "common/ui/VekKineticList.h"
#include "common/ui/VekMenu.h"
#include "contacts/shared/ContactDetailsOpener.h"
#include "contacts/shared/ContactOptions.h"
#include "contacts/shared/DrawingResources.h"

// The menu's commands.
inline constexpr UINT kDetailsSetPicture = 32771;
inline constexpr UINT kDetailsTakePicture = 32773;
inline constexpr UINT kDetailsSetRingtone = 32775;
inline constexpr UINT kDetailsConversation = 32777;
inline constexpr UINT kDetailsOptions = 32778;
inline constexpr UINT kDetailsHelp = 32779;
inline constexpr UINT kDetailsEdit = 32780;

class CDlgContactDetails : public CVekDlg, public CContactDetailsOpener {
  public:
    static constexpr UINT kRowCommand = 5000;
    static constexpr UINT kMoreInfoCommand = 5001;
    static constexpr INT_PTR kEndAction = 2;
    static constexpr DWORD kActionPauseMs = 500;

    CDlgContactDetails();
    ~CDlgContactDetails() override;

    void InitShared(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekMenu* menu);
    // The program's options and drawing resources, for the conversation this screen opens.
    void SetPageResources(ContactOptions* options, CDrawingResources* resources);
    void ReloadSchemeImages(HWND window, HINSTANCE instance);
    // The contact to show, by identifier, read when the screen opens.
    int SetContact(DWORD oid) {
        m_contactOid = oid;
        return 1;
    }
    DWORD GetContactOid() const { return m_contactOid; }
    void SetConversationAllowed(BOOL allowed) { m_conversationAllowed = allowed; }
    BOOL IsDetailsOpen() const override { return GetWindow() != nullptr; }
    INT_PTR ShowDetailsWithoutConversation(DWORD oid, CVekSurface* backBuffer, CVekChrome* chrome,
                                           HWND parent, HINSTANCE instance) override;
    const ContactSummary& GetSummary() const { return m_summary; }
    CVekKineticList& GetList() { return m_list; }
    const RECT& GetPictureRect() const { return m_pictureRect; }

    LRESULT OnSize(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnKeyDown(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnInitDialog(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnLButtonUp(HWND window, POINT* point) override;
    LRESULT OnLButtonDown(HWND window, POINT* point) override;
    LRESULT OnMouseMove(HWND window, POINT* point) override;
    LRESULT OnTimer(HWND window, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void DrawBottomBar(CVekSurface* surface, RECT* client, RECT* clip) override;
    int DrawContent(CVekSurface* surface, RECT* client, RECT* clip) override;
    void OnLeftSoftKey() override;
    void OnRightSoftKey() override;

    int LoadContact();
    void FillList();
    void Close(INT_PTR code);
    void ShowMenu();
    void ActivateRow();
    void MakeCall(LPCWSTR number);
    void ShowMoreInfo();
    void ShowRingtone();
    void ShowConversation();
    void EditContact();
    void SetPicture();
    void TakePicture();
    void ShowHelp();
    // The label of a row code, or null for a code without a row.
    static LPCWSTR RowLabel(int code);

  private:
    BOOL MenuHoldsThePen() const;
    BOOL IsRealContact() const;
    void DrawPicture(CVekSurface* surface, RECT* clip);
    void DrawRow(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected);
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);
    static void DeleteRowCallback(void* data);
    void HideWithParent(BOOL hide);
    // The framed picture and its reflection: the contact's own, or the default one when null.
    void ShowPicture(const CVekSurface* read);

    CVekSurface* m_sharedBackBuffer;
    CVekMenu* m_menu;
    ContactOptions* m_options;
    CDrawingResources* m_resources;
    CVekSurface m_picture;
    CVekPictureRequest m_pictureRequest;
    CVekNineGrid m_rowBackground;
    CVekNineGrid m_selectedRowBackground;
    CVekNineGrid m_pictureMask;
    CVekNineGrid m_pictureOverlay;
    CVekSurface m_backIcon;
    CVekSurface m_reflection;
    CVekSurface m_defaultPicture;
    CVekKineticList m_list;
    HFONT m_valueFont;
    RECT m_pictureRect;
    RECT m_backRect;
    RECT m_menuRect;
    BOOL m_conversationAllowed;
    ContactSummary m_summary;
    DWORD m_contactOid;
};
