// Callwarden's incoming-call screen and cheek guard on a device seeded with contacts: the phone's calls,
// the server's decisions, its synthetic Talk and End presses in the journal, and the screen it shows.
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "LargePicture.h"

namespace {

const char kSettingsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel";
const unsigned kMobileProperty = 0x3A1C001F;

struct Contact {
    std::string number;
    uint32_t oid = 0;
};

void Put32(std::string* record, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        (*record)[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

void PutText(std::string* record, size_t at, const std::string& text) {
    for (size_t i = 0; i < text.size() && i < 255; ++i)
        (*record)[at + 2 * i] = text[i];
}

// A block-list record: kind, 256 UTF-16 characters, oid.
std::string BlockRecord(int32_t kind, const std::string& text, int32_t oid) {
    std::string record(520, '\0');
    Put32(&record, 0, kind);
    PutText(&record, 4, text);
    Put32(&record, 516, oid);
    return record;
}

// A calling rule: kind, 256 UTF-16 characters, oid, start and end hour.
std::string OptionRecord(int32_t kind, int32_t oid) {
    std::string record(528, '\0');
    Put32(&record, 0, kind);
    PutText(&record, 4, "Someone");
    Put32(&record, 516, oid);
    return record;
}

// Milliseconds of the day of a journal time "YYYY-MM-DD hh:mm:ss.mmm".
long long JournalMs(const std::string& time) {
    int h = 0, m = 0, s = 0, ms = 0;
    if (time.size() < 23 || std::sscanf(time.c_str() + 11, "%d:%d:%d.%d", &h, &m, &s, &ms) != 4)
        return -1;
    return ((h * 60LL + m) * 60 + s) * 1000 + ms;
}

struct Display {
    const char* size;
    uint32_t width, height;
    uint32_t answerIconX, ignoreIconX, iconY;  // centres of the two button icons
    uint32_t trackY, trackLeft, trackRight;
};

class IncomingCallTest : public e2e::DeviceTest, public ::testing::WithParamInterface<Display> {
  protected:
    std::vector<std::string> InitArgs() const override { return {"--display", GetParam().size}; }

    void SetUp() override {
        e2e::DeviceTest::SetUp();
        ASSERT_EQ(Handset({"seed"}).code, 0);
    }

    // The n-th seeded contact (in file-as order) that has a mobile number.
    Contact SeededContact(int n = 0) {
        Contact c;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((Device() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(db);
            return c;
        }
        sqlite3_stmt* st = nullptr;
        const char* sql =
            "SELECT c.oid, p.value FROM contacts c JOIN contact_props p ON p.oid = c.oid AND p.prop = ? "
            "ORDER BY c.file_as LIMIT 1 OFFSET ?";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(st, 1, kMobileProperty);
            sqlite3_bind_int(st, 2, n);
            if (sqlite3_step(st) == SQLITE_ROW) {
                c.oid = static_cast<uint32_t>(sqlite3_column_int64(st, 0));
                const unsigned char* text = sqlite3_column_text(st, 1);
                c.number = text ? reinterpret_cast<const char*>(text) : "";
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return c;
    }

    bool GuardVisible() { return WindowShown("ClassCheekGuard"); }
    bool PostCallShown() { return WindowShown("ClassPostCall"); }
    bool WaitGuard(bool visible, int timeoutMs = 5000) {
        return WaitShown("ClassCheekGuard", visible, timeoutMs);
    }
    // The phone's own incoming-call dialog.
    bool DialogVisible() { return WindowShown("Dialog"); }

    // The column of the screen that holds the caller's picture and its reflection.
    std::vector<uint32_t> PictureColumn(const e2e::Image& image) const {
        const Display& d = GetParam();
        const uint32_t s = d.width / 15;  // SM_CXSMICON: 16 or 32
        const uint32_t left = s / 2, right = left + 6 * s, top = 2 * s, bottom = d.trackY - s;
        std::vector<uint32_t> pixels;
        for (uint32_t y = top; y < bottom; ++y)
            for (uint32_t x = left; x < right; ++x)
                pixels.push_back(image.Pixel(x, y));
        return pixels;
    }
    // The picture column the screen settles on: painted (not one colour) and the same in two shots.
    std::vector<uint32_t> SettledPictureColumn() {
        std::vector<uint32_t> last;
        std::vector<uint32_t> now;
        WaitFor(
            [&] {
                now = PictureColumn(Screen());
                bool painted = std::count(now.begin(), now.end(), now.front()) != std::ptrdiff_t(now.size());
                bool same = painted && now == last;
                last = now;
                return same;
            },
            5000);
        return now;
    }

    // The contact is given a 4096 x 4096 red picture, through the contacts' own interface.
    void GiveLargePicture(const Contact& contact) {
        std::ofstream(Device() + "/large.png", std::ios::binary) << e2e::LargeSolidPng(4096, 0xC03030);
        char oid[16];
        std::snprintf(oid, sizeof(oid), "0x%X", contact.oid);
        pid_t setter = StartProgram("tp_contactpic", {"picture", oid, "\\large.png"});
        int status = -1;
        ASSERT_TRUE(WaitFor([&] { return ::waitpid(setter, &status, WNOHANG) == setter; }, 30000));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // A call from the number is answered and connected under the cheek guard.
    void ConnectedCall(const std::string& number) {
        ASSERT_EQ(Handset({"call", number}).code, 0);
        ASSERT_TRUE(WaitGuard(true));
        const uint64_t from = JournalEnd();
        ASSERT_EQ(Handset({"answer"}).code, 0);
        ASSERT_EQ(WaitLine(from, "phone", "connected "), number);
        ASSERT_TRUE(WaitGuard(true));
    }

    // Journal entries of a kind whose text holds a part, from an index on (the whole journal by default).
    size_t Count(const std::string& kind, const std::string& part, uint64_t from = 0) {
        size_t n = 0;
        for (const e2e::JournalLine& j : ReadJournal(from))
            n += j.kind == kind && j.text.find(part) != std::string::npos;
        return n;
    }
    const e2e::JournalLine* Find(const std::vector<e2e::JournalLine>& journal, const std::string& kind,
                                 const std::string& part) {
        for (const e2e::JournalLine& j : journal)
            if (j.kind == kind && j.text.find(part) != std::string::npos)
                return &j;
        return nullptr;
    }

    void WriteList(const char* name, const std::string& records) {
        std::ofstream(Device() + "/windows/" + name, std::ios::binary) << records;
    }

    static bool Green(uint32_t rgb) {
        int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        return g > r + 40 && g > b + 40;
    }
    // Red under the post-call window's darkening frame.
    static bool Reddish(uint32_t rgb) {
        int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        return r > 50 && r > 2 * g && r > 2 * b;
    }
    static bool Red(uint32_t rgb) {
        int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
        return r > g + 60 && r > b + 60;
    }
    // Any pixel of a small square around a point that passes the test.
    static bool Around(const e2e::Image& image, uint32_t x, uint32_t y, bool (*test)(uint32_t)) {
        for (uint32_t dy = 0; dy < 9; ++dy)
            for (uint32_t dx = 0; dx < 9; ++dx)
                if (test(image.Pixel(x - 4 + dx, y - 4 + dy)))
                    return true;
        return false;
    }
};

TEST_P(IncomingCallTest, AContactsCallShowsTheScreenAnswersWithTalkAndEndsCleanly) {
    const Display& d = GetParam();
    ASSERT_NE(StartCallwardenReady(), 0u);
    Contact caller = SeededContact();
    ASSERT_FALSE(caller.number.empty());

    ASSERT_EQ(Handset({"call", caller.number}).code, 0);
    ASSERT_TRUE(WaitGuard(true));
    // The server keeps the phone's own dialog out of sight.
    EXPECT_TRUE(WaitFor([&] { return !DialogVisible(); }, 3000));
    e2e::Image screen;
    EXPECT_TRUE(WaitFor(
        [&] {
            screen = Screen();
            return Around(screen, d.answerIconX, d.iconY, Green) &&
                   Around(screen, d.ignoreIconX, d.iconY, Red);
        },
        5000))
        << "the ANSWER and IGNORE icons";
    ASSERT_EQ(screen.width, d.width);
    EXPECT_TRUE(screen.Near(d.width / 2, 1, 0x000000, 24) || screen.Near(d.width / 2 + 30, 1, 0x000000, 24))
        << "the status bar is black";

    // ANSWER: the server presses Talk, the phone connects, and the cheek guard comes up.
    ASSERT_EQ(Handset({"tap", std::to_string(d.width / 4), std::to_string(d.iconY)}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "connected"));
    ASSERT_TRUE(WaitGuard(true));
    EXPECT_TRUE(WaitFor([&] { return Count("key", "talk down") == 2; }, 3000));
    // Its own presses coming back as the Talk hot key press nothing more.
    EXPECT_FALSE(WaitFor([&] { return Count("key", "talk down") > 2; }, 1500));
    EXPECT_TRUE(WaitFor([&] { return !Around(Screen(), d.answerIconX, d.iconY, Green); }, 5000))
        << "the slider replaces the buttons";

    // A short pull leaves it locked (the knob glides back and the guard stays); a pull to the end
    // unlocks it for the rest of the call.
    std::string y = std::to_string(d.trackY);
    ASSERT_EQ(
        Handset({"drag", std::to_string(d.trackLeft + 10), y, std::to_string(d.trackLeft + 40), y}).code, 0);
    // The knob's glide back is watched on its track; the duration above ticks on.
    WaitStillRows(d.trackY - d.trackY / 20, d.trackY + d.trackY / 20);
    EXPECT_TRUE(GuardVisible()) << "a short pull unlocked the guard";
    ASSERT_EQ(
        Handset({"drag", std::to_string(d.trackLeft + 10), y, std::to_string(d.width - 1), y}).code, 0);
    EXPECT_TRUE(WaitGuard(false));
    EXPECT_FALSE(WaitGuard(true, 1000));

    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_TRUE(WaitJournal("phone", "ended"));
    EXPECT_FALSE(WaitGuard(true, 1000));
    EXPECT_EQ(Count("key", "end down"), 0u);
}

TEST_P(IncomingCallTest, TheTalkKeyAnswersAndIgnorePressesEnd) {
    const Display& d = GetParam();
    ASSERT_NE(StartCallwardenReady(), 0u);
    Contact caller = SeededContact(1);
    ASSERT_EQ(Handset({"call", caller.number}).code, 0);
    ASSERT_TRUE(WaitGuard(true));
    ASSERT_EQ(Handset({"key", "talk"}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "connected"));
    EXPECT_TRUE(WaitGuard(true)) << "the cheek guard during the call";
    EXPECT_FALSE(WaitFor([&] { return Count("key", "talk down") > 3; }, 1500));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_TRUE(WaitGuard(false));

    ASSERT_EQ(Handset({"call", caller.number}).code, 0);
    ASSERT_TRUE(WaitGuard(true));
    ASSERT_EQ(Handset({"tap", std::to_string(d.width * 3 / 4), std::to_string(d.iconY)}).code, 0);
    EXPECT_TRUE(WaitJournal("phone", "rejected"));
    EXPECT_EQ(Count("key", "end down"), 1u);
    EXPECT_TRUE(WaitGuard(false));
}

TEST_P(IncomingCallTest, ABlockedCallerIsRejectedWithEndAndNoScreen) {
    Contact caller = SeededContact(2);
    WriteList("kest_blocklist.dat", BlockRecord(1, caller.number, 0));
    ASSERT_NE(StartCallwardenReady(), 0u);
    ASSERT_EQ(Handset({"call", caller.number}).code, 0);
    EXPECT_TRUE(WaitJournal("key", "end down"));
    EXPECT_TRUE(WaitJournal("phone", "rejected"));
    EXPECT_FALSE(WaitGuard(true, 1000));
}

TEST_P(IncomingCallTest, ALateIdentifiedCallerIsDecidedAgainAfter600Ms) {
    // A busy appointment ignores every caller that no later rule lets through.
    Contact allowed = SeededContact(3);
    WriteList("kest_calloptionlist.dat",
              OptionRecord(1, 0) + OptionRecord(4, static_cast<int32_t>(allowed.oid)));
    ASSERT_EQ(Handset({"appointment", "busy"}).code, 0);
    ASSERT_NE(StartCallwardenReady(), 0u);

    // Never identified in time: the deferred decision ignores the call 600 ms after it came in.
    Contact other = SeededContact(4);
    ASSERT_EQ(Handset({"call", other.number, "--identify-after", "5000"}).code, 0);
    ASSERT_TRUE(WaitJournal("key", "end down"));
    std::vector<e2e::JournalLine> journal = ReadJournal();
    const e2e::JournalLine* incoming = Find(journal, "phone", "incoming");
    const e2e::JournalLine* end = Find(journal, "key", "end down");
    ASSERT_TRUE(incoming && end);
    EXPECT_GE(JournalMs(end->time) - JournalMs(incoming->time), 590);
    EXPECT_FALSE(GuardVisible());

    // Identified late as the contact the rules let through: the screen comes up once it is known.
    ASSERT_EQ(Handset({"call", allowed.number, "--identify-after", "300"}).code, 0);
    EXPECT_TRUE(WaitGuard(true));
    EXPECT_EQ(Count("key", "end down"), 1u);
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_TRUE(WaitGuard(false));
}

TEST_P(IncomingCallTest, WithTheScreenSwitchedOffThePhonesDialogIsLeftAlone) {
    ASSERT_TRUE(RegSetDword(kSettingsKey, "GeneralOptions", 0xE));
    ASSERT_NE(StartCallwardenReady(), 0u);
    Contact caller = SeededContact();
    ASSERT_EQ(Handset({"call", caller.number}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "incoming"));
    EXPECT_FALSE(WaitGuard(true, 1500));
    EXPECT_TRUE(DialogVisible());
    EXPECT_EQ(Count("key", ""), 0u);
}

TEST_P(IncomingCallTest, ASecondCallDuringACallOnlyHidesTheServer) {
    ASSERT_NE(StartCallwardenReady(), 0u);
    ASSERT_EQ(Handset({"call", SeededContact().number}).code, 0);
    ASSERT_TRUE(WaitGuard(true));
    ASSERT_EQ(Handset({"answer"}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "connected"));
    ASSERT_TRUE(WaitGuard(true));

    ASSERT_EQ(Handset({"call", SeededContact(5).number}).code, 0);
    EXPECT_TRUE(WaitGuard(false));
    EXPECT_FALSE(WaitGuard(true, 1000));
    EXPECT_EQ(Count("key", ""), 0u);
}

// A second call while the first rings meets a busy subscriber: the first call's screen stays, and the
// user's Talk answers the call that rings, the only one the phone has.
TEST_P(IncomingCallTest, TheTalkKeyBesideABusyCallAnswersTheCallThatRings) {
    ASSERT_NE(StartCallwardenReady(), 0u);
    ASSERT_EQ(Handset({"call", SeededContact().number}).code, 0);
    ASSERT_TRUE(WaitGuard(true));
    EXPECT_EQ(Handset({"call", SeededContact(5).number}).code, 3) << "the second call rang";
    ASSERT_TRUE(WaitJournal("phone", "busy " + SeededContact(5).number));
    EXPECT_TRUE(WaitGuard(true)) << "the first call's screen gave way";

    ASSERT_EQ(Handset({"key", "talk"}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "connected " + SeededContact().number));
    EXPECT_EQ(RegGetDword("HKLM\\System\\State\\Vuzez", "Active Call Count").value_or(0), 1u);
    EXPECT_TRUE(WaitGuard(true)) << "the cheek guard during the call";
}

// The connected call ends while a second one waits: the second rings alone and gets the incoming-call
// screen, as a call that rang alone does, in front of the phone's dialog; once it is answered the guard
// comes up for it.
TEST_P(IncomingCallTest, TheCallLeftWaitingGetsItsScreenThenItsGuard) {
    ASSERT_NE(StartCallwardenReady(), 0u);
    ASSERT_EQ(Handset({"call", SeededContact().number}).code, 0);
    ASSERT_TRUE(WaitGuard(true));
    ASSERT_EQ(Handset({"answer"}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "connected"));
    ASSERT_EQ(Handset({"call", "2065550177", "--name", "Bob Waiting"}).code, 0);
    ASSERT_TRUE(WaitGuard(false));

    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "ended"));
    EXPECT_TRUE(WaitGuard(true)) << "the call that rings alone has no screen";
    EXPECT_TRUE(WaitFor([&] { return !DialogVisible(); })) << "the phone's dialog stays in front";

    ASSERT_EQ(Handset({"answer"}).code, 0);
    EXPECT_TRUE(WaitGuard(true));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_TRUE(WaitGuard(false));
    EXPECT_EQ(Count("key", ""), 0u);
}

// A camera-sized picture never holds up the incoming-call screen: the screen shows with the default picture
// while the ring goes on, the caller's picture comes when it is decoded, and the next call from the caller
// shows it from the first paint, as it was kept.
TEST_P(IncomingCallTest, ALargePictureComesAfterTheScreenAndIsKeptForTheNextCall) {
    ASSERT_NE(StartCallwardenReady(), 0u);
    Contact caller = SeededContact();
    ASSERT_NO_FATAL_FAILURE(GiveLargePicture(caller));
    auto showsPicture = [](const std::vector<uint32_t>& pixels) {
        return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) {
            return ((p >> 16) & 0xFF) > 150 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
        });
    };
    ASSERT_EQ(Handset({"call", caller.number}).code, 0);
    ASSERT_TRUE(WaitGuard(true));
    EXPECT_FALSE(showsPicture(SettledPictureColumn())) << "the screen waited for the picture to be decoded";
    // The call rings on until it is hung up: the decode, at the worker's lower priority, may take its time.
    EXPECT_TRUE(WaitFor([&] { return showsPicture(PictureColumn(Screen())); }, 120000))
        << "the picture never came";
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitGuard(false));

    ASSERT_EQ(Handset({"call", caller.number}).code, 0);
    ASSERT_TRUE(WaitGuard(true));
    EXPECT_TRUE(showsPicture(SettledPictureColumn())) << "the picture was not kept for the next call";
    ASSERT_EQ(Handset({"hangup"}).code, 0);
}

// A camera-sized picture never holds up the post-call window: the window is up with the default picture
// and answers a tap, and the caller's picture comes once it is decoded.
TEST_P(IncomingCallTest, ThePostCallWindowShowsBeforeALargePicture) {
    const Display& d = GetParam();
    const uint32_t scale = d.width / 240;
    const uint32_t s = d.width / 15;
    ASSERT_NE(StartCallwardenReady(), 0u);
    Contact caller = SeededContact();
    ASSERT_NO_FATAL_FAILURE(GiveLargePicture(caller));
    // The post-call window's picture: below the status bar, the result line and the panel's margin.
    const uint32_t left = s / 4 + s / 2, top = 13 * scale + s / 4 + s + s / 8 + s / 2, side = s * 7 / 2;
    auto showsPicture = [&](const e2e::Image& shot) {
        for (uint32_t y = top; y < top + side; ++y)
            for (uint32_t x = left; x < left + side; ++x)
                if (Reddish(shot.Pixel(x, y)))
                    return true;
        return false;
    };
    ConnectedCall(caller.number);
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitFor([&] { return PostCallShown(); }));
    EXPECT_FALSE(showsPicture(Screen())) << "the window waited for the picture to be decoded";
    // The info button opens the call's details while the picture is still on its way.
    ASSERT_EQ(Handset({"tap", std::to_string(190 * scale), std::to_string(89 * scale)}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return WindowShown("#32770"); })) << "the window took no input";
    EXPECT_EQ(Handset({"key", "softleft"}).code, 0);  // Back
    EXPECT_TRUE(WaitFor([&] { return !WindowShown("#32770"); }));
    // The window hides 20 s after its last input, and a decode on a loaded machine may take longer: a tap
    // on the picture, which does nothing else, keeps the window up until the picture comes, as a user's
    // would.
    const std::string tapX = std::to_string(left + side / 2), tapY = std::to_string(top + side / 2);
    bool hid = false;
    EXPECT_TRUE(WaitFor(
        [&] {
            if (!PostCallShown())
                return hid = true;
            EXPECT_EQ(Handset({"tap", tapX, tapY}).code, 0);
            return showsPicture(Screen());
        },
        120000))
        << "the picture never came";
    EXPECT_FALSE(hid) << "the window hid while it was taking taps";
}

// A contact identified late gets its picture after the screen is up: the picture and its reflection
// then look as they do for a call identified at once, with nothing of the default picture's reflection left.
TEST_P(IncomingCallTest, APictureThatArrivesLateLeavesNoOldReflection) {
    ASSERT_NE(StartCallwardenReady(), 0u);
    // A contact with a mobile number is given the seeded camera picture.
    Contact caller = SeededContact();
    char oid[16];
    std::snprintf(oid, sizeof(oid), "0x%X", caller.oid);
    pid_t setter = StartProgram("tp_contactpic", {"picture", oid, "\\camera\\IMG_0001.png"});
    int status = -1;
    ASSERT_TRUE(WaitFor([&] { return ::waitpid(setter, &status, WNOHANG) == setter; }, 30000));
    ASSERT_EQ(Handset({"call", caller.number}).code, 0);
    ASSERT_TRUE(WaitGuard(true));
    const std::vector<uint32_t> atOnce = SettledPictureColumn();
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    ASSERT_TRUE(WaitGuard(false));

    // Identified late enough that the screen has settled on the default picture even on a slow machine.
    ASSERT_EQ(Handset({"call", caller.number, "--identify-after", "8000"}).code, 0);
    ASSERT_TRUE(WaitGuard(true));
    const std::vector<uint32_t> before = SettledPictureColumn();
    EXPECT_NE(before, atOnce) << "the default picture shows until the contact is known";
    EXPECT_TRUE(WaitFor([&] { return PictureColumn(Screen()) == atOnce; }, 15000))
        << "the late picture's column differs from the one identified at once";
    ASSERT_EQ(Handset({"hangup"}).code, 0);
}

// A caller's name is data: its '&' is drawn, not taken as a mnemonic prefix, so "AT&T" does not look
// like "ATT".
TEST_P(IncomingCallTest, AnAmpersandInTheCallersNameIsShown) {
    const Display& d = GetParam();
    ASSERT_NE(StartCallwardenReady(), 0u);
    const uint32_t s = d.width / 15;
    auto nameArea = [&] {
        std::vector<uint32_t> pixels;
        WaitFor(
            [&] {
                std::vector<uint32_t> now;
                e2e::Image image = Screen();
                for (uint32_t y = 3 * s; y < 6 * s; ++y)
                    for (uint32_t x = 7 * s; x < d.width - s; ++x)
                        now.push_back(image.Pixel(x, y));
                bool same = now == pixels &&
                            std::count(now.begin(), now.end(), now.front()) != std::ptrdiff_t(now.size());
                pixels = now;
                return same;
            },
            5000);
        return pixels;
    };
    std::vector<uint32_t> shown[2];
    const char* names[2] = {"ATT", "AT&T"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(Handset({"call", "2065550177", "--name", names[i]}).code, 0);
        ASSERT_TRUE(WaitGuard(true));
        shown[i] = nameArea();
        ASSERT_EQ(Handset({"hangup"}).code, 0);
        ASSERT_TRUE(WaitGuard(false));
    }
    EXPECT_NE(shown[0], shown[1]);
}

// A call waits while the guarded one is connected and goes again, rejected, hung up by its caller, or
// answered and ended: each time the guard comes back for the first call, and the answered one gets its
// own post-call window above it.
TEST_P(IncomingCallTest, AfterAWaitingCallTheFirstIsGuardedAgain) {
    const Display& d = GetParam();
    const uint32_t scale = d.width / 240;
    ASSERT_NE(StartCallwardenReady(), 0u);
    const Contact first = SeededContact();
    const Contact second = SeededContact(5);
    ConnectedCall(first.number);

    const std::vector<std::vector<std::string>> ends = {{"reject"}, {"hangup", second.number}};
    for (const std::vector<std::string>& end : ends) {
        SCOPED_TRACE(end[0]);
        ASSERT_EQ(Handset({"call", second.number}).code, 0);
        ASSERT_TRUE(WaitGuard(false));
        ASSERT_EQ(Handset(end).code, 0);
        EXPECT_TRUE(WaitGuard(true)) << "the first call is not guarded again";
        EXPECT_FALSE(PostCallShown());
    }

    ASSERT_EQ(Handset({"call", second.number}).code, 0);
    ASSERT_TRUE(WaitGuard(false));
    ASSERT_EQ(Handset({"answer"}).code, 0);
    ASSERT_TRUE(WaitJournal("phone", "connected " + second.number));
    ASSERT_EQ(Handset({"hangup", second.number}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return PostCallShown(); }))
        << "the answered waiting call has no post-call window";
    EXPECT_TRUE(GuardVisible());
    Shot(Device() + "/waiting-call-ended.png");
    ASSERT_EQ(Handset({"tap", std::to_string(60 * scale), std::to_string(310 * scale)}).code, 0);  // Quit
    EXPECT_TRUE(WaitFor([&] { return !PostCallShown(); }));
    EXPECT_TRUE(GuardVisible()) << "the guard of the first call is beneath";

    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return PostCallShown(); })) << "the first call's own window";
    EXPECT_EQ(Count("key", ""), 0u);
}

// The guarded call ends while a second one is connected (the handset ends the first, chosen by its
// number): the one that remains is still the answered incoming call it was. Its details read as those
// of the same caller's call answered alone: "Incoming call" and the kind of its number.
TEST_P(IncomingCallTest, TheCallThatRemainsIsTheAnsweredIncomingCallItWas) {
    const Display& d = GetParam();
    const uint32_t scale = d.width / 240;
    ASSERT_NE(StartCallwardenReady(), 0u);
    const Contact first = SeededContact();
    const Contact second = SeededContact(5);
    // The "Type:" and "Vuzez:" rows of the post-call window's More Info.
    auto detailsRows = [&] {
        EXPECT_TRUE(WaitFor([&] { return PostCallShown(); }));
        WaitStill();
        const e2e::Image postCall = Screen();
        EXPECT_EQ(Handset({"tap", std::to_string(190 * scale), std::to_string(89 * scale)}).code, 0);
        EXPECT_TRUE(WaitFor([&] { return WindowShown("#32770"); }));
        // The details show the post-call window beneath them until they have painted and slid in.
        EXPECT_TRUE(WaitStillFrom(postCall));
        const e2e::Image shot = Screen();
        std::vector<uint32_t> rows;
        for (uint32_t y = 88 * scale; y < 132 * scale; ++y)
            for (uint32_t x = 0; x < d.width; ++x)
                rows.push_back(shot.Pixel(x, y));
        EXPECT_EQ(Handset({"key", "softleft"}).code, 0);  // Back
        EXPECT_TRUE(WaitFor([&] { return !WindowShown("#32770"); }));
        EXPECT_EQ(Handset({"tap", std::to_string(60 * scale), std::to_string(310 * scale)}).code, 0);
        EXPECT_TRUE(WaitFor([&] { return !PostCallShown(); }));
        return rows;
    };

    ConnectedCall(second.number);
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    const std::vector<uint32_t> alone = detailsRows();

    ConnectedCall(first.number);
    ASSERT_EQ(Handset({"call", second.number}).code, 0);
    ASSERT_TRUE(WaitGuard(false));
    const uint64_t from = JournalEnd();
    ASSERT_EQ(Handset({"answer"}).code, 0);
    ASSERT_EQ(WaitLine(from, "phone", "connected "), second.number);
    ASSERT_EQ(Handset({"hangup", first.number}).code, 0);
    EXPECT_TRUE(WaitGuard(true)) << "the remaining call is guarded";
    EXPECT_FALSE(PostCallShown()) << "no post-call window for the call that ended";
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_EQ(detailsRows(), alone) << "the remaining call reads otherwise than an answered incoming call";
    EXPECT_EQ(Count("key", ""), 0u);
}

INSTANTIATE_TEST_SUITE_P(Displays, IncomingCallTest,
                         ::testing::Values(Display{"240x320", 240, 320, 92, 212, 296, 296, 8, 232},
                                           Display{"480x640", 480, 640, 184, 424, 592, 592, 16, 464}),
                         [](const ::testing::TestParamInfo<Display>& info) {
                             return std::string(info.param.width == 240 ? "LoRes" : "HiRes");
                         });

}  // namespace
