// "Conversation History": every call and message of the history that belongs to one person, newest
// first, drawn as the history's rows without the name line. A row opens its call details or its
// message; the menu replies by SMS, calls or opens the contact's details. Opened for a history row
// (SetFromEntry) or for a contact (SetFromContact).
#pragma once

#include "common/data/ContactSummary.h"
#include "contacts/history/DlgHistoryScreen.h"
#include "contacts/shared/ContactOptions.h"
#include "contacts/shared/DrawingResources.h"

class CHistoryEntry;

class CDlgConversation : public CDlgHistoryScreen {
  public:
    static constexpr UINT kSmsRowCommand = 5000;
    static constexpr UINT kCallRowCommand = 5001;
    static constexpr DWORD kMenuReply = 6001;
    static constexpr DWORD kMenuDetails = 6002;
    static constexpr int kPlainListRows = 20;

    CDlgConversation(int detailsAllowed, CContactDetailsOpener* detailsScreen);
    ~CDlgConversation() override;
    CDlgConversation(const CDlgConversation&) = delete;
    CDlgConversation& operator=(const CDlgConversation&) = delete;

    // The resources give the rows' fonts and icons and the history's rows; null for none.
    void SetFromEntry(const CHistoryEntry* row, ContactOptions* options, CDrawingResources* resources);
    void SetFromContact(const ContactSummary* summary, ContactOptions* options, CDrawingResources* resources);

    LRESULT OnCommand(HWND window, WPARAM wParam, LPARAM lParam) override;
    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void Populate() override;
    void OnMenuCommand(int index, VekListItem* item) override;
    void ShowMenu() override;
    void DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) override;

    // Fills the shared list with copies of the source's rows that belong to the person, in its order.
    void CollectRows(const CVekKineticList* source);
    // Whether a row is the person's: its name or number is the header's key, or, once the contact is
    // known, its name is the contact's file-as name or its number one of the contact's numbers (sent
    // messages carry the recipient's number, not the name).
    BOOL Belongs(const CHistoryEntry* row) const;
    // The key the rows are picked by: the name unless empty or "Unknown", else the number.
    LPCWSTR GetKey() const;
    LPCWSTR GetNumber() const { return m_number; }
    // Where "SMS Reply" goes: the contact's mobile number before its other numbers.
    LPCWSTR GetSmsNumber() const;
    // Without a contact yet, the contact whose number this is, by the name the history gives the number's
    // other rows (a sent message names only the number); then the contact's file-as name to match by.
    void FindContactOf(const CVekKineticList* source);
    // The history's rows, or null without a history.
    const CVekKineticList* SharedHistoryRows() const;

  private:
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);
    static void DeleteRow(void* data);
    void RememberSelection();
    void ShowSmsMessage();
    void ShowCallDetails();
    void FreeTexts();

    LPWSTR m_name;
    LPWSTR m_number;
    ContactOptions* m_options;
    int m_rememberedRow;
    LPWSTR m_smsNumber;  // null: the number
    int m_hasNumber;
    CDrawingResources* m_resources;
    LPWSTR m_contactName;  // the found contact's file-as name, null before
};
