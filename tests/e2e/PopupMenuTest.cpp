// The popup menu in real programs (tp_menu): it opens over a frozen picture of the screen, a tap on an
// item reaches its owner as a command, a tap outside dismisses it, and while one program's menu is open
// no other program's menu can open.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace e2e {
namespace {

constexpr int kIcon = 32;             // the default device's icon size
constexpr int kMargin = kIcon / 4;    // between the menu's edge and its list
constexpr int kItem = kIcon * 3 / 4;  // the height of one item

using Rect = ScreenRect;

bool IsBlue(uint32_t rgb) {
    return (rgb & 0xFF) > ((rgb >> 8) & 0xFF) + 40;
}

class PopupMenuTest : public DeviceTest {
  protected:
    static std::string Key(const std::string& name) { return "HKCU\\Test\\TpMenu\\" + name; }

    std::optional<uint32_t> Value(const std::string& name, const std::string& value) {
        return RegGetDword(Key(name), value);
    }

    bool WaitValue(const std::string& name, const std::string& value, uint32_t expected) {
        return WaitFor([&] { return Value(name, value) == expected; });
    }

    // Starts tp_menu NAME with its menu open, and gives the menu's rectangle.
    Rect StartWithMenu(const std::string& name) {
        StartProgram("tp_menu", {name, "open"});
        EXPECT_TRUE(WaitValue(name, "Opened", 1)) << name << "'s menu did not open";
        EXPECT_TRUE(WaitFor([&] { return MenuShown(); }));
        std::vector<Rect> menus = WindowsOf(u"ClassMenu");
        return menus.empty() ? Rect{} : menus.front();
    }

    void Tap(int x, int y) {
        HandsetResult tap = Handset({"tap", std::to_string(x), std::to_string(y)});
        EXPECT_EQ(tap.code, 0) << tap.err;
    }

    // The screen point at the middle of item index of a menu.
    static std::pair<int, int> ItemCentre(const Rect& menu, int index) {
        return {menu.x + menu.cx / 2, menu.y + kMargin + index * kItem + kItem / 2};
    }
};

TEST_F(PopupMenuTest, OpensFittedOverAFrozenPictureOfTheScreen) {
    Rect menu = StartWithMenu("A");
    // Four items of 24 pixels and the margins, above the soft-key bar of a 240 x 320 screen.
    EXPECT_EQ(menu.cx, 180);
    EXPECT_EQ(menu.cy, 4 * kItem + 2 * kMargin);
    EXPECT_EQ(menu.y + menu.cy, 320 - kItem);
    EXPECT_EQ(Value("A", "Popup"), 0u);

    // The screen beneath changes its colours while the menu is open; the menu keeps the old picture.
    ASSERT_TRUE(WaitValue("A", "Generation", 1));
    Image screen;
    ASSERT_TRUE(WaitFor([&] {
        screen = Screen();
        return screen.width == 240 && IsBlue(screen.Pixel(10, menu.y + 2));
    })) << "the screen beside the menu should show the new colours";
    ASSERT_TRUE(Shot(Device() + "/menu-open.png"));
    // Inside, the translucent rim of the frame darkens the old green in the menu's top margin.
    const int rimX = menu.x + menu.cx / 2, rimY = menu.y + kMargin / 2;
    uint32_t rim = screen.Pixel(rimX, rimY);
    EXPECT_GT((rim >> 8) & 0xFF, (rim & 0xFF) + 6)
        << std::hex << rim << " at " << std::dec << rimX << "," << rimY;
    EXPECT_LT((rim >> 8) & 0xFF, 0xA0u) << "the frame should cover the picture at " << rimX << "," << rimY;
    // The rows stand on the frame's opaque inside: at the right end of the "Call" row neither the old nor
    // the new colours of the screen beneath show.
    auto [rowX, rowY] = ItemCentre(menu, 0);
    rowX = menu.x + menu.cx - 3 * kMargin;
    uint32_t row = screen.Pixel(rowX, rowY);
    for (int shift : {0, 8, 16})
        EXPECT_LT((row >> shift) & 0xFF, 0x30u)
            << std::hex << row << " at " << std::dec << rowX << "," << rowY;
    EXPECT_TRUE(MenuShown());
}

TEST_F(PopupMenuTest, ATapOnAnItemPostsItsCommandAndCloses) {
    Rect menu = StartWithMenu("A");
    // "Delete" is disabled: a tap on it neither chooses nor closes.
    auto [dx, dy] = ItemCentre(menu, 2);
    Tap(dx, dy);
    auto [x, y] = ItemCentre(menu, 3);
    Tap(x, y);
    ASSERT_TRUE(WaitValue("A", "Command", 204)) << "the tap on \"Edit\" should reach the screen";
    EXPECT_TRUE(WaitFor([&] { return !MenuShown(); }));
}

TEST_F(PopupMenuTest, ATapOutsideClosesWithoutACommand) {
    Rect menu = StartWithMenu("A");
    ASSERT_GT(menu.y, 20);
    Tap(10, 10);
    ASSERT_TRUE(WaitFor([&] { return !MenuShown(); })) << "a tap outside should dismiss the menu";
    // Neither a command nor, through the same tap, a new opening.
    EXPECT_EQ(Value("A", "Command"), std::nullopt);
    EXPECT_EQ(Value("A", "Opened"), 1u);
    EXPECT_FALSE(MenuShown());
}

TEST_F(PopupMenuTest, ReleasingASoftKeyCloses) {
    StartWithMenu("A");
    HandsetResult key = Handset({"key", "softright"});
    EXPECT_EQ(key.code, 0) << key.err;
    EXPECT_TRUE(WaitFor([&] { return !MenuShown(); }));
    EXPECT_EQ(Value("A", "Command"), std::nullopt);
}

TEST_F(PopupMenuTest, RotatingTheDisplayCloses) {
    StartWithMenu("A");
    HandsetResult rotate = Handset({"rotate"});
    ASSERT_EQ(rotate.code, 0) << rotate.err;
    EXPECT_TRUE(WaitFor([&] { return !MenuShown(); })) << "the frozen picture no longer matches the screen";
    EXPECT_EQ(Value("A", "Command"), std::nullopt);
}

TEST_F(PopupMenuTest, ASecondProgramsMenuCannotOpenWhileOneIsOpen) {
    StartProgram("tp_menu", {"B", "watch"});
    ASSERT_NE(WaitWindow("TpMenuScreen", "B"), 0u);
    StartWithMenu("A");

    ASSERT_TRUE(RegSetDword(Key("B"), "Go", 1));
    ASSERT_TRUE(WaitValue("B", "Go", 0)) << "B did not try to open its menu";
    // B clears "Go" before it tries, and writes what the try gave after.
    std::optional<uint32_t> refused;
    ASSERT_TRUE(WaitFor([&] { return (refused = Value("B", "Popup")).has_value(); }));
    EXPECT_GE(*refused, 0x80000000u) << "B's opening must report a failure, got " << std::hex << *refused;
    EXPECT_EQ(Value("B", "Opened"), std::nullopt);
    EXPECT_EQ(WindowsOf(u"ClassMenu").size(), 1u);

    // Once A's menu is gone, B's opens.
    Handset({"key", "softleft"});
    ASSERT_TRUE(WaitFor([&] { return !MenuShown(); }));
    ASSERT_TRUE(RegSetDword(Key("B"), "Go", 1));
    EXPECT_TRUE(WaitValue("B", "Opened", 1));
    EXPECT_EQ(Value("B", "Popup"), 0u);
    EXPECT_EQ(WindowsOf(u"ClassMenu").size(), 1u);
}

}  // namespace
}  // namespace e2e
