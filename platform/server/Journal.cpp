#include "Journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <fstream>

namespace hs::server {

namespace {

// Tabs separate the fields, so tabs, newlines and backslashes inside a field are escaped.
std::string Escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

template <typename T>
bool Number(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

Journal::~Journal() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Journal::Open(const std::string& path) {
    {
        std::ifstream in(path);
        std::string line;
        JournalEntry e;
        while (std::getline(in, line)) {
            // A torn last line (the server was killed mid-write) and foreign lines are skipped.
            if (ParseLine(line, &e) && e.index == m_entries.size())
                m_entries.push_back(e);
        }
    }
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    return m_fd >= 0;
}

const JournalEntry& Journal::Append(std::string_view kind, std::string_view text, int64_t deviceTimeMs) {
    JournalEntry e{m_entries.size(), deviceTimeMs, std::string(kind), std::string(text)};
    m_entries.push_back(std::move(e));
    if (m_fd >= 0) {
        std::string line = FormatLine(m_entries.back()) + "\n";
        [[maybe_unused]] ssize_t n = ::write(m_fd, line.data(), line.size());
    }
    return m_entries.back();
}

std::vector<JournalEntry> Journal::From(uint64_t fromIndex, size_t maxCount) const {
    std::vector<JournalEntry> out;
    for (uint64_t i = fromIndex; i < m_entries.size() && out.size() < maxCount; ++i)
        out.push_back(m_entries[i]);
    return out;
}

std::string Journal::FormatLine(const JournalEntry& e) {
    return std::to_string(e.index) + "\t" + std::to_string(e.deviceTimeMs) + "\t" + Escape(e.kind) + "\t" +
           Escape(e.text);
}

bool Journal::ParseLine(const std::string& line, JournalEntry* e) {
    size_t t1 = line.find('\t');
    if (t1 == std::string::npos)
        return false;
    size_t t2 = line.find('\t', t1 + 1);
    if (t2 == std::string::npos)
        return false;
    size_t t3 = line.find('\t', t2 + 1);
    if (t3 == std::string::npos)
        return false;
    std::string_view v(line);
    if (!Number(v.substr(0, t1), e->index) || !Number(v.substr(t1 + 1, t2 - t1 - 1), e->deviceTimeMs))
        return false;
    e->kind = Unescape(v.substr(t2 + 1, t3 - t2 - 1));
    e->text = Unescape(v.substr(t3 + 1));
    return true;
}

}  // namespace hs::server
