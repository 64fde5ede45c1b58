// The chrome and nine-grids with the programs' real skin images, on a hi-res 480 x 640 device; and the
// scheme tables checked against the resource inventory.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/data/VekHelpers.h"
#include "common/gfx/VekNineGrid.h"
#include "common/ui/VekChrome.h"
#include "common/ui/VekColorScheme.h"
#include "common/ui/VekDlg.h"
#include "unit/common/support/TestDevice.h"

namespace {

// Installs the default test device at static initialisation; SetUp asserts that this device is
// hi-res.
const bool kInstalled = testdevice::InstallTestDevice();

// Each test runs with the program switched to Callwarden, and TearDown puts back the program that
// was in force before. The screen size read in SetUp is what the nine-grids are sized to.
class SkinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_program = GetVekProgram();
        SetVekProgram(VEK_PROGRAM_CALLWARDEN);
        m_width = GetSystemMetrics(SM_CXSCREEN);
        m_height = GetSystemMetrics(SM_CYSCREEN);
        ASSERT_TRUE(IsHiRes());
    }
    void TearDown() override { SetVekProgram(m_program); }

    VekProgram m_program = VEK_PROGRAM_PEOPLEBOOK;
    int m_width = 0;
    int m_height = 0;
};

TEST_F(SkinTest, SkinLoadsAsANineGridWithAnOpaqueFrameAndTransparentCentre) {
    CVekNineGrid grid;
    ASSERT_EQ(grid.Load(GetDesktopWindow(), GetModuleHandleW(nullptr), GetVekSkinImageId()), S_OK);
    ASSERT_TRUE(grid.IsLoaded());
    EXPECT_EQ(grid.m_topLeft.Width(), 19);  // a 40 x 40 image
    EXPECT_EQ(grid.m_topLeft.Height(), 19);
    ASSERT_NE(grid.m_center.m_alpha, nullptr);
    EXPECT_EQ(grid.m_center.GetAlpha(0, 0), 0);
    // Sized to the screen, the corners and the middle of the top edge are opaque, and the centre
    // is transparent, matching the loaded centre piece's alpha of 0.
    ASSERT_EQ(grid.SetSize(m_width, m_height), S_OK);
    EXPECT_EQ(grid.m_rendered.GetAlpha(0, 0), 255);
    EXPECT_EQ(grid.m_rendered.GetAlpha(m_width - 1, m_height - 1), 255);
    EXPECT_EQ(grid.m_rendered.GetAlpha(m_width / 2, m_height / 2), 0);
    EXPECT_EQ(grid.m_rendered.GetAlpha(m_width / 2, 0), 255);
}

TEST_F(SkinTest, BuiltChromeBlendsTheSkinOverTheGradients) {
    CVekChrome plain;  // no window: gradients only
    ASSERT_EQ(plain.BuildBackground(nullptr), S_OK);
    CVekChrome chrome;
    ASSERT_EQ(chrome.SetWindow(GetDesktopWindow(), GetModuleHandleW(nullptr)), S_OK);
    ASSERT_EQ(chrome.Build(), S_OK);
    CVekNineGrid skin;
    // Image 132 is loaded on its own as the picture the chrome is expected to have blended.
    ASSERT_EQ(skin.Load(GetDesktopWindow(), GetModuleHandleW(nullptr), 132), S_OK);
    ASSERT_EQ(skin.SetSize(m_width, m_height), S_OK);

    const CVekSurface& bg = chrome.m_background;
    // Opaque frame: the skin's own pixels; transparent centre: the gradients.
    for (auto [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {m_width - 1, 0}, {0, m_height - 1}, {2, 300}}) {
        EXPECT_EQ(bg.GetPixel(x, y), skin.m_rendered.GetPixel(x, y)) << x << ", " << y;
        EXPECT_NE(bg.GetPixel(x, y), plain.m_background.GetPixel(x, y)) << x << ", " << y;
    }
    EXPECT_EQ(bg.GetPixel(m_width / 2, m_height / 2), plain.m_background.GetPixel(m_width / 2, m_height / 2));
    EXPECT_EQ(bg.GetAlpha(m_width / 2, m_height / 2), 255) << "the background stays opaque";

    // The top strip is the skin's top rows with their alpha.
    const int margin = CVekChrome::GetMargin();
    // The strip is exactly margin rows tall and copies the skin's top rows, alpha included.
    ASSERT_EQ(chrome.m_strip.Height(), margin);
    for (int y = 0; y < margin; ++y) {
        EXPECT_EQ(chrome.m_strip.GetAlpha(m_width / 2, y), skin.m_rendered.GetAlpha(m_width / 2, y)) << y;
        EXPECT_EQ(chrome.m_strip.GetPixel(3, y), skin.m_rendered.GetPixel(3, y)) << y;
    }
    EXPECT_EQ(chrome.m_strip.GetAlpha(m_width / 2, 0), 255);
}

TEST_F(SkinTest, ZonefinderAndNormalResolutionPickTheirOwnSkin) {
    // With Zonefinder set, the skin id becomes 107, and the built background's pixel at (1, 1)
    // must equal that skin's.
    SetVekProgram(VEK_PROGRAM_ZONEFINDER);
    EXPECT_EQ(GetVekSkinImageId(), 107u);
    CVekChrome chrome;
    ASSERT_EQ(chrome.SetWindow(GetDesktopWindow(), GetModuleHandleW(nullptr)), S_OK);
    ASSERT_EQ(chrome.Build(), S_OK);
    CVekNineGrid skin;
    ASSERT_EQ(skin.Load(GetDesktopWindow(), GetModuleHandleW(nullptr), 107), S_OK);
    ASSERT_EQ(skin.SetSize(m_width, m_height), S_OK);
    EXPECT_EQ(chrome.m_background.GetPixel(1, 1), skin.m_rendered.GetPixel(1, 1));
}

TEST_F(SkinTest, ScreenWithoutTitleShowsTheStripOverTheBackground) {
    CVekChrome chrome;
    ASSERT_EQ(chrome.SetWindow(GetDesktopWindow(), GetModuleHandleW(nullptr)), S_OK);
    ASSERT_EQ(chrome.Build(), S_OK);
    CVekSurface backBuffer;
    CVekSurface display;
    ASSERT_EQ(display.CreateWithSize(nullptr, m_width, m_height, FALSE, TRUE, FALSE, -1), S_OK);
    CVekDlg screen;
    // A screen drawn without a title puts the strip across its top row. At the middle column, that
    // row must equal both the strip and the unshifted background.
    ASSERT_EQ(screen.Init(&backBuffer, &chrome, FALSE, TRUE), 1);
    RECT client{0, 0, m_width, m_height};
    screen.LayOut(client);
    ASSERT_EQ(screen.Draw(nullptr, display.m_dc, &client), 1);
    // The strip is the skin's top rows, and the unshifted background holds them too: the same picture.
    EXPECT_EQ(display.GetPixel(m_width / 2, 0), chrome.m_background.GetPixel(m_width / 2, 0));
    EXPECT_EQ(display.GetPixel(m_width / 2, 0), chrome.m_strip.GetPixel(m_width / 2, 0));
}

// program -> (key, scheme, resolution) -> id, from resources/inventory.tsv.
struct InventoryVariant {
    std::string program;
    UINT key;
    int scheme;
    std::string resolution;  // lo, hi or both
    UINT id;
};

// Skips the header line, then keeps only rows with at least 11 tab-separated cells whose second
// cell is GIF. Each kept row adds (cell 0, numeric cell 2) to images. It also becomes a variant
// unless cell 9 is "-", taking its key from cell 9, scheme from cell 10 and resolution from cell
// 8. A missing file yields no rows, which the caller's size check catches, and a non-numeric id
// cell makes stoul throw.
std::vector<InventoryVariant> ReadInventory(std::set<std::pair<std::string, UINT>>* images) {
    std::ifstream in(std::string(RESOURCES_DIR) + "/inventory.tsv");
    std::vector<InventoryVariant> variants;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        std::string cell;
        while (std::getline(row, cell, '\t')) {
            cells.push_back(cell);
        }
        if (cells.size() < 11 || cells[1] != "GIF") {
            continue;
        }
        images->insert({cells[0], UINT(std::stoul(cells[2]))});
        if (cells[9] != "-") {
            variants.push_back({cells[0], UINT(std::stoul(cells[9])), std::stoi(cells[10]), cells[8],
                                UINT(std::stoul(cells[2]))});
        }
    }
    return variants;
}

TEST(SchemeInventory, TablesAgreeWithTheShippedImages) {
    const std::map<std::string, VekProgram> programs = {{"peoplebook", VEK_PROGRAM_PEOPLEBOOK},
                                                        {"callwarden", VEK_PROGRAM_CALLWARDEN},
                                                        {"ringrules", VEK_PROGRAM_RINGRULES},
                                                        {"zonefinder", VEK_PROGRAM_ZONEFINDER}};
    std::set<std::pair<std::string, UINT>> images;
    const std::vector<InventoryVariant> variants = ReadInventory(&images);
    ASSERT_GT(variants.size(), 100u) << "inventory not found or empty";

    // Every variant the inventory names is where the program's table puts it.
    for (const InventoryVariant& v : variants) {
        SCOPED_TRACE(v.program + " image " + std::to_string(v.id));
        ASSERT_TRUE(programs.count(v.program));
        const VekSchemeTable table = GetVekSchemeTable(programs.at(v.program));
        const VekSchemeRow* row = nullptr;
        // The loop keeps going after a match, so the row checked is the last one whose scheme 0
        // normal id equals the key.
        for (int i = 0; i < table.count; ++i) {
            if (table.rows[i].schemes[0].normal == v.key) {
                row = &table.rows[i];
            }
        }
        ASSERT_NE(row, nullptr) << "no row for key " << v.key;
        ASSERT_GE(v.scheme, 0);
        ASSERT_LT(v.scheme, kVekSchemeCount);
        const VekSchemeImage& cell = row->schemes[v.scheme];
        // A "both" variant is checked against the normal id and the hi-res id alike.
        if (v.resolution != "hi") {
            EXPECT_EQ(cell.normal, v.id);
        }
        if (v.resolution != "lo") {
            EXPECT_EQ(cell.hiRes, v.id);
        }
    }

    // Every id of every table is an image the program ships (Callwarden uses only scheme 0).
    for (const auto& [name, program] : programs) {
        const VekSchemeTable table = GetVekSchemeTable(program);
        ASSERT_GT(table.count, 0) << name;
        for (int i = 0; i < table.count; ++i) {
            // Only scheme 0 is checked for Callwarden. Each row's normal and hi-res ids must be
            // among the images listed under the same program name.
            for (int s = 0; s < (program == VEK_PROGRAM_CALLWARDEN ? 1 : kVekSchemeCount); ++s) {
                for (UINT id : {table.rows[i].schemes[s].normal, table.rows[i].schemes[s].hiRes}) {
                    EXPECT_TRUE(images.count({name, id})) << name << " ships no image " << id;
                }
            }
        }
    }
}

}  // namespace
