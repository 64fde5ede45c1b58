// One prepared statement of pim.db run many times with new values: the bulk writes of the phone.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hs::server {

// Wraps one prepared SQLite statement that is run once per row. Each binder sets one 1-based
// parameter and returns the object, so binds chain before Run. Text and blobs are bound with
// SQLITE_TRANSIENT, so SQLite copies them and the caller's values may end before Run. Run is true
// only on SQLITE_DONE, and it resets and clears every binding so the next row starts from NULLs. A
// failed prepare makes each Run false.
class SqlInsert {
  public:
    SqlInsert(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~SqlInsert() { sqlite3_finalize(m_stmt); }
    SqlInsert& Int(int i, int64_t v) {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    SqlInsert& Real(int i, double v) {
        sqlite3_bind_double(m_stmt, i, v);
        return *this;
    }
    SqlInsert& Text(int i, const std::string& v) {
        sqlite3_bind_text(m_stmt, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqlInsert& Blob(int i, const std::vector<uint8_t>& v) {
        sqlite3_bind_blob(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    SqlInsert& Null(int i) {
        sqlite3_bind_null(m_stmt, i);
        return *this;
    }
    bool Run() {
        if (!m_stmt)
            return false;
        bool ok = sqlite3_step(m_stmt) == SQLITE_DONE;
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        return ok;
    }

  private:
    sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace hs::server
