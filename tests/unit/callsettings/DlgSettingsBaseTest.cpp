// The screen base without a window: which pen input the shared list, the popup menu's quiet time and
// the soft keys take, and the colour scheme a screen reads when it is made.
#include "callsettings/DlgSettingsBase.h"

#include <gtest/gtest.h>

#include "callsettings/DlgVuzezOptions.h"
#include "callsettings/SettingsApplication.h"
#include "callsettings/SettingsShared.h"
#include "common/data/VekRegistry.h"
#include "common/ui/VekColorScheme.h"

namespace {

// Counts the soft-key calls the base makes, so a test can tell which half of the bar a tap
// reached; the bar test resets both counts to 0 before each case.
class CountingScreen : public CDlgSettingsBase {
  public:
    void OnLeftSoftKey() override { ++left; }
    void OnRightSoftKey() override { ++right; }
    int left = 0;
    int right = 0;
};

class DlgSettingsBaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetVekProgram(VEK_PROGRAM_RINGRULES);
        // The client rectangle is the whole screen from the system metrics; LayOut places the
        // soft-key bar inside it, and GetSoftKeyRect returns that bar.
        client = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        screen.LayOut(client);
        // The list is one object reached through CSettingsShared::Get() and shared by every screen
        // and test, so each SetUp initializes it again before moving it.
        CSettingsShared::Get().m_list.Initialize(nullptr, nullptr, nullptr, VLS_WRAP, FALSE);
        // Far from every list row.
        CSettingsShared::Get().m_list.SetRect(0, 0, 1, 1);
        // Puts the menu's close time two quiet periods in the past, so the guard against a pen
        // right after a menu closed does not swallow these taps.
        CSettingsShared::Get().m_menu.m_closeTime = CVekKineticList::Now() - 2 * CVekMenu::kRecentMs;
    }

    // Sends a down and then an up at the same point and returns only the up's result.
    LRESULT Tap(int x, int y) {
        POINT point{x, y};
        screen.OnLButtonDown(nullptr, &point);
        return screen.OnLButtonUp(nullptr, &point);
    }

    CountingScreen screen;
    RECT client{};
};

TEST_F(DlgSettingsBaseTest, TheSoftKeyBarSplitsAtItsHalfWidth) {
    const RECT& bar = screen.GetSoftKeyRect();
    // Integer division splits the bar: for a bar 240 wide, half is 120, so a tap at 119 calls
    // OnLeftSoftKey, a tap at 120 calls OnRightSoftKey, and a tap one row above bar.top calls
    // neither.
    const int half = (bar.right - bar.left) / 2;
    const int y = (bar.top + bar.bottom) / 2;
    const struct {
        int x, y;
        int left, right;
    } cases[] = {
        {0, y, 1, 0},
        {half - 1, y, 1, 0},
        {half, y, 0, 1},
        {bar.right - 1, y, 0, 1},
        {half, bar.top - 1, 0, 0},
    };
    for (const auto& c : cases) {
        screen.left = screen.right = 0;
        // The base returns 0 for every one of these taps, including the miss above the bar.
        EXPECT_EQ(Tap(c.x, c.y), 0);
        EXPECT_EQ(screen.left, c.left) << c.x << "," << c.y;
        EXPECT_EQ(screen.right, c.right) << c.x << "," << c.y;
    }
}

TEST_F(DlgSettingsBaseTest, APenJustAfterTheMenuClosedReachesNothing) {
    const RECT& bar = screen.GetSoftKeyRect();
    // Now() puts the close within kRecentMs, so the down, the move and the up each return 1 and
    // neither soft key fires.
    CSettingsShared::Get().m_menu.m_closeTime = CVekKineticList::Now();
    POINT point{bar.left + 1, (bar.top + bar.bottom) / 2};
    EXPECT_EQ(screen.OnLButtonDown(nullptr, &point), 1);
    EXPECT_EQ(screen.OnMouseMove(nullptr, &point), 1);
    EXPECT_EQ(screen.OnLButtonUp(nullptr, &point), 1);
    EXPECT_EQ(screen.left + screen.right, 0);
}

TEST_F(DlgSettingsBaseTest, APenOnTheListIsTheLists) {
    CVekKineticList& list = CSettingsShared::Get().m_list;
    const RECT& bar = screen.GetSoftKeyRect();
    // A list lying over the soft-key bar takes the tap there.
    list.SetRect(bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top);
    // The list is tested before the bar: the tap returns 1 and neither counter moves.
    EXPECT_EQ(Tap(bar.left + 1, (bar.top + bar.bottom) / 2), 1);
    EXPECT_EQ(screen.left + screen.right, 0);
}

TEST(ColorSchemeAtConstruction, TheStoredSchemeBecomesCurrentAndAMissingOneKeepsIt) {
    // Starts from scheme 0, so a current scheme of 3 can only come from the registry read in the
    // screen's constructor.
    SetColorScheme(0);
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekContactsKey, kVekColorSchemeValue, 3)));
    { CountingScreen screen; }
    EXPECT_EQ(GetColorScheme(), 3);
    (void)RegRemoveValue(kVekContactsKey, kVekColorSchemeValue);
    { CountingScreen screen; }
    // With the value removed, a new screen leaves the current scheme at 3 rather than setting it
    // back to 0.
    EXPECT_EQ(GetColorScheme(), 3);
    // The scheme is process-wide, so it is put back for the other tests.
    SetColorScheme(0);
}

// The main screen is made before the images load, so they follow the stored scheme (pink: 170 / 171).
TEST(ColorSchemeAtConstruction, TheProgramWideImagesFollowTheSchemeReadByTheMainScreen) {
    SetVekProgram(VEK_PROGRAM_RINGRULES);
    SetColorScheme(0);
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekContactsKey, kVekColorSchemeValue, 3)));
    CSettingsShared& shared = CSettingsShared::Get();
    {
        CDlgVuzezOptions mainScreen;
        // The main screen, already made with scheme 3 read, loads the shared images through
        // InitApplication; resource 171 is then loaded on its own as the picture to match.
        InitApplication(&mainScreen, GetDesktopWindow(), GetModuleHandleW(nullptr));
        CVekNineGrid pink;
        ASSERT_TRUE(SUCCEEDED(pink.Load(GetDesktopWindow(), GetModuleHandleW(nullptr), 171)));
        ASSERT_TRUE(SUCCEEDED(pink.SetSize(40, 40)));
        ASSERT_TRUE(SUCCEEDED(shared.m_selectedRowBackground.SetSize(40, 40)));
        // Samples every seventh pixel along row 20 of both 40 by 40 renderings.
        for (int x = 0; x < 40; x += 7) {
            EXPECT_EQ(shared.m_selectedRowBackground.m_rendered.GetPixel(x, 20),
                      pink.m_rendered.GetPixel(x, 20));
        }
        EXPECT_FALSE(shared.m_rowArrow.IsEmpty());
        EXPECT_FALSE(shared.m_backArrow.IsEmpty());
    }
    // The main screen lets go of the program-wide images.
    EXPECT_TRUE(shared.m_rowArrow.IsEmpty());
    EXPECT_FALSE(shared.m_selectedRowBackground.IsLoaded());
    (void)RegRemoveValue(kVekContactsKey, kVekColorSchemeValue);
    SetColorScheme(0);
}

}  // namespace
