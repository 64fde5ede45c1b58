/*
 * Reads and writes pim.db through a lazily opened SQLite handle. Every public method calls Open
 * first and returns an empty or zero result when the file could not be opened. Each query uses a
 * short-lived Statement that finalizes itself. Caller identification compares numbers by their
 * digits, so punctuation and a country prefix don't matter.
 */
#include "PhonePimStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "protocol/PhoneProtocol.h"
#include "protocol/PimDatabaseFile.h"

namespace hs::server {

namespace {

// The contact number properties in the order caller identification tries them, with their codes.
struct NumberProp {
    uint32_t prop;
    const char16_t* code;
};
constexpr NumberProp kNumberProps[] = {
    {0x3A1C001F, u"m"},   {0x3A08001F, u"w"},   {0x3A09001F, u"h"},
    {0x3A1B001F, u"w2"},  {0x3A2F001F, u"h2"},  {0x3A1E001F, u"car"},
    {0x3A21001F, u"pgr"}, {0x3A24001F, u"wfx"}, {0x3A25001F, u"hfx"},
};

// Owns one prepared statement; when db is null or preparation fails, it stays null, tests false,
// and finalizing it does nothing.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() { return m_stmt; }
    // The length is in bytes, two per UTF-16 unit; SQLITE_TRANSIENT makes SQLite copy the text, so
    // the view need not outlive the call.
    void Text(int i, std::u16string_view s) {
        sqlite3_bind_text16(m_stmt, i, s.data(), static_cast<int>(s.size() * 2), SQLITE_TRANSIENT);
    }
    // Empty fields are stored as NULL, not as empty strings.
    void TextOrNull(int i, std::u16string_view s) {
        if (s.empty())
            sqlite3_bind_null(m_stmt, i);
        else
            Text(i, s);
    }
    void Int(int i, int64_t v) { sqlite3_bind_int64(m_stmt, i, v); }
    int Step() { return sqlite3_step(m_stmt); }
    std::u16string ColumnText(int i) {
        const void* p = sqlite3_column_text16(m_stmt, i);
        if (!p)
            return {};
        // sqlite3_column_bytes16 counts bytes, hence the halving.
        return std::u16string(static_cast<const char16_t*>(p), sqlite3_column_bytes16(m_stmt, i) / 2);
    }

  private:
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace

std::u16string NumberDigits(std::u16string_view number) {
    std::u16string digits;
    for (char16_t c : number)
        if (c >= u'0' && c <= u'9')
            digits.push_back(c);
    return digits;
}

// Example: "+1 425 555 0100" and "(425) 555-0100" give 14255550100 and 4255550100; they differ, n
// is 10, and the last 10 digits agree, so they match. "123" and "0123" give n = 3, below 7, so
// they don't.
bool SameNumber(std::u16string_view a, std::u16string_view b) {
    std::u16string da = NumberDigits(a), db = NumberDigits(b);
    if (da.empty() || db.empty())
        return false;
    if (da == db)
        return true;
    size_t n = std::min<size_t>(std::min(da.size(), db.size()), 10);
    if (n < 7)
        return false;
    return da.compare(da.size() - n, n, db, db.size() - n, n) == 0;
}

PhonePimStore::PhonePimStore(std::string path) : m_path(std::move(path)) {}

PhonePimStore::~PhonePimStore() {
    if (m_db)
        sqlite3_close(m_db);
}

// A failure is remembered in m_failed, so the stderr message appears once and later calls return
// false without retrying.
bool PhonePimStore::Open() {
    if (m_db)
        return true;
    if (m_failed)
        return false;
    sqlite3* db = proto::phone::OpenPimDatabase(m_path, &m_error);
    if (db == nullptr) {
        std::fprintf(stderr, "handset: %s: %s; the phone leaves it alone\n", m_path.c_str(), m_error.c_str());
        m_failed = true;
        return false;
    }
    m_db = db;
    return true;
}

// Only called after Open succeeded, since it reads m_db.
void PhonePimStore::NoteError() {
    m_error = sqlite3_errmsg(m_db);
}

CallerMatch PhonePimStore::Identify(std::u16string_view number) {
    CallerMatch match;
    // Fewer than three digits identifies no one.
    if (!Open() || NumberDigits(number).size() < 3)
        return match;
    // Contacts in file-as order: the first one with a matching number wins.
    Statement st(
        m_db,
        "SELECT c.oid, c.file_as, p.prop, p.value FROM contacts c JOIN contact_props p ON p.oid = c.oid "
        "WHERE p.prop IN (0x3A1C001F, 0x3A08001F, 0x3A09001F, 0x3A1B001F, 0x3A2F001F, 0x3A1E001F, "
        "0x3A21001F, 0x3A24001F, 0x3A25001F) ORDER BY c.file_as COLLATE NOCASE, c.oid");
    if (!st)
        return match;
    uint32_t bestOid = 0;
    // Starts above every index, so the first matching property always takes the slot.
    size_t bestRank = sizeof kNumberProps;
    std::u16string bestName;
    while (st.Step() == SQLITE_ROW) {
        auto oid = static_cast<uint32_t>(sqlite3_column_int64(st.get(), 0));
        // Rows come grouped by contact in file-as order; once a contact has matched, its first row
        // of a different oid ends the search, leaving only that contact's better-ranked numbers to
        // compete.
        if (bestOid && oid != bestOid)
            break;
        auto prop = static_cast<uint32_t>(sqlite3_column_int64(st.get(), 2));
        if (!SameNumber(number, st.ColumnText(3)))
            continue;
        for (size_t i = 0; i < std::size(kNumberProps); ++i) {
            if (kNumberProps[i].prop == prop && i < bestRank) {
                bestRank = i;
                bestOid = oid;
                bestName = st.ColumnText(1);
            }
        }
    }
    if (bestOid) {
        match.oid = bestOid;
        match.name = bestName;
        match.nameType = kNumberProps[bestRank].code;
    }
    return match;
}

bool PhonePimStore::AddCallLog(const CallLogRecord& r) {
    if (!Open())
        return false;
    Statement st(
        m_db,
        "INSERT INTO calllog(start_time, end_time, iom, outgoing, connected, ended, roam, number, name, "
        "name_type, note, cidt) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");
    if (!st) {
        NoteError();
        return false;
    }
    st.Int(1, r.startTime);
    st.Int(2, r.endTime);
    st.Int(3, r.iom);
    st.Int(4, r.outgoing);
    st.Int(5, r.connected);
    st.Int(6, r.ended);
    st.Int(7, r.roam);
    st.TextOrNull(8, r.number);
    st.TextOrNull(9, r.name);
    st.TextOrNull(10, r.nameType);
    st.TextOrNull(11, r.note);
    st.Int(12, r.cidt);
    if (st.Step() != SQLITE_DONE) {
        NoteError();
        return false;
    }
    return true;
}

int64_t PhonePimStore::AddSms(int folder, std::u16string_view sender, std::u16string_view recipient,
                              std::u16string_view text, int64_t deliveryTime, bool read,
                              std::u16string_view senderAddress) {
    if (!Open())
        return 0;
    Statement st(m_db,
                 "INSERT INTO sms(folder, sender, recipient, subject, delivery_time, flags, sender_address) "
                 "VALUES (?,?,?,?,?,?,?)");
    if (!st) {
        NoteError();
        return 0;
    }
    st.Int(1, folder);
    st.TextOrNull(2, sender);
    st.TextOrNull(3, recipient);
    // Bound with Text rather than TextOrNull, so an empty message body is stored as an empty
    // string.
    st.Text(4, text);
    st.Int(5, deliveryTime);
    st.Int(6, read ? 1 : 0);
    st.TextOrNull(7, senderAddress);
    if (st.Step() != SQLITE_DONE) {
        NoteError();
        return 0;
    }
    // A new row's id is never 0, so 0 can signal failure.
    return sqlite3_last_insert_rowid(m_db);
}

uint32_t PhonePimStore::UnreadSmsCount() {
    if (!Open())
        return 0;
    // Bit 1 of flags means read; only folder 0 counts.
    Statement st(m_db, "SELECT COUNT(*) FROM sms WHERE folder = 0 AND (flags & 1) = 0");
    if (!st || st.Step() != SQLITE_ROW)
        return 0;
    return static_cast<uint32_t>(sqlite3_column_int64(st.get(), 0));
}

int PhonePimStore::MarkSmsRead(std::u16string_view sender) {
    if (!Open())
        return 0;
    // The sender is compared exactly as stored, not through SameNumber.
    Statement st(m_db, sender.empty()
                           ? "UPDATE sms SET flags = flags | 1 WHERE folder = 0 AND (flags & 1) = 0"
                           : "UPDATE sms SET flags = flags | 1 WHERE folder = 0 AND (flags & 1) = 0 "
                             "AND sender = ?");
    if (!st)
        return 0;
    if (!sender.empty())
        st.Text(1, sender);
    if (st.Step() != SQLITE_DONE)
        return 0;
    // Rows this UPDATE changed.
    return sqlite3_changes(m_db);
}

}  // namespace hs::server
