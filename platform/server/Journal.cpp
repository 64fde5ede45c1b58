/*
 * Keeps the device's journal in memory and mirrors it to an append-only file of tab-separated
 * lines: index, device time, kind and text. Open first trims a torn last line, then reloads the
 * entries and opens the file for appending. Append numbers each new entry by its position, cuts
 * long fields and writes one line. Escape and Unescape keep tabs and newlines out of the fields in
 * the file, while ForDisplay prepares a field for a terminal.
 */
#include "Journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>

namespace hs::server {

namespace {

// Shared by Escape and ForDisplay, so both spell tab, newline and carriage return the same way.
const char* ControlEscape(char c) {
    switch (c) {
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        default:
            return nullptr;
    }
}

// Tabs separate the fields, so tabs, newlines and backslashes inside a field are escaped.
std::string Escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            default:
                if (const char* e = ControlEscape(c))
                    out += e;
                else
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
    // Fails unless the whole field has parsed.
    return ec == std::errc() && p == s.data() + s.size();
}

// A server killed in mid-write leaves a line without its newline; the next entry would be appended to
// it and lost with it at the next start. The torn tail goes: the file ends after its last whole line.
void MendTornTail(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    off_t end = ::lseek(fd, 0, SEEK_END);
    off_t keep = end;
    char buf[4096];
    // Scans back in 4096-byte blocks. A block with no newline moves keep to its start, so a file
    // with no newline at all is cut to empty. Example: a 30-byte file whose last newline is at
    // offset 19 gives keep 20. A short read stops the scan where it had got to.
    while (keep > 0) {
        off_t from = keep > off_t(sizeof buf) ? keep - off_t(sizeof buf) : 0;
        ssize_t n = ::pread(fd, buf, size_t(keep - from), from);
        if (n != keep - from)
            break;
        ssize_t i = n - 1;
        while (i >= 0 && buf[i] != '\n')
            --i;
        if (i >= 0) {
            keep = from + i + 1;
            break;
        }
        keep = from;
    }
    if (keep < end) {
        [[maybe_unused]] int truncated = ::ftruncate(fd, keep);
    }
    ::close(fd);
}

}  // namespace

Journal::~Journal() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Journal::Open(const std::string& path) {
    MendTornTail(path);
    {
        std::ifstream in(path);
        std::string line;
        JournalEntry e;
        // With indexes 0, 1, 3, 4 in the file, two entries load: 3 and every line after it fail
        // the index test.
        while (std::getline(in, line)) {
            // Foreign lines are skipped.
            if (ParseLine(line, &e) && e.index == m_entries.size()) {
                // Entries an older server wrote whole are cut as new ones are.
                e.kind = Cut(e.kind);
                e.text = Cut(e.text);
                m_entries.push_back(e);
            }
        }
    }
    // Opened only after the reading stream is closed; O_APPEND puts each write at the end of the
    // file. If this open fails, the entries already read stay in memory.
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    return m_fd >= 0;
}

const JournalEntry& Journal::Append(std::string_view kind, std::string_view text, int64_t deviceTimeMs) {
    // The index is the entry's position in m_entries, which From and At rely on.
    JournalEntry e{m_entries.size(), deviceTimeMs, Cut(kind), Cut(text)};
    m_entries.push_back(std::move(e));
    // Without an open file the entry lives only in memory. The returned reference points into
    // m_entries and does not survive a later Append.
    if (m_fd >= 0) {
        std::string line = FormatLine(m_entries.back()) + "\n";
        [[maybe_unused]] ssize_t n = ::write(m_fd, line.data(), line.size());
    }
    return m_entries.back();
}

std::vector<JournalEntry> Journal::From(uint64_t fromIndex, size_t maxCount) const {
    std::vector<JournalEntry> out;
    // A fromIndex at or past the end, or a maxCount of 0, gives an empty list.
    for (uint64_t i = fromIndex; i < m_entries.size() && out.size() < maxCount; ++i)
        out.push_back(m_entries[i]);
    return out;
}

std::string Journal::FormatLine(const JournalEntry& e) {
    // The numbers need no escaping, and kind and text are escaped, so the line holds exactly three
    // tabs.
    return std::to_string(e.index) + "\t" + std::to_string(e.deviceTimeMs) + "\t" + Escape(e.kind) + "\t" +
           Escape(e.text);
}

std::string Journal::Cut(std::string_view field) {
    if (field.size() <= kMaxField)
        return std::string(field);
    size_t keep = kMaxField;
    // Backs up over UTF-8 continuation bytes (10xxxxxx) so that no character is split. For a
    // 4100-byte field whose byte 4096 continues a character that starts at 4095, keep is 4095 and
    // the marker says 5 bytes.
    while (keep > 0 && (static_cast<unsigned char>(field[keep]) & 0xC0) == 0x80)
        --keep;
    return std::string(field.substr(0, keep)) + "...[cut " + std::to_string(field.size() - keep) + " bytes]";
}

std::string Journal::ForDisplay(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        auto c = static_cast<unsigned char>(field[i]);
        // C1 controls arrive as UTF-8 0xC2 0x80..0x9F; terminals act on some of them too.
        bool c1 =
            c == 0xC2 && i + 1 < field.size() && (static_cast<unsigned char>(field[i + 1]) & 0xE0) == 0x80;
        if (const char* e = ControlEscape(char(c))) {
            out += e;
        } else if (c < 0x20 || c == 0x7F || c1) {
            unsigned code = c1 ? static_cast<unsigned char>(field[++i]) : c;
            char buf[8];
            std::snprintf(buf, sizeof buf, c1 ? "\\u%04X" : "\\x%02X", code);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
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
    // On failure *e may already hold some parsed fields; Open keeps an entry only after a true
    // return.
    if (!Number(v.substr(0, t1), e->index) || !Number(v.substr(t1 + 1, t2 - t1 - 1), e->deviceTimeMs))
        return false;
    e->kind = Unescape(v.substr(t2 + 1, t3 - t2 - 1));
    // Everything after the third tab is the text, including any further tabs.
    e->text = Unescape(v.substr(t3 + 1));
    return true;
}

}  // namespace hs::server
