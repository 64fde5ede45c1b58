// The device's journal: what has no picture (synthetic keys, sounds, launches, radio, calls, beeps), in
// order. Kept in memory and appended to journal.log in the device directory, one escaped line per entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hs::server {

struct JournalEntry {
    uint64_t index = 0;
    int64_t deviceTimeMs = 0;
    std::string kind;
    std::string text;
};

class Journal {
  public:
    // A field longer than this is cut, at a character boundary, and marked with how much went.
    static constexpr size_t kMaxField = 4096;

    ~Journal();
    // Reads the entries an earlier server left in the file and opens it for appending.
    bool Open(const std::string& path);
    const JournalEntry& Append(std::string_view kind, std::string_view text, int64_t deviceTimeMs);
    // Entries whose index is fromIndex or later, at most maxCount.
    std::vector<JournalEntry> From(uint64_t fromIndex, size_t maxCount) const;
    size_t Size() const { return m_entries.size(); }
    const JournalEntry* At(uint64_t index) const {
        return index < m_entries.size() ? &m_entries[index] : nullptr;
    }

    static std::string FormatLine(const JournalEntry& e);
    static bool ParseLine(const std::string& line, JournalEntry* e);
    // A field for a terminal: control characters escaped as in the file (\t \n \r) or as \xNN,
    // so that data never starts a line or a field of its own. Backslashes stay as they are.
    static std::string ForDisplay(std::string_view field);
    static std::string Cut(std::string_view field);

  private:
    std::vector<JournalEntry> m_entries;
    int m_fd = -1;
};

}  // namespace hs::server
