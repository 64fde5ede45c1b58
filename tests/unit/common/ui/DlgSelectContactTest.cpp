// The contact picker's list logic without a screen: the letter jump over the shared list, the
// exclusions and the cache's age rule.
#include "common/ui/DlgSelectContact.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/data/ContactSummary.h"

namespace {

class DlgSelectContactTest : public ::testing::Test {
  protected:
    // Resets the picker's cache after every test, because the list it works on is static and
    // outlives each CDlgSelectContact built in a test.
    void TearDown() override { CDlgSelectContact::ResetCache(); }

    // Replaces the shared list's items with the given names and gives them identifiers 100, 101,
    // ... in input order, before sorting. Then it initialises the list and selects index 0. For
    // example, {Adams, Smith} gives Adams 100 and Smith 101, which the TakeSelection test expects.
    void Fill(const std::vector<std::u16string>& names) {
        CVekKineticList* list = CDlgSelectContact::GetList();
        list->RemoveAllItems();
        DWORD oid = 100;
        for (const auto& name : names) {
            list->AddItem(name.c_str(), CDlgSelectContact::kItemCommand, 0, oid++);
        }
        // In the order the picker's own fill leaves them.
        list->SortItems();
        // Initialised after the sort with wrapping and selection, so every case starts its jumps
        // from the first sorted item.
        list->Initialize(nullptr, nullptr, nullptr, VLS_WRAP | VLS_SELECTION, TRUE);
        list->SetSelection(0, TRUE);
    }

    // Text of the item at the list's selection index, or an empty string when GetItem returns
    // null, as it can for an empty list.
    std::u16string Selected() const {
        CVekKineticList* list = CDlgSelectContact::GetList();
        const VekListItem* item = list->GetItem(list->m_selection);
        return item != nullptr ? item->text : u"";
    }
};

// One table row: the keys are pressed in order and selections[i] is checked after keys[i], so
// selections needs at least as many entries as keys has characters.
struct JumpCase {
    const char* name;
    std::vector<std::u16string> items;
    std::u16string keys;
    std::vector<std::u16string> selections;  // after each key
};

TEST_F(DlgSelectContactTest, LetterJumps) {
    const std::vector<std::u16string> people = {u"Adams", u"Smith", u"Stone", u"Taylor"};
    const std::vector<JumpCase> cases = {
        {"the same letter steps through its items and back", people, u"SSS", {u"Smith", u"Stone", u"Smith"}},
        {"a letter without items: the last item before it", {u"Adams", u"Clark"}, u"B", {u"Adams"}},
        {"a letter before every item: the first", {u"Brown", u"Clark"}, u"A", {u"Brown"}},
        {"a letter after every item: the last", people, u"Z", {u"Taylor"}},
        {"another letter leaves the stepping", people, u"SST", {u"Smith", u"Stone", u"Taylor"}},
        {"names stored in lower case step as well",
         {u"adams", u"smith", u"stone"},
         u"SSS",
         {u"smith", u"stone", u"smith"}},
        // These characters lie between the upper- and the lower-case letters: the sort puts them first.
        {"a name beginning with a bracket or an underscore leaves the letters reachable",
         {u"Smith", u"[Box] Office", u"Adams", u"_Kim", u"Stone", u"`Quote"},
         u"SSAT",
         {u"Smith", u"Stone", u"Adams", u"Stone"}},
        {"a name beginning with a caret or a backslash",
         {u"^Up", u"\\Back", u"Brown", u"Clark"},
         u"C",
         {u"Clark"}},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new picker for each case, while the list it jumps over is the static one that Fill
        // rewrites just after.
        CDlgSelectContact picker(nullptr, nullptr);
        Fill(c.items);
        for (size_t i = 0; i < c.keys.size(); ++i) {
            // Keys are given in upper case, yet the lower-case case expects the same stepping, so
            // the jump compares letters without regard to case.
            picker.JumpToLetter(c.keys[i]);
            EXPECT_EQ(Selected(), c.selections[i]) << "key " << i;
        }
    }
}

TEST_F(DlgSelectContactTest, TakeSelectionGivesTheSelectedIdentifierAndKeepsTheResultWithoutOne) {
    CDlgSelectContact picker(nullptr, nullptr);
    Fill({});
    // On an empty list there is no selected identifier to take, so the result stays kNoContact.
    picker.TakeSelection();
    EXPECT_EQ(picker.GetResult(), CDlgSelectContact::kNoContact);
    Fill({u"Adams", u"Smith"});
    picker.JumpToLetter(u'S');
    picker.TakeSelection();
    // The jump to S selects Smith, the second name Fill added, so the result is its identifier 100
    // + 1.
    EXPECT_EQ(picker.GetResult(), 101u);
}

// Reader for SetExclusionReader: it gets each element of the exclusion vector as a void pointer
// and returns its identifier, here the pair's second member.
DWORD OidOfPair(const void* element) {
    return static_cast<const std::pair<int, DWORD>*>(element)->second;
}

TEST_F(DlgSelectContactTest, ExclusionsAreReadAsSummariesOrThroughTheProgramsReader) {
    ContactSummary summary;
    summary.m_oid = 7;
    CVekVector summaries;
    // The vector holds a pointer to the local summary, which therefore has to live as long as
    // bySummary is used.
    summaries.Add(&summary);
    CDlgSelectContact bySummary(nullptr, &summaries);
    EXPECT_TRUE(bySummary.IsExcluded(7));
    EXPECT_FALSE(bySummary.IsExcluded(8));

    std::pair<int, DWORD> tile{0, 9};
    CVekVector tiles;
    tiles.Add(&tile);
    // Set before byReader is built and cleared after its checks, since the reader is static and
    // would otherwise change how later pickers read their exclusions.
    CDlgSelectContact::SetExclusionReader(OidOfPair);
    CDlgSelectContact byReader(nullptr, &tiles);
    EXPECT_TRUE(byReader.IsExcluded(9));
    EXPECT_FALSE(byReader.IsExcluded(0));
    CDlgSelectContact::SetExclusionReader(nullptr);

    CDlgSelectContact none(nullptr, nullptr);
    EXPECT_FALSE(none.IsExcluded(7));
}

TEST_F(DlgSelectContactTest, ContactNotificationsDropTheCacheOtherMessagesDoNot) {
    CDlgSelectContact::ResetCache();
    // Messages that keep the cache: the count stays at the one item Fill added. 0x80FF and 0x8108
    // lie just below and just above the values tested next.
    for (UINT message : {0x80FFu, 0x8108u, UINT(WM_USER)}) {
        Fill({u"Adams"});
        CDlgSelectContact::OnContactNotification(message, 0);
        EXPECT_EQ(CDlgSelectContact::GetList()->GetCount(), 1) << std::hex << message;
    }
    // Each of these drops the cache, so the shared list is left empty.
    for (UINT message : {0x8100u, 0x8102u, 0x8105u, 0x8107u}) {
        Fill({u"Adams"});
        CDlgSelectContact::OnContactNotification(message, 0);
        EXPECT_EQ(CDlgSelectContact::GetList()->GetCount(), 0) << std::hex << message;
    }
}

}  // namespace
