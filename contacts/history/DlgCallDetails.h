// "Call Details": a call row of the history or of a conversation in full. The header shows the
// caller's picture (when the caller is a contact), name, number and start time; the rows the type of
// call, the kind of number, the duration, the status and roaming. The menu adds the number to the
// contacts, calls it back or opens the contact's details.
#pragma once

#include "contacts/history/DlgHistoryScreen.h"

class CCallLogEntry;

class CDlgCallDetails : public CDlgHistoryScreen {
  public:
    static constexpr DWORD kMenuDetails = 6001;
    static constexpr DWORD kMenuAddContact = 6004;

    CDlgCallDetails(int detailsAllowed, CContactDetailsOpener* detailsScreen);
    ~CDlgCallDetails() override;
    CDlgCallDetails(const CDlgCallDetails&) = delete;
    CDlgCallDetails& operator=(const CDlgCallDetails&) = delete;

    // Copies the call row's texts, times and flags (null: forgets them).
    void SetEntry(const CCallLogEntry* row);

    void DrawTitle(CVekSurface* surface, RECT* client, RECT* clip) override;
    void Populate() override;
    void OnMenuCommand(int index, VekListItem* item) override;
    void ShowMenu() override;
    void DrawHeaderExtra(CVekSurface* surface, int left, int top, int right, int bottom) override;

    // Label and value of a row code (0-4).
    void GetRowTexts(int row, LPCWSTR* label, LPWSTR value, int chars) const;
    void FormatStartTime(LPWSTR buffer, int chars) const;
    int GetDuration() const { return m_duration; }
    // Whether the call has a number to call back.
    BOOL CanCallBack() const;

  private:
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);
    void FreeTexts();

    int m_duration;
    LPWSTR m_name;
    LPWSTR m_number;
    LPWSTR m_nameType;
    FILETIME m_start;
    FILETIME m_end;
    int m_roaming;
    int m_missed;
    int m_connected;
    int m_ended;
    int m_incoming;
    int m_canAdd;
    int m_hasNumber;
};
