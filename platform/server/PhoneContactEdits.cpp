/*
 * Parses the arguments of a contact verb and checks them all before the store is touched, then
 * applies the change to the contacts database in one write transaction. Field names map to
 * property identifiers through a fixed table. Statement binds every value as a parameter, and
 * Transaction rolls back whatever is not committed. A new contact takes its identifier from
 * NextOid, and every field write also rebuilds the contact's file-as name. After a successful
 * commit, a contact change is passed to the notify callback; a categories change is not.
 */
#include "PhoneContactEdits.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "PhonePimStore.h"
#include "PhoneStatus.h"
#include "protocol/PhoneProtocol.h"
#include "protocol/Protocol.h"

namespace hs::server {

namespace {

using namespace phone_status;

constexpr uint32_t kFolderContacts = 10;
constexpr uint32_t kFolderCategories = 0x101A001F;
constexpr uint32_t kFirstName = 0x3A06001F;
constexpr uint32_t kLastName = 0x3A11001F;
constexpr uint32_t kFileAs = 0x3A37001F;
constexpr uint32_t kCompany = 0x3A16001F;

struct Field {
    const char* name;
    uint32_t prop;
};
// The names accepted for FIELD, matched exactly and case-sensitively; the list printed in the
// unknown-FIELD message of ParseFields is a separate string that repeats these names.
constexpr Field kFields[] = {
    {"first", kFirstName}, {"middle", 0x3A44001F}, {"last", kLastName},        {"fileas", kFileAs},
    {"company", kCompany}, {"title", 0x3A17001F},  {"mobile", 0x3A1C001F},     {"work", 0x3A08001F},
    {"home", 0x3A09001F},  {"email", 0x3A56001F},  {"categories", 0x101D001F}, {"ringtone", 0x00A8001F},
};

// A linear search of kFields; a name not in the table, an empty one included, yields no property.
std::optional<uint32_t> FieldProp(const std::u16string& name) {
    for (const Field& f : kFields) {
        if (proto::Utf8ToUtf16(f.name) == name)
            return f.prop;
    }
    return std::nullopt;
}

// Accepts only 1 to 10 decimal digits, so strtoll cannot overflow, and then only the range 1 to
// 0xFFFFFFFE; 0 and 4294967295 are refused. Leading zeros are allowed: "007" gives 7.
std::optional<uint32_t> ParseOid(const std::u16string& text) {
    std::string a = proto::Utf16ToUtf8(text);
    if (a.empty() || a.size() > 10 || a.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    long long v = std::strtoll(a.c_str(), nullptr, 10);
    if (v <= 0 || v > 0xFFFFFFFELL)
        return std::nullopt;
    return static_cast<uint32_t>(v);
}

// A statement whose every value is a parameter.
class Statement {
  public:
    // A failed prepare leaves m_stmt null; Step then reports SQLITE_ERROR, so callers see the
    // failure as a step that returned neither SQLITE_DONE nor SQLITE_ROW.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& Int(int i, int64_t v) {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Statement& Text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the bound string may be a temporary that
        // is gone before Step runs.
        sqlite3_bind_text(m_stmt, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    bool Done() { return Step() == SQLITE_DONE; }
    bool IsNull(int col) { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
    int64_t ColumnInt(int col) { return sqlite3_column_int64(m_stmt, col); }
    std::string ColumnText(int col) {
        const unsigned char* t = sqlite3_column_text(m_stmt, col);
        // A NULL column reads as an empty string.
        return t ? reinterpret_cast<const char*>(t) : "";
    }

  private:
    sqlite3_stmt* m_stmt = nullptr;
};

// One write transaction, rolled back unless committed.
class Transaction {
  public:
    explicit Transaction(sqlite3* db) : m_db(db) {
        // BEGIN IMMEDIATE takes the write lock at the start, so a busy database fails here, before
        // any statement runs, rather than partway through the change.
        m_open = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction() {
        if (m_open)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool Open() const { return m_open; }
    bool Commit() {
        // Cleared before COMMIT, so the destructor issues no ROLLBACK once Commit has been called,
        // whatever COMMIT returned.
        m_open = false;
        return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

  private:
    sqlite3* m_db;
    bool m_open;
};

bool Exists(sqlite3* db, uint32_t oid) {
    Statement st(db, "SELECT 1 FROM contacts WHERE oid = ?");
    st.Int(1, oid);
    return st.Step() == SQLITE_ROW;
}

// The identifier a new contact gets, by the programs' own rule: identifiers only grow.
std::optional<uint32_t> NextOid(sqlite3* db) {
    // The next identifier is the largest of the first contact identifier, the stored counter and
    // one past the highest existing oid, so the identifier of a deleted newest contact is not
    // handed out again. Example: a counter of 50 and a highest oid of 60 give 61, and the counter
    // is stored as 62.
    int64_t next = proto::phone::kFirstContactOid;
    Statement kept(db, "SELECT value FROM folder_props WHERE folder = ? AND prop = ?");
    kept.Int(1, proto::phone::kMetaFolder).Int(2, proto::phone::kNextOidProp);
    if (kept.Step() == SQLITE_ROW && !kept.IsNull(0))
        next = std::max(next, kept.ColumnInt(0));
    Statement max(db, "SELECT MAX(oid) FROM contacts");
    if (max.Step() == SQLITE_ROW && !max.IsNull(0))
        next = std::max(next, max.ColumnInt(0) + 1);
    // Refused at 0xFFFFFFFF so that every new identifier stays within the range ParseOid accepts.
    if (next >= 0xFFFFFFFF)
        return std::nullopt;
    // The counter is written inside the caller's transaction, so a rolled-back add also undoes its
    // advance.
    Statement keep(db, "INSERT OR REPLACE INTO folder_props(folder, prop, value) VALUES (?, ?, ?)");
    keep.Int(1, proto::phone::kMetaFolder).Int(2, proto::phone::kNextOidProp).Int(3, next + 1);
    if (!keep.Done())
        return std::nullopt;
    return static_cast<uint32_t>(next);
}

// Writes the fields (an empty value removes one) and the file-as name that follows from them.
bool WriteFields(sqlite3* db, uint32_t oid, const std::map<uint32_t, std::string>& fields) {
    for (const auto& [prop, value] : fields) {
        // An empty value deletes the property row instead of storing an empty string; deleting a
        // property that is absent still succeeds.
        if (value.empty()) {
            Statement st(db, "DELETE FROM contact_props WHERE oid = ? AND prop = ?");
            if (!st.Int(1, oid).Int(2, prop).Done())
                return false;
        } else {
            Statement st(db, "INSERT OR REPLACE INTO contact_props(oid, prop, value) VALUES (?, ?, ?)");
            if (!st.Int(1, oid).Int(2, prop).Text(3, value).Done())
                return false;
        }
    }
    // The file-as name is rebuilt from the stored values after the writes, so fields not named in
    // this command still count; an absent property reads as empty.
    auto text = [&](uint32_t prop) {
        Statement st(db, "SELECT value FROM contact_props WHERE oid = ? AND prop = ?");
        st.Int(1, oid).Int(2, prop);
        return st.Step() == SQLITE_ROW ? st.ColumnText(0) : std::string();
    };
    std::string fileAs =
        proto::phone::FileAsName(text(kFileAs), text(kFirstName), text(kLastName), text(kCompany));
    Statement update(db, "UPDATE contacts SET file_as = ? WHERE oid = ?");
    return update.Text(1, fileAs).Int(2, oid).Done();
}

// FIELD VALUE pairs from args[from] on; what is wrong with them, empty when nothing.
std::string ParseFields(const std::vector<std::u16string>& args, size_t from,
                        std::map<uint32_t, std::string>* out) {
    // Fields come in pairs. An unknown name is reported before a missing value, and a FIELD given
    // twice keeps its later value in the map. Having no pairs is not an error, so add alone
    // creates a contact with no fields.
    for (size_t i = from; i < args.size(); i += 2) {
        std::optional<uint32_t> prop = FieldProp(args[i]);
        if (!prop)
            return "unknown FIELD '" + proto::Utf16ToUtf8(args[i]) +
                   "' (first middle last fileas company title mobile work home email categories ringtone)";
        if (i + 1 == args.size())
            return "FIELD " + proto::Utf16ToUtf8(args[i]) + " needs a VALUE";
        (*out)[*prop] = proto::Utf16ToUtf8(args[i + 1]);
    }
    return {};
}

}  // namespace

const char* PhoneContactEdits::Usage(std::u16string_view verb) {
    if (verb == u"add")
        return "contact add [FIELD VALUE]...";
    if (verb == u"set")
        return "contact set OID FIELD VALUE [FIELD VALUE]...";
    if (verb == u"rename")
        return "contact rename OID FIRST LAST";
    if (verb == u"delete")
        return "contact delete OID";
    if (verb == u"categories")
        return "contact categories LIST";
    return "contact add|set|rename|delete|categories ARGS...";
}

uint32_t PhoneContactEdits::Run(const std::vector<std::u16string>& args, std::string* message) {
    // fault: the argument at fault and what would be taken.
    auto usage = [&](const std::string& fault) {
        *message = fault + "\nusage: " + Usage(args.empty() ? u"" : args[0]);
        return kErrorInvalidParameter;
    };
    // most is the exact argument count the verb takes: more arguments report the first extra one,
    // fewer report what is missing. Example: rename 5 Ann has 3 arguments and gives "missing
    // LAST"; rename 5 Ann Lee x reports 'x'.
    auto count = [&](size_t most, const char* missing) {
        return usage(args.size() > most ? "unexpected argument '" + proto::Utf16ToUtf8(args[most]) + "'"
                                        : std::string("missing ") + missing);
    };
    auto failed = [&](const std::string& error) {
        *message = error;
        return kErrorNotReady;
    };
    if (args.empty())
        return usage("missing add, set, rename, delete or categories");
    const std::u16string& verb = args[0];
    std::optional<uint32_t> oid;
    std::map<uint32_t, std::string> fields;
    // Every argument is checked here before the database is opened, so a usage error never starts
    // a transaction.
    if (verb == u"add") {
        if (std::string fault = ParseFields(args, 1, &fields); !fault.empty())
            return usage(fault);
    } else if (verb == u"set" || verb == u"rename" || verb == u"delete") {
        if (args.size() < 2)
            return usage("missing OID");
        if (!(oid = ParseOid(args[1])))
            return usage("bad OID '" + proto::Utf16ToUtf8(args[1]) + "' (a contact's OID, in decimal)");
        if (verb == u"set" && args.size() == 2)
            return usage("missing FIELD VALUE");
        if (verb == u"set")
            if (std::string fault = ParseFields(args, 2, &fields); !fault.empty())
                return usage(fault);
        if (verb == u"rename") {
            if (args.size() != 4)
                return count(4, args.size() == 2 ? "FIRST LAST" : "LAST");
            fields = {{kFirstName, proto::Utf16ToUtf8(args[2])}, {kLastName, proto::Utf16ToUtf8(args[3])}};
        }
        if (verb == u"delete" && args.size() != 2)
            return count(2, "OID");
    } else if (verb == u"categories") {
        if (args.size() != 2)
            return count(2, "LIST");
    } else {
        return usage("unknown contact verb '" + proto::Utf16ToUtf8(verb) + "'");
    }

    sqlite3* db = m_pim.Db();
    if (db == nullptr)
        return failed("no contacts database: " + m_pim.Error());
    Transaction tx(db);
    if (!tx.Open())
        return failed(sqlite3_errmsg(db));
    if (verb == u"categories") {
        Statement st(db, "INSERT OR REPLACE INTO folder_props(folder, prop, value) VALUES (?, ?, ?)");
        st.Int(1, kFolderContacts).Int(2, kFolderCategories).Text(3, proto::Utf16ToUtf8(args[1]));
        if (!st.Done() || !tx.Commit())
            return failed(sqlite3_errmsg(db));
        return kOk;
    }
    // Only set, rename and delete carry an oid, and each must name an existing contact; the check
    // runs inside the transaction.
    if (oid && !Exists(db, *oid))
        return failed("no contact " + std::to_string(*oid));
    // The change code passed to m_notify: 0 created, 1 deleted, 2 changed. It starts as 2 and
    // becomes 0 for add.
    uint32_t change = 2;
    bool ok = true;
    if (verb == u"delete") {
        change = 1;
        // Properties and streams are deleted before the contact row. The && chain stops at the
        // first failed delete, and the transaction then rolls back.
        Statement props(db, "DELETE FROM contact_props WHERE oid = ?");
        Statement streams(db, "DELETE FROM contact_streams WHERE oid = ?");
        Statement contact(db, "DELETE FROM contacts WHERE oid = ?");
        ok = props.Int(1, *oid).Done() && streams.Int(1, *oid).Done() && contact.Int(1, *oid).Done();
    } else {
        if (!oid) {
            change = 0;
            // NextOid may fail; ok then stays false and *oid is never read.
            oid = NextOid(db);
            Statement insert(db, "INSERT INTO contacts(oid, file_as) VALUES (?, '')");
            ok = oid && insert.Int(1, *oid).Done();
        }
        ok = ok && WriteFields(db, *oid, fields);
    }
    if (!ok || !tx.Commit())
        return failed(sqlite3_errmsg(db));
    // For add, the new oid is the message printed, so the caller can name the contact in a later
    // command.
    if (change == 0)
        *message = std::to_string(*oid);
    // Notify runs only after a successful commit.
    m_notify(change, *oid);
    return kOk;
}

}  // namespace hs::server
