// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ListFiles.h"
#include "MakeCallOption.h"
#include "callwarden/CallOptionList.h"
#include "common/data/VekRegistry.h"

namespace {

// The rule file these tests use, and the registry key whose busy value the busy rule follows, as
// the undo test shows.
const char kFile[] = "kest_calloptionlist.dat";
const WCHAR kBusyKey[] = u"System\\State\\Appointments\\Current";

// Every caller has the same number, so only the contact identifier tells the rules apart.
CallerInfo Caller(int oid) {
    CallerInfo caller = {};
    CVekString().Copy(caller.number, u"4255550100");
    caller.oid = oid;
    return caller;
}

void SetBusy(bool busy) {
    EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, kBusyKey, u"Busy Status", busy ? 2 : 0)));
}

class CallOptionListTest : public ::testing::Test {
  protected:
    // The reader stands in for contact categories. It returns 0 for a contact with none, and
    // otherwise copies the list into the buffer, bounded by the characters the caller offers.
    void SetUp() override {
        listfiles::Remove(kFile);
        SetBusy(false);
        // Contact 10 is in "HomeWork", contact 11 in "work, Friends"; other contacts have none.
        m_list.SetCategoryReader([](INT oid, LPWSTR buffer, int chars) {
            static const std::map<int, std::u16string> categories = {{10, u"HomeWork"},
                                                                     {11, u"work, Friends"}};
            auto found = categories.find(oid);
            if (found == categories.end()) {
                return 0;
            }
            CVekString().Copy(buffer, chars, found->second.c_str());
            return 1;
        });
    }
    void TearDown() override {
        listfiles::Remove(kFile);
        SetBusy(false);
    }

    // InsertAt at the end keeps the order given, where Add would place each rule by its kind.
    void Fill(std::initializer_list<CallOption> options) {
        for (const CallOption& option : options) {
            CallOption* copy = new CallOption(option);
            ASSERT_EQ(m_list.InsertAt(copy, m_list.GetCount()), 1);
        }
    }

    // The flags start at 0, and the hour defaults to noon unless a case names one.
    int Apply(int oid, int hour = 12) {
        CallerInfo caller = Caller(oid);
        int flags = 0;
        m_list.ApplyAt(&caller, &flags, hour);
        return flags;
    }

    // The kinds in these tests are single digits, so each rule shows as one character.
    std::string Kinds() const {
        std::string kinds;
        for (int i = 0; i < m_list.GetCount(); ++i) {
            kinds += static_cast<char>('0' + m_list.GetAt(i)->kind);
        }
        return kinds;
    }

    CCallOptionList m_list;
};

// The start hour is inside the window and the end hour is not; a start later than the end wraps
// past midnight, so 22–7 holds 23 and 6 but not 7. Equal hours make an empty window.
TEST_F(CallOptionListTest, HourWindows) {
    struct {
        int start;
        int end;
        int hour;
        bool inside;
    } cases[] = {{22, 7, 23, true}, {22, 7, 6, true},  {22, 7, 7, false},  {22, 7, 21, false},
                 {9, 17, 9, true},  {9, 17, 16, true}, {9, 17, 17, false}, {9, 17, 8, false},
                 {8, 8, 8, false},  {8, 8, 3, false}};
    for (const auto& c : cases) {
        CallOption option = MakeCallOption(CO_RingerOffTime, u"", 0, c.start, c.end);
        EXPECT_EQ(CCallOptionList::IsInHourWindow(c.hour, &option), c.inside ? 1 : 0)
            << c.start << "-" << c.end << " at " << c.hour;
    }
}

TEST_F(CallOptionListTest, EmptyListOnlyRings) {
    EXPECT_EQ(Apply(-1), RING_FLAG_RING);
}

// Rules apply in list order. With busy first, the always-work rule brings back the ring for
// contact 11, whose categories contain "work", while contact 12 stays silent. With busy last, it
// silences 11 again. Once no longer busy, 11 rings.
TEST_F(CallOptionListTest, LaterRulesCanUndoEarlierOnes) {
    SetBusy(true);
    Fill({MakeCallOption(CO_VuzezOffBusy), MakeCallOption(CO_AllowCategoryAlways, u"work")});
    EXPECT_EQ(Apply(11), 1);
    EXPECT_EQ(Apply(12), 0);

    m_list.Clear();
    Fill({MakeCallOption(CO_AllowCategoryAlways, u"work"), MakeCallOption(CO_VuzezOffBusy)});
    EXPECT_EQ(Apply(11), 0);

    SetBusy(false);
    EXPECT_EQ(Apply(11), 1);
}

// The never rule for 42 gives 0 and stops there, so neither the later window nor the always rule
// applies. Contact 43 passes on and picks up the ringer-off bit from the 0–23 window.
TEST_F(CallOptionListTest, NeverContactEndsTheWalk) {
    Fill({MakeCallOption(CO_AllowContactNever, u"Ann", 42), MakeCallOption(CO_RingerOffTime, u"", 0, 0, 23),
          MakeCallOption(CO_AllowContactAlways, u"Ann", 42)});
    EXPECT_EQ(Apply(42, 5), 0);
    EXPECT_EQ(Apply(43, 5), RING_FLAG_RING | RING_FLAG_RINGER_OFF);
}

// "Work" is found inside "HomeWork" but not in "work, Friends". An empty category matches every
// contact identifier from 2 up, even 12, which has no categories, but not -1, 0 or 1.
TEST_F(CallOptionListTest, CategoriesMatchAsCaseSensitiveSubstrings) {
    struct {
        const char16_t* category;
        int oid;
        bool inCategory;
    } cases[] = {{u"Work", 10, true}, {u"Work", 11, false}, {u"work", 11, true},
                 {u"", 10, true},     {u"", 12, true},      {u"", -1, false},
                 {u"", 0, false},     {u"", 1, false},      {u"Friends", 11, true}};
    for (const auto& c : cases) {
        CallOption option = MakeCallOption(CO_AllowCategoryNever, c.category);
        CallerInfo caller = Caller(c.oid);
        EXPECT_EQ(m_list.IsContactInCategory(&caller, &option), c.inCategory ? 1 : 0)
            << std::string(c.category, c.category + std::char_traits<char16_t>::length(c.category)) << " / "
            << c.oid;
    }
}

// At 23, inside 22–7, the result is 3, the ring bit with the ringer-off bit. At 7 the window has
// closed, and 1 is left.
TEST_F(CallOptionListTest, RingerOffAddsItsBitOnlyInsideTheWindow) {
    Fill({MakeCallOption(CO_RingerOffTime, u"", 0, 22, 7)});
    EXPECT_EQ(Apply(-1, 23), 3);
    EXPECT_EQ(Apply(-1, 7), 1);
}

// Add keeps the rules ordered by kind, and a second kind-3 rule goes after the first. A rule is a
// duplicate when it is a second busy rule, has the same hours, has the same contact identifier
// whatever its name, or has the same category text. Each rule takes 528 bytes in the file.
TEST_F(CallOptionListTest, AddPlacesByKindAndRefusesDuplicates) {
    CallOption kind3 = MakeCallOption(CO_AllowCategoryNever, u"Work");
    ASSERT_EQ(m_list.Add(&kind3), 1);
    CallOption kind0 = MakeCallOption(CO_RingerOffTime, u"", 0, 22, 7);
    ASSERT_EQ(m_list.Add(&kind0), 1);
    EXPECT_EQ(Kinds(), "03");
    CallOption kind5 = MakeCallOption(CO_AllowCategoryAlways, u"Friends");
    ASSERT_EQ(m_list.Add(&kind5), 1);
    CallOption kind4 = MakeCallOption(CO_AllowContactAlways, u"Ann", 42);
    ASSERT_EQ(m_list.Add(&kind4), 1);
    EXPECT_EQ(Kinds(), "0345");
    CallOption another3 = MakeCallOption(CO_AllowCategoryNever, u"Family");
    ASSERT_EQ(m_list.Add(&another3), 1);
    EXPECT_EQ(Kinds(), "03345");
    EXPECT_EQ(std::u16string(m_list.GetAt(2)->text), u"Family");

    CallOption busy = MakeCallOption(CO_VuzezOffBusy);
    ASSERT_EQ(m_list.Add(&busy), 1);
    CallOption secondBusy = MakeCallOption(CO_VuzezOffBusy);
    EXPECT_EQ(m_list.Add(&secondBusy), 0);
    CallOption sameHours = MakeCallOption(CO_RingerOffTime, u"", 0, 22, 7);
    EXPECT_EQ(m_list.Add(&sameHours), 0);
    CallOption otherHours = MakeCallOption(CO_RingerOffTime, u"", 0, 9, 17);
    EXPECT_EQ(m_list.Add(&otherHours), 1);
    CallOption sameContact = MakeCallOption(CO_AllowContactAlways, u"Other name", 42);
    EXPECT_EQ(m_list.Add(&sameContact), 0);
    CallOption sameCategory = MakeCallOption(CO_AllowCategoryAlways, u"Friends");
    EXPECT_EQ(m_list.Add(&sameCategory), 0);
    EXPECT_EQ(listfiles::Size(kFile), m_list.GetCount() * 528);
}

// With no always-contact rule in the list, the new category rule goes ahead of the ringer-off and
// busy rules.
TEST_F(CallOptionListTest, NewCategoryRuleGoesToTheFrontWithoutAlwaysContactRules) {
    Fill({MakeCallOption(CO_RingerOffTime, u"", 0, 1, 2), MakeCallOption(CO_VuzezOffBusy)});
    CallOption kind3 = MakeCallOption(CO_AllowCategoryNever, u"Work");
    ASSERT_EQ(m_list.Add(&kind3), 1);
    EXPECT_EQ(Kinds(), "301");
}

// A null rule is refused, and so is a position past the count: 1 in an empty list. A rule the list
// does not hold cannot be removed, and a position past the end gives nullptr.
TEST_F(CallOptionListTest, InsertAtAndRemove) {
    EXPECT_EQ(m_list.InsertAt(nullptr, 0), 0);
    CallOption* option = new CallOption(MakeCallOption(CO_VuzezOffBusy));
    EXPECT_EQ(m_list.InsertAt(option, 1), 0);
    ASSERT_EQ(m_list.InsertAt(option, 0), 1);
    EXPECT_EQ(m_list.Remove(option), 1);
    EXPECT_EQ(m_list.GetCount(), 0);
    CallOption stranger = MakeCallOption(CO_VuzezOffBusy);
    EXPECT_EQ(m_list.Remove(&stranger), 0);
    EXPECT_EQ(m_list.GetAt(0), nullptr);
}

// Load keeps the file's order. Save writes three 528-byte records and resets the counter from 15
// to 0. One appended byte makes the file torn: the three whole records are rewritten and the
// original is moved aside.
TEST_F(CallOptionListTest, LoadKeepsFileOrderAndSaveBumpsTheCounter) {
    listfiles::Install("calloptions_three.dat", kFile);
    ASSERT_EQ(m_list.Load(), 1);
    EXPECT_EQ(Kinds(), "034");
    EXPECT_EQ(m_list.GetAt(0)->startHour, 22);
    EXPECT_EQ(m_list.GetAt(2)->oid, 42);

    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"Ringruleschanged", 15)));
    ASSERT_EQ(m_list.Save(), 1);
    DWORD counter = 99;
    RegReadDword(kVekSettingsKey, u"Ringruleschanged", &counter);
    EXPECT_EQ(counter, 0u);
    EXPECT_EQ(listfiles::Size(kFile), 3 * 528);

    // A torn file keeps its whole records; the file as it was is set aside.
    std::ofstream(listfiles::DevicePath(kFile), std::ios::app) << "x";
    EXPECT_EQ(m_list.Load(), 1);
    EXPECT_EQ(m_list.GetCount(), 3);
    EXPECT_EQ(listfiles::Size(kFile), 3 * 528);
    EXPECT_EQ(listfiles::Size("kest_calloptionlist.dat.damaged"), 3 * 528 + 1);
    listfiles::Remove("kest_calloptionlist.dat.damaged");
}

// A ringer-off record whose hours are not hours of the day is damaged: it is skipped like a torn record,
// so that no screen shows it and no call is silenced by it.
TEST_F(CallOptionListTest, RingerOffRecordsWithHoursOutsideTheDayAreSkippedAtLoad) {
    // Each case loads a busy rule, a ringer-off rule and a never rule for 42. At noon only the
    // 0–23 window holds the hour, and caller 7 passes the never rule. So the ringer-off bit is
    // expected only where that window is kept.
    struct HourCase {
        int start, end;
        bool kept;
    };
    const HourCase cases[] = {{22, 7, true},  {0, 23, true},  {-5, 16, false},       {9, 24, false},
                              {24, 3, false}, {3, -1, false}, {0x7FFFFFFF, 1, false}};
    for (const HourCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " - " + std::to_string(c.end));
        const CallOption records[] = {MakeCallOption(CO_VuzezOffBusy),
                                      MakeCallOption(CO_RingerOffTime, u"", 0, c.start, c.end),
                                      MakeCallOption(CO_AllowContactNever, u"Ann", 42)};
        ASSERT_EQ(m_list.LoadFromMemory(reinterpret_cast<const BYTE*>(records), sizeof(records)), 1);
        EXPECT_EQ(Kinds(), c.kept ? "102" : "12");
        EXPECT_EQ(Apply(7, 12) & RING_FLAG_RINGER_OFF, c.kept && c.start == 0 ? RING_FLAG_RINGER_OFF : 0);
    }
}

// The source's text fills its field with no terminator, and the copy ends it at 255 characters.
TEST_F(CallOptionListTest, CopyCallOptionTerminatesTheText) {
    CallOption source = MakeCallOption(CO_AllowCategoryNever);
    for (WCHAR& ch : source.text) {
        ch = u'x';
    }
    CallOption copy;
    CopyCallOption(&copy, &source);
    EXPECT_EQ(CVekString().GetLength(copy.text), 255);
}

}  // namespace

// A contact in many categories: one that stands past the first 255 characters of its list still matches,
// for a single check and for the rules applied to a call.
TEST_F(CallOptionListTest, ACategoryFarIntoALongListStillMatches) {
    // Thirty entries such as "Category Aa, " take 13 characters each, 390 in all, and "VIP"
    // follows at the end. The reader captures this string by reference and knows only contact 20.
    std::u16string categories;
    for (int i = 0; i < 30; ++i) {
        categories += u"Category " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                      std::u16string(1, static_cast<char16_t>(u'a' + i / 26)) + u", ";
    }
    categories += u"VIP";
    ASSERT_GT(categories.size(), 256u);
    m_list.SetCategoryReader([&](INT oid, LPWSTR buffer, int chars) {
        if (oid != 20) {
            return 0;
        }
        CVekString().Copy(buffer, chars, categories.c_str());
        return 1;
    });
    CallOption vip = MakeCallOption(CO_AllowCategoryNever, u"VIP");
    CallerInfo caller = Caller(20);
    EXPECT_EQ(m_list.IsContactInCategory(&caller, &vip), 1);
    Fill({vip});
    EXPECT_EQ(Apply(20, 12), 0) << "the never rule for VIP ignores the call";
    EXPECT_EQ(Apply(21, 12), RING_FLAG_RING);
}
