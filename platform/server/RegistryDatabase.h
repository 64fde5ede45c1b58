// registry.db: the keys and values of HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE in SQLite.
//
// Every change is committed before its call returns (WAL journal, synchronous NORMAL), so a write that
// succeeded survives the server being killed. Keys and values keep the order they were created in; a
// rewrite keeps a value's place and its first spelling. Results are the platform's error numbers.
// Opened in memory instead, it holds what must not wait on the store (the phone's state).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "RegistryValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace hs::server {

class RegistryDatabase {
  public:
    RegistryDatabase() = default;
    ~RegistryDatabase();
    RegistryDatabase(const RegistryDatabase&) = delete;
    RegistryDatabase& operator=(const RegistryDatabase&) = delete;

    // Opens or creates the file (owner-only); false with the reason in Error().
    bool Open(const std::string& file);
    // A registry held in memory alone, gone when it closes; a write that would take it past mostBytes
    // fails with ERROR_BADDB, as one on a full store does.
    bool OpenInMemory(size_t mostBytes);
    const std::string& Error() const { return m_error; }
    // The connection, for what measures the work its statements do.
    sqlite3* Connection() const { return m_db; }

    static bool IsRoot(uint32_t root);

    // Opens (create false) or creates the key with its missing parents; created tells whether the key
    // itself is new.
    uint32_t CreateKey(uint32_t root, std::u16string_view path, bool create, bool* created);
    // Removes the key with every key and value below it; the roots cannot be removed.
    uint32_t DeleteKey(uint32_t root, std::u16string_view path);
    uint32_t GetValue(uint32_t root, std::u16string_view path, std::u16string_view name,
                      RegistryValue* value);
    // Creates the key path when it is missing.
    uint32_t SetValue(uint32_t root, std::u16string_view path, std::u16string_view name,
                      const RegistryValue& value);
    uint32_t DeleteValue(uint32_t root, std::u16string_view path, std::u16string_view name);
    uint32_t EnumValue(uint32_t root, std::u16string_view path, uint32_t index, std::u16string* name,
                       RegistryValue* value);
    uint32_t EnumKey(uint32_t root, std::u16string_view path, uint32_t index, std::u16string* name);

  private:
    class Statement;

    bool Exec(const char* sql);
    // The schema and the statements, on an open connection.
    bool PrepareAll();
    sqlite3_stmt* Prepare(const char* sql);
    // The key's row id, 0 when it (or a parent) does not exist, nullopt on a database error.
    std::optional<int64_t> FindKey(uint32_t root, std::u16string_view path, uint32_t* status);
    enum Listing { kValues, kKeys };
    // Where an enumeration of a key's values or subkeys stood: its index and that row's id.
    struct Cursor {
        Listing listing;
        int64_t key;
        uint32_t index;
        int64_t row;
    };
    static constexpr size_t kMostCursors = 8;

    // Row index of a key's values or subkeys in their fixed order (id first in the row), read by read
    // when there is one.
    uint32_t EnumRow(Listing listing, uint32_t root, std::u16string_view path, uint32_t index,
                     const std::function<void(sqlite3_stmt*)>& read);
    // A row of the key's listing goes: where a walk through them stood says nothing any more. (A row
    // added takes an id above every row there is, so it comes after where any walk stands.)
    void Forget(Listing listing, int64_t key);
    std::optional<int64_t> FindChild(int64_t parent, std::u16string_view name);
    std::optional<int64_t> InsertChild(int64_t parent, std::u16string_view name);
    std::optional<int64_t> CreatePath(uint32_t root, std::u16string_view path, bool* created,
                                      uint32_t* status);
    bool Begin();
    bool Commit();
    void Rollback();

    sqlite3* m_db = nullptr;
    std::string m_error;
    sqlite3_stmt* m_findKey = nullptr;
    sqlite3_stmt* m_insertKey = nullptr;
    sqlite3_stmt* m_getValue = nullptr;
    sqlite3_stmt* m_setValue = nullptr;
    sqlite3_stmt* m_deleteValue = nullptr;
    sqlite3_stmt* m_enumValue = nullptr;
    sqlite3_stmt* m_enumValueAfter = nullptr;
    sqlite3_stmt* m_enumKey = nullptr;
    sqlite3_stmt* m_enumKeyAfter = nullptr;
    std::vector<Cursor> m_cursors;
    sqlite3_stmt* m_deleteTreeValues = nullptr;
    sqlite3_stmt* m_deleteTreeKeys = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
};

}  // namespace hs::server
