// The contact's screens opened from the contact list: the ring-tone screen (preview, the rule and the
// property it stores, "- No Ringtone -", the contact it stores for), and how names holding line breaks
// read on the details and More Info.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ContactListFixture.h"

namespace e2e {
namespace {

constexpr uint32_t kRingtoneProp = 0x00A8001F;
const char kUnlistedTone[] = "\\windows\\Gone Away.wav";

// The pixels of a part of the screen, row by row.
std::vector<uint32_t> Part(const Image& image, int left, int top, int right, int bottom) {
    std::vector<uint32_t> pixels;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            pixels.push_back(image.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
        }
    }
    return pixels;
}

// The ring-tone screen lists the device's tones, previews one through the media player, and Ok stores
// it as the contact's rule and ring-tone property, with which the next call from the contact rings.
TEST_F(ContactListTest, TheChosenRingToneIsPreviewedStoredAndRingsTheNextCall) {
    Seed(0);
    const std::string oid = AddContact("Ann", "Able", "4255550142");
    // An empty rule file: the screen writes the default rule and the contact's rule into it.
    std::ofstream(Device() + "/windows/kest_ringtonerulelist.dat", std::ios::binary).flush();
    Start();
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); }));
    WaitStill();
    ASSERT_NO_FATAL_FAILURE(OpenRingtones());
    // "- No Ringtone -", "Ring Bells", "Ring Chime".
    const uint64_t from = JournalEnd();
    for (const char* key : {"down", "down", "enter"}) {
        Handset({"key", key});
    }
    EXPECT_EQ(WaitLine(from, "sound", "player play "), "\\windows\\Ring Chime.wav volume 100");
    KeepShot("ringtone");
    Handset({"key", "softleft"});
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; }));
    EXPECT_EQ(WaitLine(from, "sound", "player stop "), "\\windows\\Ring Chime.wav");
    auto read = [&] {
        std::ifstream file(Device() + "/windows/kest_ringtonerulelist.dat", std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    std::string rules;
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) {
            v = v << 8 | static_cast<unsigned char>(rules[at + static_cast<size_t>(i)]);
        }
        return v;
    };
    auto wide = [&](size_t at) {
        std::string text;
        for (size_t i = at; i + 1 < rules.size() && (rules[i] != 0 || rules[i + 1] != 0); i += 2) {
            text += rules[i];
        }
        return text;
    };
    // Both rules, the contact's with its tone: the file's size alone may come before its records.
    auto contactRuleAt = [&] { return u32(0) == 1 ? size_t{0} : size_t{1568}; };
    EXPECT_TRUE(WaitFor([&] {
        rules = read();
        return rules.size() == 2u * 1568u && wide(contactRuleAt() + 524) == "\\windows\\Ring Chime.wav";
    })) << "the default rule and the contact's: "
        << rules.size() << " bytes";
    ASSERT_EQ(rules.size(), 2u * 1568u);
    const size_t contactRule = contactRuleAt();
    EXPECT_EQ(u32(contactRule), 1u);
    EXPECT_EQ(u32(contactRule + 4), 4u) << "ring type";
    EXPECT_EQ(std::to_string(u32(contactRule + 8)), oid);
    EXPECT_EQ(wide(contactRule + 524), "\\windows\\Ring Chime.wav");
    EXPECT_TRUE(WaitFor([&] {
        return ContactProp(std::stoul(oid), 0x00A8001F) == "\\windows\\Ring Chime.wav";
    })) << ContactProp(std::stoul(oid), 0x00A8001F);

    ASSERT_NE(StartCallwardenReady(), 0u);
    const uint64_t ring = JournalEnd();
    ASSERT_EQ(Handset({"call", "4255550142"}).code, 0);
    EXPECT_EQ(WaitLine(ring, "sound", "start RingToneKest ").rfind("\\windows\\Ring Chime.wav", 0), 0u);
    Handset({"hangup"});
}

// "- No Ringtone -" means the contact rings like everyone else: its rule goes and so does its own tone,
// whether the tone came with a rule or was set on the contact elsewhere.
class NoRingtoneTest : public ContactListTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NoRingtoneTest, TakesTheContactsRuleAndOwnToneAway) {
    const bool withRule = GetParam();
    Seed(0);
    const std::string oid = AddContact("Ann", "Able", "4255550142");
    const std::string rules = Device() + "/windows/kest_ringtonerulelist.dat";
    std::ofstream(rules, std::ios::binary).flush();
    if (!withRule) {
        ASSERT_EQ(Handset({"phone", "contact", "set", oid, "ringtone", "\\windows\\Ring Chime.wav"}).code, 0);
    }
    Start();
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); }));
    WaitStill();
    if (withRule) {
        // "- No Ringtone -", "Ring Bells", "Ring Chime".
        ASSERT_NO_FATAL_FAILURE(OpenRingtones());
        for (const char* key : {"down", "down", "softleft"}) {
            Handset({"key", key});
        }
        ASSERT_TRUE(WaitFor([this] { return Screens() == 1; }));
        WaitStill();
        ASSERT_TRUE(WaitFor([&] { return std::filesystem::file_size(rules) == 2u * 1568u; }))
            << std::filesystem::file_size(rules) << " bytes of rules";
    }
    ASSERT_TRUE(WaitFor([&] {
        return ContactProp(std::stoul(oid), 0x00A8001F) == "\\windows\\Ring Chime.wav";
    })) << ContactProp(std::stoul(oid), 0x00A8001F);
    ASSERT_NO_FATAL_FAILURE(OpenRingtones());
    // The contact's tone is selected: two rows up is "- No Ringtone -".
    for (const char* key : {"up", "up", "softleft"}) {
        Handset({"key", key});
    }
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; }));
    EXPECT_TRUE(WaitFor([&] {
        const std::string tone = ContactProp(std::stoul(oid), 0x00A8001F);
        return tone.empty() || tone == "<absent>";
    }));
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::file_size(rules) == 1568u; }))
        << "only the default rule: " << std::filesystem::file_size(rules) << " bytes";

    ASSERT_NE(StartCallwardenReady(), 0u);
    const uint64_t ring = JournalEnd();
    ASSERT_EQ(Handset({"call", "4255550142"}).code, 0);
    const std::string started = WaitLine(ring, "sound", "start ");
    EXPECT_NE(started, "");
    EXPECT_EQ(started.find("Ring Chime"), std::string::npos) << started;
    Handset({"hangup"});
}

INSTANTIATE_TEST_SUITE_P(Tones, NoRingtoneTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ChosenWithARule" : "SetElsewhere");
                         });

// Another program adds a contact that sorts before the one whose details are open, and another while
// the ring-tone screen opened from those details is open: each moves the contact's index on, and the
// screen still sets the tone of the contact shown.
TEST_F(ContactListTest, TheDetailsSetTheRingToneOfTheirContactAfterOneIsAddedBeforeIt) {
    Seed(0);
    const std::string bob = AddContact("Bob", "Brown", "4255550142");
    Start();
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitFor([this] { return ScreenShown(); }));
    WaitStill();
    const std::string aaron = AddContact("Aaron", "Able", "4255550143");
    ASSERT_NO_FATAL_FAILURE(OpenRingtones());
    const std::string abe = AddContact("Abe", "Aaronson", "4255550144");
    // "- No Ringtone -", "Ring Bells", "Ring Chime".
    for (const char* key : {"down", "down", "softleft"}) {
        Handset({"key", key});
    }
    ASSERT_TRUE(WaitFor([this] { return Screens() == 1; }));
    EXPECT_TRUE(WaitFor([&] {
        return ContactProp(std::stoul(bob), kRingtoneProp) == "\\windows\\Ring Chime.wav";
    })) << ContactProp(std::stoul(bob), kRingtoneProp);
    for (const std::string& other : {aaron, abe}) {
        EXPECT_EQ(ContactProp(std::stoul(other), kRingtoneProp), "<absent>") << other;
    }
}

// The screen opens on "- No Ringtone -" for a tone it does not list. Ok without touching the list keeps
// that tone; "- No Ringtone -" chosen with a tap, with Enter, or by moving onto it with the keys clears
// it.
TEST_F(ContactListTest, NoRingtoneChosenOverAnUnlistedToneClearsIt) {
    Seed(0);
    const std::string oid = AddContact("Ann", "Able", "4255550142");
    ASSERT_EQ(Handset({"phone", "contact", "set", oid, "ringtone", kUnlistedTone}).code, 0);
    Start();
    Handset({"key", "enter"});
    ASSERT_TRUE(WaitScreens(1)) << "no details";
    WaitStill();

    ASSERT_NO_FATAL_FAILURE(OpenRingtones());
    Handset({"key", "softleft"});
    ASSERT_TRUE(WaitScreens(1));
    EXPECT_EQ(ContactProp(std::stoul(oid), kRingtoneProp), kUnlistedTone) << "an untouched Ok changed it";

    struct Choice {
        const char* what;
        std::vector<std::vector<std::string>> inputs;
    };
    const Choice choices[] = {
        {"a tap", {{"tap", "120", "95"}}},
        {"Enter", {{"key", "enter"}}},
        {"the keys", {{"key", "down"}, {"key", "up"}}},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.what);
        ASSERT_EQ(Handset({"phone", "contact", "set", oid, "ringtone", kUnlistedTone}).code, 0);
        ASSERT_NO_FATAL_FAILURE(OpenRingtones());
        WaitCloseGuard();
        for (const auto& input : choice.inputs) {
            Handset(input);
        }
        Handset({"key", "softleft"});
        ASSERT_TRUE(WaitScreens(1));
        EXPECT_TRUE(WaitFor([&] {
            const std::string tone = ContactProp(std::stoul(oid), kRingtoneProp);
            return tone.empty() || tone == "<absent>";
        })) << ContactProp(std::stoul(oid), kRingtoneProp);
    }
}

// A line break typed into a name, a company or a job title (LF, CR or CR LF) reads as one blank: the
// details' title and the More Info header look exactly as they do for a blank in its place.
TEST_F(ContactListTest, ALineBreakInANameReadsAsOneBlankOnTheDetailsAndMoreInfo) {
    Seed(0);
    // They sort by the break: LF, CR LF, CR, then the blank.
    for (const char* br : {"\n", "\r\n", "\r", " "}) {
        auto added =
            Handset({"phone", "contact", "add", "first", "TwoLines", "last",
                     std::string("Abbot") + br + "Overflow", "company", std::string("Big") + br + "Co",
                     "title", std::string("Chief") + br + "Engineer", "mobile", "4255550142"});
        ASSERT_EQ(added.code, 0) << added.err;
    }
    Start();
    Type("a");
    std::vector<std::vector<uint32_t>> titles, headers;
    for (int contact = 0; contact < 4; ++contact) {
        if (contact > 0) {
            Handset({"key", "down"});
        }
        Handset({"key", "enter"});
        ASSERT_TRUE(WaitScreens(1)) << "no details";
        WaitStill();
        const Image details = Screen();
        titles.push_back(Part(details, 0, 0, 240, 16));
        // Rows: Mobile, SMS, More Info.
        for (const char* key : {"down", "down", "enter"}) {
            Handset({"key", key});
        }
        ASSERT_TRUE(WaitScreens(2)) << "no More Info";
        WaitStill();
        headers.push_back(Part(Screen(), 6, 23, 234, 83));
        KeepShot("more-info-" + std::to_string(contact));
        for (int open = 1; open >= 0; --open) {
            Handset({"key", "softleft"});
            ASSERT_TRUE(WaitScreens(open));
        }
        WaitStill();
    }
    for (int contact = 0; contact < 3; ++contact) {
        SCOPED_TRACE(contact == 0 ? "LF" : contact == 1 ? "CR LF" : "CR");
        EXPECT_TRUE(titles[contact] == titles[3]) << "the details' title";
        EXPECT_TRUE(headers[contact] == headers[3]) << "the More Info header";
    }
}

}  // namespace
}  // namespace e2e
