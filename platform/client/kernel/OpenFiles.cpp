/*
 * Keeps each recorded opening of a file, identified by device and inode, behind one mutex. TryOpen
 * checks a new opening against the share modes of the existing ones and hands out a token. Closed
 * removes the opening by that token. MayDelete asks whether all openings allow deletion.
 */
#include "kernel/OpenFiles.h"

#include <algorithm>

#include "platform/WinBase.h"

namespace hs {

OpenFiles& OpenFiles::Instance() {
    static OpenFiles* files = new OpenFiles;
    return *files;
}

bool OpenFiles::TryOpen(const FileIdentity& id, bool read, bool write, DWORD share, uint64_t* token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Opening& other : m_openings) {
        if (!(other.id == id) || !(other.read || other.write)) {
            continue;  // an opening without data access restricts no one
        }
        // Checked both ways: each existing opening must share the new access, and the new share
        // mode must allow each existing access. A reader sharing only reads blocks a later writer.
        if ((read && !(other.share & FILE_SHARE_READ)) || (write && !(other.share & FILE_SHARE_WRITE)) ||
            (other.read && !(share & FILE_SHARE_READ)) || (other.write && !(share & FILE_SHARE_WRITE))) {
            return false;
        }
    }
    *token = m_next++;
    m_openings.push_back({*token, id, read, write, share});
    return true;
}

void OpenFiles::Closed(uint64_t token) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_openings, [token](const Opening& o) { return o.token == token; });
}

bool OpenFiles::MayDelete(const FileIdentity& id) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::all_of(m_openings.begin(), m_openings.end(),
                       [&](const Opening& o) { return !(o.id == id) || (o.share & FILE_SHARE_DELETE); });
}

}  // namespace hs
