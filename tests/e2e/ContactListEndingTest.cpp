// Peoplebook's contact list ends with a contact, for every sort field of its options: after its load and
// after each change another program makes (a contact added, one moved to another letter, the last one
// of a letter deleted). One-letter values, whose header sorted after them before, sit in every field.
#include <string>
#include <vector>

#include "ContactListFixture.h"

namespace e2e {
namespace {

const char kContactsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Contacts";

class ContactListEndingTest : public ContactListTest, public ::testing::WithParamInterface<int> {
  protected:
    // The options record with the sort field, before Peoplebook reads it.
    void SetSortField(int field) {
        std::string hex = "01000000";
        hex += "0" + std::to_string(field) + "000000";
        hex += std::string(32, '0');
        ASSERT_EQ(Handset({"reg", "set", kContactsKey, "ContactOptions", "--binary", hex}).code, 0);
    }

    std::string Contact(const std::vector<std::string>& fields) {
        std::vector<std::string> args = {"phone", "contact", "add"};
        args.insert(args.end(), fields.begin(), fields.end());
        const HandsetResult added = Handset(args);
        EXPECT_EQ(added.code, 0) << added.err;
        return std::to_string(std::stoul(added.out));
    }

    // What the lowest row of the list shows: a header is a bar across the list's column, a contact its
    // text. The selection is put on the first contact first, so that no frame is taken for a bar.
    std::string LastRow(const std::string& after) {
        Type("a");
        WaitStill();
        KeepShot("end-" + std::to_string(GetParam()) + "-" + after);
        const Image screen = Screen();
        const uint32_t left = 10;
        const uint32_t right = static_cast<uint32_t>(Display().left) - 10;
        auto bright = [&](uint32_t x, uint32_t y, int level) {
            const uint32_t p = screen.Pixel(x, y);
            return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3 > level;
        };
        // Above the tab bar, which takes the screen's last eighth.
        for (uint32_t y = screen.height * 7 / 8 - 6; y > 0; --y) {
            uint32_t lit = 0;
            bool text = false;
            for (uint32_t x = left; x < right; ++x) {
                lit += bright(x, y, 150) ? 1 : 0;
                text = text || bright(x, y, 230);
            }
            if (lit * 10 > (right - left) * 8) {
                return "a header";
            }
            if (text) {
                return "a contact";
            }
        }
        return "nothing";
    }
};

TEST_P(ContactListEndingTest, TheListEndsWithAContactAfterItsLoadAndEachChange) {
    Seed(0);
    SetSortField(GetParam());
    Contact(
        {"first", "Amy", "last", "Adams", "email", "amy@example.org", "company", "Acme", "mobile", "100"});
    Contact(
        {"first", "Bob", "last", "Baker", "email", "bob@example.org", "company", "Beta", "mobile", "200"});
    // A one-letter first name and e-mail, and a one-letter last name, each with a part after it that
    // sorts before the letter.
    const std::string yFirst =
        Contact({"first", "Y", "last", "Able", "email", "y", "company", "Y", "mobile", "300"});
    const std::string yLast =
        Contact({"first", "Al", "last", "Y", "email", "al@example.org", "company", "Acme", "mobile", "310"});
    Start();
    EXPECT_EQ(LastRow("load"), "a contact") << "after the load";

    Image before = Screen();
    const std::string zed = Contact(
        {"first", "Zed", "last", "Zulu", "email", "zed@example.org", "company", "Zeta", "mobile", "400"});
    ASSERT_TRUE(WaitStillFrom(before));
    EXPECT_EQ(LastRow("added"), "a contact") << "after a contact was added under a new last letter";

    before = Screen();
    ASSERT_EQ(Handset({"phone", "contact", "set", zed, "first", "Cal", "last", "Carter", "email",
                       "cal@example.org", "company", "Cargo"})
                  .code,
              0);
    ASSERT_TRUE(WaitStillFrom(before));
    EXPECT_EQ(LastRow("moved"), "a contact") << "after the last letter's only contact moved to another";

    for (const std::string& oid : {yFirst, yLast}) {
        before = Screen();
        ASSERT_EQ(Handset({"phone", "contact", "delete", oid}).code, 0);
        ASSERT_TRUE(WaitStillFrom(before));
    }
    EXPECT_EQ(LastRow("deleted"), "a contact") << "after the last letter's only contact was deleted";
}

std::string SortFieldName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"FirstName", "LastName", "Email", "Company"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(SortFields, ContactListEndingTest, ::testing::Values(0, 1, 2, 3), SortFieldName);

}  // namespace
}  // namespace e2e
