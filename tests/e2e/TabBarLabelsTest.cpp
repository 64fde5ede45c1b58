// Peoplebook's tab bar on each display: the raised tab of the current page covers no part of its
// neighbours, so every other tab, label and separators, looks the same whichever page is shown.
#include <sys/wait.h>

#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "RingrulesDisplays.h"

namespace {

using e2e::Display;
using e2e::kDisplays;

class TabBarLabelsTest : public e2e::DeviceTest, public ::testing::WithParamInterface<Display> {
  protected:
    std::vector<std::string> InitArgs() const override { return {"--display", GetParam().size}; }

    bool Landscape() const { return GetParam().width > GetParam().height; }
    bool HiRes() const { return GetParam().icon > 32; }
    // The strip's thickness and the length of one tab along it.
    int Thickness() const { return Landscape() ? (HiRes() ? 104 : 52) : (HiRes() ? 80 : 40); }
    int TabLength() const { return (Landscape() ? GetParam().height : GetParam().width) / 4; }

    // The pixels of a tab's part of the strip.
    std::vector<uint32_t> TabPixels(const e2e::Image& screen, int tab) const {
        std::vector<uint32_t> pixels;
        const int from = tab * TabLength(), to = (tab + 1) * TabLength();
        for (int along = from; along < to; ++along)
            for (int across = 0; across < Thickness(); ++across)
                pixels.push_back(Landscape() ? screen.Pixel(across, along)
                                             : screen.Pixel(along, GetParam().height - 1 - across));
        return pixels;
    }

    // The raised tab is the darkest where the strip meets the pane.
    int RaisedTab(const e2e::Image& screen) const {
        int raised = -1;
        uint32_t darkest = 256;
        for (int t = 0; t < 4; ++t) {
            const int along = t * TabLength() + TabLength() / 2;
            const uint32_t p = Landscape() ? screen.Pixel(Thickness() - 4, along)
                                           : screen.Pixel(along, GetParam().height - Thickness() + 4);
            if (((p >> 8) & 0xFF) < darkest) {
                darkest = (p >> 8) & 0xFF;
                raised = t;
            }
        }
        return raised;
    }

    // Hands the running Peoplebook a page switch and returns the screen once it shows that page.
    e2e::Image ShowPage(int page) {
        static const char* const kSwitches[] = {"-f", "-c", "-h"};
        const pid_t pid = LaunchProgram("peoplebook", {kSwitches[page]});
        int status = 0;
        EXPECT_TRUE(WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }));
        EXPECT_TRUE(WaitFor([&] { return RaisedTab(Screen()) == page; })) << "page " << page;
        WaitStill();
        return Screen();
    }
};

TEST_P(TabBarLabelsTest, NoTabIsCoveredByTheRaisedTabOfAnotherPage) {
    ASSERT_EQ(Handset({"seed"}).code, 0);
    StartProgram("peoplebook", {"-f"});
    ASSERT_NE(WaitWindow("ClassContacts", "Kest Contacts"), 0u);
    std::vector<e2e::Image> pages;
    for (int page = 0; page < 3; ++page) {
        pages.push_back(ShowPage(page));
        Shot(Device() + "/tabs-page-" + std::to_string(page) + ".png");
    }
    for (int tab = 0; tab < 4; ++tab) {
        std::vector<int> others;
        for (int page = 0; page < 3; ++page)
            if (page != tab)
                others.push_back(page);
        for (size_t i = 1; i < others.size(); ++i)
            EXPECT_TRUE(TabPixels(pages[others[0]], tab) == TabPixels(pages[others[i]], tab))
                << "tab " << tab << " differs between pages " << others[0] << " and " << others[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, TabBarLabelsTest, ::testing::ValuesIn(kDisplays),
                         [](const ::testing::TestParamInfo<Display>& info) { return info.param.name; });

}  // namespace
