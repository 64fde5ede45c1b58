/*
 * Finds the device directory on the host and serves the values of its device.conf. The directory
 * comes from the open link, else HANDSET_DEVICE, else "device", made absolute against the working
 * directory. One DeviceConfig, guarded by a mutex, keeps the parsed key=value map and parses it
 * again only when the file's identity or path changes.
 */
#include "kernel/DeviceDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "ipc/ServerLink.h"
#include "kernel/LinkAccess.h"

namespace hs {

namespace {

std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    char cwd[PATH_MAX];
    // If getcwd fails the relative path comes back unchanged; '.' and '..' are never folded.
    if (!getcwd(cwd, sizeof cwd)) {
        return path;
    }
    return std::string(cwd) + "/" + path;
}

std::string StripTrailingSlashes(std::string path) {
    // Keeps a lone '/': "/a//" becomes "/a", and "/" stays as it is.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string Trim(const std::string& s) {
    // CR is trimmed so CRLF files parse like LF ones; an all-blank string gives an empty one.
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return "";
    }
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

class DeviceConfig {
  public:
    std::string Value(const std::string& key, const std::string& fallback) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Each lookup stats the file and recomputes the directory, so opening a link that names
        // another directory rereads from there.
        Refresh(DeviceDirectory() + "/device.conf");
        auto it = m_values.find(key);
        return it == m_values.end() ? fallback : it->second;
    }

  private:
    void Refresh(const std::string& path) {
        struct stat st {};
        bool exists = stat(path.c_str(), &st) == 0;
        // Any change of path, existence, mtime, size or inode triggers a full reparse. A missing
        // file leaves the map empty, so every lookup falls back.
        if (path == m_path && exists == m_exists && st.st_mtim.tv_sec == m_mtime.tv_sec &&
            st.st_mtim.tv_nsec == m_mtime.tv_nsec && st.st_size == m_size && st.st_ino == m_inode) {
            return;
        }
        m_path = path;
        m_exists = exists;
        m_mtime = st.st_mtim;
        m_size = st.st_size;
        m_inode = st.st_ino;
        m_values.clear();
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            size_t hash = line.find('#');
            if (hash != std::string::npos) {
                line.resize(hash);
            }
            // Splits at the first '=' after the comment is cut: "a = b=c # x" gives key a and
            // value b=c. A later line for the same key overwrites an earlier one.
            size_t eq = line.find('=');
            if (eq == std::string::npos) {
                continue;
            }
            std::string key = Trim(line.substr(0, eq));
            if (!key.empty()) {
                m_values[key] = Trim(line.substr(eq + 1));
            }
        }
    }

    std::mutex m_mutex;
    std::string m_path;
    bool m_exists = false;
    timespec m_mtime{};
    off_t m_size = -1;
    ino_t m_inode = 0;
    std::map<std::string, std::string> m_values;
};

DeviceConfig& Config() {
    // Allocated once and never destroyed, so it stays usable during static destruction.
    static DeviceConfig* config = new DeviceConfig;
    return *config;
}

}  // namespace

std::string DeviceDirectory() {
    if (ServerLink* link = ConnectedServerLink()) {
        return StripTrailingSlashes(Absolute(link->DeviceDir()));
    }
    const char* env = getenv("HANDSET_DEVICE");
    std::string dir = env && *env ? env : "device";
    return StripTrailingSlashes(Absolute(dir));
}

std::string DeviceConfigValue(const std::string& key, const std::string& fallback) {
    return Config().Value(key, fallback);
}

int64_t DeviceConfigNumber(const std::string& key, int64_t fallback) {
    std::string text = DeviceConfigValue(key);
    if (text.empty()) {
        return fallback;
    }
    char* end = nullptr;
    long long value = strtoll(text.c_str(), &end, 10);
    // Trailing text such as "12x" gives the fallback, while out-of-range numbers are clamped by
    // strtoll rather than rejected.
    return end && *end == 0 ? int64_t(value) : fallback;
}

}  // namespace hs
