// The fixture of the tests that drive tp_pieces (the message box, the contact picker and the push button
// as the settings program has them) on one display.
#pragma once

#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace e2e {

// One display and where the home screen and the shared screens put their parts on it.
struct PiecesDisplay {
    const char* size;
    int width;
    int height;
    int icon;  // SM_CXICON

    int BarTop() const { return height - icon * 3 / 4; }
    int BarMiddle() const { return height - icon * 3 / 8; }
    int TitleBottom() const { return icon / 2; }
    // The home screen's button is an icon high and a third of the content wide, in the content's middle.
    int ButtonY() const { return (icon / 2 + BarTop()) / 2; }
};

inline std::string PiecesDisplayName(const ::testing::TestParamInfo<PiecesDisplay>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

inline const PiecesDisplay kPiecesDisplays[] = {
    {"240x320", 240, 320, 32},
    {"480x640", 480, 640, 64},
    {"320x240", 320, 240, 32},
};

class PiecesTest : public DeviceTest, public ::testing::WithParamInterface<PiecesDisplay> {
  protected:
    static constexpr const char* kReportKey = "HKCU\\Software\\TpPieces";

    std::vector<std::string> InitArgs() const override { return {"--display", GetParam().size}; }
    const PiecesDisplay& Display() const { return GetParam(); }

    uint32_t Report(const char* name) { return RegGetDword(kReportKey, name).value_or(0); }

    // Starts tp_pieces and waits until its home screen shows the button.
    void StartHome(const std::vector<std::string>& args = {}) {
        StartProgram("tp_pieces", args);
        ASSERT_NE(WaitWindow("", "pieces"), 0u) << "the home screen did not come up";
        ASSERT_TRUE(WaitFor([&] { return ButtonFaceUp(Screen()); })) << "the home screen never painted";
    }

    // The lower half of the button in its normal face (c2 RGB(92,93,92)), not the pressed one (c1).
    bool ButtonFaceUp(const Image& shot) const {
        return shot.Near(Display().width / 2, Display().ButtonY() + Display().icon / 4, 0x5C5D5C, 6);
    }

    // Near-white pixels (text, not the skin) in a rectangle of a screenshot.
    static int WhitePixels(const Image& shot, int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const uint32_t p = shot.Pixel(uint32_t(x), uint32_t(y));
                count += ((p >> 16) & 0xFF) >= 0xF0 && ((p >> 8) & 0xFF) >= 0xF0 && (p & 0xFF) >= 0xF0;
            }
        }
        return count;
    }

    // Labels in the left and the right half of the soft-key bar.
    std::pair<bool, bool> SoftKeyLabels(const Image& shot) const {
        const PiecesDisplay& d = Display();
        return {WhitePixels(shot, 0, d.BarTop(), d.width / 2, d.height) > 0,
                WhitePixels(shot, d.width / 2, d.BarTop(), d.width, d.height) > 0};
    }

    // Sends a 9 to the home screen and waits until it counted it: all input before it has been handled.
    void Sync() {
        const uint32_t before = Report("Sync");
        ASSERT_EQ(Handset({"key", "9"}).code, 0);
        ASSERT_TRUE(WaitFor([&] { return Report("Sync") == before + 1; })) << "the home screen lost a key";
    }

    // Waits until the screen that was open has closed; its end code.
    uint32_t WaitClosed(uint32_t closedBefore) {
        EXPECT_TRUE(WaitFor([&] { return Report("Closed") == closedBefore + 1; }))
            << "the screen did not close";
        return Report("Result");
    }
};

}  // namespace e2e
