// The program's connection to the device's pim.db (contacts, messages, call log). One per process, on
// the program's one thread; opened on first use.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hs::phone {

class PimDatabase {
  public:
    // The database of the current device directory, opened (and created when missing) on first use;
    // null when it cannot be opened (a file that is not a database is reported once on stderr and left
    // as it is). A change of the device directory (tests) opens the new one.
    static PimDatabase* Get();
    // Why the last Get() found no database: SQLite's result (SQLITE_NOTADB, SQLITE_CORRUPT, ...), SQLITE_OK
    // when it opened.
    static int OpenFailure();
    // Forgets the open connection (tests; the device directory is about to change).
    static void CloseForTesting();

    sqlite3* Db() const { return m_db; }
    // Tells connections apart where their addresses cannot: a new one may be made where the last was freed.
    uint64_t Serial() const { return m_serial; }
    // Changes seen so far, by this connection or by another process: a cache keyed on it is current.
    // Asked once per contact while a folder is walked, so it asks SQLite only when the write-ahead log's
    // index header (which every commit rewrites) has changed since the last time.
    uint64_t Version();
    // Called after this connection committed a change.
    void Changed() { ++m_localChanges; }

    bool Begin();
    bool Commit();
    void Rollback();

  private:
    PimDatabase(sqlite3* db, std::string path);
    ~PimDatabase();

    // The first bytes of the -shm file: the log index's header (its first copy), as 64-bit words.
    static constexpr size_t kShmHeaderWords = 6;

    sqlite3* m_db;
    std::string m_path;
    uint64_t m_serial;
    uint64_t m_localChanges = 0;
    const volatile uint64_t* m_shm = nullptr;  // mapped read-only; null: every Version() asks SQLite
    size_t m_shmMapped = 0;
    uint64_t m_seenHeader[kShmHeaderWords] = {};
    bool m_versionKnown = false;
    uint64_t m_dataVersion = 0;
};

// A prepared statement with the binding and reading this code needs; every value is a parameter.
// Statements are kept prepared per connection and text, and reset when done with.
class PimStatement {
  public:
    PimStatement(sqlite3* db, const char* sql);
    ~PimStatement();
    PimStatement(const PimStatement&) = delete;
    PimStatement& operator=(const PimStatement&) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    PimStatement& Text(int i, std::u16string_view s);
    PimStatement& Int(int i, int64_t v);
    PimStatement& Real(int i, double v);
    PimStatement& Blob(int i, const void* data, size_t size);
    PimStatement& Null(int i);
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step();
    void Reset();

    bool IsNull(int col) const;
    int Type(int col) const;
    int64_t ColumnInt(int col) const;
    double ColumnReal(int col) const;
    std::u16string ColumnText(int col) const;
    std::vector<uint8_t> ColumnBlob(int col) const;

    // Finalizes the statements kept for a connection that is about to close.
    static void ForgetConnection(sqlite3* db);

  private:
    sqlite3* m_db = nullptr;
    const char* m_sql = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_cached = false;
};

}  // namespace hs::phone
