// The item list with the contacts program's real skins (embedded in this executable): loading,
// the layout that follows from the strip, resource text, and a painted list.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/gfx/VekNineGrid.h"
#include "unit/common/gfx/SurfaceTestSupport.h"
#include "unit/common/ui/kinetic/KineticTestSupport.h"

namespace {

using kinetictest::KineticTest;

// Resource ids looked up in this executable's own module. The failure test uses 9999 and 9998
// instead, which LoadImages cannot find.
constexpr UINT kStripId = 177;
constexpr UINT kSelectionId = 178;
constexpr UINT kTextId = 501;
// Every target is filled with this colour first, so any pixel that differs from it was painted by
// the list.
constexpr COLORREF kBackground = RGB(0, 0, 0);

class KineticSkinTest : public KineticTest {
  protected:
    void SetUp() override {
        KineticTest::SetUp();
        instance = GetModuleHandleW(nullptr);
        // This passes the executable's instance and leaves the rectangle unset. That lets each
        // test load the strip before SetRect, since the strip decides the column width.
        ASSERT_EQ(list.Initialize(Host(), Host(), instance, VLS_ARROWS | VLS_SCROLLBAR, FALSE), S_OK);
        // With list set, the host forwards its WM_TIMER messages to this list. The base TearDown
        // clears it before destroying the host.
        m_host.list = &list;
    }
    HINSTANCE instance = nullptr;
    CVekKineticList list;
};

TEST_F(KineticSkinTest, LoadsTheStripAndTheSelectionBarOnce) {
    list.SetCheckImage(kStripId);
    list.SetSelectionImage(kSelectionId);
    ASSERT_EQ(list.LoadImages(Host(), instance), S_OK);
    // The strip is 368 x 46. Its height of 46 becomes the width of the arrow-and-scrollbar column
    // below.
    EXPECT_EQ(list.m_imageStrip.Width(), 368);
    EXPECT_EQ(list.m_imageStrip.Height(), 46);
    ASSERT_NE(list.m_selectionBar, nullptr);
    EXPECT_TRUE(list.m_selectionBar->IsLoaded());
    HDC dc = list.m_imageStrip.m_dc;
    EXPECT_EQ(list.LoadImages(Host(), instance), S_OK);
    // A second LoadImages with the strip already loaded reuses the same device context instead of
    // loading again.
    EXPECT_EQ(list.m_imageStrip.m_dc, dc);  // loaded already: kept
    list.SetRect(0, 0, 480, 400);
    // 480 - 46 = 434: the list ends where the 46-pixel column starts, and the up arrow is a
    // 46-pixel square at its top.
    EXPECT_EQ(list.m_listArea.right, 480 - 46);
    EXPECT_EQ(list.m_upArrowRect.bottom, 46);
    // A new strip id drops the loaded strip.
    list.SetCheckImage(kStripId);
    // Calling SetCheckImage again, even with the id already loaded, empties the strip.
    EXPECT_TRUE(list.m_imageStrip.IsEmpty());
}

TEST_F(KineticSkinTest, MissingImagesFailButTheListStillWorks) {
    list.SetCheckImage(9999);
    list.SetSelectionImage(9998);
    // Both ids are absent, so loading fails and the strip stays empty. The list must still lay out
    // and draw.
    EXPECT_TRUE(FAILED(list.LoadImages(Host(), instance)));
    EXPECT_TRUE(list.m_imageStrip.IsEmpty());
    list.SetRect(0, 0, 200, 100);
    // Without a strip the column falls back to SM_CXICON / 4: 64 / 4 = 16 on the test device, so
    // the list ends at 184.
    EXPECT_EQ(list.m_listArea.right, 200 - 64 / 4);
    AddItems(&list, 10, VLIF_CHECKED);
    ASSERT_EQ(list.AddHeader(u"Head"), S_OK);
    CVekSurface target;
    gfxtest::MakeFilled(&target, 200, 100, 16, kBackground);
    RECT clip = {0, 0, 200, 100};
    EXPECT_EQ(list.Draw(&target, &clip, &clip), 1);
    // No check marks, arrows or scroll bar: the left edge and the column stay as painted.
    for (int y = 0; y < 100; ++y) {
        // x 2 is where check marks would go. x 195 falls inside the empty 184..200 column.
        EXPECT_EQ(target.GetPixel(2, y), kBackground);
        EXPECT_EQ(target.GetPixel(195, y), kBackground);
    }
}

TEST_F(KineticSkinTest, ResourceTextItems) {
    // Resource string 501 reads "Edit contact" and becomes item 0 with command 7.
    ASSERT_EQ(list.AddItemFromResource(kTextId, instance, 7, 0, 1), S_OK);
    EXPECT_EQ(std::u16string(list.GetItem(0)->text), u"Edit contact");
    EXPECT_EQ(list.GetItem(0)->command, 7u);
    // A missing string id returns E_INVALIDARG and adds no item, so the count stays 1.
    EXPECT_EQ(list.AddItemFromResource(4444, instance, 7, 0, 1), E_INVALIDARG);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(KineticSkinTest, PaintedListWithTheRealSkins) {
    list.SetCheckImage(kStripId);
    list.SetSelectionImage(kSelectionId);
    ASSERT_EQ(list.LoadImages(Host(), instance), S_OK);
    list.SetRect(0, 0, 480, 400);
    list.SetTextColors(RGB(255, 255, 255), RGB(255, 255, 255), RGB(248, 200, 0));
    ASSERT_EQ(list.AddHeader(u"Phone numbers"), S_OK);
    ASSERT_EQ(list.AddItem(u"Mobile", 1, VLIF_CHECKED, 0), S_OK);
    ASSERT_EQ(list.AddItem(u"Work", 2, VLIF_CURRENT, 0), S_OK);
    ASSERT_EQ(list.AddSeparator(), S_OK);
    ASSERT_EQ(list.AddItem(u"Home", 3, 0, 0), S_OK);
    ASSERT_EQ(list.AddItem(u"Pager (not available)", 4, VLIF_DISABLED, 0), S_OK);
    AddItems(&list, 12);
    // Index 4 is "Home": header 0, Mobile 1, Work 2, separator 3.
    ASSERT_EQ(list.SetSelection(4, TRUE), S_OK);
    CVekSurface target;
    gfxtest::MakeFilled(&target, 480, 400, 16, kBackground);
    RECT clip = {0, 0, 480, 400};
    ASSERT_EQ(list.Draw(&target, &clip, &clip), 1);

    // The selection bar of "Home" (content y 48 + 48 + 48 + 2) ends 8 pixels before the column.
    int barTop = 3 * 48 + 2;
    // 480 - 46 - 8 = 426. A pixel 20 left of it is painted, and one 2 right of it is still
    // background.
    int barRight = 480 - 46 - 8;
    EXPECT_NE(target.GetPixel(barRight - 20, barTop + 24), kBackground);
    EXPECT_EQ(target.GetPixel(barRight + 2, barTop + 24), kBackground);
    // The thumb at the top of the track, an opaque frame.
    EXPECT_EQ(list.m_thumbRect.top, 46);
    EXPECT_NE(target.GetPixel(480 - 23, 46 + 23), kBackground);

    // HANDSET_LIST_DUMP=file.ppm keeps the picture for a look.
    if (const char* dump = std::getenv("HANDSET_LIST_DUMP")) {
        // Writes a binary PPM: a text header, then three RGB bytes per pixel, row by row from the
        // top.
        FILE* out = std::fopen(dump, "wb");
        ASSERT_NE(out, nullptr);
        std::fprintf(out, "P6 480 400 255\n");
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 480; ++x) {
                COLORREF c = target.GetPixel(x, y);
                unsigned char rgb[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
                std::fwrite(rgb, 1, 3, out);
            }
        }
        std::fclose(out);
    }
}

}  // namespace
