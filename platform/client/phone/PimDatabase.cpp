/*
 * Keeps the process's single connection to the device's pim.db and the prepared statements run on
 * it. Get() opens the database for the current device directory and reopens it when that directory
 * changes. Version() gives callers a number that moves with every commit, this connection's or
 * another process's, checked cheaply through the mapped -shm header. PimStatement borrows
 * statements from a cache keyed by connection and text, resetting them when done, and the
 * connection finalizes its cached statements before closing.
 */
#include "phone/PimDatabase.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "kernel/DeviceDirectory.h"
#include "kernel/LinkAccess.h"
#include "protocol/PimDatabaseFile.h"

namespace hs::phone {

namespace {

PimDatabase* g_database = nullptr;
std::string g_databasePath;
// Set by each failed open; Get() puts it back to SQLITE_OK after a successful one.
int g_openFailure = SQLITE_OK;

struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
};
// By connection and statement text (the texts are literals, so their addresses name them).
std::map<std::pair<sqlite3*, const char*>, CachedStatement>& Cache() {
    static std::map<std::pair<sqlite3*, const char*>, CachedStatement> cache;
    return cache;
}

}  // namespace

PimDatabase* PimDatabase::Get() {
    // The device directory changes only with the link or, without one, HANDSET_DEVICE (tests); asking
    // the kernel for it stats the file system, and reading the environment walks it, which a lookup per
    // contact should not pay for.
    static ServerLink* lastLink = nullptr;
    static std::string lastEnv;
    ServerLink* link = ConnectedServerLink();
    // Fast path: a live link that is the same as last time means the same device directory. A null
    // link is not enough here, because the directory then follows the environment.
    if (g_database && link != nullptr && link == lastLink)
        return g_database;
    const char* env = getenv("HANDSET_DEVICE");
    // The same link (null included) and the same HANDSET_DEVICE value also keep the connection.
    if (g_database && link == lastLink && lastEnv == (env ? env : ""))
        return g_database;
    lastLink = link;
    lastEnv = env ? env : "";
    std::string path = hs::DeviceDirectory() + "/pim.db";
    // The inputs changed but lead to the same file, so the connection stays open.
    if (g_database && g_databasePath == path)
        return g_database;
    CloseForTesting();
    static std::set<std::string> reported;
    std::string error;
    sqlite3* db = proto::phone::OpenPimDatabase(path, &error, &g_openFailure);
    if (db == nullptr) {
        // A failed open is retried on each later call but reported only once per path, and
        // g_database stays null.
        if (reported.insert(path).second)
            std::fprintf(stderr, "contacts database %s cannot be used: %s\n", path.c_str(), error.c_str());
        return nullptr;
    }
    g_openFailure = SQLITE_OK;
    g_database = new PimDatabase(db, path);
    g_databasePath = path;
    return g_database;
}

int PimDatabase::OpenFailure() {
    return g_openFailure;
}

void PimDatabase::CloseForTesting() {
    delete g_database;
    g_database = nullptr;
    g_databasePath.clear();
}

PimDatabase::PimDatabase(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path)) {
    static uint64_t opened = 0;
    m_serial = ++opened;
    // The connection holds the -shm file open from here on, so no other process truncates it.
    int fd = ::open((m_path + "-shm").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size >= static_cast<off_t>(sizeof m_seenHeader)) {
        void* map = ::mmap(nullptr, sizeof m_seenHeader, PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            m_shm = static_cast<const volatile uint64_t*>(map);
            m_shmMapped = sizeof m_seenHeader;
        }
    }
    ::close(fd);
}

PimDatabase::~PimDatabase() {
    if (m_shm)
        ::munmap(const_cast<uint64_t*>(m_shm), m_shmMapped);
    // Cached statements are finalized first; under sqlite3_close_v2 a connection still holding
    // statements would not close at once.
    PimStatement::ForgetConnection(m_db);
    sqlite3_close_v2(m_db);
}

uint64_t PimDatabase::Version() {
    // The header is taken before SQLite is asked: a commit in between changes it again, so the next call
    // asks once more.
    uint64_t header[kShmHeaderWords];
    // Only a mapped header that was recorded before can match and skip SQLite.
    bool same = m_shm != nullptr && m_versionKnown;
    if (m_shm) {
        for (size_t i = 0; i < kShmHeaderWords; ++i) {
            header[i] = m_shm[i];
            same = same && header[i] == m_seenHeader[i];
        }
    }
    if (!same) {
        uint64_t version = 0;
        PimStatement st(m_db, "PRAGMA data_version");
        if (st && st.Step() == SQLITE_ROW)
            version = static_cast<uint64_t>(st.ColumnInt(0));
        m_dataVersion = version;
        // Without a mapping the version is never marked known, so the next call asks again.
        m_versionKnown = m_shm != nullptr;
        if (m_shm)
            std::memcpy(m_seenHeader, header, sizeof header);
    }
    return (m_dataVersion << 32) + m_localChanges;
}

bool PimDatabase::Begin() {
    // IMMEDIATE takes the write lock at BEGIN, so a competing writer fails here rather than at the
    // first write.
    return sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool PimDatabase::Commit() {
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A failed commit is rolled back and not counted as a change.
        Rollback();
        return false;
    }
    Changed();
    return true;
}

void PimDatabase::Rollback() {
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

PimStatement::PimStatement(sqlite3* db, const char* sql) : m_db(db), m_sql(sql) {
    if (!db)
        return;
    // operator[] creates an empty entry for a new pair; it keeps a null stmt until a prepare
    // succeeds.
    CachedStatement& cached = Cache()[{db, sql}];
    // A free cached statement is taken. A busy one (the same text used while still in use) leads
    // to a private statement below, finalized when this object ends.
    if (cached.stmt && !cached.inUse) {
        m_stmt = cached.stmt;
        cached.inUse = true;
        m_cached = true;
        return;
    }
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
        m_stmt = nullptr;
        return;
    }
    // The first successful prepare for a pair becomes its cached statement.
    if (!cached.stmt) {
        cached.stmt = m_stmt;
        cached.inUse = true;
        m_cached = true;
    }
}

PimStatement::~PimStatement() {
    // This is a private statement, or none when prepare failed or db was null; finalizing null
    // does nothing in SQLite.
    if (!m_cached) {
        sqlite3_finalize(m_stmt);
        return;
    }
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    // Reset and cleared, the cached statement is free for the next PimStatement with the same
    // text.
    Cache()[{m_db, m_sql}].inUse = false;
}

void PimStatement::ForgetConnection(sqlite3* db) {
    auto& cache = Cache();
    for (auto it = cache.begin(); it != cache.end();) {
        if (it->first.first == db) {
            sqlite3_finalize(it->second.stmt);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

PimStatement& PimStatement::Text(int i, std::u16string_view s) {
    // An empty text is stored as an empty text, not as null: present but empty.
    static const char16_t kEmpty[] = u"";
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need only live through this call;
    // the length is given in bytes, two per unit.
    sqlite3_bind_text16(m_stmt, i, s.empty() ? kEmpty : s.data(), static_cast<int>(s.size() * 2),
                        SQLITE_TRANSIENT);
    return *this;
}
PimStatement& PimStatement::Int(int i, int64_t v) {
    sqlite3_bind_int64(m_stmt, i, v);
    return *this;
}
PimStatement& PimStatement::Real(int i, double v) {
    sqlite3_bind_double(m_stmt, i, v);
    return *this;
}
PimStatement& PimStatement::Blob(int i, const void* data, size_t size) {
    static const uint8_t kNone = 0;
    // A null pointer would bind NULL; pointing at kNone with size 0 binds a zero-length blob
    // instead.
    sqlite3_bind_blob64(m_stmt, i, size ? data : &kNone, size, SQLITE_TRANSIENT);
    return *this;
}
PimStatement& PimStatement::Null(int i) {
    sqlite3_bind_null(m_stmt, i);
    return *this;
}
int PimStatement::Step() {
    return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE;
}
void PimStatement::Reset() {
    if (!m_stmt)
        return;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}
bool PimStatement::IsNull(int col) const {
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}
int PimStatement::Type(int col) const {
    return sqlite3_column_type(m_stmt, col);
}
int64_t PimStatement::ColumnInt(int col) const {
    return sqlite3_column_int64(m_stmt, col);
}
double PimStatement::ColumnReal(int col) const {
    return sqlite3_column_double(m_stmt, col);
}
std::u16string PimStatement::ColumnText(int col) const {
    const void* p = sqlite3_column_text16(m_stmt, col);
    if (!p)
        return {};
    // The text is fetched before its byte count so the count reports the UTF-16 length; halving it
    // gives units.
    return std::u16string(static_cast<const char16_t*>(p),
                          static_cast<size_t>(sqlite3_column_bytes16(m_stmt, col)) / 2);
}
std::vector<uint8_t> PimStatement::ColumnBlob(int col) const {
    const auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(m_stmt, col));
    int n = sqlite3_column_bytes(m_stmt, col);
    // A zero-length blob comes back as a null pointer and is read here as an empty vector.
    return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>();
}

}  // namespace hs::phone
