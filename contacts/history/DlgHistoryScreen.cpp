/*
 * Shared behaviour of the screens a history row opens: gating and opening the details screen,
 * filling and placing the popup menu, and dialing or starting an SMS, closing on success and
 * beeping on refusal. A screen's ShowMenu calls BeginMenu, AddMenuItem for each item and PopupMenu
 * in that order, and its OnMenuCommand reads the pick through ChosenValue. FindContact resolves
 * the screen's contact by file-as name at most once.
 */
#include "contacts/history/DlgHistoryScreen.h"

#include "common/data/VekHelpers.h"
#include "common/data/VekPoom.h"
#include "common/data/VekString.h"
#include "contacts/history/CallLogEntry.h"
#include "contacts/shared/MessagingCommand.h"

CDlgHistoryScreen::CDlgHistoryScreen(int detailsAllowed, CContactDetailsOpener* detailsScreen)
    : m_detailsAllowed(detailsAllowed), m_detailsScreen(detailsScreen) {}

BOOL CDlgHistoryScreen::CanShowDetails() const {
    // The one details screen of the run may lie beneath (details, conversation, this screen): opening
    // it again would run the same screen inside its own modal loop.
    return m_detailsAllowed && m_detailsScreen != nullptr && IsRealContactOid(m_summary.m_oid) &&
           !m_detailsScreen->IsDetailsOpen();
}

void CDlgHistoryScreen::ShowContactDetails() {
    if (!CanShowDetails()) {
        return;
    }
    if (!IsRealContactOid(m_summary.m_oid)) {
        return;
    }
    if (m_detailsScreen->ShowDetailsWithoutConversation(m_summary.m_oid, m_backBuffer, m_chrome, m_window,
                                                        m_instance) != kEndOk) {
        // Any ending of the details screen other than kEndOk closes this screen too, with
        // kEndAction.
        Close(kEndAction);
    }
}

CVekMenu* CDlgHistoryScreen::BeginMenu() {
    CVekMenu* menu = GetMenu();
    if (menu != nullptr) {
        menu->RemoveAllItems();
    }
    return menu;
}

DWORD CDlgHistoryScreen::ChosenValue(const VekListItem* item) {
    // A greyed item yields 0, which no screen's menu case handles, so choosing it does nothing.
    return item != nullptr && (item->flags & VLIF_DISABLED) == 0 ? item->value : 0;
}

void CDlgHistoryScreen::AddMenuItem(LPCWSTR text, DWORD value, BOOL enabled) {
    CVekMenu* menu = GetMenu();
    if (menu != nullptr) {
        // Every item posts the same menu command; the value tells the items apart.
        menu->AddItem(text, kMenuCommand, enabled ? 0 : VLIF_DISABLED, value);
    }
}

void CDlgHistoryScreen::PopupMenu() {
    CVekMenu* menu = GetMenu();
    if (menu == nullptr) {
        return;
    }
    menu->SetSelection(0, TRUE);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN) - (m_softKeyRect.bottom - m_softKeyRect.top);
    // Example: on a 240-pixel screen the horizontal arguments are 60 and 180, and the height
    // argument leaves out the soft-key bar's height.
    menu->Popup(m_window, m_instance, VLS_WRAP | VLS_SELECTION, width / 4, 0, width * 3 / 4, height, 0, 0, 10,
                10, VEK_MENU_FIT_BOTTOM);
}

void CDlgHistoryScreen::CallAndClose(LPCWSTR number) {
    // An empty number is never dialed: the short-circuit reports a refusal, which beeps.
    CloseUnlessRefused(!CVekString::Instance()->IsEmpty(number) && DialNumber(number));
}

void CDlgHistoryScreen::MessageAndClose(LPCWSTR address) {
    CloseUnlessRefused(!CVekString::Instance()->IsEmpty(address) &&
                       CMessagingCommand::Launch(u"SMS", address));
}

void CDlgHistoryScreen::CloseUnlessRefused(BOOL done) {
    // A refused dial or launch leaves the screen for another choice.
    if (!done) {
        MessageBeep(MB_ICONHAND);
        return;
    }
    Close(kEndAction);
}

void CDlgHistoryScreen::FindContact(LPCWSTR fileAs) {
    CVekString* strings = CVekString::Instance();
    // Once a real contact is set later calls return at once, and empty or unknown names are never
    // looked up.
    if (IsRealContactOid(m_contactOid) || strings->IsEmpty(fileAs) ||
        strings->Compare(fileAs, kUnknownCaller) == 0) {
        return;
    }
    // The index found is taken for the identifier at once: the screen reads its contact by identifier.
    CVekPoom* contacts = CVekPoom::GetInstance();
    const int index = contacts != nullptr ? contacts->FindByFileAs(fileAs) : -1;
    IContact* contact = index != -1 ? contacts->GetItem(index) : nullptr;
    CEOID oid = 0;
    if (contact != nullptr && SUCCEEDED(contact->get_Oid(&oid))) {
        SetContact(oid);
        LoadPicture();
    }
    // The reference from GetItem is released whether or not its identifier could be read.
    if (contact != nullptr) {
        contact->Release();
    }
}

SYSTEMTIME CDlgHistoryScreen::LocalTime(const FILETIME& utc) {
    FILETIME local = {};
    SYSTEMTIME time = {};
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &time);
    return time;
}
