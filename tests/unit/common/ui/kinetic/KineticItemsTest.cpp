// Items, layout, selection, heights and hit tests of the item list.
#include <string>
#include <vector>

#include "unit/common/ui/kinetic/KineticTestSupport.h"

namespace {

using kinetictest::KineticTest;
using kinetictest::RecordingList;

// SM_CXICON is 64 on the test device.
constexpr int kRow = 48;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Counts calls of the delete procedure. It is global, so each test that reads it sets it to 0
// first.
int g_deleted = 0;
void CountDelete(void*) {
    ++g_deleted;
}

TEST(KineticListConstructionTest, StartsEmptyIdleAndWhite) {
    CVekKineticList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.m_scrollState, CVekKineticList::kIdle);
    EXPECT_EQ(list.m_friction, 30.0);
    EXPECT_EQ(list.m_normalTextColor, RGB(255, 255, 255));
    EXPECT_EQ(list.m_selectedTextColor, RGB(255, 255, 255));
    EXPECT_EQ(list.m_currentTextColor, RGB(255, 255, 255));
    EXPECT_TRUE(list.m_showSelection);
    EXPECT_EQ(list.m_selection, 0);
    EXPECT_NE(list.m_font, nullptr);
    EXPECT_EQ(list.GetTotalHeight(), 0);
}

TEST(KineticListItemsTest, AddsRefuseWhatTheyCannotShow) {
    CVekKineticList list;
    // Text items and headers need non-empty text. A resource item needs both a non-zero id and an
    // instance: id 0 is refused even with an instance, and id 5 is refused without one.
    EXPECT_EQ(list.AddItem(nullptr, 1, 0, 0), E_INVALIDARG);
    EXPECT_EQ(list.AddItem(u"", 1, 0, 0), E_INVALIDARG);
    EXPECT_EQ(list.AddHeader(u""), E_INVALIDARG);
    EXPECT_EQ(list.AddHeader(nullptr), E_INVALIDARG);
    EXPECT_EQ(list.AddItemFromResource(0, reinterpret_cast<HINSTANCE>(1), 1, 0, 0), E_INVALIDARG);
    EXPECT_EQ(list.AddItemFromResource(5, nullptr, 1, 0, 0), E_INVALIDARG);
    int data = 0;
    // No delete procedure yet: the list would not know how to free the data.
    EXPECT_EQ(list.AddOwnerDrawItem(&data, 1, 0, 0), E_INVALIDARG);
    list.SetDeleteItemCallback(CountDelete);
    // With the procedure set, the data pointer itself must still be non-null.
    EXPECT_EQ(list.AddOwnerDrawItem(nullptr, 1, 0, 0), E_INVALIDARG);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(KineticListItemsTest, EachKindGetsItsRecord) {
    CVekKineticList list;
    list.SetDeleteItemCallback(CountDelete);
    int data = 0;
    WCHAR text[] = u"Mobile";
    ASSERT_EQ(list.AddItem(text, 7, VLIF_DISABLED, 42), S_OK);
    ASSERT_EQ(list.AddOwnerDrawItem(&data, 8, 0, 43), S_OK);
    ASSERT_EQ(list.AddHeader(u"Work"), S_OK);
    ASSERT_EQ(list.AddSeparator(), S_OK);
    text[0] = u'X';  // the list keeps its own copy

    struct Expect {
        DWORD type;
        const char16_t* text;
        int height;
        int selectedHeight;
        UINT command;
        DWORD value;
    };
    // Text and owner-draw rows are kRow high both normally and when selected. Headers and
    // separators have a selected height of 0 and carry no command or value. The separator is 2
    // high.
    const Expect expected[] = {
        {VLIT_TEXT, u"Mobile", kRow, kRow, 7, 42},
        {VLIT_OWNERDRAW, nullptr, kRow, kRow, 8, 43},
        {VLIT_HEADER, u"Work", kRow, 0, 0, 0},
        {VLIT_SEPARATOR, nullptr, 2, 0, 0, 0},  // 2 pixels on a hi-res display
    };
    ASSERT_EQ(list.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        VekListItem* item = list.GetItem(i);
        EXPECT_EQ(item->type, expected[i].type);
        if (expected[i].text == nullptr) {
            EXPECT_EQ(item->text, nullptr);
        } else {
            EXPECT_EQ(std::u16string(item->text), expected[i].text);
        }
        EXPECT_EQ(item->height, expected[i].height);
        EXPECT_EQ(item->selectedHeight, expected[i].selectedHeight);
        EXPECT_EQ(item->command, expected[i].command);
        EXPECT_EQ(item->value, expected[i].value);
    }
    // Owner-draw data is kept as the same pointer that was passed in.
    EXPECT_EQ(list.GetItem(1)->data, &data);
    // The check column appears only once an item is flagged VLIF_CURRENT; the four items before it
    // leave it off.
    EXPECT_FALSE(list.m_hasCheckColumn);
    ASSERT_EQ(list.AddItem(u"Chosen", 9, VLIF_CURRENT, 0), S_OK);
    EXPECT_TRUE(list.m_hasCheckColumn);
}

TEST(KineticListItemsTest, FreeingHandsOwnerDataToTheDeleteProcedureOnce) {
    g_deleted = 0;
    {
        CVekKineticList list;
        list.SetDeleteItemCallback(CountDelete);
        int a = 0;
        int b = 0;
        int c = 0;
        ASSERT_EQ(list.AddOwnerDrawItem(&a, 1, 0, 0), S_OK);
        ASSERT_EQ(list.AddOwnerDrawItem(&b, 2, 0, 0), S_OK);
        ASSERT_EQ(list.AddOwnerDrawItem(&c, 3, 0, 0), S_OK);
        // Removing the middle item frees its data at once. An index past the end is refused, and
        // no delete call is made.
        ASSERT_EQ(list.RemoveItem(1), S_OK);
        EXPECT_EQ(g_deleted, 1);
        EXPECT_EQ(list.RemoveItem(5), E_INVALIDARG);
        EXPECT_EQ(list.FreeItem(7), E_OUTOFMEMORY);
        // RemoveAllItems frees the two items that are left, bringing the count to 3, and the list
        // can still take a new owner-draw item.
        ASSERT_EQ(list.RemoveAllItems(), S_OK);
        EXPECT_EQ(g_deleted, 3);
        ASSERT_EQ(list.AddOwnerDrawItem(&a, 1, 0, 0), S_OK);
    }
    EXPECT_EQ(g_deleted, 4);  // the destructor frees what is left
}

TEST(KineticListItemsTest, InitializeWithoutKeepingClearsItemsAndCallbacks) {
    g_deleted = 0;
    CVekKineticList list;
    list.SetDeleteItemCallback(CountDelete);
    int a = 0;
    ASSERT_EQ(list.AddOwnerDrawItem(&a, 1, 0, 0), S_OK);
    // When the last argument is TRUE the items are kept. When it is FALSE they are freed through
    // the old delete procedure, and after that the procedure is cleared.
    ASSERT_EQ(list.Initialize(nullptr, nullptr, nullptr, 0, TRUE), S_OK);
    EXPECT_EQ(list.GetCount(), 1);
    ASSERT_EQ(list.Initialize(nullptr, nullptr, nullptr, 0, FALSE), S_OK);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(g_deleted, 1);  // freed while the procedure was still set
    EXPECT_EQ(list.m_deleteProc, nullptr);
}

TEST(KineticListItemsTest, SortIgnoresCaseAndKeepsSeparatorsConsistent) {
    CVekKineticList list;
    for (const char16_t* text : {u"delta", u"Alpha", u"charlie", u"Bravo"}) {
        ASSERT_EQ(list.AddItem(text, 0, 0, 0), S_OK);
    }
    ASSERT_EQ(list.AddSeparator(), S_OK);
    // The separator has no text and sorts before every text. Letters compare without case, so
    // "Bravo" comes before "charlie".
    ASSERT_EQ(list.SortItems(), S_OK);
    std::vector<std::u16string> order;
    for (int i = 0; i < list.GetCount(); ++i) {
        order.push_back(list.GetItem(i)->text ? list.GetItem(i)->text : u"");
    }
    EXPECT_EQ(order, (std::vector<std::u16string>{u"", u"Alpha", u"Bravo", u"charlie", u"delta"}));
}

TEST(KineticListItemsTest, ItemsAddedToASortedListArePutInTheirPlacesAndTheSelectionStaysOnItsItem) {
    struct Case {
        const char* what;
        std::vector<const char16_t*> sorted, added;
        const char16_t* selected;
        std::vector<std::u16string> order;
    };
    // PlaceItemsFrom treats the first sorted.size() items as already in order and moves each later
    // one into place with the comparison. Values 1, 2, ... are given in order of adding, so the
    // selection can be followed by value rather than by index. "b" compares equal to "B" and lands
    // after it.
    const Case cases[] = {
        {"one before all", {u"b", u"c", u"d"}, {u"a"}, u"c", {u"a", u"b", u"c", u"d"}},
        {"one after all", {u"b", u"c"}, {u"e"}, u"b", {u"b", u"c", u"e"}},
        {"one between", {u"a", u"c", u"e", u"g"}, {u"d"}, u"e", {u"a", u"c", u"d", u"e", u"g"}},
        {"two at once, in either order", {u"b", u"d"}, {u"e", u"a"}, u"d", {u"a", u"b", u"d", u"e"}},
        {"into an empty list", {}, {u"c", u"a", u"b"}, u"b", {u"a", u"b", u"c"}},
        {"an equal text goes after its equals", {u"a", u"B", u"c"}, {u"b"}, u"b", {u"a", u"B", u"b", u"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVekKineticList list;
        int value = 0;
        for (const char16_t* text : c.sorted) {
            list.AddItem(text, 0, 0, DWORD(++value));
        }
        for (const char16_t* text : c.added) {
            list.AddItem(text, 0, 0, DWORD(++value));
        }
        int selected = 0;
        // The selected index is looked up before placing, because placing moves the items.
        while (std::u16string(list.GetItem(selected)->text) != c.selected) {
            ++selected;
        }
        const DWORD selectedValue = list.GetItem(selected)->value;
        list.SetSelection(selected, TRUE);
        ASSERT_EQ(list.PlaceItemsFrom(int(c.sorted.size()), CompareListItemText), S_OK);
        std::vector<std::u16string> order;
        for (int i = 0; i < list.GetCount(); ++i) {
            order.push_back(list.GetItem(i)->text);
        }
        EXPECT_EQ(order, c.order);
        // The selection index must have moved with its item, which the check confirms by value.
        EXPECT_EQ(list.GetItem(list.m_selection)->value, selectedValue);
    }
}

TEST(KineticListLayoutTest, ScrollColumnTakesOneFrameAtTheRight) {
    struct Case {
        DWORD style;
        RECT listArea;
        RECT up;
        RECT down;
    };
    // Without a strip the column is SM_CXICON / 4 = 16 wide.
    const Case cases[] = {
        {0, {10, 20, 210, 320}, {}, {}},
        {VLS_WRAP | VLS_SELECTION, {10, 20, 210, 320}, {}, {}},
        {VLS_ARROWS, {10, 20, 194, 320}, {194, 20, 210, 36}, {194, 304, 210, 320}},
        {VLS_SCROLLBAR, {10, 20, 194, 320}, {194, 20, 210, 36}, {194, 304, 210, 320}},
    };
    // With arrows or a scrollbar, the list area ends 16 before the client's right edge (210 - 16 =
    // 194). The up and down rects are then 16-by-16 squares in that column, at its top and bottom.
    // Other styles leave both rects empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        CVekKineticList list;
        list.Initialize(nullptr, nullptr, nullptr, c.style, FALSE);
        // SetRect takes left, top, width and height, so 10, 20, 200, 300 gives the client rect 10,
        // 20, 210, 320.
        EXPECT_EQ(list.SetRect(10, 20, 200, 300), 1);
        EXPECT_TRUE(SameRect(list.m_clientRect, RECT{10, 20, 210, 320}));
        EXPECT_TRUE(SameRect(list.m_listArea, c.listArea));
        EXPECT_TRUE(SameRect(list.m_upArrowRect, c.up));
        EXPECT_TRUE(SameRect(list.m_downArrowRect, c.down));
    }
}

TEST(KineticListLayoutTest, InitializeLaysOutAgainForTheNewStyle) {
    CVekKineticList list;
    list.SetRect(0, 0, 100, 100);
    EXPECT_EQ(list.m_listArea.right, 100);
    // Initialize lays out the existing rect again for the scrollbar: 100 - 16 = 84.
    list.Initialize(nullptr, nullptr, nullptr, VLS_SCROLLBAR, TRUE);
    EXPECT_EQ(list.m_listArea.right, 84);
    // VLS_SELECTION shows the selection but never hides it.
    list.m_showSelection = FALSE;
    list.Initialize(nullptr, nullptr, nullptr, 0, TRUE);
    EXPECT_FALSE(list.m_showSelection);
    list.Initialize(nullptr, nullptr, nullptr, VLS_SELECTION, TRUE);
    EXPECT_TRUE(list.m_showSelection);
}

// Items: 0 header, 1 text, 2 separator, 3 disabled, 4 text, 5 text.
void AddMixed(CVekKineticList* list) {
    ASSERT_EQ(list->AddHeader(u"Head"), S_OK);
    ASSERT_EQ(list->AddItem(u"One", 1, 0, 0), S_OK);
    ASSERT_EQ(list->AddSeparator(), S_OK);
    ASSERT_EQ(list->AddItem(u"Grey", 3, VLIF_DISABLED, 0), S_OK);
    ASSERT_EQ(list->AddItem(u"Four", 4, 0, 0), S_OK);
    ASSERT_EQ(list->AddItem(u"Five", 5, 0, 0), S_OK);
}

TEST(KineticListSelectionTest, FindSelectableWalksAndWrapsOnlyWhenAsked) {
    struct Case {
        DWORD style;
        int index;
        BOOL backward;
        int expected;
    };
    // An index that is selectable is returned as it is; otherwise the walk goes forward or back to
    // the next selectable item. Without VLS_WRAP, going past either end gives -1; with it, the
    // walk goes on from the other end. From 2 forward, the separator and the disabled 3 are
    // skipped and 4 is found. Going back from 0 with wrap gives 5, and 6 or 100 forward with wrap
    // gives 1 because header 0 is skipped.
    const Case cases[] = {
        {0, 1, FALSE, 1},        {0, 0, FALSE, 1},          {0, 2, FALSE, 4},       {0, 3, TRUE, 1},
        {0, 0, TRUE, -1},        {0, 6, FALSE, -1},         {0, -1, TRUE, -1},      {VLS_WRAP, 6, FALSE, 1},
        {VLS_WRAP, -1, TRUE, 5}, {VLS_WRAP, 0, TRUE, 5},    {VLS_WRAP, 3, TRUE, 1}, {VLS_WRAP, 2, FALSE, 4},
        {0, 100, FALSE, -1},     {VLS_WRAP, 100, FALSE, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "style " << c.style << " index " << c.index << " back " << c.backward);
        CVekKineticList list;
        list.Initialize(nullptr, nullptr, nullptr, c.style, FALSE);
        AddMixed(&list);
        EXPECT_EQ(list.FindSelectable(c.index, c.backward), c.expected);
    }
}

TEST(KineticListSelectionTest, NothingSelectableIsMinusOneEvenWhenWrapping) {
    for (DWORD style : {0u, unsigned(VLS_WRAP)}) {
        CVekKineticList list;
        list.Initialize(nullptr, nullptr, nullptr, style, FALSE);
        ASSERT_EQ(list.AddHeader(u"Head"), S_OK);
        ASSERT_EQ(list.AddSeparator(), S_OK);
        ASSERT_EQ(list.AddItem(u"Grey", 3, VLIF_DISABLED, 0), S_OK);
        EXPECT_EQ(list.FindSelectable(0, FALSE), -1);
        // Starts just outside the items, as Up at the first row and Down at the last ask: these
        // never come back to their start and must still end.
        EXPECT_EQ(list.FindSelectable(-1, TRUE), -1);
        EXPECT_EQ(list.FindSelectable(3, FALSE), -1);
        // GetNextItem finds nothing from either end as well. SetSelection refuses such a list with
        // E_INVALIDARG, while an empty list gives E_FAIL.
        EXPECT_EQ(list.GetNextItem(0, TRUE), -1);
        EXPECT_EQ(list.GetNextItem(2, FALSE), -1);
        EXPECT_EQ(list.SetSelection(0, TRUE), E_INVALIDARG);
    }
}

TEST(KineticListSelectionTest, SingleItemListFindsOnlyItself) {
    CVekKineticList list;
    list.Initialize(nullptr, nullptr, nullptr, VLS_WRAP, FALSE);
    ASSERT_EQ(list.AddItem(u"Only", 1, 0, 0), S_OK);
    EXPECT_EQ(list.FindSelectable(0, FALSE), 0);
    EXPECT_EQ(list.FindSelectable(1, FALSE), -1);
    EXPECT_EQ(list.FindSelectable(-1, TRUE), -1);
}

TEST(KineticListSelectionTest, SetSelectionTakesTheNextSelectable) {
    CVekKineticList list;
    EXPECT_EQ(list.SetSelection(0, TRUE), E_FAIL);
    AddMixed(&list);
    // Index 2 is the separator and 3 is disabled, so the selection moves on to 4. The second
    // argument sets whether the selection is shown.
    EXPECT_EQ(list.SetSelection(2, FALSE), S_OK);
    EXPECT_EQ(list.m_selection, 4);
    EXPECT_FALSE(list.m_showSelection);
    EXPECT_EQ(list.SetSelection(0, TRUE), S_OK);
    EXPECT_EQ(list.m_selection, 1);
    EXPECT_TRUE(list.m_showSelection);
}

TEST_F(KineticTest, RemovingAnItemSelectsTheNextSelectable) {
    struct Case {
        std::vector<DWORD> flags;  // one text item per entry
        int remove;
        int expected;
    };
    // When nothing selectable is found from the removed index onward, the selection falls to 0. In
    // the last case, that item is disabled.
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, 4, 3},              // the last of five: the fourth
        {{0, 0, 0, 0, 0}, 1, 1},              // the item that moved up
        {{0, 0, VLIF_DISABLED, 0, 0}, 1, 2},  // skips the disabled one
        {{0, 0, 0, VLIF_DISABLED, 0}, 4, 0},  // the fourth is disabled: none onward
        {{VLIF_DISABLED, VLIF_DISABLED}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        RecordingList list;
        Bind(&list, 0, 0, 0, 480, 480);
        for (DWORD f : c.flags) {
            ASSERT_EQ(list.AddItem(u"Row", 1, f, 0), S_OK);
        }
        ASSERT_EQ(list.RemoveItem(c.remove), S_OK);
        EXPECT_EQ(list.m_selection, c.expected);
        EXPECT_EQ(list.GetCount(), int(c.flags.size()) - 1);
        list.RemoveAllItems();
    }
}

TEST(KineticListHeightTest, TotalCountsTheShownSelectionWithItsSelectedHeight) {
    CVekKineticList list;
    EXPECT_EQ(list.GetTotalHeight(), 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(list.AddItem(u"Row", 1, 0, 0), S_OK);
    }
    // The selection at index 0 is shown by default and counts with the selected height of 60. Once
    // SetSelection(1, FALSE) hides it, every row counts 40, giving 120, and even the selected row
    // reports 40.
    ASSERT_EQ(list.SetItemHeights(40, 60), S_OK);
    EXPECT_EQ(list.GetTotalHeight(), 40 + 40 + 60);
    EXPECT_EQ(list.GetItemHeight(0, list.GetItem(0)), 60);
    EXPECT_EQ(list.GetItemHeight(1, list.GetItem(1)), 40);
    ASSERT_EQ(list.SetSelection(1, FALSE), S_OK);
    EXPECT_EQ(list.GetTotalHeight(), 120);
    EXPECT_EQ(list.GetItemHeight(1, list.GetItem(1)), 40);
}

TEST(KineticListHeightTest, TotalFollowsNewItemHeights) {
    CVekKineticList list;
    ASSERT_EQ(list.AddItem(u"A", 1, 0, 0), S_OK);
    ASSERT_EQ(list.AddItem(u"B", 1, 0, 0), S_OK);
    // Until SetItemHeights each row is kRow high. Afterwards the first row, selected by default,
    // takes 50 and the second takes 30, so the second row's top is 50.
    EXPECT_EQ(list.GetTotalHeight(), 2 * kRow);
    ASSERT_EQ(list.SetItemHeights(30, 50), S_OK);
    EXPECT_EQ(list.GetTotalHeight(), 30 + 50);
    EXPECT_EQ(list.GetItemTopByIndex(1), 50);
}

TEST(KineticListHeightTest, SelectedHeaderCountsWithItsHeight) {
    // A new list's selection is index 0, here a header: a header is never drawn selected, so it
    // keeps its full height in the total and in the layout.
    CVekKineticList list;
    AddMixed(&list);
    ASSERT_EQ(list.m_selection, 0);
    int expected = kRow + kRow + 2 + kRow + kRow + kRow;
    EXPECT_EQ(list.GetTotalHeight(), expected);
    EXPECT_EQ(list.GetItemTopByIndex(5), expected - kRow);
    // The same with the selection on a separator.
    list.m_selection = 2;
    // Setting m_totalHeight to -1 makes the total be counted again with the new selection.
    list.m_totalHeight = -1;
    EXPECT_EQ(list.GetTotalHeight(), expected);
}

TEST(KineticListHeightTest, ItemTops) {
    CVekKineticList list;
    AddMixed(&list);
    // A null item has no top (-1), while an item that is not in the list gets 0. Item 3 sits below
    // the header, One and the 2-pixel separator. Negative indexes and indexes past the end give
    // -1.
    EXPECT_EQ(list.GetItemTop(nullptr), -1);
    VekListItem stranger = {};
    EXPECT_EQ(list.GetItemTop(&stranger), 0);
    EXPECT_EQ(list.GetItemTop(list.GetItem(3)), kRow + kRow + 2);
    EXPECT_EQ(list.GetItemTopByIndex(0), 0);
    EXPECT_EQ(list.GetItemTopByIndex(6), -1);
    EXPECT_EQ(list.GetItemTopByIndex(-1), -1);
}

TEST(KineticListHitTest, BoundaryPixelBelongsToTheUpperItem) {
    CVekKineticList list;
    list.SetRect(0, 100, 200, 100);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(list.AddItem(u"Row", 1, 0, 0), S_OK);
    }
    list.SetItemHeights(24, 24);
    struct Case {
        int offset;
        int y;
        int expected;
    };
    // SetRect gives a list 100 high. y is measured from the list's top and may run from 0 to 100
    // inclusive, and m_scrollOffset is added to it. With offset 10, y 15 is content 25, the first
    // pixel of item 1. With offset 216, y 24 is content 240, the last pixel of item 9, and y 25
    // falls past the end.
    const Case cases[] = {
        {0, -1, -1},  {0, 0, 0},  {0, 23, 0},  {0, 24, 0},  {0, 25, 1},   {0, 100, 4},
        {0, 101, -1}, {10, 0, 0}, {10, 14, 0}, {10, 15, 1}, {216, 24, 9}, {216, 25, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " y " << c.y);
        list.m_scrollOffset = c.offset;
        EXPECT_EQ(list.HitTest(c.y), c.expected);
    }
}

TEST_F(KineticTest, ActivationPostsTheCommandOfSelectableItemsOnly) {
    CVekKineticList list;
    Bind(&list, 0, 0, 0, 480, 480);
    AddMixed(&list);
    // Only the selectable item posts its command. The header, the disabled item and an index past
    // the end return false and post nothing, so the only command recorded is 1.
    EXPECT_TRUE(list.ActivateItem(1));
    EXPECT_FALSE(list.ActivateItem(0));
    EXPECT_FALSE(list.ActivateItem(3));
    EXPECT_FALSE(list.ActivateItem(9));
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{1}));
}

}  // namespace
