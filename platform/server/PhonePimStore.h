// The server's phone access to the device's pim.db: caller identification against the contacts, the
// call log it writes, the messages that arrive, and the seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace hs::server {

struct CallerMatch {
    uint32_t oid = 0;         // 0: no contact has the number
    std::u16string name;      // the contact's file-as name
    std::u16string nameType;  // which number matched: "m", "w", "h", "w2", "h2", "car", "pgr", "wfx", "hfx"
};

struct CallLogRecord {
    int64_t startTime = 0;  // FILETIME
    int64_t endTime = 0;
    int iom = 0;  // IOM_MISSED 0, IOM_INCOMING 1, IOM_OUTGOING 2
    bool outgoing = false;
    bool connected = false;
    bool ended = false;
    bool roam = false;
    int cidt = 2;  // CALLERIDTYPE_UNAVAILABLE 0, _BLOCKED 1, _AVAILABLE 2
    std::u16string number, name, nameType, note;
};

class PhonePimStore {
  public:
    explicit PhonePimStore(std::string path);
    ~PhonePimStore();
    PhonePimStore(const PhonePimStore&) = delete;
    PhonePimStore& operator=(const PhonePimStore&) = delete;

    // Opens (creating a missing file) on first use. A file that is not a database is reported once on
    // stderr and left alone: every operation then does nothing.
    bool Open();
    // Why the database could not be opened, or SQLite's reason for the last message or call that could not
    // be stored.
    const std::string& Error() const { return m_error; }

    CallerMatch Identify(std::u16string_view number);
    bool AddCallLog(const CallLogRecord& record);
    // folder: proto::phone::kSmsInbox ...; returns the new message's id, 0 on failure.
    // senderAddress: the number a received message came from, kept beside the sender's name (none when
    // empty).
    int64_t AddSms(int folder, std::u16string_view sender, std::u16string_view recipient,
                   std::u16string_view text, int64_t deliveryTime, bool read,
                   std::u16string_view senderAddress = {});
    uint32_t UnreadSmsCount();
    // Marks the unread received messages of a sender (every sender when empty) read; how many it marked.
    int MarkSmsRead(std::u16string_view sender);
    sqlite3* Db() { return Open() ? m_db : nullptr; }

  private:
    // Keeps SQLite's reason for the failure just met.
    void NoteError();

    std::string m_path;
    sqlite3* m_db = nullptr;
    bool m_failed = false;
    std::string m_error;
};

// Digits of a number; two numbers name the same line when their digits are equal, or when both have at
// least 7 digits and their last 10 (or all, when fewer) agree.
std::u16string NumberDigits(std::u16string_view number);
bool SameNumber(std::u16string_view a, std::u16string_view b);

}  // namespace hs::server
