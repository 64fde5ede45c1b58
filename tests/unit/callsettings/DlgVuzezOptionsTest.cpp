// The main screen's rows without its window: five rows that fill the list area exactly, their texts,
// and digit keys that are the screen's whatever they do.
#include "callsettings/DlgVuzezOptions.h"

#include <gtest/gtest.h>

#include <string>

#include "callsettings/SettingsShared.h"
#include "common/ui/VekColorScheme.h"

namespace {

TEST(DlgVuzezOptionsTest, FiveRowsOfAnIconsHeightFillTheListAreaWithoutScrolling) {
    SetVekProgram(VEK_PROGRAM_RINGRULES);
    CDlgVuzezOptions screen;
    screen.OnSize(nullptr, 0, 0);
    screen.FillList(2);
    CVekKineticList& list = CSettingsShared::Get().m_list;
    const int icon = GetSystemMetrics(SM_CXICON);
    ASSERT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.m_selection, 2);
    EXPECT_EQ(list.GetTotalHeight(), list.GetListHeight());
    EXPECT_EQ(list.GetMaxOffset(), 0);
    EXPECT_EQ(list.m_clientRect.left, (GetSystemMetrics(SM_CXSCREEN) - 5 * icon) / 2);
    EXPECT_EQ(list.m_clientRect.top, icon);
    const char16_t* texts[] = {u"General Options", u"Vuzez Block List", u"Calling Rules", u"Ringtones",
                               u"Help"};
    for (int i = 0; i < 5; ++i) {
        const VekListItem* item = list.GetItem(i);
        EXPECT_EQ(item->command, kRowCommand);
        EXPECT_EQ(CDlgSettingsBase::GetRowNumber(item), i);
        EXPECT_EQ(std::u16string(CDlgVuzezOptions::GetRowText(i)), texts[i]);
    }
    EXPECT_EQ(CDlgVuzezOptions::GetRowText(5), nullptr);
    // Characters that open nothing are taken all the same.
    for (WPARAM c : {WPARAM('0'), WPARAM('5'), WPARAM('a')}) {
        EXPECT_EQ(screen.OnChar(nullptr, c, 0), -1);
    }
    EXPECT_EQ(list.m_selection, 2);
}

}  // namespace
