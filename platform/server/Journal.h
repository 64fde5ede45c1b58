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
    ~Journal();
    // Reads the entries an earlier server left in the file and opens it for appending.
    bool Open(const std::string& path);
    const JournalEntry& Append(std::string_view kind, std::string_view text, int64_t deviceTimeMs);
    // Entries whose index is fromIndex or later, at most maxCount.
    std::vector<JournalEntry> From(uint64_t fromIndex, size_t maxCount) const;
    size_t Size() const { return m_entries.size(); }

    static std::string FormatLine(const JournalEntry& e);
    static bool ParseLine(const std::string& line, JournalEntry* e);

  private:
    std::vector<JournalEntry> m_entries;
    int m_fd = -1;
};

}  // namespace hs::server
