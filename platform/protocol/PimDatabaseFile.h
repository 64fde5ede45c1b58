// Opening the contacts database, the same from a program and from the device server: a missing file is
// created owner-only, an existing one is never replaced (it may hold the user's contacts in a form we
// cannot read), and the connection waits for the other side's writes and uses the write-ahead log.
#pragma once

#include <sqlite3.h>

#include <string>

#include "protocol/DeviceFiles.h"
#include "protocol/PhoneProtocol.h"

namespace proto::phone {

inline bool PimTableHasColumn(sqlite3* db, const char* table, const char* column) {
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("PRAGMA table_info(") + table + ")";
    bool found = false;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (!found && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(st, 1);
            found = name != nullptr && std::string(reinterpret_cast<const char*>(name)) == column;
        }
    }
    sqlite3_finalize(st);
    return found;
}

// Adds the columns a database made before them lacks. Another process may add one at the same moment:
// a column that is there after a failed ALTER is no failure.
inline int AddMissingPimColumns(sqlite3* db) {
    for (const AddedColumn& added : kPimAddedColumns) {
        if (PimTableHasColumn(db, added.table, added.column))
            continue;
        const std::string sql =
            std::string("ALTER TABLE ") + added.table + " ADD COLUMN " + added.column + " " + added.type;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && !PimTableHasColumn(db, added.table, added.column))
            return rc;
    }
    return SQLITE_OK;
}

inline bool PimTableExists(sqlite3* db, const char* table) {
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &st,
                           nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

// The folder counts, made once in one transaction: a process that opens the database at the same
// moment waits, then finds them made.
inline int AddSmsCounts(sqlite3* db) {
    if (PimTableExists(db, kSmsCountsTable))
        return SQLITE_OK;
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    if (!PimTableExists(db, kSmsCountsTable))
        rc = sqlite3_exec(db, kSmsCountsSchema, nullptr, nullptr, nullptr);
    sqlite3_exec(db, rc == SQLITE_OK ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// The streams' table, made once in one transaction with the streams of an older database moved into it.
// A move the store has no room for is no failure of the open: the contacts are there without their
// pictures, and the next open moves them.
inline void MoveContactStreams(sqlite3* db) {
    if (PimTableExists(db, kContactStreamsTable))
        return;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return;
    int rc = SQLITE_OK;
    if (!PimTableExists(db, kContactStreamsTable))
        rc = sqlite3_exec(db, kContactStreamsSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// The open connection, or null with the reason in *error and, when asked, SQLite's result in *code.
inline sqlite3* OpenPimDatabase(const std::string& path, std::string* error, int* code = nullptr) {
    sqlite3* db = nullptr;
    MakeOwnerOnlyFile(path);
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(db, kPimSchema, nullptr, nullptr, nullptr);
        }
        if (rc == SQLITE_OK) {
            rc = AddMissingPimColumns(db);
        }
        if (rc == SQLITE_OK) {
            rc = AddSmsCounts(db);
        }
        if (rc == SQLITE_OK) {
            MoveContactStreams(db);
        }
    }
    if (rc != SQLITE_OK) {
        *error = db ? sqlite3_errmsg(db) : "cannot open";
        if (code)
            *code = rc;
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace proto::phone
