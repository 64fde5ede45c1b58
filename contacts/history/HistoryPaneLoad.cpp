// The history's rows: the full load of the call log and the messages, the incremental loads that the
// state notifications start, and the probes that tell whether anything newer is there.
#include <platform/WinBase.h>

#include "common/data/StateNotifications.h"
#include "common/data/VekHelpers.h"
#include "contacts/history/CallLogEntry.h"
#include "contacts/history/HistoryPane.h"
#include "contacts/history/SmsEntry.h"

namespace {

constexpr int kNewSmsMax = 500;
constexpr WPARAM kStatusConnected = 0x20000000;

FILETIME NowUtc() {
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    return now;
}

bool IsZero(const FILETIME& time) {
    return time.dwLowDateTime == 0 && time.dwHighDateTime == 0;
}

bool Later(const FILETIME& a, const FILETIME& b) {
    return CompareFileTime(&a, &b) > 0;
}

uint64_t Ticks(const FILETIME& time) {
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FromTicks(uint64_t ticks) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(ticks);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

// The store's time bounds are local; a stored newest time is UTC.
FILETIME ToLocal(const FILETIME& utc) {
    FILETIME local = {};
    if (IsZero(utc) || !FileTimeToLocalFileTime(&utc, &local)) {
        return FILETIME{};
    }
    return local;
}

// The store reads messages strictly later than its bound: one tick earlier keeps a message of that very
// time, so that a second message with the newest row's time is still found.
FILETIME BoundAt(const FILETIME& utc) {
    const FILETIME local = ToLocal(utc);
    return IsZero(local) ? local : FromTicks(Ticks(local) - 1);
}

void FreeEntryStrings(CALLLOGENTRY* entry) {
    for (LPWSTR* text : {&entry->pszNumber, &entry->pszName, &entry->pszNameType, &entry->pszNote}) {
        if (*text != nullptr) {
            LocalFree(*text);
            *text = nullptr;
        }
    }
}

bool SameText(LPCWSTR a, LPCWSTR b) {
    return CVekString::Instance()->Compare(a != nullptr ? a : u"", b != nullptr ? b : u"") == 0;
}

void ReadFolders(CVekVector* records, BOOL received, int maxCount, const FILETIME* since) {
    CSmsStore* store = CSmsStore::GetInstance();
    if (received) {
        store->ReadMessages(records, maxCount, since, SMS_FOLDER_RECEIVED);
        return;
    }
    store->ReadMessages(records, maxCount, since, SMS_FOLDER_OUTGOING);
    store->ReadMessages(records, maxCount, since, SMS_FOLDER_SENT);
}

// How many entries the open log holds: one past its oldest entry is the end of the log.
DWORD CallLogCount(HANDLE log) {
    DWORD last = 0, count = 0;
    if (SUCCEEDED(VuzezSeekCallLog(log, CALLLOGSEEK_END, 0, &last)) &&
        SUCCEEDED(VuzezSeekCallLog(log, CALLLOGSEEK_BEGINNING, last + 1, nullptr))) {
        count = last + 1;
    }
    VuzezSeekCallLog(log, CALLLOGSEEK_BEGINNING, 0, nullptr);
    return count;
}

// The folders of the received side, or of the sent side.
int FirstFolder(BOOL received) {
    return received ? SMS_FOLDER_RECEIVED : SMS_FOLDER_OUTGOING;
}
int LastFolder(BOOL received) {
    return received ? SMS_FOLDER_RECEIVED : SMS_FOLDER_SENT;
}

DWORD FolderCount(int folder) {
    DWORD count = 0;
    CSmsStore::GetInstance()->GetFolderCount(folder, &count);
    return count;
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

int CHistoryPane::RowCap(int range) {
    return range == HISTORY_RANGE_100 ? 100 : range == HISTORY_RANGE_200 ? 200 : 500;
}

int CHistoryPane::Cap() const {
    return RowCap(m_options != nullptr ? m_options->historyRange : HISTORY_RANGE_ALL);
}

BOOL CHistoryPane::PassesTypeFilter(int callHistory, const CALLLOGENTRY* entry) {
    switch (callHistory) {
        case CALL_HISTORY_INCOMING:
            return entry->iom == IOM_INCOMING;
        case CALL_HISTORY_OUTGOING:
            return entry->iom == IOM_OUTGOING;
        case CALL_HISTORY_MISSED:
            return entry->iom == IOM_MISSED;
        default:
            return TRUE;
    }
}

FILETIME CHistoryPane::MonthBefore(const SYSTEMTIME* local) {
    SYSTEMTIME before = *local;
    if (before.wMonth <= 1) {
        before.wMonth = 12;
        --before.wYear;
    } else {
        --before.wMonth;
    }
    const int days = DaysInMonth(before.wYear, before.wMonth);
    if (before.wDay > days) {
        before.wDay = static_cast<WORD>(days);
    }
    FILETIME time = {};
    if (!SystemTimeToFileTime(&before, &time)) {
        return FILETIME{};
    }
    return time;
}

FILETIME CHistoryPane::MonthBack() const {
    if (m_options == nullptr || m_options->historyRange != HISTORY_RANGE_MONTH) {
        return FILETIME{};
    }
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    return MonthBefore(&now);
}

BOOL CHistoryPane::PassesAgeFilter(const CALLLOGENTRY* entry, const FILETIME* monthBack) const {
    if (IsZero(*monthBack)) {
        return TRUE;
    }
    const FILETIME start = ToLocal(entry->ftStartTime);
    return Later(start, *monthBack);
}

BOOL CHistoryPane::AddRow(CHistoryEntry* entry) {
    const UINT command = entry->IsSms() ? kHistorySmsRowCommand : kHistoryCallRowCommand;
    if (FAILED(AddOwnerDrawItem(entry, command, 0, 0))) {
        delete entry;
        return FALSE;
    }
    SortLastEntry();
    return TRUE;
}

int CHistoryPane::FirstNotLater(const FILETIME& time, int rows) const {
    // The rows are newest first, so the first one not later than the time is found by halving.
    int low = 0, high = rows;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        FILETIME rowTime = {};
        EntryAt(middle)->GetTime(&rowTime);
        if (CompareFileTime(&rowTime, &time) <= 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    return low;
}

void CHistoryPane::SortLastEntry() {
    const int count = GetCount();
    if (count < 2) {
        return;
    }
    FILETIME own = {};
    EntryAt(count - 1)->GetTime(&own);
    const int place = FirstNotLater(own, count - 1);
    if (place < count - 1) {
        m_items.Move(count - 1, place);
        m_totalHeight = -1;
    }
}

BOOL CHistoryPane::ContainsEntry(const CHistoryEntry* entry) const {
    FILETIME time = {};
    entry->GetTime(&time);
    const SmsRecord* record = entry->IsSms() ? static_cast<const CSmsEntry*>(entry)->GetRecord() : nullptr;
    // Only the rows of the very same time can hold it.
    for (int i = FirstNotLater(time, GetCount()); i < GetCount(); ++i) {
        const CHistoryEntry* row = EntryAt(i);
        FILETIME rowTime = {};
        row->GetTime(&rowTime);
        if (CompareFileTime(&rowTime, &time) != 0) {
            break;
        }
        if (row->GetKind() != entry->GetKind() || !SameText(row->GetName(), entry->GetName()) ||
            !SameText(row->GetNumber(), entry->GetNumber())) {
            continue;
        }
        // Two messages of one time from one address are still two messages.
        const SmsRecord* rowRecord = row->IsSms() ? static_cast<const CSmsEntry*>(row)->GetRecord() : nullptr;
        if (record == nullptr || rowRecord == nullptr || record->IsSameMessage(*rowRecord)) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CHistoryPane::WouldBeTrimmed(const FILETIME& time) const {
    const int count = GetCount();
    if (count < Cap()) {
        return FALSE;
    }
    FILETIME last = {};
    EntryAt(count - 1)->GetTime(&last);
    return CompareFileTime(&time, &last) < 0;
}

void CHistoryPane::LoadCallLog() {
    HANDLE log = nullptr;
    if (FAILED(VuzezOpenCallLog(&log)) || log == nullptr) {
        return;
    }
    m_callCount = CallLogCount(log);
    const int cap = Cap();
    const FILETIME monthBack = MonthBack();
    int accepted = 0;
    CALLLOGENTRY entry = {};
    entry.cbSize = sizeof entry;
    while (SUCCEEDED(VuzezGetCallLogEntry(log, &entry))) {
        const BOOL take = PassesTypeFilter(m_options->callHistory, &entry);
        if (take && !PassesAgeFilter(&entry, &monthBack)) {
            FreeEntryStrings(&entry);
            break;
        }
        if (take && AddRow(new CCallLogEntry(&entry, FALSE))) {
            if (IsZero(m_newestCall) || Later(entry.ftStartTime, m_newestCall)) {
                m_newestCall = entry.ftStartTime;
            }
            ++accepted;
        }
        FreeEntryStrings(&entry);
        if (accepted >= cap + 1) {
            break;
        }
    }
    if (accepted == 0) {
        m_newestCall = NowUtc();
    }
    VuzezCloseCallLog(log);
}

void CHistoryPane::LoadSmsFolders(BOOL received, const FILETIME* since, int maxCount, BOOL onlyNew) {
    CVekVector records(0, 16);
    ReadFolders(&records, received, maxCount, since);
    TakeSms(&records, received, onlyNew, nullptr);
}

void CHistoryPane::TakeSms(CVekVector* records, BOOL received, BOOL onlyNew, const FILETIME* bound) {
    FILETIME& newest = NewestSms(received);
    FILETIME latest = onlyNew ? newest : FILETIME{};
    BOOL taken = FALSE;
    for (int i = 0; i < records->GetCount(); ++i) {
        auto* record = static_cast<SmsRecord*>(records->GetAt(i));
        const FILETIME time = record->deliveryTime;
        if (bound != nullptr && !IsZero(*bound) && !Later(ToLocal(time), *bound)) {
            delete record;
            continue;
        }
        auto* entry = new CSmsEntry(record);
        if (onlyNew && ContainsEntry(entry)) {
            delete entry;
            continue;
        }
        if (AddRow(entry)) {
            taken = TRUE;
            if (Later(time, latest)) {
                latest = time;
            }
        }
    }
    records->RemoveAll();
    if (!onlyNew) {
        newest = taken ? latest : NowUtc();
    } else if (Later(latest, newest)) {
        newest = latest;
    }
}

void CHistoryPane::LoadSms() {
    const int cap = Cap();
    const FILETIME since = MonthBack();
    const int option = m_options->smsHistory;
    // Marked before the reading: a message stored in between is read again as an arrival and found held.
    if (option == SMS_HISTORY_ALL || option == SMS_HISTORY_RECEIVED) {
        MarkFolders(TRUE);
        LoadSmsFolders(TRUE, &since, cap, FALSE);
    }
    if (option == SMS_HISTORY_ALL || option == SMS_HISTORY_SENT) {
        MarkFolders(FALSE);
        LoadSmsFolders(FALSE, &since, cap, FALSE);
    }
}

void CHistoryPane::MarkFolders(BOOL received) {
    for (int folder = FirstFolder(received); folder <= LastFolder(received); ++folder) {
        m_folderCounts[folder] = FolderCount(folder);
        CSmsStore::GetInstance()->MarkArrivals(&m_arrivalMarks[folder], folder);
    }
}

BOOL CHistoryPane::FolderCountsChanged(BOOL received) const {
    for (int folder = FirstFolder(received); folder <= LastFolder(received); ++folder) {
        if (FolderCount(folder) != m_folderCounts[folder]) {
            return TRUE;
        }
    }
    return FALSE;
}

void CHistoryPane::LayOutRows() {
    const int smaller = IsHiRes() ? 0 : 4;
    SetItemHeights(2 * m_iconSize + 8 - smaller, 3 * m_iconSize + 8 - smaller);
    const int cap = Cap();
    while (GetCount() > cap) {
        const int last = GetCount() - 1;
        FreeItem(last);
        m_items.RemoveAt(last);
    }
    m_totalHeight = -1;
    Initialize(m_window, m_window, CPane::m_instance,
               GetCount() > kArrowsAbove ? VLS_ARROWS | VLS_SCROLLBAR : 0, TRUE);
    SetSelection(0, TRUE);
    ScrollTo(0, TRUE);
}

void CHistoryPane::Reload() {
    RemoveAllItems();
    m_newestCall = FILETIME{};
    m_newestReceivedSms = FILETIME{};
    m_newestSentSms = FILETIME{};
    m_callCount = 0;
    for (DWORD& count : m_folderCounts) {
        count = 0;
    }
    for (SmsArrivalMark& mark : m_arrivalMarks) {
        mark.size = 0;
    }
    m_storeResult = S_OK;
    if (m_options != nullptr) {
        if (m_options->callHistory != CALL_HISTORY_OFF) {
            LoadCallLog();
        }
        if (m_options->smsHistory != SMS_HISTORY_OFF) {
            LoadSms();
            m_storeResult = CSmsStore::GetInstance()->GetLogonResult();
        }
    }
    LayOutRows();
    ResetMissedCallsWhenCurrent();
}

BOOL CHistoryPane::ProbeNewCall() const {
    HANDLE log = nullptr;
    if (FAILED(VuzezOpenCallLog(&log)) || log == nullptr) {
        return FALSE;
    }
    CALLLOGENTRY entry = {};
    entry.cbSize = sizeof entry;
    BOOL newer = FALSE;
    if (SUCCEEDED(VuzezGetCallLogEntry(log, &entry))) {
        newer = Later(entry.ftStartTime, m_newestCall);
        FreeEntryStrings(&entry);
    }
    // A call logged when it ended may have started before the newest row: the log grew all the same.
    newer = newer || CallLogCount(log) != m_callCount;
    VuzezCloseCallLog(log);
    return newer;
}

BOOL CHistoryPane::MarksHold(BOOL received) const {
    for (int folder = FirstFolder(received); folder <= LastFolder(received); ++folder) {
        if (!CSmsStore::GetInstance()->MarkHolds(m_arrivalMarks[folder], folder)) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CHistoryPane::ProbeNewSms(BOOL received) const {
    // A message given a gone one's identifier leaves the count as it was: only the mark tells of it.
    if (FolderCountsChanged(received) || !MarksHold(received)) {
        return TRUE;
    }
    const FILETIME& stored = received ? m_newestReceivedSms : m_newestSentSms;
    const FILETIME since = BoundAt(stored);
    CVekVector records(0, 4);
    ReadFolders(&records, received, IsZero(stored) ? 1 : kNewSmsMax, &since);
    BOOL newer = FALSE;
    for (int i = 0; i < records.GetCount(); ++i) {
        auto* record = static_cast<SmsRecord*>(records.GetAt(i));
        const LONG order = CompareFileTime(&record->deliveryTime, &stored);
        CSmsEntry probe(record);
        if (!newer && (order > 0 || (order == 0 && !ContainsEntry(&probe)))) {
            newer = TRUE;
        }
    }
    records.RemoveAll();
    return newer;
}

void CHistoryPane::LoadNewCalls() {
    HANDLE log = nullptr;
    if (FAILED(VuzezOpenCallLog(&log)) || log == nullptr) {
        return;
    }
    const DWORD count = CallLogCount(log);
    // The calls logged since the last reading. A call is logged when it ends, so one may have started
    // before the newest row: past the newer entries the log is read on until each is found, or until
    // what follows could not be shown anyway.
    DWORD unseen = count > m_callCount ? count - m_callCount : 0;
    const FILETIME monthBack = MonthBack();
    FILETIME newest = m_newestCall;
    CALLLOGENTRY entry = {};
    entry.cbSize = sizeof entry;
    while (SUCCEEDED(VuzezGetCallLogEntry(log, &entry))) {
        const BOOL newer = Later(entry.ftStartTime, m_newestCall);
        if (!newer && (unseen == 0 || WouldBeTrimmed(entry.ftStartTime))) {
            FreeEntryStrings(&entry);
            break;
        }
        if (Later(entry.ftStartTime, newest)) {
            newest = entry.ftStartTime;
        }
        BOOL added = FALSE;
        if (PassesTypeFilter(m_options->callHistory, &entry)) {
            if (!PassesAgeFilter(&entry, &monthBack)) {
                FreeEntryStrings(&entry);
                break;
            }
            auto* row = new CCallLogEntry(&entry, TRUE);
            if (ContainsEntry(row)) {
                delete row;
            } else {
                added = AddRow(row);
            }
        }
        // An older entry the filters leave out cannot be told from one that was there before.
        if ((newer || added) && unseen > 0) {
            --unseen;
        }
        FreeEntryStrings(&entry);
    }
    m_newestCall = newest;
    m_callCount = count;
    VuzezCloseCallLog(log);
}

void CHistoryPane::LoadNewSms(BOOL received) {
    // What each folder took after its mark, whatever its time: a message stamped before the newest row is
    // found as readily as a newer one, nothing else is read again, and no folder is counted.
    CVekVector arrivals(0, 8);
    BOOL readRange = FALSE;
    for (int folder = FirstFolder(received); folder <= LastFolder(received); ++folder) {
        // The count first: a message stored after it is read now all the same, and a later one changes it.
        m_folderCounts[folder] = FolderCount(folder);
        BOOL unlisted = FALSE;
        CSmsStore::GetInstance()->ReadArrivals(&arrivals, &m_arrivalMarks[folder], Cap(), folder, &unlisted);
        // More came than the list holds, or the marked message went so that what came is not known: the
        // list's range is read again instead.
        readRange = readRange || unlisted;
    }
    const FILETIME monthBack = MonthBack();
    const BOOL arrived = arrivals.GetCount() > 0;
    TakeSms(&arrivals, received, TRUE, &monthBack);
    if (readRange) {
        LoadSmsFolders(received, &monthBack, Cap(), TRUE);
    } else if (!arrived) {
        // Nothing after the marks though a count changed (messages went): what is newer than the rows
        // still shows.
        const FILETIME since = BoundAt(NewestSms(received));
        LoadSmsFolders(received, &since, kNewSmsMax, TRUE);
    }
}

void CHistoryPane::RefreshSmsReadState() {
    CVekVector unread(0, 8);
    for (int i = 0; i < GetCount(); ++i) {
        const CHistoryEntry* row = EntryAt(i);
        SmsRecord* record =
            row != nullptr && row->IsSms() ? static_cast<const CSmsEntry*>(row)->GetRecord() : nullptr;
        if (record != nullptr && !record->read) {
            unread.Add(record);
        }
    }
    if (unread.GetCount() > 0) {
        (void)CSmsStore::GetInstance()->SyncReadFlags(&unread);  // refused flags show at the next load
    }
    unread.RemoveAll();
}

void CHistoryPane::Refresh(BOOL calls, BOOL received, BOOL sent) {
    if (calls && m_options->callHistory != CALL_HISTORY_OFF) {
        LoadNewCalls();
    }
    const int option = m_options->smsHistory;
    if (received && (option == SMS_HISTORY_ALL || option == SMS_HISTORY_RECEIVED)) {
        LoadNewSms(TRUE);
    }
    if (sent && (option == SMS_HISTORY_ALL || option == SMS_HISTORY_SENT)) {
        LoadNewSms(FALSE);
    }
    LayOutRows();
}

int CHistoryPane::OnUserMessage(UINT message, WPARAM wParam, LPARAM) {
    if (m_options == nullptr) {
        return 1;
    }
    const int smsOption = m_options->smsHistory;
    const BOOL receivedShown = smsOption == SMS_HISTORY_ALL || smsOption == SMS_HISTORY_RECEIVED;
    const BOOL sentShown = smsOption == SMS_HISTORY_ALL || smsOption == SMS_HISTORY_SENT;
    const BOOL callsShown = m_options->callHistory != CALL_HISTORY_OFF;
    BOOL calls = FALSE, received = FALSE, sent = FALSE;
    switch (message) {
        case WM_STATE_TIME:
            if (!IsWindowVisible(m_window)) {
                return 1;
            }
            received = receivedShown && ProbeNewSms(TRUE);
            sent = sentShown && ProbeNewSms(FALSE);
            calls = callsShown && ProbeNewCall();
            break;
        case WM_STATE_PHONESTATUS:
            if (wParam & kStatusConnected) {
                return 1;
            }
            calls = callsShown && ProbeNewCall();
            break;
        case WM_STATE_MISSEDCALLS:
            calls = callsShown && ProbeNewCall();
            break;
        case WM_STATE_UNREADSMS:
            received = receivedShown && ProbeNewSms(TRUE);
            sent = sentShown && ProbeNewSms(FALSE);
            RefreshSmsReadState();
            break;
        default:
            return 1;
    }
    if (calls || received || sent) {
        HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        Refresh(calls, received, sent);
        SetCursor(previous);
        InvalidateRect(m_window, &m_clientRect, FALSE);
    }
    return 1;
}
