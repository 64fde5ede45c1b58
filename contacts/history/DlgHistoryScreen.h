// The base of the screens that a history row opens (call details, SMS message, conversation): the
// permission and the shared details screen for "Contact details", the menu's popup, and the call and
// message actions, each of which ends the screen with 2 unless the phone or the launch refused it.
#pragma once

#include "common/ui/DlgContactBase.h"
#include "contacts/shared/ContactDetailsOpener.h"

class CDlgHistoryScreen : public CDlgContactBase {
  public:
    // Values of the menu items (all posted with the base's menu command).
    static constexpr DWORD kMenuCall = 6000;
    static constexpr INT_PTR kEndAction = 2;

    CDlgHistoryScreen(int detailsAllowed, CContactDetailsOpener* detailsScreen);

    // "Contact details" opens the details screen only when allowed, when there is one, for a real
    // contact, and when that screen is not already open beneath this one.
    BOOL CanShowDetails() const;

  protected:
    // The details screen for this screen's contact with its "Conversation history" greyed; this screen
    // stays when the details end with 1 (Back) and is closed with 2 otherwise.
    void ShowContactDetails();
    // The program's popup menu emptied for this screen's items, or null.
    CVekMenu* BeginMenu();
    // The value of a chosen menu item; 0 for none or a greyed one.
    static DWORD ChosenValue(const VekListItem* item);
    // The program's popup menu (already filled) at the right three quarters of the screen.
    void PopupMenu();
    void AddMenuItem(LPCWSTR text, DWORD value, BOOL enabled);
    // Dials the number (as it stands, a leading "+" kept) and closes. Without a number, or when the
    // phone refuses the dial, the screen stays open with the error beep.
    void CallAndClose(LPCWSTR number);
    // A new SMS to the address, quoted as one argument, and closes. Without an address, or when the
    // launch fails, the screen stays open with the error beep.
    void MessageAndClose(LPCWSTR address);
    // Without a contact yet, the contact whose file-as name the text is, with its picture.
    void FindContact(LPCWSTR fileAs);
    static SYSTEMTIME LocalTime(const FILETIME& utc);

    int m_detailsAllowed;
    CContactDetailsOpener* m_detailsScreen;

  private:
    void CloseUnlessRefused(BOOL done);
};
