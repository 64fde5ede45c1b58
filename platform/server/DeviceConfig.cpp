/*
 * Reads and writes device.conf as key=value lines. Parse fills the known fields and keeps a
 * field's value when the new one fails to parse or falls out of range; unknown keys go to
 * otherKeys. Format writes the known keys first and then otherKeys in their original order, so a
 * Load followed by a Save keeps lines it does not understand. Save replaces the file through a
 * temporary copy.
 */
#include "DeviceConfig.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "protocol/ClockRange.h"

namespace hs::server {

namespace {

// Strips spaces, tabs and carriage returns from both ends; an all-blank string becomes empty.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The whole string must be the number. from_chars takes no leading '+', so "+5" or "5x" fails, and
// out keeps its value on failure.
template <typename T>
bool ParseNumber(const std::string& s, T& out) {
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size())
        return false;
    out = v;
    return true;
}

}  // namespace

bool DeviceConfig::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    Parse(ss.str());
    return true;
}

void DeviceConfig::Parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    // For a known key, a later line overrides an earlier one because each line assigns again;
    // repeated unknown keys are all kept.
    while (std::getline(in, line)) {
        // '#' starts a comment anywhere on the line, so a value cannot contain one.
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = Trim(line.substr(0, eq));
        std::string value = Trim(line.substr(eq + 1));
        uint32_t u = 0;
        if (key == "width") {
            // For example, width=0 or width=5000 leaves the width as it was.
            if (ParseNumber(value, u) && u > 0 && u <= 4096)
                width = u;
        } else if (key == "height") {
            if (ParseNumber(value, u) && u > 0 && u <= 4096)
                height = u;
        } else if (key == "depth") {
            if (ParseNumber(value, u) && (u == 16 || u == 24 || u == 32))
                depth = u;
        } else if (key == "icon") {
            if (ParseNumber(value, u) && (u == 32 || u == 64))
                iconSize = u;
        } else if (key == "clock_offset_ms") {
            // One that an older server saved outside the platform's dates is none.
            int64_t offset = 0;
            if (ParseNumber(value, offset))
                clockOffsetMs = proto::ClockOffsetFits(offset, proto::HostNowMs()) ? offset : 0;
        } else if (key == "tz_bias") {
            // A value that does not parse leaves tzBias as it was.
            ParseNumber(value, tzBias);
        } else if (key == "tz_name") {
            tzName = value;
        } else if (key == "own_number") {
            ownNumber = value;
        } else if (!key.empty()) {
            // A line with an empty key, such as "=5", is dropped.
            otherKeys.emplace_back(key, value);
        }
    }
}

std::string DeviceConfig::Format() const {
    std::ostringstream out;
    out << "width=" << width << "\nheight=" << height << "\ndepth=" << depth << "\nicon=" << iconSize
        << "\nclock_offset_ms=" << clockOffsetMs << "\ntz_bias=" << tzBias << "\ntz_name=" << tzName
        << "\nown_number=" << ownNumber << "\n";
    for (const auto& [k, v] : otherKeys)
        out << k << "=" << v << "\n";
    return out.str();
}

bool DeviceConfig::Save(const std::string& path) const {
    std::string tmp = path + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::string text = Format();
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // fsync runs even after a failed write, so the descriptor is always synced and then closed; a
    // short write counts as a failure.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    // The rename happens only after the data is on disk, so path holds either the old file or the
    // whole new one. On any failure the temporary file is removed.
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace hs::server
