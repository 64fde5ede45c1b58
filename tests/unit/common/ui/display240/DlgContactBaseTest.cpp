// The contact screen base on a 240 x 320 display: its layout, the name line's fallbacks, the pen held
// back after the popup menu closes, and the two commands it turns into calls.
#include "common/ui/DlgContactBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingContactScreen : public CDlgContactBase {
  public:
    void OnRowActivated(int index, VekListItem*) override { rows.push_back(index); }
    void OnMenuCommand(int index, VekListItem*) override { menuItems.push_back(index); }
    void ShowMenu() override { ++menus; }
    std::vector<int> rows;
    std::vector<int> menuItems;
    int menus = 0;
};

class ContactScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CDlgContactBase::InitShared(nullptr, nullptr, &m_backBuffer, &m_menu);
        ASSERT_EQ(m_screen.Init(&m_backBuffer, &m_chrome, TRUE, TRUE), 1);
        RECT client = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        m_screen.LayOut(client);
        ASSERT_EQ(m_screen.LayOutContact(client), 1);
    }
    void TearDown() override {
        CVekKineticList::SetTickSource(nullptr);
        CDlgContactBase::ReleaseShared();
    }

    CVekSurface m_backBuffer;
    CVekChrome m_chrome;
    CVekMenu m_menu;
    RecordingContactScreen m_screen;
};

DWORD g_now = 500000;
DWORD FakeNow() {
    return g_now;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ContactScreenTest, TheHeaderPictureAndListOfASmallDisplay) {
    EXPECT_TRUE(Same(m_screen.GetHeaderRect(), RECT{6, 23, 234, 83}));
    EXPECT_TRUE(Same(m_screen.GetPictureRect(), RECT{12, 29, 60, 77}));
    const RECT& list = CDlgContactBase::GetList().m_clientRect;
    EXPECT_EQ(list.left, 6);
    EXPECT_EQ(list.top, 87);
    EXPECT_EQ(list.right - list.left, 228);
    EXPECT_EQ(list.bottom - list.top, 204);

    // A client that is not the whole screen keeps the layout.
    EXPECT_EQ(m_screen.LayOutContact(RECT{0, 0, 200, 200}), 0);
    EXPECT_TRUE(Same(m_screen.GetHeaderRect(), RECT{6, 23, 234, 83}));
}

TEST_F(ContactScreenTest, TheNameLineFallsBackToUnknownAndTakesAnOverride) {
    WCHAR name[64] = {};
    m_screen.GetShownName(name, 64);
    EXPECT_EQ(std::u16string(name), u"Unknown");
    m_screen.SetName(u"Ann & Bob");
    m_screen.GetShownName(name, 64);
    EXPECT_EQ(std::u16string(name), u"Ann & Bob");
    m_screen.SetName(u"");
    m_screen.GetShownName(name, 64);
    EXPECT_EQ(std::u16string(name), u"Unknown");
}

TEST_F(ContactScreenTest, CommandsReachTheRowAndMenuCallsOnlyWithASelection) {
    EXPECT_EQ(m_screen.OnCommand(nullptr, CDlgContactBase::kRowCommand, 0), 1);
    EXPECT_TRUE(m_screen.rows.empty()) << "an empty list has no row to activate";
    CVekKineticList& list = CDlgContactBase::GetList();
    list.AddItem(u"Mobile", CDlgContactBase::kRowCommand, 0, 0);
    list.AddItem(u"Work", CDlgContactBase::kRowCommand, 0, 0);
    list.SetSelection(1, FALSE);
    EXPECT_EQ(m_screen.OnCommand(nullptr, CDlgContactBase::kRowCommand, 0), 1);
    EXPECT_EQ(m_screen.rows, std::vector<int>({1}));
    m_menu.AddItem(u"Call", CDlgContactBase::kMenuCommand, 0, 0);
    m_menu.SetSelection(0, FALSE);
    EXPECT_EQ(m_screen.OnCommand(nullptr, CDlgContactBase::kMenuCommand, 0), 1);
    EXPECT_EQ(m_screen.menuItems, std::vector<int>({0}));
    EXPECT_EQ(m_screen.OnCommand(nullptr, 5000, 0), CVekWnd::kNotHandled);
    m_screen.OnRightSoftKey();
    EXPECT_EQ(m_screen.menus, 1);
}

// The tap that closed the menu must not reach the rows beneath it: for a second after the close the
// screen keeps the pen from its list, and gives it back after.
TEST_F(ContactScreenTest, ThePenIsHeldBackFromTheListForASecondAfterTheMenuCloses) {
    CVekKineticList::SetTickSource(FakeNow);
    CVekKineticList& list = CDlgContactBase::GetList();
    list.AddItem(u"Mobile", CDlgContactBase::kRowCommand, 0, 0);
    list.AddItem(u"Work", CDlgContactBase::kRowCommand, 0, 0);
    const RECT& area = list.m_clientRect;
    POINT row = {(area.left + area.right) / 2, area.top + 4};
    m_menu.Close();
    const DWORD closed = m_menu.GetCloseTime();
    const struct {
        DWORD after;
        bool reaches;
    } cases[] = {{0, false}, {800, false}, {999, false}, {1200, true}};
    for (const auto& c : cases) {
        g_now = closed + c.after;
        list.m_penTarget = CVekKineticList::kPenNone;
        list.m_penDownPoint = POINT{-1, -1};
        EXPECT_EQ(m_screen.OnLButtonDown(nullptr, &row), 1);
        EXPECT_EQ(list.m_penTarget == CVekKineticList::kPenList, c.reaches)
            << c.after << " ms after the close";
        EXPECT_EQ(list.m_penDownPoint.y == row.y, c.reaches) << c.after << " ms after the close";
        EXPECT_EQ(m_screen.OnLButtonUp(nullptr, &row), 1);
    }
}

}  // namespace
