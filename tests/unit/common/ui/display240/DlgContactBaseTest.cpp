// The contact screen base on a 240 x 320 display: its layout, the name line's fallbacks, the pen held
// back after the popup menu closes, and the two commands it turns into calls.
#include "common/ui/DlgContactBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what the base screen calls on the derived class: the row and menu indexes it activates,
// and each request to show the menu.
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
    // Installs the shared back buffer and menu before the screen is initialised. It then lays the
    // screen out on the whole screen, which LayOutContact needs in order to answer 1.
    void SetUp() override {
        CDlgContactBase::InitShared(nullptr, nullptr, &m_backBuffer, &m_menu);
        ASSERT_EQ(m_screen.Init(&m_backBuffer, &m_chrome, TRUE, TRUE), 1);
        RECT client = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        m_screen.LayOut(client);
        ASSERT_EQ(m_screen.LayOutContact(client), 1);
    }
    void TearDown() override {
        // Puts back the list's default tick source after a test that fakes it, and releases the
        // shared state so each test starts from a fresh InitShared.
        CVekKineticList::SetTickSource(nullptr);
        CDlgContactBase::ReleaseShared();
    }

    CVekSurface m_backBuffer;
    CVekChrome m_chrome;
    CVekMenu m_menu;
    RecordingContactScreen m_screen;
};

// The fake clock for the list; the pen test sets it relative to the menu's close time.
DWORD g_now = 500000;
DWORD FakeNow() {
    return g_now;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ContactScreenTest, TheHeaderPictureAndListOfASmallDisplay) {
    // On the 240-wide screen the header runs from 6 to 234 and sits at 23, 60 high. The picture is
    // a 48-pixel square inset 6 from the header's corner, at (12, 29). The list starts 4 below the
    // header, at 87, and has the header's width of 228.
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

TEST_F(ContactScreenTest, TheNameLineFallsBackToUnknownTakesAnOverrideAndIsOneLine) {
    WCHAR name[64] = {};
    m_screen.GetShownName(name, 64);
    EXPECT_EQ(std::u16string(name), u"Unknown");
    m_screen.SetName(u"Ann & Bob");
    m_screen.GetShownName(name, 64);
    EXPECT_EQ(std::u16string(name), u"Ann & Bob");
    m_screen.SetName(u"");
    m_screen.GetShownName(name, 64);
    EXPECT_EQ(std::u16string(name), u"Unknown");
    // The line is one line: each break reads as one blank.
    m_screen.SetName(u"Ann\r\nBob\nand\rCy");
    m_screen.GetShownName(name, 64);
    // The pair "\r\n" counts as one break and yields one blank, not two; a lone "\n" or "\r" also
    // yields one.
    EXPECT_EQ(std::u16string(name), u"Ann Bob and Cy");
}

TEST_F(ContactScreenTest, CommandsReachTheRowAndMenuCallsOnlyWithASelection) {
    // With nothing in the list, the row command is still answered 1 but reaches no OnRowActivated.
    EXPECT_EQ(m_screen.OnCommand(nullptr, CDlgContactBase::kRowCommand, 0), 1);
    EXPECT_TRUE(m_screen.rows.empty()) << "an empty list has no row to activate";
    CVekKineticList& list = CDlgContactBase::GetList();
    list.AddItem(u"Mobile", CDlgContactBase::kRowCommand, 0, 0);
    list.AddItem(u"Work", CDlgContactBase::kRowCommand, 0, 0);
    list.SetSelection(1, FALSE);
    // The row command passes the list's selected index, 1 for Work. The menu command then passes
    // the menu's selected index, 0. The unknown id 5000 is answered kNotHandled, and the right
    // soft key asks for the menu through ShowMenu.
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
    // Horizontally centred and 4 pixels below the list's top, so the tap lands on the first row.
    POINT row = {(area.left + area.right) / 2, area.top + 4};
    m_menu.Close();
    const DWORD closed = m_menu.GetCloseTime();
    const struct {
        DWORD after;
        bool reaches;
    } cases[] = {{0, false}, {800, false}, {999, false}, {1200, true}};
    for (const auto& c : cases) {
        g_now = closed + c.after;
        // Resets the list's pen state before each tap, so a held-back tap shows as kPenNone with
        // the untouched (-1, -1) down point.
        list.m_penTarget = CVekKineticList::kPenNone;
        list.m_penDownPoint = POINT{-1, -1};
        EXPECT_EQ(m_screen.OnLButtonDown(nullptr, &row), 1);
        EXPECT_EQ(list.m_penTarget == CVekKineticList::kPenList, c.reaches)
            << c.after << " ms after the close";
        EXPECT_EQ(list.m_penDownPoint.y == row.y, c.reaches) << c.after << " ms after the close";
        // The pen-up is answered 1 in every case, finishing the tap before the next one.
        EXPECT_EQ(m_screen.OnLButtonUp(nullptr, &row), 1);
    }
}

}  // namespace

// A screen that fills the shared list with its own owner-drawn rows and paints them itself.
class RowsScreen : public CDlgContactBase {
  public:
    // Takes its row texts by value. The list holds pointers into m_rows, so the vector must not
    // change while its rows are shown.
    explicit RowsScreen(std::vector<std::u16string> rows) : m_rows(std::move(rows)) {}
    void Populate() override {
        CVekKineticList& list = GetList();
        // Sets the paint and delete callbacks with this screen as context before refilling, which
        // replaces another screen's rows and its painter. The strings belong to m_rows, so
        // deleting an item frees nothing.
        list.SetDrawItemCallback(PaintRow, this);
        list.SetDeleteItemCallback([](void*) {});  // the rows are the screen's
        list.RemoveAllItems();
        for (std::u16string& row : m_rows) {
            list.AddOwnerDrawItem(&row, kRowCommand, 0, 0);
        }
        ++populated;
    }
    // Records each row's text instead of drawing it, so a test can see which screen painted which
    // rows.
    static void PaintRow(CVekSurface*, RECT*, VekListItem* item, BOOL, void* context) {
        auto* screen = static_cast<RowsScreen*>(context);
        screen->painted.push_back(*static_cast<std::u16string*>(item->data));
    }
    std::vector<std::u16string> m_rows;
    std::vector<std::u16string> painted;
    int populated = 0;
};

// What the shared list holds, as its rows' texts.
std::vector<std::u16string> SharedRows() {
    // Reads each item's data as a std::u16string, which is only valid while a RowsScreen has
    // filled the list.
    std::vector<std::u16string> rows;
    CVekKineticList& list = CDlgContactBase::GetList();
    for (int i = 0; i < list.GetCount(); ++i) {
        rows.push_back(*static_cast<std::u16string*>(list.GetItem(i)->data));
    }
    return rows;
}

// Screens stack: one opened over another takes the shared list, and when it has gone the screen beneath
// shows its own rows again, painted by itself, whatever the user does first there.
TEST_F(ContactScreenTest, AScreenComeBackToTakesTheSharedListAgain) {
    CVekSurface surface;
    ASSERT_TRUE(SUCCEEDED(surface.CreateWithSize(nullptr, 240, 320, FALSE, TRUE, TRUE, 16)));
    RECT client = {0, 0, 240, 320};
    struct Return {
        const char* what;
        void (*act)(RowsScreen& screen, CVekSurface* surface, RECT* client);
    };
    const Return returns[] = {
        {"a paint",
         [](RowsScreen& s, CVekSurface* target, RECT* area) { s.DrawContent(target, area, area); }},
        {"a key", [](RowsScreen& s, CVekSurface*, RECT*) { s.OnKeyDown(nullptr, VK_DOWN, 0); }},
        {"a pen-down",
         [](RowsScreen& s, CVekSurface*, RECT*) {
             POINT point = {100, 100};
             s.OnLButtonDown(nullptr, &point);
         }},
        {"Enter", [](RowsScreen& s, CVekSurface*, RECT*) { s.OnCommand(nullptr, 1, 0); }},
    };
    for (const Return& back : returns) {
        SCOPED_TRACE(back.what);
        // Each way back gets a fresh pair of screens. beneath fills the list once at OnInitDialog
        // and over then takes it over. After over closes, the first thing beneath receives must
        // make it fill the list again, so populated reaches 2.
        RowsScreen beneath({u"call", u"details"});
        ASSERT_EQ(beneath.Init(&m_backBuffer, &m_chrome, TRUE, TRUE), 1);
        beneath.LayOut(client);
        beneath.LayOutContact(client);
        beneath.OnInitDialog(nullptr, 0, 0);
        {
            RowsScreen over({u"more", u"info", u"rows"});
            over.OnInitDialog(nullptr, 0, 0);
            EXPECT_EQ(SharedRows(), (std::vector<std::u16string>{u"more", u"info", u"rows"}));
            over.Close(1);
            // The list must not keep the closed screen as its draw context, because that screen is
            // destroyed at the end of this block.
            EXPECT_NE(CDlgContactBase::GetList().m_drawContext, &over) << "the list kept a closed painter";
        }
        back.act(beneath, &surface, &client);
        EXPECT_EQ(SharedRows(), (std::vector<std::u16string>{u"call", u"details"}));
        EXPECT_EQ(beneath.populated, 2);
        beneath.painted.clear();
        // Painting after the return must call beneath's own PaintRow with its rows, in order.
        beneath.DrawContent(&surface, &client, &client);
        EXPECT_EQ(beneath.painted, (std::vector<std::u16string>{u"call", u"details"}));
        beneath.Close(1);
    }
}
