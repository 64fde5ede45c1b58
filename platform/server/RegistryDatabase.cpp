/*
 * Keeps the registry in two SQLite tables: a keys row points at its parent's id (the roots are
 * rows 1 and 2), and a vals row points at its key's id. Each row holds the name as written and its
 * folded form, which lookups and the unique constraints use. Every call first walks the key path
 * one part at a time with FindKey or CreatePath, then runs one of the statements PrepareAll made
 * once. Writes that touch several rows run between Begin and Commit and roll back on any failure.
 * m_cursors holds recent enumeration positions, dropped by Forget and DeleteKey.
 */
#include "RegistryDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <string>

#include "RegistryNames.h"
#include "platform/WinError.h"
#include "protocol/DeviceFiles.h"

namespace hs::server {
namespace {

// The platform's error numbers, which every public method returns.
constexpr uint32_t kOk = ERROR_SUCCESS;
constexpr uint32_t kNotFound = ERROR_FILE_NOT_FOUND;
constexpr uint32_t kDenied = ERROR_ACCESS_DENIED;
constexpr uint32_t kBadHandle = ERROR_INVALID_HANDLE;
constexpr uint32_t kBadParameter = ERROR_INVALID_PARAMETER;
constexpr uint32_t kNoMore = ERROR_NO_MORE_ITEMS;
constexpr uint32_t kBadDb = ERROR_BADDB;

// Names are kept as UTF-16 blobs, so every name survives exactly, whatever it holds.
void BindName(sqlite3_stmt* stmt, int index, std::u16string_view name) {
    // A null pointer would bind SQL NULL and break the NOT NULL columns, so an empty name binds a
    // real address with length 0 to store an empty blob.
    static const char empty = 0;
    const void* bytes = name.empty() ? static_cast<const void*>(&empty) : name.data();
    sqlite3_bind_blob(stmt, index, bytes, static_cast<int>(name.size() * 2), SQLITE_TRANSIENT);
}

// SQLite returns a null pointer for a zero-length blob, hence the check; an odd byte count loses
// its last byte to size / 2.
std::u16string ColumnName(sqlite3_stmt* stmt, int column) {
    const void* bytes = sqlite3_column_blob(stmt, column);
    int size = sqlite3_column_bytes(stmt, column);
    std::u16string name(size / 2, u'\0');
    if (bytes && !name.empty())
        std::memcpy(name.data(), bytes, name.size() * 2);
    return name;
}

// Copies the blob before the statement moves on or resets, which would invalidate the pointer
// SQLite returned.
std::vector<uint8_t> ColumnBytes(sqlite3_stmt* stmt, int column) {
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, column));
    int size = sqlite3_column_bytes(stmt, column);
    return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

// Maps the root handles 0x80000001 and 0x80000002 to the rows 1 and 2 that the schema inserts;
// callers check IsRoot first.
int64_t RootKeyId(uint32_t root) {
    return root - 0x80000000u;
}

// Each part may hold at most kMaxKeyNameLength UTF-16 units; one longer part fails the whole path.
bool NamesFit(const std::vector<std::u16string>& parts) {
    for (const auto& part : parts) {
        if (part.size() > kMaxKeyNameLength)
            return false;
    }
    return true;
}

// The two root rows have parent 0 and the distinct folded blobs x'01' and x'02', so UNIQUE(parent,
// folded) lets both exist. INSERT OR IGNORE lets the schema run again on an existing file. Each
// (parent, id) and (key, id) index serves both name lookups and the enumerations in id order.
const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name BLOB NOT NULL,"
    "  folded BLOB NOT NULL, UNIQUE(parent, folded));"
    "CREATE INDEX IF NOT EXISTS keys_order ON keys(parent, id);"
    "CREATE TABLE IF NOT EXISTS vals(id INTEGER PRIMARY KEY, key INTEGER NOT NULL, name BLOB NOT NULL,"
    "  folded BLOB NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, folded));"
    "CREATE INDEX IF NOT EXISTS vals_order ON vals(key, id);"
    "INSERT OR IGNORE INTO keys(id, parent, name, folded) VALUES(1, 0, x'', x'01'), (2, 0, x'', x'02');";

}  // namespace

// Resets a prepared statement when the scope that used it ends.
class RegistryDatabase::Statement {
  public:
    explicit Statement(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    // Resetting and clearing bindings means the next user of the shared statement finds it at its
    // start with no old parameters.
    ~Statement() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    sqlite3_stmt* operator*() const { return m_stmt; }

  private:
    sqlite3_stmt* m_stmt;
};

// Finalizing a null statement does nothing, so this is also correct after a failed PrepareAll.
RegistryDatabase::~RegistryDatabase() {
    for (sqlite3_stmt* stmt :
         {m_findKey, m_insertKey, m_getValue, m_setValue, m_deleteValue, m_enumValue, m_enumValueAfter,
          m_enumKey, m_enumKeyAfter, m_deleteTreeValues, m_deleteTreeKeys, m_begin, m_commit, m_rollback}) {
        sqlite3_finalize(stmt);
    }
    if (m_db)
        sqlite3_close(m_db);
}

// The file is made first, with owner-only permissions, so SQLite opens an existing file rather
// than creating one with default permissions; no SQLITE_OPEN_CREATE flag is passed.
bool RegistryDatabase::Open(const std::string& file) {
    if (!proto::MakeOwnerOnlyFile(file)) {
        m_error = "cannot create " + file;
        return false;
    }
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        m_error = "cannot open " + file + ": " + (m_db ? sqlite3_errmsg(m_db) : "out of memory");
        return false;
    }
    // Waits up to 5000 ms on a database locked by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(m_db, 5000);
    if (!Exec("PRAGMA journal_mode=WAL;") || !Exec("PRAGMA synchronous=NORMAL;"))
        return false;
    return PrepareAll();
}

bool RegistryDatabase::OpenInMemory(size_t mostBytes) {
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        m_error = std::string("cannot open a registry in memory: ") +
                  (m_db ? sqlite3_errmsg(m_db) : "out of memory");
        return false;
    }
    // Past the bound a write fails as one on a full store does.
    const std::string bound =
        "PRAGMA max_page_count=" + std::to_string(std::max<size_t>(mostBytes / 4096, 16)) + ";";
    // page_size must be set before the schema writes the first page. max_page_count is mostBytes /
    // 4096 with a floor of 16 pages, e.g. 1 MiB gives 256 pages and 10000 bytes gives 16.
    if (!Exec("PRAGMA page_size=4096;") || !Exec(bound.c_str()))
        return false;
    return PrepareAll();
}

// Every statement lives as long as the object. A failed prepare leaves its pointer null and
// records only the first error, so the return value reports any failure.
bool RegistryDatabase::PrepareAll() {
    if (!Exec(kSchema))
        return false;

    m_findKey = Prepare("SELECT id FROM keys WHERE parent = ?1 AND folded = ?2");
    m_insertKey = Prepare("INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)");
    m_getValue = Prepare("SELECT type, data FROM vals WHERE key = ?1 AND folded = ?2");
    // Upsert: a new name inserts a row with the next id, and an existing folded name updates only
    // type and data, so the row keeps its id and its stored name.
    m_setValue = Prepare(
        "INSERT INTO vals(key, name, folded, type, data) VALUES(?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT(key, folded) DO UPDATE SET type = excluded.type, data = excluded.data");
    m_deleteValue = Prepare("DELETE FROM vals WHERE key = ?1 AND folded = ?2");
    // The plain forms find the row at an index with OFFSET. The After forms resume past a known
    // row id, which EnumRow uses when a cursor matches.
    m_enumValue =
        Prepare("SELECT id, name, type, data FROM vals WHERE key = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    m_enumValueAfter =
        Prepare("SELECT id, name, type, data FROM vals WHERE key = ?1 AND id > ?2 ORDER BY id LIMIT 1");
    m_enumKey = Prepare("SELECT id, name FROM keys WHERE parent = ?1 ORDER BY id LIMIT 1 OFFSET ?2");
    m_enumKeyAfter = Prepare("SELECT id, name FROM keys WHERE parent = ?1 AND id > ?2 ORDER BY id LIMIT 1");
    // Gathers the key's id and every descendant's id by repeated joins on parent, then deletes
    // what hangs on them; m_deleteTreeKeys uses the same tree for the key rows.
    m_deleteTreeValues = Prepare(
        "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN tree ON keys.parent = "
        "tree.id)"
        " DELETE FROM vals WHERE key IN tree");
    m_deleteTreeKeys = Prepare(
        "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT keys.id FROM keys JOIN tree ON keys.parent = "
        "tree.id)"
        " DELETE FROM keys WHERE id IN tree");
    // IMMEDIATE takes the write lock at once, so the transaction's later writes do not fail to
    // upgrade a read lock.
    m_begin = Prepare("BEGIN IMMEDIATE");
    m_commit = Prepare("COMMIT");
    m_rollback = Prepare("ROLLBACK");
    return m_error.empty();
}

bool RegistryDatabase::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    m_error = message ? message : "database error";
    sqlite3_free(message);
    return false;
}

// SQLITE_PREPARE_PERSISTENT tells SQLite these statements are kept and reused.
sqlite3_stmt* RegistryDatabase::Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK &&
        m_error.empty()) {
        m_error = sqlite3_errmsg(m_db);
    }
    return stmt;
}

bool RegistryDatabase::IsRoot(uint32_t root) {
    return root == 0x80000001u || root == 0x80000002u;
}

// Returns the child's id, 0 when there is none (real ids start at 1), and nullopt when the step
// fails.
std::optional<int64_t> RegistryDatabase::FindChild(int64_t parent, std::u16string_view name) {
    Statement stmt(m_findKey);
    sqlite3_bind_int64(*stmt, 1, parent);
    BindName(*stmt, 2, FoldName(name));
    int rc = sqlite3_step(*stmt);
    if (rc == SQLITE_ROW)
        return sqlite3_column_int64(*stmt, 0);
    if (rc == SQLITE_DONE)
        return 0;
    return std::nullopt;
}

// Stores the name as written plus its folded form; the new row's id is above every existing id.
std::optional<int64_t> RegistryDatabase::InsertChild(int64_t parent, std::u16string_view name) {
    Statement stmt(m_insertKey);
    sqlite3_bind_int64(*stmt, 1, parent);
    BindName(*stmt, 2, name);
    BindName(*stmt, 3, FoldName(name));
    if (sqlite3_step(*stmt) != SQLITE_DONE)
        return std::nullopt;
    return sqlite3_last_insert_rowid(m_db);
}

// Status tells the cases apart: kBadHandle, kBadParameter and kNotFound return 0, kBadDb returns
// nullopt, and kOk returns the id. An empty path gives the root's own id.
std::optional<int64_t> RegistryDatabase::FindKey(uint32_t root, std::u16string_view path, uint32_t* status) {
    if (!IsRoot(root)) {
        *status = kBadHandle;
        return 0;
    }
    auto parts = SplitKeyPath(path);
    if (!NamesFit(parts)) {
        *status = kBadParameter;
        return 0;
    }
    int64_t id = RootKeyId(root);
    for (const auto& part : parts) {
        auto child = FindChild(id, part);
        if (!child) {
            *status = kBadDb;
            return std::nullopt;
        }
        if (*child == 0) {
            *status = kNotFound;
            return 0;
        }
        id = *child;
    }
    *status = kOk;
    return id;
}

// created describes only the last part. For "A\B" with A present and B new it ends true; for A new
// and B present it ends false. The caller runs this in a transaction so a partial path is rolled
// back.
std::optional<int64_t> RegistryDatabase::CreatePath(uint32_t root, std::u16string_view path, bool* created,
                                                    uint32_t* status) {
    *created = false;
    if (!IsRoot(root)) {
        *status = kBadHandle;
        return 0;
    }
    auto parts = SplitKeyPath(path);
    if (!NamesFit(parts)) {
        *status = kBadParameter;
        return 0;
    }
    int64_t id = RootKeyId(root);
    for (const auto& part : parts) {
        auto child = FindChild(id, part);
        // A failed lookup (nullopt) skips the insert and falls through to kBadDb below.
        if (child && *child == 0) {
            child = InsertChild(id, part);
            *created = true;
        } else {
            *created = false;
        }
        if (!child) {
            *status = kBadDb;
            return std::nullopt;
        }
        id = *child;
    }
    *status = kOk;
    return id;
}

bool RegistryDatabase::Begin() {
    Statement stmt(m_begin);
    return sqlite3_step(*stmt) == SQLITE_DONE;
}

bool RegistryDatabase::Commit() {
    Statement stmt(m_commit);
    return sqlite3_step(*stmt) == SQLITE_DONE;
}

void RegistryDatabase::Rollback() {
    Statement stmt(m_rollback);
    sqlite3_step(*stmt);
}

// Without create this only looks the key up, with no transaction. With create, any failure rolls
// back the keys made so far and reports created as false.
uint32_t RegistryDatabase::CreateKey(uint32_t root, std::u16string_view path, bool create, bool* created) {
    bool isNew = false;
    uint32_t status = kOk;
    if (!create) {
        FindKey(root, path, &status);
    } else {
        if (!Begin())
            return kBadDb;
        auto id = CreatePath(root, path, &isNew, &status);
        if (!id || status != kOk || !Commit()) {
            Rollback();
            isNew = false;
            // Keeps the specific code CreatePath gave (bad handle, bad parameter); only a failure
            // it did not classify, or a failed commit, becomes kBadDb.
            if (status == kOk)
                status = kBadDb;
        }
    }
    if (created)
        *created = isNew;
    return status;
}

uint32_t RegistryDatabase::DeleteKey(uint32_t root, std::u16string_view path) {
    uint32_t status = kOk;
    auto id = FindKey(root, path, &status);
    if (status != kOk)
        return status;
    // An empty path or one of only backslashes resolves to the root itself, which cannot be
    // removed.
    if (*id == RootKeyId(root))
        return kDenied;
    if (!Begin())
        return kBadDb;
    // Every cursor goes: the deleted keys' listings vanish, and the parent's subkey listing loses
    // a row, which would shift the indexes that follow.
    m_cursors.clear();
    // The values first: the keys' ids find them, and a key id is taken again by the next key made.
    bool ok = true;
    for (sqlite3_stmt* raw : {m_deleteTreeValues, m_deleteTreeKeys}) {
        Statement stmt(raw);
        sqlite3_bind_int64(*stmt, 1, *id);
        // Once a step fails, the short-circuit skips the second statement and the whole
        // transaction is rolled back.
        ok = ok && sqlite3_step(*stmt) == SQLITE_DONE;
    }
    if (!ok || !Commit()) {
        Rollback();
        return kBadDb;
    }
    return kOk;
}

uint32_t RegistryDatabase::GetValue(uint32_t root, std::u16string_view path, std::u16string_view name,
                                    RegistryValue* value) {
    uint32_t status = kOk;
    auto key = FindKey(root, path, &status);
    if (status != kOk)
        return status;
    // No stored value can have a longer name, because SetValue refuses one, so it is reported as
    // missing.
    if (name.size() > kMaxValueNameLength)
        return kNotFound;
    Statement stmt(m_getValue);
    sqlite3_bind_int64(*stmt, 1, *key);
    BindName(*stmt, 2, FoldName(name));
    int rc = sqlite3_step(*stmt);
    if (rc == SQLITE_DONE)
        return kNotFound;
    if (rc != SQLITE_ROW)
        return kBadDb;
    if (value) {
        value->type = static_cast<uint32_t>(sqlite3_column_int64(*stmt, 0));
        value->data = ColumnBytes(*stmt, 1);
    }
    return kOk;
}

// A value's row keeps its place in its key's order. An existing value's row keeps its id and a new
// one gets the next id, so cursors stay valid and no Forget is needed here.
uint32_t RegistryDatabase::SetValue(uint32_t root, std::u16string_view path, std::u16string_view name,
                                    const RegistryValue& value) {
    // Limits are checked before Begin, so a bad argument opens no transaction.
    if (name.size() > kMaxValueNameLength || value.data.size() > kMaxValueSize)
        return kBadParameter;
    if (!Begin())
        return kBadDb;
    bool created = false;
    uint32_t status = kOk;
    auto key = CreatePath(root, path, &created, &status);
    if (key && status == kOk) {
        Statement stmt(m_setValue);
        sqlite3_bind_int64(*stmt, 1, *key);
        BindName(*stmt, 2, name);
        BindName(*stmt, 3, FoldName(name));
        sqlite3_bind_int64(*stmt, 4, value.type);
        static const uint8_t empty = 0;
        // SQLITE_STATIC is enough because the data outlives the step; the dummy byte keeps an
        // empty value from binding SQL NULL.
        sqlite3_bind_blob(*stmt, 5, value.data.empty() ? &empty : value.data.data(),
                          static_cast<int>(value.data.size()), SQLITE_STATIC);
        if (sqlite3_step(*stmt) != SQLITE_DONE)
            status = kBadDb;
    } else if (status == kOk) {
        status = kBadDb;
    }
    if (status != kOk || !Commit()) {
        Rollback();
        // A failure inside the transaction keeps its own status, and a failed commit becomes
        // kBadDb; the key path made for the value is rolled back with it.
        return status == kOk ? kBadDb : status;
    }
    return kOk;
}

uint32_t RegistryDatabase::DeleteValue(uint32_t root, std::u16string_view path, std::u16string_view name) {
    uint32_t status = kOk;
    auto key = FindKey(root, path, &status);
    if (status != kOk)
        return status;
    if (name.size() > kMaxValueNameLength)
        return kNotFound;
    // Cursors on this key's values are dropped before the row goes, because a removed row would
    // shift every later index.
    Forget(kValues, *key);
    Statement stmt(m_deleteValue);
    sqlite3_bind_int64(*stmt, 1, *key);
    BindName(*stmt, 2, FoldName(name));
    if (sqlite3_step(*stmt) != SQLITE_DONE)
        return kBadDb;
    // No row matched, so the value was not there.
    return sqlite3_changes(m_db) > 0 ? kOk : kNotFound;
}

// Only cursors of the same listing and key are removed; cursors on other keys keep their
// positions.
void RegistryDatabase::Forget(Listing listing, int64_t key) {
    std::erase_if(m_cursors, [&](const Cursor& c) { return c.listing == listing && c.key == key; });
}

// Example: a cursor says index 3 was row 17. Asking for index 4 runs "id > 17" and asking for
// index 3 again runs "id > 16", which finds row 17 again. Any other index uses OFFSET index.
uint32_t RegistryDatabase::EnumRow(Listing listing, uint32_t root, std::u16string_view path, uint32_t index,
                                   const std::function<void(sqlite3_stmt*)>& read) {
    uint32_t status = kOk;
    auto key = FindKey(root, path, &status);
    if (status != kOk)
        return status;
    // A walk by growing index goes on from the row the step before found, where nothing has changed
    // since: one index lookup a step, where an offset would count every row before it.
    auto cursor = std::find_if(m_cursors.begin(), m_cursors.end(), [&](const Cursor& c) {
        return c.listing == listing && c.key == *key && (c.index == index || c.index + 1 == index);
    });
    const bool onward = cursor != m_cursors.end();
    sqlite3_stmt* query = listing == kValues ? (onward ? m_enumValueAfter : m_enumValue)
                                             : (onward ? m_enumKeyAfter : m_enumKey);
    Statement stmt(query);
    sqlite3_bind_int64(*stmt, 1, *key);
    // Row ids are integers, so row - 1 is the largest id below the remembered row and "id > row -
    // 1" returns that row itself.
    sqlite3_bind_int64(*stmt, 2, onward ? (cursor->index == index ? cursor->row - 1 : cursor->row) : index);
    int rc = sqlite3_step(*stmt);
    if (rc == SQLITE_DONE)
        return kNoMore;
    if (rc != SQLITE_ROW)
        return kBadDb;
    // The matched cursor is replaced by the new position, so a key holds at most one cursor per
    // listing from a walk.
    if (onward)
        m_cursors.erase(cursor);
    // The list holds at most kMostCursors entries; the oldest, at the front, is dropped first.
    if (m_cursors.size() >= kMostCursors)
        m_cursors.erase(m_cursors.begin());
    // The cursor is stored only when a row was found; kNoMore and errors leave the list as it was.
    m_cursors.push_back({listing, *key, index, sqlite3_column_int64(*stmt, 0)});
    read(*stmt);
    return kOk;
}

// The columns read are name 1, type 2 and data 3; column 0 is the id EnumRow keeps.
uint32_t RegistryDatabase::EnumValue(uint32_t root, std::u16string_view path, uint32_t index,
                                     std::u16string* name, RegistryValue* value) {
    return EnumRow(kValues, root, path, index, [&](sqlite3_stmt* row) {
        if (name)
            *name = ColumnName(row, 1);
        if (value) {
            value->type = static_cast<uint32_t>(sqlite3_column_int64(row, 2));
            value->data = ColumnBytes(row, 3);
        }
    });
}

uint32_t RegistryDatabase::EnumKey(uint32_t root, std::u16string_view path, uint32_t index,
                                   std::u16string* name) {
    return EnumRow(kKeys, root, path, index, [&](sqlite3_stmt* row) {
        if (name)
            *name = ColumnName(row, 1);
    });
}

}  // namespace hs::server
