/*
 * Replaces the device's phone data with a fixed sample. SeedDevice writes ring tones and camera
 * pictures into the device folder, then, in one transaction, empties the contact, call log,
 * message and folder property tables. It then fills them with generated contacts, about a month of
 * calls and ten days of message conversations. Every random choice comes from one generator with a
 * fixed seed, so the output depends only on the order of its draws, nowMs and contactCount.
 * HeldContacts reports how many contacts pim.db already holds.
 */
#include "PhoneSeed.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "PhoneMedia.h"
#include "SqlInsert.h"
#include "protocol/PhoneProtocol.h"

namespace hs::server {

// kSeedRingToneCount must equal the number of names here; SeedDevice indexes by that count.
const char* const kSeedRingTones[] = {"Ring Classic.wav", "Ring Bells.wav", "Ring Chime.wav",
                                      "Ring Pulse.wav", "Ring Digital.wav"};
const int kSeedRingToneCount = 5;

namespace {

const char* const kFirstNames[] = {
    "James",     "Mary",     "Robert",  "Patricia", "John",     "Jennifer", "Michael", "Linda",  "David",
    "Elizabeth", "William",  "Barbara", "Richard",  "Susan",    "Joseph",   "Jessica", "Thomas", "Sarah",
    "Charles",   "Karen",    "Daniel",  "Nancy",    "Matthew",  "Lisa",     "Anthony", "Betty",  "Mark",
    "Sandra",    "Steven",   "Ashley",  "Paul",     "Kimberly", "Andrew",   "Emily",   "Joshua", "Donna",
    "Kenneth",   "Michelle", "Kevin",   "Carol",    "José",     "Zoë",      "Björn",   "Amélie", "Łukasz",
    "Søren",     "Chloé",    "Niamh",   "Yuki",     "Priya"};
const char* const kLastNames[] = {
    "Smith",     "Johnson",  "Williams",  "Brown",   "Jones",    "Garcia",   "Miller",   "Davis",
    "Rodriguez", "Martinez", "Hernandez", "Lopez",   "Gonzalez", "Wilson",   "Anderson", "Thomas",
    "Taylor",    "Moore",    "Jackson",   "Martin",  "Lee",      "Perez",    "Thompson", "White",
    "Harris",    "Sanchez",  "Clark",     "Ramirez", "Lewis",    "Robinson", "O'Brien",  "Müller",
    "Nakamura",  "Kowalski", "Dubois",    "Rossi",   "Andersen", "Novák",    "Walker",   "Young"};
const char* const kCompanies[] = {"Contoso Ltd",
                                  "Fabrikam, Inc.",
                                  "Northwind Traders",
                                  "Adventure Works",
                                  "Tailspin Toys",
                                  "Litware",
                                  "Proseware",
                                  "Wide World Importers",
                                  "Blue Yonder Airlines",
                                  "Coho Winery",
                                  "Alpine Ski House",
                                  "Fourth Coffee",
                                  "Graphic Design Institute",
                                  "Humongous Insurance",
                                  "Lucerne Publishing",
                                  "Margie's Travel",
                                  "Trey Research",
                                  "Woodgrove Bank",
                                  "Southridge Video",
                                  "City Power & Light"};
const char* const kCategories[] = {"Personal", "Business", "Friends", "Family", "Work"};
const char* const kAreaCodes[] = {"425", "206", "212", "415", "312", "617", "303", "512", "702", "808"};
const char* const kTexts[] = {
    "Running late, see you at 7",
    "Can you call me when you get this?",
    "Thanks for dinner last night!",
    "Meeting moved to 3pm, room 2.14",
    "Happy birthday! 🎂",
    "Don't forget the tickets",
    "OK, sounds good",
    "Where are you?",
    "Call me back, it's about the \"contract\", urgent",
    "Picked up milk, eggs, bread",
    "Flight lands at 22:40",
    "Ça va? On se voit demain?",
};

// A small deterministic generator (the same sample on every run).
class Lcg {
  public:
    explicit Lcg(uint32_t seed) : m_state(seed) {}
    // Returns the upper 24 bits of the state.
    uint32_t Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    uint32_t Below(uint32_t n) { return Next() % n; }

  private:
    uint32_t m_state;
};

std::string Number(Lcg& rng, bool international) {
    char buf[40];
    const char* area = kAreaCodes[rng.Below(std::size(kAreaCodes))];
    unsigned line = 100 + rng.Below(9800);
    unsigned exchange = 200 + rng.Below(700);
    if (international)
        std::snprintf(buf, sizeof buf, "+1 %s %03u %04u", area, exchange, line);
    else
        std::snprintf(buf, sizeof buf, "(%s) %03u-%04u", area, exchange, line);
    return buf;
}

// After the first failed statement, ok stays false and later Exec calls do nothing, so COMMIT is
// skipped and the caller rolls back.
struct Db {
    sqlite3* db;
    bool ok = true;
    void Exec(const char* sql) {
        if (ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            ok = false;
    }
};

using Insert = SqlInsert;

struct SeedContact {
    uint32_t oid;
    std::string fileAs;
    std::string mobile, work, home;
};

// Truncates any existing file; the result is the stream's state after the write.
bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

// Returns -1 and sets *error when the count cannot be read: SQLite's reason when the database is
// open, the store's open error otherwise.
int64_t HeldContacts(PhonePimStore& pim, std::string* error) {
    sqlite3* db = pim.Db();
    sqlite3_stmt* st = nullptr;
    int64_t count = -1;
    if (db && sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM contacts", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        count = sqlite3_column_int64(st, 0);
    if (count < 0)
        *error = db ? sqlite3_errmsg(db) : pim.Error();
    sqlite3_finalize(st);
    return count;
}

SeedResult SeedDevice(PhonePimStore& pim, const std::string& deviceDir, int64_t nowMs, int contactCount) {
    SeedResult result;
    sqlite3* db = pim.Db();
    if (!db) {
        result.error = "pim.db cannot be used: " + pim.Error();
        return result;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(deviceDir) / "windows", ec);
    fs::create_directories(fs::path(deviceDir) / "camera", ec);
    fs::create_directories(fs::path(deviceDir) / "My Documents", ec);
    const double kFrequencies[] = {440, 660, 880, 520, 740};
    for (int i = 0; i < kSeedRingToneCount; ++i)
        WriteFile(fs::path(deviceDir) / "windows" / kSeedRingTones[i], MakeToneWav(kFrequencies[i], 400));
    WriteFile(fs::path(deviceDir) / "camera" / "IMG_0001.png", MakePortraitPng(120, 160, 0x3060A0, 0xA0C0E0));
    WriteFile(fs::path(deviceDir) / "camera" / "IMG_0002.png", MakePortraitPng(160, 120, 0x406020, 0xC0E0A0));

    Db d{db};
    // IMMEDIATE takes the write lock at once, so the deletes and every insert land together or, on
    // failure, not at all.
    d.Exec("BEGIN IMMEDIATE");
    d.Exec(
        "DELETE FROM contacts; DELETE FROM contact_props; DELETE FROM contact_streams; DELETE FROM calllog; "
        "DELETE FROM sms; "
        "DELETE FROM folder_props;");
    if (!d.ok) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        result.error = sqlite3_errmsg(db);
        return result;
    }
    Insert contact(db, "INSERT INTO contacts(oid, file_as) VALUES (?, ?)");
    Insert prop(db, "INSERT INTO contact_props(oid, prop, value) VALUES (?, ?, ?)");
    Insert stream(db, proto::phone::kPutContactStream);
    // Empty values produce no property row.
    auto text = [&](uint32_t oid, uint32_t p, const std::string& v) {
        if (!v.empty())
            prop.Int(1, oid).Int(2, p).Text(3, v).Run();
    };
    Lcg rng(20090302);
    std::vector<SeedContact> seeded;
    for (int i = 0; i < contactCount; ++i) {
        SeedContact c;
        // Contacts are spaced three oids apart from kFirstContactOid.
        c.oid = proto::phone::kFirstContactOid + static_cast<uint32_t>(i) * 3;
        std::string first = kFirstNames[rng.Below(std::size(kFirstNames))];
        std::string last = kLastNames[rng.Below(std::size(kLastNames))];
        // Every 41st contact (i = 40, 81, ...) has only a company, and hasCompany is then forced
        // true; every 29th (i = 28, ...) loses its last name.
        bool companyOnly = i % 41 == 40;
        bool hasCompany = companyOnly || rng.Below(3) != 0;
        std::string company = hasCompany ? kCompanies[rng.Below(std::size(kCompanies))] : "";
        if (companyOnly)
            first.clear(), last.clear();
        if (i % 29 == 28)
            last.clear();
        // Order of preference: "Last, First", then the last name, then the first name, then the
        // company, so a company-only contact files under the company.
        c.fileAs = !last.empty() && !first.empty() ? last + ", " + first
                   : !last.empty()                 ? last
                   : !first.empty()                ? first
                                                   : company;
        // Every fifth contact, starting with the first, gets the international form of its mobile
        // number.
        c.mobile = Number(rng, i % 5 == 0);
        if (rng.Below(2))
            c.work = Number(rng, false);
        if (rng.Below(3) == 0)
            c.home = Number(rng, false);
        contact.Int(1, c.oid).Text(2, c.fileAs).Run();
        text(c.oid, 0x3A06001F, first);
        text(c.oid, 0x3A11001F, last);
        text(c.oid, 0x3A16001F, company);
        if (!company.empty() && rng.Below(2))
            text(c.oid, 0x3A17001F, rng.Below(2) ? "Manager" : "Engineer");
        text(c.oid, 0x3A1C001F, c.mobile);
        text(c.oid, 0x3A08001F, c.work);
        text(c.oid, 0x3A09001F, c.home);
        if (!first.empty() && rng.Below(2)) {
            std::string mail = first + "." + (last.empty() ? "mail" : last) + "@example.com";
            for (char& ch : mail)
                if (ch == '\'' || ch == ' ')
                    ch = '-';
            text(c.oid, 0x3A56001F, mail);
        }
        // Business for any contact with a company or with i % 5 == 1, Personal otherwise; i = 0
        // also gets Friends in front and Family after, giving "Friends, ..., Family".
        std::string categories = kCategories[i % 5 == 1 || hasCompany ? 1 : 0];
        if (i % 4 == 0)
            categories = std::string(kCategories[2]) + ", " + categories;
        if (i % 17 == 0)
            categories += std::string(", ") + kCategories[3];
        text(c.oid, 0x101D001F, categories);
        if (i % 3 == 0) {
            double birthday = 18000 + rng.Below(14000);  // 1949 - 1987
            // Stored as a real number under its own property code, not as text.
            prop.Int(1, c.oid).Int(2, 0x3A420005).Real(3, birthday).Run();
        }
        if (i % 9 == 0) {
            text(c.oid, 0x3A59001F, "Redmond");
            text(c.oid, 0x3A5C001F, "WA");
            text(c.oid, 0x3A5D001F, std::to_string(100 + i) + " Main Street");
            text(c.oid, 0x3A5B001F, "98052");
        }
        if (i % 10 == 0) {
            static const uint32_t kTops[] = {0x804020, 0x204080, 0x208040, 0x602060};
            // Every tenth contact gets a 48x64 portrait whose top colour cycles through the four
            // entries of kTops.
            stream.Int(1, c.oid)
                .Int(2, 0x00FF0064)
                .Blob(3, MakePortraitPng(48, 64, kTops[i / 10 % 4], 0xE0D0C0))
                .Run();
        }
        if (i % 15 == 0)
            text(c.oid, 0x00A8001F, std::string("\\windows\\") + kSeedRingTones[i / 15 % 5]);
        seeded.push_back(c);
    }
    Insert folder(db, "INSERT INTO folder_props(folder, prop, value) VALUES (10, ?, ?)");
    folder.Int(1, 0x101A001F).Text(2, "Business,Family,Friends,Personal,Work").Run();
    result.contacts = contactCount;

    Insert call(
        db,
        "INSERT INTO calllog(start_time, end_time, iom, outgoing, connected, ended, roam, number, name, "
        "name_type) VALUES (?,?,?,?,?,?,?,?,?,?)");
    // Calls start 30 days back; each is 20 minutes plus up to 9 hours after the previous one. The
    // loop stops at 80 calls or when a call would fall within the last minute.
    int64_t t = nowMs - 30LL * 24 * 3600 * 1000;
    for (int i = 0; i < 80; ++i) {
        t += 20 * 60 * 1000 + static_cast<int64_t>(rng.Below(9 * 3600)) * 1000;
        if (t > nowMs - 60000)
            break;
        int kind = static_cast<int>(rng.Below(3));  // 0 missed, 1 incoming, 2 outgoing
        // Without contacts (seed --contacts 0) every caller is unknown.
        bool known = !seeded.empty() && rng.Below(4) != 0;
        static const SeedContact kNobody{};
        // The generator is only drawn from when contacts exist; kNobody's empty number goes unused
        // because known is then false.
        const SeedContact& c = seeded.empty() ? kNobody : seeded[rng.Below(seeded.size())];
        std::string number = known ? c.mobile : Number(rng, false);
        int64_t seconds = kind == 0 ? 0 : 5 + rng.Below(900);
        // A missed call lasts 0 seconds but ends 20 seconds after it starts; only outgoing calls
        // set outgoing, any answered call sets connected and ended, and every 23rd call (i = 22,
        // 45, 68) is marked roaming.
        call.Int(1, proto::phone::UnixMsToFileTime(t))
            .Int(2, proto::phone::UnixMsToFileTime(t + seconds * 1000 + (kind == 0 ? 20000 : 0)))
            .Int(3, kind)
            .Int(4, kind == 2)
            .Int(5, kind != 0)
            .Int(6, kind != 0)
            .Int(7, i % 23 == 22);
        call.Text(8, number);
        if (known)
            call.Text(9, c.fileAs).Text(10, "m");
        else
            call.Null(9).Null(10);
        // A row that fails to insert is left out of the count; the transaction still commits.
        if (call.Run())
            ++result.calls;
    }

    Insert sms(
        db,
        "INSERT INTO sms(folder, sender, recipient, subject, delivery_time, flags, sender_address) VALUES "
        "(?,?,?,?,?,?,?)");
    // m is not reset between conversations, so once a message would fall within the last minute,
    // that conversation ends and every later one adds nothing.
    int64_t m = nowMs - 10LL * 24 * 3600 * 1000;
    for (int conversation = 0; conversation < (seeded.empty() ? 0 : 12); ++conversation) {
        // Twelve conversations, with contacts picked at index (conversation * 37 + 5) modulo the
        // contact count, and 2 to 7 messages each.
        const SeedContact& c = seeded[(static_cast<size_t>(conversation) * 37 + 5) % seeded.size()];
        int count = 2 + static_cast<int>(rng.Below(6));
        for (int k = 0; k < count; ++k) {
            m += 5 * 60 * 1000 + static_cast<int64_t>(rng.Below(8 * 3600)) * 1000;
            if (m > nowMs - 60000)
                break;
            // Messages alternate, starting with a received one; received messages are unread only
            // in conversations 10 and 11, stored with flags 0, which UnreadSmsCount counts.
            bool received = k % 2 == 0;
            bool unread = received && conversation >= 10;
            sms.Int(1, received ? proto::phone::kSmsInbox : proto::phone::kSmsSent);
            // A received message keeps the contact's name as sender and the number as
            // sender_address; a sent one keeps the number as recipient.
            if (received)
                sms.Text(2, c.fileAs).Null(3).Text(7, c.mobile);
            else
                sms.Null(2).Text(3, c.mobile).Null(7);
            sms.Text(4, kTexts[rng.Below(std::size(kTexts))])
                .Int(5, proto::phone::UnixMsToFileTime(m))
                .Int(6, unread ? 0 : 1);
            if (sms.Run())
                ++result.messages;
        }
    }
    d.Exec("COMMIT");
    // A failed COMMIT, or any earlier failure, rolls back and reports SQLite's reason; the file
    // writes above are not undone.
    if (!d.ok) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        result.error = sqlite3_errmsg(db);
    }
    return result;
}

}  // namespace hs::server
