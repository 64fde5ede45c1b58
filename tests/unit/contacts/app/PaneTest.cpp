// The pane base's invalid rectangle and direction codes, and the start page a command line names.
#include <gtest/gtest.h>

#include "contacts/app/ContactsWindow.h"
#include "contacts/shared/BlankPane.h"

namespace {

// Adds nothing to CBlankPane, so these tests exercise only what the pane base does.
class TestPane : public CBlankPane {};

TEST(PaneTest, InvalidRectanglesUniteAndStayInsideThePane) {
    struct Case {
        RECT before;
        RECT added;
        RECT after;
    };
    // Each added rectangle is clipped to the pane's 240 x 280, e.g. {-10, 50, 30, 500} becomes {0,
    // 50, 30, 280}; one wholly outside keeps its left and top but gets the pane's right and
    // bottom, so it is inverted and counts as empty.
    const Case cases[] = {
        {{0, 0, 0, 0}, {-10, 50, 30, 500}, {0, 50, 30, 280}},        // empty: taken, then clipped
        {{10, 10, 20, 20}, {30, 30, 40, 40}, {10, 10, 40, 40}},      // united
        {{0, 0, 0, 0}, {300, 300, 310, 310}, {300, 300, 240, 280}},  // wholly outside: inverted, empty
    };
    for (const Case& c : cases) {
        TestPane pane;
        pane.SetRect(0, 0, 240, 280);
        // An empty starting rectangle is not added, so that case starts with no invalid area.
        if (!IsRectEmpty(&c.before)) {
            pane.AddInvalidRect(&c.before);
        }
        pane.AddInvalidRect(&c.added);
        const RECT& got = pane.GetInvalidRect();
        EXPECT_TRUE(EqualRect(&got, &c.after))
            << got.left << "," << got.top << "," << got.right << "," << got.bottom;
    }
}

TEST(PaneTest, DirectionCodesMapToKeys) {
    TestPane pane;
    // Codes 4 and 5 repeat up and down; code 6 maps to no key.
    const UINT expected[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 0};
    for (int code = 0; code < 7; ++code) {
        EXPECT_EQ(pane.MapDirection(code), expected[code]) << code;
    }
}

// Only exact "-c" and "-h" choose pages 1 and 2; a capital, a leading blank, another flag or an
// empty line give page 0.
TEST(PaneTest, CommandLinesNameTheStartPageExactly) {
    EXPECT_EQ(StartPageFromCommandLine(u"-c"), 1);
    EXPECT_EQ(StartPageFromCommandLine(u"-h"), 2);
    EXPECT_EQ(StartPageFromCommandLine(u"-f"), 0);
    EXPECT_EQ(StartPageFromCommandLine(u"-H"), 0);
    EXPECT_EQ(StartPageFromCommandLine(u" -c"), 0);
    EXPECT_EQ(StartPageFromCommandLine(u""), 0);
}

}  // namespace
