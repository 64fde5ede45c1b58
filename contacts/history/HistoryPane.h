// The History page: the phone's calls and SMS messages in one flick list, merged newest first, filtered
// and limited by the history options, and kept current by the state notifications the main window passes
// on whether or not the page is shown. A row opens its message or call; the menu calls or messages the
// row's number, adds it to the contacts, opens the conversation and marks everything read.
#pragma once

#include <platform/Phone.h>

#include "common/data/SmsStore.h"
#include "common/ui/VekKineticList.h"
#include "contacts/history/HistoryEntry.h"
#include "contacts/shared/ContactDetailsOpener.h"
#include "contacts/shared/Pane.h"

inline constexpr UINT kHistorySmsRowCommand = 5000;
inline constexpr UINT kHistoryCallRowCommand = 5001;
inline constexpr UINT kCommandCall = 6000;
inline constexpr UINT kCommandSmsReply = 6001;
inline constexpr UINT kCommandComposeSms = 6003;
inline constexpr UINT kCommandAddToContacts = 6004;
inline constexpr UINT kCommandConversation = 32777;
inline constexpr UINT kCommandMarkAllAsRead = 32783;

// The history options of ContactOptions.
enum SmsHistoryOption {
    SMS_HISTORY_ALL = 0,
    SMS_HISTORY_RECEIVED = 1,
    SMS_HISTORY_SENT = 2,
    SMS_HISTORY_OFF = 3
};
enum CallHistoryOption {
    CALL_HISTORY_ALL = 0,
    CALL_HISTORY_INCOMING = 1,
    CALL_HISTORY_OUTGOING = 2,
    CALL_HISTORY_MISSED = 3,
    CALL_HISTORY_OFF = 4,
};
enum HistoryRangeOption {
    HISTORY_RANGE_ALL = 0,
    HISTORY_RANGE_MONTH = 1,
    HISTORY_RANGE_100 = 2,
    HISTORY_RANGE_200 = 3,
};

class CHistoryPane : public CPane, public CVekKineticList {
  public:
    static constexpr int kArrowsAbove = 20;

    CHistoryPane();
    ~CHistoryPane();

    int Create(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekSurface* paneBuffer,
               CVekChrome* chrome, ContactOptions* options, CContactDetailsOpener* details);
    void ReloadSchemeImages(HWND window, HINSTANCE instance);
    // The same for the pane's own window and module, after a colour-scheme change.
    // After a change of the SMS-history, call-history or range option.
    void ReloadAll();
    void Reload();
    // The list whose rows the conversation screen copies: the pane's own, whose rows it owns.
    CVekKineticList* GetSharedList() { return this; }

    // Pane slots.
    int SetRect(int left, int top, int right, int bottom) override;
    int Paint(HDC target, const RECT* paneRect, const RECT* clip) override;
    int OnLButtonDown(int x, int y) override;
    int OnLButtonUp(int x, int y) override;
    int OnMouseMove(int x, int y) override;
    int OnTimer(WPARAM timerId, LPARAM lParam) override;
    int OnKeyDown(WPARAM wParam, LPARAM lParam) override;
    int OnActivate(WPARAM wParam, LPARAM lParam) override;
    int OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCommand(WPARAM wParam, LPARAM lParam) override;
    int AddMenuItems() override;
    int HasFocus() override;
    void CancelInput(int flag) override;

    // List slots.
    void DrawSelectionBar(CVekSurface* surface, RECT* rect) override;

    // The most rows the range option allows: 100, 200, or 500.
    static int RowCap(int range);
    // Whether the call-history option takes an entry of the call log.
    static BOOL PassesTypeFilter(int callHistory, const CALLLOGENTRY* entry);
    // A local time one calendar month before another; a day the month before lacks becomes its last day.
    static FILETIME MonthBefore(const SYSTEMTIME* local);
    // The selected row, or null.
    CHistoryEntry* SelectedEntry() const;
    CHistoryEntry* EntryAt(int index) const;
    const FILETIME& GetNewestCall() const { return m_newestCall; }
    const FILETIME& GetNewestReceivedSms() const { return m_newestReceivedSms; }
    const FILETIME& GetNewestSentSms() const { return m_newestSentSms; }

  private:
    // Loading.
    int Cap() const;
    FILETIME MonthBack() const;
    BOOL PassesAgeFilter(const CALLLOGENTRY* entry, const FILETIME* monthBack) const;
    void LoadCallLog();
    void LoadSms();
    void LoadSmsFolders(BOOL received, const FILETIME* since, int maxCount, BOOL onlyNew);
    // Rows of the records, which it takes, and the side's newest time; onlyNew leaves out those the list
    // holds, a bound (a local time, zero for none) those not later than it.
    void TakeSms(CVekVector* records, BOOL received, BOOL onlyNew, const FILETIME* bound);
    BOOL AddRow(CHistoryEntry* entry);
    void SortLastEntry();
    // Of the first rows rows, the index of the first whose time is not later than the time (rows when
    // none is).
    int FirstNotLater(const FILETIME& time, int rows) const;
    BOOL ContainsEntry(const CHistoryEntry* entry) const;
    // Whether a row of that time would fall off the end of a full list.
    BOOL WouldBeTrimmed(const FILETIME& time) const;
    void LayOutRows();
    void ResetMissedCallsWhenCurrent();
    void Refresh(BOOL calls, BOOL received, BOOL sent);
    void LoadNewCalls();
    void LoadNewSms(BOOL received);
    void RefreshSmsReadState();
    FILETIME& NewestSms(BOOL received) { return received ? m_newestReceivedSms : m_newestSentSms; }
    // The store's counts of the side's folders and where their arrivals begin, kept as known; whether the
    // counts changed since.
    void MarkFolders(BOOL received);
    BOOL FolderCountsChanged(BOOL received) const;
    // Whether each mark of the side's folders still names the message it marked.
    BOOL MarksHold(BOOL received) const;

    // Probes of the newest entries: whether something newer than the stored time is there.
    BOOL ProbeNewCall() const;
    BOOL ProbeNewSms(BOOL received) const;

    // Commands.
    void ShowSmsMessage();
    void ShowCallDetails();
    void ShowConversation();
    void MarkAllAsRead();
    void CallSelected();
    void ReplyToSelected();
    void AddSelectedToContacts();
    // Where the selected row is called or messaged (a message's number, CMessageAddress; a call's
    // number); FALSE without a row that has one. Calling or messaging without one is refused with the
    // error beep.
    BOOL SelectedNumber(LPWSTR number, int chars) const;

    // What the empty list says: "no entries", or why the messages could not be read.
    const WCHAR* EmptyText() const;
    void DrawRow(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected);
    static void DrawRowCallback(CVekSurface* target, RECT* rect, VekListItem* item, BOOL selected,
                                void* context);
    static void DeleteRowCallback(void* data);

    CContactDetailsOpener* m_details;
    POINT m_lastPenDown;
    int m_iconSize;
    FILETIME m_newestCall;
    FILETIME m_newestReceivedSms;
    FILETIME m_newestSentSms;
    // How many entries the call log and each message folder held when they were last read: the log's
    // entries past its count are the ones that came since, whatever their times; a folder's count that
    // changed tells the probe that messages came or went.
    DWORD m_callCount;
    DWORD m_folderCounts[SMS_FOLDER_SENT + 1];
    // Where each folder's arrivals begin: the messages it took after these are the ones that came since,
    // whatever their times, found without counting the folder.
    SmsArrivalMark m_arrivalMarks[SMS_FOLDER_SENT + 1];
    // How the message store's log-on of the last full load went.
    HRESULT m_storeResult;
};
