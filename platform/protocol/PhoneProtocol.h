// The phone's requests between programs and the device server, and the layout of pim.db, which the
// client library (contacts, messages, call log) and the server's phone (caller identification, call
// log, arriving messages, `handset seed`) share.
#pragma once

#include <cstdint>

namespace proto::phone {

// kPhoneCall: u32 op, then the op's fields -> u32 status (0 ok, else an error number), bytes result.
enum class Op : uint32_t {
    kMakeCall = 1,        // str number -> (empty)
    kPimLogon = 2,        // u64 hwnd, u32 notifications (PIMFOLDERNOTIFICATION_*) -> (empty)
    kPimLogoff = 3,       // u64 hwnd -> (empty)
    kPimChanged = 4,      // u32 change (PimChange), u32 oid -> (empty); the server notifies the windows
    kEquipmentState = 5,  // u32 state (1 minimum: radio off, 5 full: radio on) -> (empty)
    kRegister = 6,        // (none) -> (empty); registration with the network
    kDrop = 7,            // (none) -> (empty), ERROR_INVALID_HANDLE when no call is up
    kSoundStart = 8,      // str category -> (empty); journaled with the file the category's key names
    kSoundStop = 9,       // str category -> (empty)
    kSmsChanged = 10,     // (none) -> (empty); the server recounts the unread messages
    kOwnNumber = 11,      // (none) -> bytes: the number as UTF-16 (no terminator)
};

enum class PimChange : uint32_t { kCreated = 0, kDeleted = 1, kChanged = 2 };

// kPhoneCommand verbs (str verb, u32 argc, str args...) -> u32 status, str message:
//   call NUMBER [--name TEXT] [--identify-after MS]   answer   hangup [NUMBER]   reject
//   sms FROM TEXT   battery PERCENT [--charging]   signal PERCENT   operator NAME
//   appointment busy|free   radio on|off   seed   status

// Folder numbers of the sms table.
constexpr int kSmsInbox = 0;
constexpr int kSmsOutbox = 1;
constexpr int kSmsSent = 2;

// The schema of pim.db (SQLite). Contact properties are keyed by the property identifiers of
// platform/Pim.h: strings as TEXT, dates as REAL, streams as BLOB, numbers as INTEGER. Times are
// FILETIME values (100 ns since 1601, UTC) in INTEGER columns.
inline constexpr const char* kPimSchema = R"sql(
CREATE TABLE IF NOT EXISTS contacts(oid INTEGER PRIMARY KEY, file_as TEXT NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS contacts_by_file_as ON contacts(file_as COLLATE NOCASE, oid);
CREATE TABLE IF NOT EXISTS contact_props(oid INTEGER NOT NULL, prop INTEGER NOT NULL, value,
    PRIMARY KEY(oid, prop)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS folder_props(folder INTEGER NOT NULL, prop INTEGER NOT NULL, value,
    PRIMARY KEY(folder, prop)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS calllog(id INTEGER PRIMARY KEY, start_time INTEGER NOT NULL, end_time INTEGER NOT NULL,
    iom INTEGER NOT NULL, outgoing INTEGER NOT NULL, connected INTEGER NOT NULL, ended INTEGER NOT NULL,
    roam INTEGER NOT NULL DEFAULT 0, cidt INTEGER NOT NULL DEFAULT 2, number TEXT, name TEXT,
    name_type TEXT, note TEXT);
CREATE INDEX IF NOT EXISTS calllog_by_start ON calllog(start_time, id);
CREATE TABLE IF NOT EXISTS sms(id INTEGER PRIMARY KEY, folder INTEGER NOT NULL, sender TEXT, recipient TEXT,
    subject TEXT, delivery_time INTEGER NOT NULL, flags INTEGER NOT NULL DEFAULT 0, sender_address TEXT);
CREATE INDEX IF NOT EXISTS sms_by_time ON sms(folder, delivery_time, id);
CREATE INDEX IF NOT EXISTS sms_by_folder ON sms(folder);
)sql";
// Columns added to a table after its first schema: a pim.db made before them gets them when it is opened.
struct AddedColumn {
    const char* table;
    const char* column;
    const char* type;
};
// sms.sender_address: the number a received message came from, beside the name the store shows (null
// when the store kept none).
inline constexpr AddedColumn kPimAddedColumns[] = {{"sms", "sender_address", "TEXT"}};

// How many messages each folder holds, kept as the messages come, go and move, as a store keeps a
// folder's count: counting a folder of 40,000 messages on every look would read all of them. Made, and
// filled from the messages a database already holds, once (PimDatabaseFile.h).
inline constexpr const char* kSmsCountsTable = "sms_counts";
inline constexpr const char* kSmsCountsSchema = R"sql(
CREATE TABLE sms_counts(folder INTEGER PRIMARY KEY, count INTEGER NOT NULL);
INSERT INTO sms_counts(folder, count) SELECT folder, COUNT(*) FROM sms GROUP BY folder;
CREATE TRIGGER sms_counted AFTER INSERT ON sms BEGIN
    INSERT INTO sms_counts(folder, count) VALUES (NEW.folder, 1)
        ON CONFLICT(folder) DO UPDATE SET count = count + 1;
END;
CREATE TRIGGER sms_uncounted AFTER DELETE ON sms BEGIN
    UPDATE sms_counts SET count = count - 1 WHERE folder = OLD.folder;
END;
CREATE TRIGGER sms_moved AFTER UPDATE OF folder ON sms WHEN NEW.folder != OLD.folder BEGIN
    UPDATE sms_counts SET count = count - 1 WHERE folder = OLD.folder;
    INSERT INTO sms_counts(folder, count) VALUES (NEW.folder, 1)
        ON CONFLICT(folder) DO UPDATE SET count = count + 1;
END;
)sql";

// Stream properties (the picture) in a table of their own, with a rowid: caller identification and the
// folder's scans seek contact_props contact by contact, and in a table keyed by its rows a cell holding a
// picture of megabytes is read whole by every seek that compares against it. A stream is written whole,
// as a new row (INSERT OR REPLACE, never UPDATE): its id, never given twice, names that version for a
// reader that reads it in parts, and `changed` grows with every write (a FILETIME, at least one more than
// any before), so that a picture kept by a program is known changed without reading it. Made, and the
// streams of a database from before it moved over, once (PimDatabaseFile.h).
inline constexpr const char* kContactStreamsTable = "contact_streams";
inline constexpr const char* kContactStreamsSchema = R"sql(
CREATE TABLE contact_streams(id INTEGER PRIMARY KEY AUTOINCREMENT, oid INTEGER NOT NULL,
    prop INTEGER NOT NULL, changed INTEGER NOT NULL, value BLOB NOT NULL);
CREATE UNIQUE INDEX contact_streams_by_prop ON contact_streams(oid, prop);
INSERT INTO contact_streams(oid, prop, changed, value)
    SELECT oid, prop, CAST((julianday('now') - 2305813.5) * 864000000000 AS INTEGER), value
    FROM contact_props WHERE typeof(value) = 'blob';
DELETE FROM contact_props WHERE typeof(value) = 'blob';
)sql";
// Writes a stream (?1 oid, ?2 prop, ?3 the bytes); its `changed` is the time now, or one more than the
// latest when the clock stands behind that.
inline constexpr const char* kPutContactStream =
    "INSERT OR REPLACE INTO contact_streams(oid, prop, changed, value) VALUES (?1, ?2, "
    "MAX(CAST((julianday('now') - 2305813.5) * 864000000000 AS INTEGER), "
    "COALESCE((SELECT MAX(changed) FROM contact_streams), 0) + 1), ?3)";

// The first object identifier given to a contact; identifiers only grow, so they stay stable.
constexpr uint32_t kFirstContactOid = 0x00010001;
// Where the next identifier is kept (folder_props): a folder of its own, never a real one.
constexpr int kMetaFolder = 0;
constexpr uint32_t kNextOidProp = 1;

// A contact's file-as name: its own when set, else "Last, First", either name alone, or the company.
template <class String>
String FileAsName(const String& fileAs, const String& first, const String& last, const String& company) {
    if (!fileAs.empty())
        return fileAs;
    if (!last.empty() && !first.empty()) {
        String out = last;
        out.push_back(',');
        out.push_back(' ');
        return out + first;
    }
    if (!last.empty())
        return last;
    return !first.empty() ? first : company;
}

// Unix ms <-> FILETIME.
constexpr int64_t kFileTimeUnixEpoch = 116444736000000000LL;
inline int64_t UnixMsToFileTime(int64_t ms) {
    return ms * 10000 + kFileTimeUnixEpoch;
}
inline int64_t FileTimeToUnixMs(int64_t ft) {
    return (ft - kFileTimeUnixEpoch) / 10000;
}

// Whether the day is one of the month's (February 29 in leap years only): a date the calendar lacks is
// refused rather than carried into the next month.
constexpr bool IsCalendarDate(int year, int month, int day) {
    if (month < 1 || month > 12 || day < 1)
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

}  // namespace proto::phone
