// The settings program's push button in a real program (tp_pieces): a tap posts its message once; a
// stroke that leaves the button releases it without a message and leaves its face up.
#include "PiecesFixture.h"

namespace e2e {
namespace {

class PushButtonTest : public PiecesTest {};

TEST_P(PushButtonTest, ATapPostsOnceAndStrokesThatLeaveOrStartOutsidePostNothing) {
    const PiecesDisplay& d = Display();
    const std::string middle = std::to_string(d.width / 2);
    const std::string y = std::to_string(d.ButtonY());
    const std::string outsideX = std::to_string(d.width / 8);
    const std::string outsideY = std::to_string(d.TitleBottom() + d.icon);
    StartHome();

    ASSERT_EQ(Handset({"tap", middle, y}).code, 0);
    ASSERT_TRUE(WaitFor([&] { return Report("ButtonPosts") == 1; })) << "the tap posted nothing";

    const std::vector<std::vector<std::string>> strokes = {
        {"drag", middle, y, outsideX, outsideY, "--steps", "6"},  // leaves and is released outside
        {"drag", middle, y, outsideX, outsideY, "--steps", "1"},  // released outside without moving first
        {"drag", outsideX, outsideY, middle, y, "--steps", "6"},  // starts outside, released inside
    };
    for (const auto& stroke : strokes) {
        ASSERT_EQ(Handset(stroke).code, 0);
        Sync();
        EXPECT_EQ(Report("ButtonPosts"), 1u)
            << stroke[1] << "," << stroke[2] << " to " << stroke[3] << "," << stroke[4];
        EXPECT_TRUE(WaitFor([&] { return ButtonFaceUp(Screen()); })) << "the button stayed pressed";
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, PushButtonTest, ::testing::ValuesIn(kPiecesDisplays), PiecesDisplayName);

}  // namespace
}  // namespace e2e
