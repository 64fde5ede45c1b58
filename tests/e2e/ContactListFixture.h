// The fixture of the tests of Peoplebook's contact list and the contact's screens on a seeded device.
// Which contact is selected is read back by opening its details and calling its first number: the
// journal names the number dialled. Shots go to $PEOPLEBOOK_SHOTS.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace e2e {

inline constexpr uint32_t kFirstProp = 0x3A06001F;
inline constexpr uint32_t kLastProp = 0x3A11001F;
inline constexpr uint32_t kMobileProp = 0x3A1C001F;

struct Row {
    uint32_t oid;
    std::string first, last, mobile;
};

// The strip of one display: its left edge, the first letter's top and the letter step.
struct Strip {
    const char* size;
    int x;     // a point inside the strip
    int left;  // the strip's left edge (the bubble lies left of it)
    int y0;    // top of "A"
    int step;  // one letter
};
inline const Strip kPortrait = {"240x320", 230, 219, 10, 10};
inline const Strip kHiRes = {"480x640", 460, 438, 7, 21};
inline const Strip kLandscape = {"320x240", 312, 299, 3, 9};

inline std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

class ContactListTest : public DeviceTest {
  protected:
    virtual const Strip& Display() const { return kPortrait; }
    std::vector<std::string> InitArgs() const override { return {"--display", Display().size}; }

    void Seed(int contacts = 320) {
        auto seed =
            contacts == 320 ? Handset({"seed"}) : Handset({"seed", "--contacts", std::to_string(contacts)});
        ASSERT_EQ(seed.code, 0) << seed.err;
    }

    void Start() {
        StartProgram("peoplebook", {"-c"});
        ASSERT_TRUE(WaitFor([this] { return MainVisible(); }, 30000));
        // The tab bar holds the keys at start; a key across the strip gives them to the list.
        Handset({"key", std::string(Display().size) == "320x240" ? "right-arrow" : "down"});
        ASSERT_TRUE(WaitFor([this] { return ListShown(); }, 10000)) << "the list is not painted";
    }

    bool MainVisible() { return Handset({"windows"}).out.find("\tKest Contacts\t1\t") != std::string::npos; }

    bool ScreenShown() { return Screens() > 0; }

    // Opens the selected contact's details, calls its first number and comes back: the number.
    std::string SelectedNumber() {
        const uint64_t from = JournalEnd();
        Handset({"key", "enter"});
        if (!WaitFor([this] { return ScreenShown(); })) {
            return "<no details screen>";
        }
        Handset({"key", "enter"});
        const std::string number = WaitLine(from, "call", "dial ");
        Handset({"hangup"});
        WaitFor([this] { return !ScreenShown(); });
        return number;
    }

    // The contact list is the page shown: the A-Z strip's grey above its letters.
    bool ListShown() { return Screen().Near(static_cast<uint32_t>(Display().x), 1, 0xB4B4B4, 12); }

    // From the details: the menu's "Set contact ringtone".
    void OpenRingtones() {
        ASSERT_TRUE(OpenMenu("softright")) << "no menu";
        for (const char* key : {"down", "down", "enter"}) {
            Handset({"key", key});
        }
        ASSERT_TRUE(WaitScreens(2)) << "no ring-tone screen";
        WaitStill();
    }

    void Type(const std::string& text) { ASSERT_EQ(Handset({"type", text}).code, 0); }

    std::vector<Row> Contacts() {
        std::vector<Row> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((Device() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(
                db,
                "SELECT c.oid, (SELECT value FROM contact_props p WHERE p.oid = c.oid AND prop = ?1),"
                " (SELECT value FROM contact_props p WHERE p.oid = c.oid AND prop = ?2),"
                " (SELECT value FROM contact_props p WHERE p.oid = c.oid AND prop = ?3)"
                " FROM contacts c",
                -1, &st, nullptr);
            sqlite3_bind_int64(st, 1, kFirstProp);
            sqlite3_bind_int64(st, 2, kLastProp);
            sqlite3_bind_int64(st, 3, kMobileProp);
            auto text = [&](int i) {
                const unsigned char* t = sqlite3_column_text(st, i);
                return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string();
            };
            while (sqlite3_step(st) == SQLITE_ROW) {
                rows.push_back(
                    {static_cast<uint32_t>(sqlite3_column_int64(st, 0)), text(1), text(2), text(3)});
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return rows;
    }

    // The contacts whose last name starts with a letter, in the list's order (last name, first name).
    std::vector<Row> UnderLetter(char letter) {
        std::vector<Row> rows;
        for (const Row& r : Contacts()) {
            if (!r.last.empty() && std::toupper(static_cast<unsigned char>(r.last[0])) == letter) {
                rows.push_back(r);
            }
        }
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            return Lower(a.last) != Lower(b.last) ? Lower(a.last) < Lower(b.last)
                                                  : Lower(a.first) < Lower(b.first);
        });
        return rows;
    }

    // The numbers of the contacts that sort equal to rows[i] (their order among themselves is open).
    static std::vector<std::string> Alike(const std::vector<Row>& rows, size_t i) {
        std::vector<std::string> numbers;
        for (const Row& r : rows) {
            if (Lower(r.last) == Lower(rows[i].last) && Lower(r.first) == Lower(rows[i].first)) {
                numbers.push_back(r.mobile);
            }
        }
        return numbers;
    }

    // The selected contact is one of these numbers.
    void ExpectSelected(const std::vector<std::string>& numbers) {
        const std::string got = SelectedNumber();
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), got), numbers.end())
            << "selected " << got << ", expected " << (numbers.empty() ? "?" : numbers[0]);
    }

    std::string AddContact(const std::string& first, const std::string& last, const std::string& mobile) {
        auto added = Handset({"phone", "contact", "add", "first", first, "last", last, "mobile", mobile});
        EXPECT_EQ(added.code, 0) << added.err;
        std::string oid = added.out;
        oid.erase(std::remove_if(oid.begin(), oid.end(), [](char c) { return !std::isdigit(c); }), oid.end());
        return oid;
    }

    // The favourites' value name part and stored placement of a contact: OID, column, row, as hex.
    static std::string Hex(const std::string& oid) {
        std::ostringstream out;
        out << std::uppercase << std::hex << std::stoul(oid);
        return out.str();
    }
    static std::string Placement(const std::string& oid, uint32_t column, uint32_t row) {
        std::string hex;
        for (uint32_t v : {static_cast<uint32_t>(std::stoul(oid)), column, row}) {
            for (int i = 0; i < 4; ++i) {
                char byte[3];
                std::snprintf(byte, sizeof byte, "%02x", (v >> (8 * i)) & 0xFF);
                hex += byte;
            }
        }
        return hex;
    }

    int LetterY(char letter) const {
        return Display().y0 + (letter - 'A') * Display().step + Display().step / 2;
    }

    // Pixels left of the strip around a height that differ from another picture: where the bubble is.
    int BubblePixels(const Image& image, const Image& reference, int y) const {
        int changed = 0;
        for (int yy = y - 8; yy < y + 8; ++yy) {
            for (int x = Display().left - 40; x < Display().left - 4; ++x) {
                if (!image.Near(static_cast<uint32_t>(x), static_cast<uint32_t>(yy),
                                reference.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(yy)), 24)) {
                    ++changed;
                }
            }
        }
        return changed;
    }

    void KeepShot(const std::string& name) {
        const char* dir = std::getenv("PEOPLEBOOK_SHOTS");
        if (dir != nullptr) {
            std::filesystem::create_directories(dir);
            Shot(std::string(dir) + "/contacts-" + Display().size + "-" + name + ".png");
        }
    }
};

}  // namespace e2e
