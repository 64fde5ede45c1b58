// "Select Category" without its window: the contacts folder's categories as sorted, trimmed rows, all of
// them however long their list, and what "Ok" takes.
#include "callsettings/DlgSelectCategory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callsettings/SettingsShared.h"
#include "common/data/VekPoom.h"
#include "common/ui/VekColorScheme.h"
#include "unit/common/support/TestContacts.h"

namespace {

std::vector<std::u16string> Rows() {
    CVekKineticList& list = CSettingsShared::Get().m_list;
    std::vector<std::u16string> rows;
    for (int i = 0; i < list.GetCount(); ++i) {
        rows.emplace_back(list.GetItem(i)->text);
    }
    return rows;
}

class DlgSelectCategoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetVekProgram(VEK_PROGRAM_RINGRULES);
        // The contacts access starts the component library that the test's own contacts are made with.
        ASSERT_NE(CVekPoom::GetInstance(), nullptr);
    }
    void TearDown() override { CSettingsShared::Get().m_list.RemoveAllItems(); }
};

// One test: the folder's categories are those of every contact the process has made.
TEST_F(DlgSelectCategoryTest, CategoriesAreTrimmedSortedAndReadWholeAndOkTakesTheSelectedOne) {
    CDlgSelectCategory none;
    none.FillList();
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(none.TakeSelection()) << "no categories: Ok ends with 2";

    testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Cat"}, {PIMPR_CATEGORIES, u"Business, Personal ,VIP"}});
    CDlgSelectCategory screen;
    screen.FillList();
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Business", u"Personal", u"VIP"}));
    CSettingsShared::Get().m_list.SetSelection(1, TRUE);
    ASSERT_TRUE(screen.TakeSelection());
    EXPECT_EQ(std::u16string(screen.GetCategory()), u"Personal");

    // Past the first 256 characters of the folder's list: still offered.
    std::u16string many;
    for (int i = 0; i < 40; ++i) {
        many += u"Group" + std::u16string(1, u'A' + i / 26) + std::u16string(1, u'a' + i % 26) + u", ";
    }
    many += u"Zulu";
    testdevice::AddTestContact({{PIMPR_FIRST_NAME, u"Many"}, {PIMPR_CATEGORIES, many.c_str()}});
    CDlgSelectCategory whole;
    whole.FillList();
    const std::vector<std::u16string> rows = Rows();
    ASSERT_EQ(rows.size(), 3u + 40u + 1u);
    EXPECT_EQ(rows.back(), u"Zulu");
    CSettingsShared::Get().m_list.SetSelection(static_cast<int>(rows.size()) - 1, TRUE);
    ASSERT_TRUE(whole.TakeSelection());
    EXPECT_EQ(std::u16string(whole.GetCategory()), u"Zulu");
}

// A rule keeps 255 characters of its category: a longer one could be chosen but never matched again.
TEST_F(DlgSelectCategoryTest, OnlyCategoriesARuleCanHoldWholeAreOffered) {
    const std::u16string longest(CDlgSelectCategory::kNameChars - 1, u'L');
    const std::u16string tooLong(CDlgSelectCategory::kNameChars, u'T');
    std::u16string text = u"Work, " + tooLong + u", " + longest + u",  " + tooLong + u"x";
    CDlgSelectCategory screen;
    screen.FillFromText(text.data());
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{longest, u"Work"}));
    CSettingsShared::Get().m_list.SetSelection(0, TRUE);
    ASSERT_TRUE(screen.TakeSelection());
    EXPECT_EQ(std::u16string(screen.GetCategory()), longest) << "taken whole";
}

}  // namespace
