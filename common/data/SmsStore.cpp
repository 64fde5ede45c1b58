/*
 * Reads and updates the device's SMS messages through MAPI. Every public operation runs inside
 * WithFolder, which logs on, finds the store whose display name is "SMS", opens one of its three
 * folders through that folder's entry-identifier property, runs a callback on it and logs off, so
 * only the singleton and the last log-on result outlast a call. Newest-first walks go through
 * ForEachRow, and RecordOf turns each row into a heap SmsRecord that the caller's vector then
 * owns. Arrivals are read from the unsorted table past a mark, using an entry-identifier
 * restriction. Most public methods return 1 whether or not the store could be read.
 */
#include "common/data/SmsStore.h"

#include <cstring>

namespace {

// Compared with each store's display name. The walk stops at the first store of this name, whether
// or not that store then opens.
const WCHAR kSmsStoreName[] = u"SMS";
// Indexed by the folder number 0 to 2. WithFolder rejects any other number before it indexes this
// table.
const ULONG kFolderProperties[] = {PR_CE_IPM_INBOX_ENTRYID, PR_CE_IPM_DRAFTS_ENTRYID,
                                   PR_IPM_SENTMAIL_ENTRYID};

// Columns of the message rows, in this order.
enum MessageColumn {
    COL_ENTRY = 0,
    COL_SENDER = 1,
    COL_SUBJECT = 2,
    COL_TIME = 3,
    COL_FLAGS = 4,
    // Read only for received messages. Sent-side rows take their number from the recipient table
    // instead.
    COL_SENDER_NUMBER = 5
};

// Created on the first GetInstance and deleted by Destroy. A GetInstance after Destroy creates a
// fresh instance.
CSmsStore* g_store = nullptr;

// The tag must match exactly as well as the position. A column the store could not fill carries
// another tag, so the caller gets null rather than reading a wrong value as data.
const SPropValue* Column(const SRow& row, ULONG index, ULONG tag) {
    if (index >= row.cValues || row.lpProps == nullptr || row.lpProps[index].ulPropTag != tag) {
        return nullptr;
    }
    return &row.lpProps[index];
}

LPCWSTR TextOf(const SRow& row, ULONG index, ULONG tag) {
    const SPropValue* value = Column(row, index, tag);
    return value != nullptr ? value->Value.lpszW : nullptr;
}

// The text of a row's property wherever it stands among the row's columns.
LPCWSTR TextTagged(const SRow& row, ULONG tag) {
    // Used for recipient rows, whose columns are not set here, so the property is found by its tag
    // wherever it stands.
    for (ULONG i = 0; i < row.cValues && row.lpProps != nullptr; ++i) {
        if (row.lpProps[i].ulPropTag == tag) {
            return row.lpProps[i].Value.lpszW;
        }
    }
    return nullptr;
}

// The order must match MessageColumn. The COL_ indices, and the tag checks in Column, depend on
// it.
bool SetMessageColumns(IMAPITable* table) {
    SizedSPropTagArray(6, columns) = {6,
                                      {PR_ENTRYID, PR_SENDER_NAME, PR_SUBJECT, PR_MESSAGE_DELIVERY_TIME,
                                       PR_MESSAGE_FLAGS, PR_SENDER_EMAIL_ADDRESS}};
    return SUCCEEDED(table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0));
}

// Null counts as empty, so a missing name equals an empty one.
bool SameText(const CVekString* strings, LPCWSTR a, LPCWSTR b) {
    return strings->Compare(a != nullptr ? a : u"", b != nullptr ? b : u"") == 0;
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// An empty text becomes null, so a record never holds an empty string. SameText still treats that
// null as equal to an empty stored text.
LPWSTR CopyOrNull(const CVekString* strings, LPCWSTR text) {
    return text != nullptr && text[0] != 0 ? strings->Duplicate(text) : nullptr;
}

// What tells a message from another the store gives its identifier: its sender and text.
ULONG Digest(LPCWSTR sender, LPCWSTR text) {
    // Each character is mixed in by xor and then a multiply. A null part hashes as empty.
    ULONG hash = 2166136261u;
    for (LPCWSTR part : {sender, text}) {
        for (LPCWSTR c = part != nullptr ? part : u""; *c != 0; ++c) {
            hash = (hash ^ static_cast<ULONG>(*c)) * 16777619u;
        }
        // A separator is mixed in after each part. Without it, sender "ab" with text "c" and
        // sender "a" with text "bc" would feed the same characters and get the same digest.
        hash = (hash ^ 0xFFFFu) * 16777619u;
    }
    return hash;
}

// A missing time gives the zero FILETIME. Marks and comparisons then treat the message as having
// time zero.
FILETIME TimeOf(const SPropValue* time) {
    return time != nullptr ? time->Value.ft : FILETIME{};
}

// The mark moved to a message row; false when its entry identifier is missing or too long to keep.
bool MoveMark(SmsArrivalMark* mark, const SRow& row) {
    // An identifier longer than 64 bytes is refused before the copy, so a refused row leaves the
    // mark untouched. The time and digest columns require the table's columns to have been set by
    // SetMessageColumns.
    const SPropValue* entry = Column(row, COL_ENTRY, PR_ENTRYID);
    if (entry == nullptr || entry->Value.bin.cb > SmsArrivalMark::kMaxEntry) {
        return false;
    }
    std::memcpy(mark->entry, entry->Value.bin.lpb, entry->Value.bin.cb);
    mark->size = entry->Value.bin.cb;
    mark->time = TimeOf(Column(row, COL_TIME, PR_MESSAGE_DELIVERY_TIME));
    mark->digest = Digest(TextOf(row, COL_SENDER, PR_SENDER_NAME), TextOf(row, COL_SUBJECT, PR_SUBJECT));
    return true;
}

// Whether the mark's identifier still names the marked message; an empty mark names none and holds. Only
// a message that is not there, or not the one marked, fails it.
bool MarkNamesItsMessage(IMsgStore* store, const SmsArrivalMark& mark) {
    if (mark.size == 0) {
        return true;
    }
    IUnknown* opened = nullptr;
    ULONG type = 0;
    const HRESULT found = store->OpenEntry(
        mark.size, reinterpret_cast<LPENTRYID>(const_cast<BYTE*>(mark.entry)), nullptr, 0, &type, &opened);
    // Only a not-found result counts as gone. Any other open failure keeps the mark, so a passing
    // store error does not throw away where arrivals begin.
    if (found == MAPI_E_NOT_FOUND) {
        return false;
    }
    if (FAILED(found) || opened == nullptr) {
        return true;
    }
    // These tags are read back by position 0, 1 and 2 below, so their order here matters.
    SizedSPropTagArray(3, tags) = {3, {PR_SENDER_NAME, PR_SUBJECT, PR_MESSAGE_DELIVERY_TIME}};
    ULONG count = 0;
    LPSPropValue props = nullptr;
    bool holds = true;
    const HRESULT read =
        static_cast<IMessage*>(opened)->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &count, &props);
    if (read == MAPI_E_NOT_FOUND) {
        holds = false;
    } else if (SUCCEEDED(read) && props != nullptr && count == 3) {
        auto text = [&](ULONG i, ULONG tag) {
            return props[i].ulPropTag == tag ? props[i].Value.lpszW : nullptr;
        };
        const SPropValue* time = props[2].ulPropTag == PR_MESSAGE_DELIVERY_TIME ? &props[2] : nullptr;
        // The time and the sender-and-text digest must both match. A message that inherited the
        // identifier fails if either one differs.
        holds = SameTime(TimeOf(time), mark.time) &&
                Digest(text(0, PR_SENDER_NAME), text(1, PR_SUBJECT)) == mark.digest;
    }
    MAPIFreeBuffer(props);
    opened->Release();
    return holds;
}

// The unsorted table keeps the messages the store took after the mark (all of them when it is empty).
bool RestrictToArrivals(IMAPITable* table, const SmsArrivalMark& mark) {
    // An empty mark adds no restriction, so every row of the table is an arrival.
    if (mark.size == 0) {
        return true;
    }
    SPropValue after = {};
    after.ulPropTag = PR_ENTRYID;
    after.Value.bin.cb = mark.size;
    after.Value.bin.lpb = const_cast<LPBYTE>(mark.entry);
    SRestriction restriction = {};
    restriction.rt = RES_PROPERTY;
    // Keeps the rows whose entry identifier compares greater than the mark's. The marked message
    // itself is therefore left out.
    restriction.res.resProperty.relop = RELOP_GT;
    restriction.res.resProperty.ulPropTag = PR_ENTRYID;
    restriction.res.resProperty.lpProp = &after;
    return SUCCEEDED(table->Restrict(&restriction, 0));
}

// The mark moved to the last message the table holds, found from the end of the store's order rather
// than counted; emptied when it holds none.
bool MarkLast(IMAPITable* table, SmsArrivalMark* mark) {
    // Sorting by entry identifier, descending, puts the greatest identifier first, so a single row
    // is enough. When a call fails, or MoveMark refuses the row, the mark is left as it was and
    // the result is false. An empty table empties the mark and succeeds.
    SizedSSortOrderSet(1, order) = {1, 0, 0, {{PR_ENTRYID, TABLE_SORT_DESCEND}}};
    LPSRowSet rows = nullptr;
    bool ok = SUCCEEDED(table->SortTable(reinterpret_cast<LPSSortOrderSet>(&order), 0)) &&
              SUCCEEDED(table->QueryRows(1, 0, &rows)) && rows != nullptr;
    if (ok && rows->cRows == 1) {
        ok = MoveMark(mark, rows->aRow[0]);
    } else if (ok) {
        mark->size = 0;
    }
    FreeProws(rows);
    return ok;
}

}  // namespace

SmsRecord::SmsRecord()
    : name(nullptr), number(nullptr), text(nullptr), deliveryTime(), incoming(0), read(1) {}

SmsRecord::~SmsRecord() {
    Free();
}

void SmsRecord::Free() {
    CVekString* strings = CVekString::Instance();
    strings->Free(&name);
    strings->Free(&number);
    strings->Free(&text);
}

void SmsRecord::CopyFrom(const SmsRecord& other) {
    // Without this guard, Free would release the very strings about to be copied.
    if (&other == this) {
        return;
    }
    Free();
    CVekString* strings = CVekString::Instance();
    name = CopyOrNull(strings, other.name);
    number = CopyOrNull(strings, other.number);
    text = CopyOrNull(strings, other.text);
    deliveryTime = other.deliveryTime;
    incoming = other.incoming;
    read = other.read;
}

// The number and the read flag are not compared, so a record that differs only in those counts as
// the same message.
BOOL SmsRecord::IsSameMessage(const SmsRecord& other) const {
    const CVekString* strings = CVekString::Instance();
    return incoming == other.incoming && SameTime(deliveryTime, other.deliveryTime) &&
           SameText(strings, name, other.name) && SameText(strings, text, other.text);
}

CSmsStore::CSmsStore() : m_string(CVekString::Instance()), m_session(nullptr), m_logonResult(S_OK) {}

CSmsStore::~CSmsStore() {
    Logoff();
}

CSmsStore* CSmsStore::GetInstance() {
    if (g_store == nullptr) {
        g_store = new CSmsStore();
    }
    return g_store;
}

void CSmsStore::Destroy() {
    delete g_store;
    g_store = nullptr;
}

// Any earlier session is closed first. Each MAPIInitialize is then paired with exactly one
// MAPIUninitialize: here on failure, or in Logoff after a success.
int CSmsStore::Logon() {
    Logoff();
    m_logonResult = MAPIInitialize(nullptr);
    if (FAILED(m_logonResult)) {
        return 0;
    }
    m_logonResult = MAPILogonEx(0, nullptr, nullptr, 0, &m_session);
    if (FAILED(m_logonResult) || m_session == nullptr) {
        // A success code that came with no session is recorded as MAPI_E_CALL_FAILED, so
        // GetLogonResult shows the failure.
        m_logonResult = FAILED(m_logonResult) ? m_logonResult : MAPI_E_CALL_FAILED;
        m_session = nullptr;
        MAPIUninitialize();
        return 0;
    }
    return 1;
}

int CSmsStore::Logoff() {
    // With no session there is nothing to undo. This also keeps a failed Logon from uninitializing
    // twice.
    if (m_session == nullptr) {
        return 1;
    }
    // The session is released and MAPI uninitialized whatever Logoff returns. Only the return
    // value reflects the result.
    HRESULT result = m_session->Logoff(0, 0, 0);
    m_session->Release();
    m_session = nullptr;
    MAPIUninitialize();
    return SUCCEEDED(result) ? 1 : 0;
}

bool CSmsStore::WithFolder(int folder, const FolderWork& work) {
    // The Logoff call here is a no-op unless Logon got a session.
    if (folder < 0 || folder > 2 || !Logon()) {
        Logoff();
        return false;
    }
    bool done = false;
    IMAPITable* stores = nullptr;
    if (SUCCEEDED(m_session->GetMsgStoresTable(0, &stores)) && stores != nullptr) {
        SizedSPropTagArray(2, columns) = {2, {PR_DISPLAY_NAME, PR_ENTRYID}};
        // The result of SetColumns is ignored. Column's tag checks turn missing columns into null
        // values.
        stores->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0);
        for (;;) {
            LPSRowSet rows = nullptr;
            if (FAILED(stores->QueryRows(1, 0, &rows)) || rows == nullptr || rows->cRows == 0) {
                FreeProws(rows);
                break;
            }
            const SRow& row = rows->aRow[0];
            const SPropValue* entry = Column(row, 1, PR_ENTRYID);
            bool isSms =
                SameText(m_string, TextOf(row, 0, PR_DISPLAY_NAME), kSmsStoreName) && entry != nullptr;
            IMsgStore* store = nullptr;
            if (isSms &&
                SUCCEEDED(m_session->OpenMsgStore(0, entry->Value.bin.cb,
                                                  reinterpret_cast<LPENTRYID>(entry->Value.bin.lpb), nullptr,
                                                  MAPI_BEST_ACCESS, &store)) &&
                store != nullptr) {
                SizedSPropTagArray(1, folderTag) = {1, {kFolderProperties[folder]}};
                ULONG count = 0;
                LPSPropValue folderEntry = nullptr;
                if (SUCCEEDED(store->GetProps(reinterpret_cast<LPSPropTagArray>(&folderTag), 0, &count,
                                              &folderEntry)) &&
                    folderEntry != nullptr && count == 1 &&
                    folderEntry[0].ulPropTag == kFolderProperties[folder]) {
                    IUnknown* opened = nullptr;
                    ULONG type = 0;
                    if (SUCCEEDED(store->OpenEntry(folderEntry[0].Value.bin.cb,
                                                   reinterpret_cast<LPENTRYID>(folderEntry[0].Value.bin.lpb),
                                                   nullptr, 0, &type, &opened)) &&
                        opened != nullptr) {
                        // The result of the work becomes WithFolder's result. If any opening step
                        // fails, done stays false.
                        done = work(store, static_cast<IMAPIFolder*>(opened));
                        opened->Release();
                    }
                }
                MAPIFreeBuffer(folderEntry);
                store->Release();
            }
            FreeProws(rows);
            if (isSms) {
                break;
            }
        }
        stores->Release();
    }
    Logoff();
    return done;
}

// Returns false only when the table, its columns or its sort could not be set. A visitor stopping
// the walk, or a later QueryRows failure, still yields true.
bool CSmsStore::ForEachRow(IMAPIFolder* folder, const std::function<bool(const SRow& row)>& visit) {
    IMAPITable* table = nullptr;
    if (FAILED(folder->GetContentsTable(0, &table)) || table == nullptr) {
        return false;
    }
    SizedSSortOrderSet(1, order) = {1, 0, 0, {{PR_MESSAGE_DELIVERY_TIME, TABLE_SORT_DESCEND}}};
    bool ok =
        SetMessageColumns(table) && SUCCEEDED(table->SortTable(reinterpret_cast<LPSSortOrderSet>(&order), 0));
    // Most walks stop within the first rows (the newest message, the messages since a time): the batch
    // starts small and grows.
    LONG batch = 8;
    while (ok) {
        LPSRowSet rows = nullptr;
        if (FAILED(table->QueryRows(batch, 0, &rows)) || rows == nullptr || rows->cRows == 0) {
            FreeProws(rows);
            break;
        }
        bool more = true;
        for (ULONG i = 0; i < rows->cRows && more; ++i) {
            more = visit(rows->aRow[i]);
        }
        FreeProws(rows);
        if (!more) {
            break;
        }
        // The batch doubles up to a cap: 8, 16, 32, 64, 64 and so on.
        batch = batch < 64 ? batch * 2 : 64;
    }
    table->Release();
    return ok;
}

// The record's name is compared with the sender column, so this can only match received records.
bool CSmsStore::IsRowOf(const SRow& row, const SmsRecord& record) const {
    const SPropValue* time = Column(row, COL_TIME, PR_MESSAGE_DELIVERY_TIME);
    // Two messages of one sender at one time are told apart by their text.
    return time != nullptr && SameTime(time->Value.ft, record.deliveryTime) &&
           SameText(m_string, TextOf(row, COL_SENDER, PR_SENDER_NAME), record.name) &&
           SameText(m_string, TextOf(row, COL_SUBJECT, PR_SUBJECT), record.text);
}

bool CSmsStore::SetReadFlag(IMsgStore* store, const SRow& row) {
    const SPropValue* entry = Column(row, COL_ENTRY, PR_ENTRYID);
    if (entry == nullptr) {
        return false;
    }
    IUnknown* opened = nullptr;
    ULONG type = 0;
    if (FAILED(store->OpenEntry(entry->Value.bin.cb, reinterpret_cast<LPENTRYID>(entry->Value.bin.lpb),
                                nullptr, MAPI_MODIFY, &type, &opened)) ||
        opened == nullptr) {
        return false;
    }
    const SPropValue* flags = Column(row, COL_FLAGS, PR_MESSAGE_FLAGS);
    SPropValue values[2] = {};
    values[0] = *entry;
    values[1].ulPropTag = PR_MESSAGE_FLAGS;
    // The flags already in the row are kept and the read bit is added. A row without a flags
    // column starts from 0.
    values[1].Value.ul = (flags != nullptr ? flags->Value.ul : 0) | MSGFLAG_READ;
    bool ok = SUCCEEDED(static_cast<IMessage*>(opened)->SetProps(2, values, nullptr));
    opened->Release();
    return ok;
}

// Every recipient row is read in turn, and each one replaces the name and number of the one
// before. The last recipient wins. If the message cannot be opened, the record's name and number
// stay null.
void CSmsStore::RecipientOf(IMsgStore* store, const SRow& row, SmsRecord* record) {
    const SPropValue* entry = Column(row, COL_ENTRY, PR_ENTRYID);
    if (entry == nullptr) {
        return;
    }
    IUnknown* opened = nullptr;
    ULONG type = 0;
    if (FAILED(store->OpenEntry(entry->Value.bin.cb, reinterpret_cast<LPENTRYID>(entry->Value.bin.lpb),
                                nullptr, 0, &type, &opened)) ||
        opened == nullptr) {
        return;
    }
    IMAPITable* recipients = nullptr;
    if (SUCCEEDED(static_cast<IMessage*>(opened)->GetRecipientTable(0, &recipients)) &&
        recipients != nullptr) {
        for (;;) {
            LPSRowSet rows = nullptr;
            if (FAILED(recipients->QueryRows(1, 0, &rows)) || rows == nullptr || rows->cRows == 0) {
                FreeProws(rows);
                break;
            }
            const SRow& recipient = rows->aRow[0];
            m_string->Free(&record->name);
            m_string->Free(&record->number);
            // The name is taken only from the second column, and only when that column holds
            // Unicode text. The cValues check keeps index 1 within the row.
            if (recipient.cValues > 1 && PROP_TYPE(recipient.lpProps[1].ulPropTag) == PT_UNICODE) {
                record->name = CopyOrNull(m_string, recipient.lpProps[1].Value.lpszW);
            }
            record->number = CopyOrNull(m_string, TextTagged(recipient, PR_EMAIL_ADDRESS));
            FreeProws(rows);
        }
        recipients->Release();
    }
    opened->Release();
}

// The caller owns the returned record. Received rows give the sender from their own columns, while
// sent-side rows need RecipientOf to open the message. A sent-side record is always marked read.
SmsRecord* CSmsStore::RecordOf(IMsgStore* store, const SRow& row, int folder) {
    const SPropValue* time = Column(row, COL_TIME, PR_MESSAGE_DELIVERY_TIME);
    auto* record = new SmsRecord();
    if (folder == SMS_FOLDER_RECEIVED) {
        record->name = CopyOrNull(m_string, TextOf(row, COL_SENDER, PR_SENDER_NAME));
        record->number = CopyOrNull(m_string, TextOf(row, COL_SENDER_NUMBER, PR_SENDER_EMAIL_ADDRESS));
    } else {
        RecipientOf(store, row, record);
    }
    record->text = CopyOrNull(m_string, TextOf(row, COL_SUBJECT, PR_SUBJECT));
    record->deliveryTime = time != nullptr ? time->Value.ft : FILETIME{};
    record->incoming = folder == SMS_FOLDER_RECEIVED ? 1 : 0;
    const SPropValue* flags = Column(row, COL_FLAGS, PR_MESSAGE_FLAGS);
    record->read =
        folder == SMS_FOLDER_RECEIVED ? ((flags != nullptr ? flags->Value.ul : 0) & MSGFLAG_READ ? 1 : 0) : 1;
    return record;
}

// Rows come newest first, so the walk stops at the first message that is not newer than since. For
// example, a message delivered exactly at since gives a comparison of 0 and ends the walk, so that
// message is excluded. Records appended before a failure stay in the vector.
int CSmsStore::ReadMessages(CVekVector* records, int maxCount, const FILETIME* since, int folder) {
    if (records == nullptr) {
        return 1;
    }
    bool bounded = since != nullptr && (since->dwLowDateTime != 0 || since->dwHighDateTime != 0);
    int appended = 0;
    WithFolder(folder, [&](IMsgStore* store, IMAPIFolder* contents) {
        return ForEachRow(contents, [&](const SRow& row) {
            const SPropValue* time = Column(row, COL_TIME, PR_MESSAGE_DELIVERY_TIME);
            FILETIME delivered = time != nullptr ? time->Value.ft : FILETIME{};
            if (bounded) {
                FILETIME local = {};
                // The stored time is UTC and since is local time, so the delivery time is
                // converted before the comparison.
                FileTimeToLocalFileTime(&delivered, &local);
                if (CompareFileTime(since, &local) >= 0) {
                    return false;
                }
            }
            SmsRecord* record = RecordOf(store, row, folder);
            // When Add fails, the record is deleted here and the walk stops.
            if (FAILED(records->Add(record))) {
                delete record;
                return false;
            }
            ++appended;
            // With maxCount 3, the walk stops right after the third record is appended. A maxCount
            // of 0 or less never stops it.
            return maxCount <= 0 || appended < maxCount;
        });
    });
    return 1;
}

int CSmsStore::MarkArrivals(SmsArrivalMark* mark, int folder) {
    if (mark == nullptr) {
        return 1;
    }
    // The mark is emptied first. If the folder cannot be read, it stays empty, and a later read
    // then counts every message as an arrival.
    mark->size = 0;
    WithFolder(folder, [&](IMsgStore*, IMAPIFolder* contents) {
        IMAPITable* table = nullptr;
        if (FAILED(contents->GetContentsTable(0, &table)) || table == nullptr) {
            return false;
        }
        const bool ok = SetMessageColumns(table) && MarkLast(table, mark);
        table->Release();
        return ok;
    });
    return 1;
}

BOOL CSmsStore::MarkHolds(const SmsArrivalMark& mark, int folder) {
    // Starts at true, so a store that cannot be opened reports that the mark holds.
    bool holds = true;
    WithFolder(folder, [&](IMsgStore* store, IMAPIFolder*) {
        holds = MarkNamesItsMessage(store, mark);
        return true;
    });
    return holds ? TRUE : FALSE;
}

int CSmsStore::ReadArrivals(CVekVector* records, SmsArrivalMark* mark, int maxCount, int folder,
                            BOOL* unlisted) {
    if (unlisted != nullptr) {
        *unlisted = FALSE;
    }
    if (records == nullptr || mark == nullptr) {
        return 1;
    }
    WithFolder(folder, [&](IMsgStore* store, IMAPIFolder* contents) {
        IMAPITable* table = nullptr;
        if (FAILED(contents->GetContentsTable(0, &table)) || table == nullptr) {
            return false;
        }
        // Unsorted, the table lists the messages in the order the store took them: the new ones after the
        // mark, read from there on however many came before it.
        const bool lost = !MarkNamesItsMessage(store, *mark);
        bool ok = SetMessageColumns(table) && (lost || RestrictToArrivals(table, *mark));
        // With maxCount 10, each query asks for 11 rows. Getting 11 rows means too many came, and
        // none of them is appended. An unbounded read asks for 64 rows per batch until one comes
        // back empty.
        const LONG batch = maxCount > 0 ? maxCount + 1 : 64;
        bool over = lost;
        for (bool more = ok && !lost; more;) {
            LPSRowSet rows = nullptr;
            if (FAILED(table->QueryRows(batch, 0, &rows)) || rows == nullptr) {
                FreeProws(rows);
                ok = false;
                break;
            }
            // A bounded reading asks for one more row than it may take, so one batch tells.
            more = maxCount <= 0 && rows->cRows > 0;
            // A bounded read runs its loop once, since more is false for it.
            over = maxCount > 0 && rows->cRows > static_cast<ULONG>(maxCount);
            for (ULONG i = 0; i < rows->cRows && !over; ++i) {
                SmsRecord* record = RecordOf(store, rows->aRow[i], folder);
                if (FAILED(records->Add(record))) {
                    delete record;
                    more = false;
                    break;
                }
                // The mark follows each record as it is appended. If Add fails, the mark rests on
                // the last record appended, so the rest are read again on the next call.
                MoveMark(mark, rows->aRow[i]);
            }
            FreeProws(rows);
        }
        // Past all that came when too many did, or to the last message when the marked one went.
        if (ok && over) {
            // The restriction is removed first so that MarkLast sees the whole folder, not just
            // the arrivals.
            ok = SUCCEEDED(table->Restrict(nullptr, 0)) && MarkLast(table, mark);
        }
        // Unlisted is set only when the mark actually moved to the last message.
        if (ok && over && unlisted != nullptr) {
            *unlisted = TRUE;
        }
        table->Release();
        return ok;
    });
    return 1;
}

int CSmsStore::MarkUnreadAsRead(int count) {
    int marked = 0;
    // A count of 0 or less marks nothing and opens no session.
    if (count <= 0) {
        return 1;
    }
    WithFolder(SMS_FOLDER_RECEIVED, [&](IMsgStore* store, IMAPIFolder* contents) {
        return ForEachRow(contents, [&](const SRow& row) {
            const SPropValue* flags = Column(row, COL_FLAGS, PR_MESSAGE_FLAGS);
            // A row whose flag could not be set is not counted, and the walk goes on to older
            // rows.
            if (flags != nullptr && !(flags->Value.ul & MSGFLAG_READ) && SetReadFlag(store, row)) {
                ++marked;
            }
            return marked < count;
        });
    });
    return 1;
}

int CSmsStore::MarkRead(SmsRecord* record) {
    if (record == nullptr) {
        return 1;
    }
    WithFolder(SMS_FOLDER_RECEIVED, [&](IMsgStore* store, IMAPIFolder* contents) {
        return ForEachRow(contents, [&](const SRow& row) {
            const SPropValue* flags = Column(row, COL_FLAGS, PR_MESSAGE_FLAGS);
            // Read rows are skipped. A record whose message is already read therefore matches
            // nothing, and the walk runs to the end.
            if (flags == nullptr || (flags->Value.ul & MSGFLAG_READ) || !IsRowOf(row, *record)) {
                return true;
            }
            if (SetReadFlag(store, row)) {
                record->read = 1;
            }
            // The walk stops at the matching row whether or not setting its flag worked. The
            // record is marked read only when it did.
            return false;
        });
    });
    return 1;
}

int CSmsStore::SyncReadFlags(CVekVector* records) {
    // Empty or null input returns 0, while every other input returns 1. The flags are copied one
    // way only: a record can become read, but never unread.
    if (records == nullptr || records->GetCount() == 0) {
        return 0;
    }
    int marked = 0;
    // The store is walked newest first: past the oldest record's time no row can match any more.
    FILETIME oldest = {};
    bool first = true;
    for (int i = 0; i < records->GetCount(); ++i) {
        const auto* record = static_cast<const SmsRecord*>(records->GetAt(i));
        if (record != nullptr && (first || CompareFileTime(&record->deliveryTime, &oldest) < 0)) {
            oldest = record->deliveryTime;
            first = false;
        }
    }
    WithFolder(SMS_FOLDER_RECEIVED, [&](IMsgStore*, IMAPIFolder* contents) {
        return ForEachRow(contents, [&](const SRow& row) {
            const SPropValue* flags = Column(row, COL_FLAGS, PR_MESSAGE_FLAGS);
            const SPropValue* time = Column(row, COL_TIME, PR_MESSAGE_DELIVERY_TIME);
            // A row older than the oldest record ends the walk. A row without a time is not taken
            // as a stop.
            if (time != nullptr && !first && CompareFileTime(&time->Value.ft, &oldest) < 0) {
                return false;
            }
            if (flags == nullptr || !(flags->Value.ul & MSGFLAG_READ) || time == nullptr) {
                return true;
            }
            // Each store row marks at most one record, the first unread record that matches it.
            for (int i = 0; i < records->GetCount(); ++i) {
                auto* record = static_cast<SmsRecord*>(records->GetAt(i));
                if (record != nullptr && !record->read && IsRowOf(row, *record)) {
                    record->read = 1;
                    ++marked;
                    break;
                }
            }
            // Marked counts only the records changed by this walk. The early stop is reached only
            // when every record was unread and found a match.
            return marked < records->GetCount();
        });
    });
    return 1;
}

int CSmsStore::ContentCount(int folder, DWORD* count) {
    bool read = WithFolder(folder, [&](IMsgStore*, IMAPIFolder* contents) {
        // Count is written only when the content count comes back with its own tag. Callers set it
        // to 0 first, and it must not be null.
        SizedSPropTagArray(2, tags) = {2, {PR_ENTRYID, PR_CONTENT_COUNT}};
        ULONG values = 0;
        LPSPropValue props = nullptr;
        bool ok =
            SUCCEEDED(contents->GetProps(reinterpret_cast<LPSPropTagArray>(&tags), 0, &values, &props)) &&
            props != nullptr && values == 2 && props[1].ulPropTag == PR_CONTENT_COUNT;
        if (ok) {
            *count = props[1].Value.ul;
        }
        MAPIFreeBuffer(props);
        return ok;
    });
    return read ? 1 : 0;
}

int CSmsStore::GetFolderCount(int folder, DWORD* count) {
    if (count == nullptr) {
        return 1;
    }
    *count = 0;
    // A folder that cannot be read leaves the count at 0, and the method still returns 1.
    ContentCount(folder, count);
    return 1;
}

int CSmsStore::GetReceivedCount(DWORD* count) {
    if (count == nullptr) {
        return 1;
    }
    *count = 0;
    ContentCount(SMS_FOLDER_RECEIVED, count);
    return 1;
}

int CSmsStore::GetSentCount(DWORD* count) {
    if (count == nullptr) {
        return 1;
    }
    *count = 0;
    DWORD outgoing = 0, sent = 0;
    // Each folder opens its own session. If the outgoing folder fails, the count is 0. If the sent
    // folder fails, the count is the outgoing one alone.
    if (!ContentCount(SMS_FOLDER_OUTGOING, &outgoing)) {
        return 1;
    }
    *count = outgoing;
    if (ContentCount(SMS_FOLDER_SENT, &sent)) {
        *count = outgoing + sent;
    }
    return 1;
}
