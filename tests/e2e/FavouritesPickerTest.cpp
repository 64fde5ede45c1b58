// Peoplebook's "Select Contact" on the favourites while another program adds, changes and deletes
// contacts: the open picker follows each change, its selection stays on its contact, and keys, taps
// and Ok still place the contact chosen in the tapped cell.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace e2e {
namespace {

const char kPersonalKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Personal";

// Where a display puts the favourites' cell (2, 3) and the picker's rows.
struct PickerDisplay {
    const char* size;
    int cellX, cellY;  // the middle of cell (2, 3)
    int icon;          // SM_CXICON

    // The middle of a picker row: below the title, rows three quarters of an icon high.
    int RowY(int row) const { return icon / 2 + icon / 8 + icon * 3 / 4 * row + icon * 3 / 8; }
};

const PickerDisplay kDisplays[] = {{"240x320", 149, 246, 32}, {"480x640", 299, 498, 64}};

struct Change {
    const char* name;
    const char* select;  // typed before the change
    std::vector<std::string> (*command)(std::map<std::string, std::string>& oids);
    std::vector<std::string> input;  // keys, or {"tap", row}, after the change
    const char* placed;              // the contact Ok places, by the last name it was added with
};

const Change kChanges[] = {
    {"AddedAfterTheSelection",
     "z",
     [](std::map<std::string, std::string>&) {
         return std::vector<std::string>{"add", "first", "Yan", "last", "Zzz"};
     },
     {"down"},
     "Zzz"},
    {"AddedFirstAndTapped",
     "c",
     [](std::map<std::string, std::string>&) {
         return std::vector<std::string>{"add", "first", "Ann", "last", "Aab"};
     },
     {"tap", "0"},
     "Aab"},
    {"SelectedRenamedToTheTop",
     "y",
     [](std::map<std::string, std::string>& oids) {
         return std::vector<std::string>{"set", oids["Young"], "last", "Able"};
     },
     {"down", "up"},
     "Young"},
    {"DeletedBeforeTheSelection",
     "c",
     [](std::map<std::string, std::string>& oids) {
         return std::vector<std::string>{"delete", oids["Baker"]};
     },
     {"up"},
     "Adams"},
    {"SelectedDeleted",
     "y",
     [](std::map<std::string, std::string>& oids) {
         return std::vector<std::string>{"delete", oids["Young"]};
     },
     {},
     "Zane"},
};

void PrintTo(const PickerDisplay& display, std::ostream* out) {
    *out << display.size;
}

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

class FavouritesPickerTest : public DeviceTest,
                             public ::testing::WithParamInterface<std::tuple<PickerDisplay, Change>> {
  protected:
    const PickerDisplay& Display() const { return std::get<0>(GetParam()); }
    std::vector<std::string> InitArgs() const override { return {"--display", Display().size}; }

    std::string Add(const std::string& first, const std::string& last) {
        HandsetResult added = Handset({"phone", "contact", "add", "first", first, "last", last});
        EXPECT_EQ(added.code, 0) << added.err;
        std::istringstream out(added.out);
        std::string oid;
        out >> oid;
        return oid;
    }

    // The contacts stored on the Personal page, as value names.
    std::vector<std::string> Stored() {
        std::istringstream lines(Handset({"reg", "list", kPersonalKey}).out);
        std::vector<std::string> names;
        std::string type, name, data;
        while (lines >> type >> name >> data) {
            names.push_back(name + " " + data);
        }
        return names;
    }

    // The value a contact's tile in cell (2, 3) is stored as.
    static std::string Value(const std::string& oid) {
        const uint32_t v = static_cast<uint32_t>(std::stoul(oid));
        std::ostringstream name;
        name << "c" << std::uppercase << std::hex << v << " ";
        for (uint32_t field : {v, 2u, 3u}) {
            for (int i = 0; i < 4; ++i) {
                static const char digits[] = "0123456789abcdef";
                const unsigned byte = (field >> (8 * i)) & 0xFF;
                name << digits[byte >> 4] << digits[byte & 15];
            }
        }
        return name.str();
    }

    // Input that changes the screen, waited on until it has been drawn.
    void Do(const std::vector<std::string>& input) {
        const Image before = Screen();
        ASSERT_EQ(Handset(input).code, 0);
        ASSERT_TRUE(WaitStillFrom(before))
            << input[0] << " " << (input.size() > 1 ? input[1] : "") << " left the picker as it was";
    }
};

TEST_P(FavouritesPickerTest, AnOpenPickerFollowsTheChangeAndPlacesTheContactChosen) {
    const Change& change = std::get<1>(GetParam());
    ASSERT_EQ(Handset({"seed", "--contacts", "0"}).code, 0);
    std::map<std::string, std::string> oids;
    for (const char* last : {"Adams", "Baker", "Clark", "Young", "Zane"}) {
        oids[last] = Add("Kim", last);
    }
    StartProgram("peoplebook", {"-f"});
    ASSERT_NE(WaitWindow("ClassContacts", "Kest Contacts"), 0u);
    WaitStill();
    Do({"tap", std::to_string(Display().cellX), std::to_string(Display().cellY)});
    ASSERT_EQ(Screens(), 1) << "no contact picker";
    Do({"type", change.select});

    std::vector<std::string> command = {"phone", "contact"};
    for (const std::string& word : change.command(oids)) {
        command.push_back(word);
    }
    const Image before = Screen();
    const HandsetResult changed = Handset(command);
    ASSERT_EQ(changed.code, 0) << changed.err;
    if (command[2] == "add") {
        std::istringstream out(changed.out);
        out >> oids[command.back()];
    }
    ASSERT_TRUE(WaitStillFrom(before)) << "the picker did not follow the change";
    if (const char* shots = std::getenv("PEOPLEBOOK_SHOTS")) {
        Shot(std::string(shots) + "/favourites-picker-" + Display().size + "-" + change.name + ".png");
    }

    if (!change.input.empty() && change.input[0] == "tap") {
        ASSERT_EQ(Handset({"tap", std::to_string(Display().cellX),
                           std::to_string(Display().RowY(std::stoi(change.input[1])))})
                      .code,
                  0);
    } else {
        for (const std::string& key : change.input) {
            Do({"key", key});
        }
        ASSERT_EQ(Handset({"key", "softleft"}).code, 0);
    }
    const std::string placed = oids[change.placed];
    EXPECT_TRUE(WaitFor([&] {
        return Screens() == 0 && Stored() == std::vector<std::string>{Value(placed)};
    })) << "stored: "
        << (Stored().empty() ? "nothing" : Stored()[0]) << ", expected " << Value(placed);
}

std::string ChangeName(const ::testing::TestParamInfo<std::tuple<PickerDisplay, Change>>& info) {
    std::string size = std::get<0>(info.param).size;
    size[size.find('x')] = '_';
    return std::string(std::get<1>(info.param).name) + "_" + size;
}

INSTANTIATE_TEST_SUITE_P(Changes, FavouritesPickerTest,
                         ::testing::Combine(::testing::ValuesIn(kDisplays), ::testing::ValuesIn(kChanges)),
                         ChangeName);

}  // namespace
}  // namespace e2e
