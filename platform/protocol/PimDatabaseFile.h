// Opening the contacts database, the same from a program and from the device server: a missing file is
// created owner-only, an existing one is never replaced (it may hold the user's contacts in a form we
// cannot read), and the connection waits for the other side's writes and uses the write-ahead log.
#pragma once

#include <sqlite3.h>

#include <string>

#include "protocol/DeviceFiles.h"
#include "protocol/PhoneProtocol.h"

namespace proto::phone {

// The open connection, or null with the reason in *error.
inline sqlite3* OpenPimDatabase(const std::string& path, std::string* error) {
    sqlite3* db = nullptr;
    MakeOwnerOnlyFile(path);
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_exec(db, kPimSchema, nullptr, nullptr, nullptr);
        }
    }
    if (rc != SQLITE_OK) {
        *error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace proto::phone
