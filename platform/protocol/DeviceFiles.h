// Files of a device directory that both the server and the clients create.
#pragma once

#include <string>

namespace proto {

// Creates the file when it is missing and makes it owner-only (0600); SQLite gives its -wal and -shm
// files the mode of the database file, so a database opened after this stays private too.
bool MakeOwnerOnlyFile(const std::string& path);

}  // namespace proto
