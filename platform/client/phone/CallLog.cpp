// The call log (pim.db, written by the phone in the device server) and placing calls.
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "phone/PhoneLink.h"
#include "phone/PimDatabase.h"
#include "platform/Platform.h"

namespace {

// A snapshot of the log's row ids taken when the handle is opened, with the index of the next
// entry to return.
struct CallLogCursor {
    std::vector<int64_t> ids;  // newest first
    size_t position = 0;
};

// Every live cursor is kept here, so a handle can be checked against the set before it is used.
std::set<CallLogCursor*>& OpenCursors() {
    static std::set<CallLogCursor*> cursors;
    return cursors;
}

// A handle that is not in the open set, whether closed, null or never issued, gives null instead
// of being dereferenced.
CallLogCursor* FromHandle(HANDLE h) {
    auto* cursor = static_cast<CallLogCursor*>(h);
    return OpenCursors().count(cursor) ? cursor : nullptr;
}

// Each string is its own LocalAlloc block. A NULL column gives a null pointer, which stays
// distinct from an empty string. A failed allocation also gives null.
LPWSTR LocalCopy(const std::u16string& s, bool isNull) {
    if (isNull)
        return nullptr;
    auto* copy = static_cast<LPWSTR>(LocalAlloc(0, (s.size() + 1) * sizeof(WCHAR)));
    if (!copy)
        return nullptr;
    if (!s.empty())
        std::memcpy(copy, s.data(), s.size() * sizeof(WCHAR));
    copy[s.size()] = 0;
    return copy;
}

// Splits the stored 64-bit count into the low and high 32-bit halves of a FILETIME.
FILETIME ToFileTime(int64_t ft) {
    FILETIME out;
    out.dwLowDateTime = static_cast<DWORD>(ft);
    out.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ft) >> 32);
    return out;
}

}  // namespace

HRESULT VuzezOpenCallLog(HANDLE* ph) {
    if (!ph)
        return E_POINTER;
    *ph = nullptr;
    hs::phone::PimDatabase* db = hs::phone::PimDatabase::Get();
    if (!db)
        return E_FAIL;
    auto cursor = std::make_unique<CallLogCursor>();
    // The ids are read once, here. Rows added to the log later are not seen through this handle.
    hs::phone::PimStatement st(db->Db(), "SELECT id FROM calllog ORDER BY start_time DESC, id DESC");
    while (st.Step() == SQLITE_ROW)
        cursor->ids.push_back(st.ColumnInt(0));
    *ph = cursor.get();
    // The handle is the cursor's address. The set owns the cursor until VuzezCloseCallLog erases
    // and deletes it.
    OpenCursors().insert(cursor.release());
    return S_OK;
}

HRESULT VuzezCloseCallLog(HANDLE h) {
    CallLogCursor* cursor = FromHandle(h);
    if (!cursor)
        return E_INVALIDARG;
    OpenCursors().erase(cursor);
    delete cursor;
    return S_OK;
}

HRESULT VuzezGetCallLogEntry(HANDLE h, PCALLLOGENTRY entry) {
    CallLogCursor* cursor = FromHandle(h);
    if (!cursor || !entry || entry->cbSize != sizeof(CALLLOGENTRY))
        return E_INVALIDARG;
    hs::phone::PimDatabase* db = hs::phone::PimDatabase::Get();
    if (!db)
        return E_FAIL;
    while (cursor->position < cursor->ids.size()) {
        int64_t id = cursor->ids[cursor->position++];
        hs::phone::PimStatement st(
            db->Db(),
            "SELECT start_time, end_time, iom, outgoing, connected, ended, roam, cidt, number, "
            "name, name_type, note FROM calllog WHERE id = ?");
        st.Int(1, id);
        if (st.Step() != SQLITE_ROW)
            continue;  // removed since the log was opened
        // The whole structure is cleared so no field from an earlier entry survives, but the
        // caller's declared size is kept.
        DWORD size = entry->cbSize;
        std::memset(entry, 0, sizeof *entry);
        entry->cbSize = size;
        entry->ftStartTime = ToFileTime(st.ColumnInt(0));
        entry->ftEndTime = ToFileTime(st.ColumnInt(1));
        entry->iom = static_cast<IOM>(st.ColumnInt(2));
        entry->fOutgoing = st.ColumnInt(3) != 0;
        entry->fConnected = st.ColumnInt(4) != 0;
        entry->fEnded = st.ColumnInt(5) != 0;
        entry->fRoam = st.ColumnInt(6) != 0;
        entry->cidt = static_cast<CALLERIDTYPE>(st.ColumnInt(7));
        entry->pszNumber = LocalCopy(st.ColumnText(8), st.IsNull(8));
        entry->pszName = LocalCopy(st.ColumnText(9), st.IsNull(9));
        entry->pszNameType = LocalCopy(st.ColumnText(10), st.IsNull(10));
        entry->pszNote = LocalCopy(st.ColumnText(11), st.IsNull(11));
        return S_OK;
    }
    return HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);
}

HRESULT VuzezSeekCallLog(HANDLE h, DWORD dwSeek, DWORD iRecord, LPDWORD piRecord) {
    CallLogCursor* cursor = FromHandle(h);
    if (!cursor)
        return E_INVALIDARG;
    size_t count = cursor->ids.size();
    size_t position;
    // From the beginning, iRecord is the index itself. From the end, 0 names the last entry: with
    // 5 entries, iRecord 2 gives index 2. An iRecord at or past count gives count, the end.
    if (dwSeek == CALLLOGSEEK_BEGINNING)
        position = iRecord;
    else if (dwSeek == CALLLOGSEEK_END)
        position = iRecord < count ? count - 1 - iRecord : count;
    else
        return E_INVALIDARG;
    // A position equal to count is accepted, and the next read then reports no more items.
    if (position > count)
        return E_INVALIDARG;
    cursor->position = position;
    if (piRecord)
        *piRecord = static_cast<DWORD>(position);
    return S_OK;
}

// HRESULT values are returned through a LONG. A missing or empty number is rejected before
// anything is sent to the phone.
LONG VuzezMakeCall(PHONEMAKECALLINFO* ppmci) {
    if (!ppmci || ppmci->cbSize != sizeof(PHONEMAKECALLINFO) || !ppmci->pszDestAddress ||
        !ppmci->pszDestAddress[0])
        return E_INVALIDARG;
    proto::Writer w;
    w.Str(ppmci->pszDestAddress);
    return hs::phone::PhoneCall(proto::phone::Op::kMakeCall, w) == 0 ? S_OK : E_FAIL;
}
