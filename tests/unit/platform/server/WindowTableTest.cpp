/*
 * Tests WindowTable on its own, with no sockets: how it gives out handles, orders top-level
 * windows in a topmost band and a normal band, moves the foreground and reports it in an
 * ActivationChange, keeps owned windows grouped above their owners, and clears focus, capture and
 * hot keys when windows are destroyed. It also covers hot key ownership, FindWindow matching, the
 * key target and hit testing. The helpers fill a WindowRecord with the class name doubling as
 * title, so each window can be told apart by its class. Each TEST_F gets a fresh table, and the
 * popup test builds one table per case.
 */
#include "WindowTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace hs::server {
namespace {

constexpr uint32_t kVisible = WindowTable::kStyleVisible;
// As signed values these are -1 and -2, the placement values SetPos reads as "into the topmost
// band" and "into the normal band"; kHwndBottom puts a window last and, as the first test shows,
// clears its topmost flag.
constexpr uint64_t kHwndTopmost = ~uint64_t(0);
constexpr uint64_t kHwndNoTopmost = ~uint64_t(1);
constexpr uint64_t kHwndBottom = 1;

// Create is given a null change, so no activation is reported, although a visible window still
// takes the foreground when it is created.
uint64_t Add(WindowTable& table, const char16_t* cls, bool visible, bool topmost, ClientId client,
             uint64_t owner, uint64_t parent = 0, WindowRect rect = {0, 0, 240, 320}) {
    WindowRecord r;
    r.client = client;
    r.cls = cls;
    r.title = cls;
    r.style = visible ? kVisible : 0;
    r.exStyle = topmost ? WindowTable::kExStyleTopmost : 0;
    r.owner = owner;
    r.parent = parent;
    r.rect = rect;
    return table.Create(r, nullptr);
}

class WindowTableTest : public ::testing::Test {
  protected:
    // Builds an unowned window for client 1 by default, covering the whole 240 by 320 area unless
    // a rect is given.
    uint64_t Make(const char16_t* cls, bool visible, bool topmost = false, ClientId client = 1,
                  uint64_t parent = 0, WindowRect rect = {0, 0, 240, 320}) {
        return Add(table, cls, visible, topmost, client, 0, parent, rect);
    }
    uint64_t MakeOwned(const char16_t* cls, uint64_t owner, bool visible, bool topmost = false,
                       ClientId client = 1) {
        return Add(table, cls, visible, topmost, client, owner);
    }
    // Topmost first: a window created later in the same band comes before the older ones.
    std::vector<uint64_t> Z() const { return table.ZOrder(); }
    using Order = std::vector<uint64_t>;

    WindowTable table;
};

// Every third window (i = 0, 3, 6 ...) is destroyed, but its handle stays in seen, so a handle
// given out again after a destroy would fail the uniqueness check.
TEST_F(WindowTableTest, HandlesAreEvenNonZeroAndUnique) {
    std::vector<uint64_t> seen;
    for (int i = 0; i < 50; ++i) {
        uint64_t h = Make(u"C", false);
        EXPECT_NE(h, 0u);
        EXPECT_EQ(h & 1, 0u);
        for (uint64_t s : seen)
            EXPECT_NE(s, h);
        seen.push_back(h);
        if (i % 3 == 0)
            table.Destroy(h, nullptr);
    }
}

TEST_F(WindowTableTest, TopmostBandStaysAboveNormalWindows) {
    uint64_t a = Make(u"A", true);
    uint64_t top = Make(u"Top", true, true);
    uint64_t b = Make(u"B", true);
    // top was created second but stays first because it is in the topmost band; b, the newest
    // normal window, comes before a.
    EXPECT_EQ(Z(), (std::vector<uint64_t>{top, b, a}));
    // Activating a normal window raises it to the top of its own band only.
    ActivationChange change;
    table.SetForeground(a, &change);
    EXPECT_EQ(Z(), (std::vector<uint64_t>{top, a, b}));
    EXPECT_EQ(table.Foreground(), a);
    // HWND_NOTOPMOST brings a window down into the normal band, HWND_TOPMOST up again.
    table.SetPos(top, kHwndNoTopmost, {}, 0x1 | 0x2 | 0x10, &change);
    EXPECT_EQ(Z(), (std::vector<uint64_t>{top, a, b}));
    EXPECT_FALSE(table.Find(top)->topmost);
    table.SetPos(b, kHwndTopmost, {}, 0x1 | 0x2 | 0x10, &change);
    EXPECT_EQ(Z(), (std::vector<uint64_t>{b, top, a}));
    table.SetPos(b, kHwndBottom, {}, 0x1 | 0x2 | 0x10, &change);
    EXPECT_EQ(Z().back(), b);
    EXPECT_FALSE(table.Find(b)->topmost);
}

TEST_F(WindowTableTest, ForegroundFollowsShowHideAndDestroy) {
    uint64_t a = Make(u"A", true);
    ActivationChange change;
    // A visible window takes the foreground as soon as it is created.
    EXPECT_EQ(table.Foreground(), a);
    uint64_t hidden = Make(u"Hidden", false);
    EXPECT_EQ(table.Foreground(), a) << "a hidden window does not take the foreground";

    // Show command 5 activates, 0 hides and hands the foreground back to a, and 8 shows without
    // any activation, so change stays empty.
    table.Show(hidden, 5, &change);
    EXPECT_EQ(table.Foreground(), hidden);
    EXPECT_EQ(change.deactivated, a);
    EXPECT_EQ(change.activated, hidden);

    change = {};
    table.Show(hidden, 0, &change);
    EXPECT_EQ(table.Foreground(), a);
    EXPECT_EQ(change.deactivated, hidden);
    EXPECT_EQ(change.activated, a);

    change = {};
    table.Show(hidden, 8, &change);  // SW_SHOWNA
    EXPECT_EQ(table.Foreground(), a);
    EXPECT_FALSE(change.Changed());

    change = {};
    // The destroyed foreground window is not reported as deactivated; the next visible window is
    // activated.
    table.Destroy(a, &change);
    EXPECT_EQ(table.Foreground(), hidden);
    EXPECT_EQ(change.deactivated, 0u) << "no WM_ACTIVATE for a window that is gone";
    EXPECT_EQ(change.activated, hidden);
}

TEST_F(WindowTableTest, WithoutPopupsSetForegroundUsesTheTopLevelWindowWithOrWithoutTheLowestBit) {
    uint64_t a = Make(u"A", true);
    uint64_t b = Make(u"B", true);
    uint64_t child = Make(u"Child", true, false, 1, a);
    ActivationChange change;
    // With no owned windows the lowest bit resolves to the window itself, and a child resolves to
    // its top-level window a.
    EXPECT_TRUE(table.SetForeground(a | 1, &change));
    EXPECT_EQ(table.Foreground(), a);
    EXPECT_TRUE(table.SetForeground(b, &change));
    EXPECT_TRUE(table.SetForeground(child, &change));
    EXPECT_EQ(table.Foreground(), a);
    // A handle the table never gave out fails; the size of 2 counts only a and b.
    EXPECT_FALSE(table.SetForeground(0x7777770, &change));
    EXPECT_EQ(table.ZOrder().size(), 2u) << "children are not in the z-order";
}

// The lowest bit of the handle asks for the window's last active popup: of the window and the visible,
// enabled windows it owns (directly or through other owned windows), the one activated last; a disabled
// window (the owner of a modal screen) only when none of them qualifies.
struct PopupCase {
    const char* name;
    bool lowBit;
    bool mainEnabled;    // false: it runs a modal screen
    bool screenShown;    // the screen the main window opened
    bool screenEnabled;  // false: it opened a screen of its own
    bool nested;         // the screen opened another one, owned by it
    bool mainLast;       // the main window was activated after its screens (another program showed it)
    // A key into the names map built for each case: "main", "screen" or "inner".
    const char* expected;
};

TEST_F(WindowTableTest, TheLowestBitBringsTheLastActiveEnabledPopup) {
    const PopupCase cases[] = {
        {"a modal screen", true, false, true, true, false, false, "screen"},
        {"a screen over a screen", true, false, true, false, true, false, "inner"},
        {"a modal screen under its shown owner", true, false, true, true, false, true, "screen"},
        {"without the bit", false, false, true, true, false, false, "main"},
        {"a hidden screen", true, false, false, true, false, false, "main"},
        {"a disabled screen alone", true, false, true, false, false, false, "main"},
        {"an owned window the main window came over", true, true, true, true, false, true, "main"},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        WindowTable t;
        auto make = [&](const char16_t* cls, uint64_t owner, uint64_t parent, bool visible, ClientId client) {
            return Add(t, cls, visible, false, client, owner, parent);
        };
        // The table is built anew for each case, so the enabled states and the activation history
        // of one case never reach the next.
        uint64_t main = make(u"Main", 0, 0, true, 1);
        uint64_t child = make(u"Child", 0, main, true, 1);
        uint64_t screen = make(u"Screen", main, 0, c.screenShown, 1);
        // inner is 0 when the case has no nested screen; the names map still holds that 0, and no
        // case expects "inner" without it.
        uint64_t inner = c.nested ? make(u"Inner", screen, 0, true, 1) : 0;
        t.SetEnabled(main, c.mainEnabled);
        t.SetEnabled(screen, c.screenEnabled);
        // Activating main after its screens makes it the last active window. In "a modal screen
        // under its shown owner" main is disabled, so the enabled screen is still chosen; in the
        // last case main is enabled, so main wins.
        if (c.mainLast)
            t.SetForeground(main, nullptr);
        // A window of another client, given the foreground before each ask, so every ask has to
        // raise the chosen window above it.
        uint64_t other = make(u"Other", 0, 0, true, 2);
        const std::map<std::string, uint64_t> names = {{"main", main}, {"screen", screen}, {"inner", inner}};
        const uint64_t expected = names.at(c.expected);
        // Asking through the child must resolve to the same window as asking through main, since a
        // child goes to its top-level window first.
        for (uint64_t asked : {main, child}) {
            ActivationChange change;
            t.SetForeground(other, nullptr);
            ASSERT_TRUE(t.SetForeground(asked | (c.lowBit ? 1 : 0), &change));
            EXPECT_EQ(t.Foreground(), expected);
            EXPECT_EQ(change.activated, expected);
            const std::vector<uint64_t>& z = t.ZOrder();
            EXPECT_LT(std::find(z.begin(), z.end(), expected), std::find(z.begin(), z.end(), other))
                << "raised over the other program";
        }
    }
}

// A message box over its program's window, and another program: the box stays above its owner only.
TEST_F(WindowTableTest, OwnedWindowsStayAboveTheirOwnerAndMoveWithIt) {
    ActivationChange change;
    uint64_t main = Make(u"Main", true);
    uint64_t box = MakeOwned(u"Box", main, true);
    table.SetEnabled(main, false);
    // The box is created above its owner; the other program's window is created above the whole
    // group.
    EXPECT_EQ(Z(), (Order{box, main}));
    uint64_t other = Make(u"Other", true, false, 2);
    EXPECT_EQ(Z(), (Order{other, box, main})) << "another program comes over the owner and its box";

    // A second start brings the last active popup, and its owner comes along right beneath it.
    ASSERT_TRUE(table.SetForeground(main | 1, &change));
    EXPECT_EQ(table.Foreground(), box);
    EXPECT_EQ(Z(), (Order{box, main, other}));
    table.SetForeground(other, &change);
    // Activating the owner itself still leaves the box above it.
    ASSERT_TRUE(table.SetForeground(main, &change));
    EXPECT_EQ(table.Foreground(), main);
    EXPECT_EQ(Z(), (Order{box, main, other})) << "the owner brings what it owns along, above it";

    // Made hidden, an owned window goes above its owner's windows and moves nothing; shown, it is on top.
    table.SetForeground(other, &change);
    // Hidden owned windows are placed above their owner's group but do not raise it, so other
    // stays first; showing inner with command 5 raises the whole group with inner on top.
    uint64_t inner = MakeOwned(u"Inner", box, false);
    uint64_t menu = MakeOwned(u"Menu", main, false);
    EXPECT_EQ(Z(), (Order{other, menu, inner, box, main}));
    table.Show(inner, 5, &change);
    EXPECT_EQ(Z(), (Order{inner, menu, box, main, other}));

    // Placed below another program's window, or at the bottom, the whole group goes.
    table.SetPos(main, other, {}, 0x1 | 0x2 | 0x10, &change);
    EXPECT_EQ(Z(), (Order{other, inner, menu, box, main}));
    table.SetPos(other, kHwndBottom, {}, 0x1 | 0x2 | 0x10, &change);
    EXPECT_EQ(Z(), (Order{inner, menu, box, main, other}));
    // Within the group a window cannot go below what it owns.
    table.SetPos(box, menu, {}, 0x1 | 0x2 | 0x10, &change);
    EXPECT_EQ(Z(), (Order{menu, inner, box, main, other}));
    table.SetPos(box, inner, {}, 0x1 | 0x2 | 0x10, &change);
    EXPECT_EQ(Z(), (Order{menu, inner, box, main, other}));

    // Destroying box also takes inner, the window it owns.
    table.Destroy(box, &change);
    EXPECT_EQ(Z(), (Order{menu, main, other}));
}

// Callwarden's screens: topmost windows owned by its hidden main window, and a screen owned by one of them.
TEST_F(WindowTableTest, AnOwnedWindowIsTopmostWhenItOrItsOwnerAsks) {
    ActivationChange change;
    // server is hidden and program belongs to client 2; postCall asks for topmost, so it goes
    // above program while its hidden owner stays at the bottom.
    uint64_t server = Make(u"Server", false);
    uint64_t program = Make(u"Program", true, false, 2);
    uint64_t postCall = MakeOwned(u"PostCall", server, true, true);
    EXPECT_EQ(Z(), (Order{postCall, program, server})) << "its hidden owner stays where it was";
    // details does not ask for topmost but is in the band through its owner postCall; later, a
    // normal window, is created below that pair and cannot be activated above it.
    uint64_t details = MakeOwned(u"Details", postCall, true);
    EXPECT_TRUE(table.InTopmostBand(*table.Find(details)));
    EXPECT_FALSE(table.Find(details)->topmost) << "it did not ask";
    uint64_t later = Make(u"Later", true, false, 2);
    EXPECT_EQ(Z(), (Order{details, postCall, later, program, server}));
    table.SetForeground(later, &change);
    EXPECT_EQ(Z(), (Order{details, postCall, later, program, server}));

    // Brought down to the normal band, the owner takes what it owns along, and its group comes together.
    table.SetPos(postCall, kHwndNoTopmost, {}, 0x1 | 0x2 | 0x10, &change);
    EXPECT_FALSE(table.InTopmostBand(*table.Find(details)));
    EXPECT_EQ(Z(), (Order{details, postCall, server, later, program}));
    table.SetForeground(later, &change);
    EXPECT_EQ(Z(), (Order{later, details, postCall, server, program}));
    // Back in the topmost band, postCall and details go above later, but server stays where it
    // was.
    table.SetPos(postCall, kHwndTopmost, {}, 0x1 | 0x2 | 0x10, &change);
    EXPECT_EQ(Z(), (Order{details, postCall, later, server, program}));
}

TEST_F(WindowTableTest, DestroyTakesChildrenAndOwnedWindowsAndTheirState) {
    uint64_t main = Make(u"Main", true);
    uint64_t child = Make(u"Child", true, false, 1, main);
    WindowRecord owned;
    owned.cls = u"Owned";
    owned.owner = main;
    uint64_t popup = table.Create(owned, nullptr);
    uint64_t other = Make(u"Other", false);
    table.SetFocus(child);
    table.SetCapture(popup);
    ASSERT_TRUE(table.RegisterHotKey(child, 7, 0x2001, 0x72));

    // Destroy returns the child, the owned popup and main, main last; the focus on the child, the
    // capture on the popup and the child's hot key all go with them.
    std::vector<uint64_t> gone = table.Destroy(main, nullptr);
    EXPECT_EQ(gone.size(), 3u);
    EXPECT_EQ(gone.back(), main) << "innermost first";
    EXPECT_EQ(table.Find(child), nullptr);
    EXPECT_EQ(table.Find(popup), nullptr);
    EXPECT_NE(table.Find(other), nullptr);
    EXPECT_EQ(table.Focus(), 0u);
    EXPECT_EQ(table.Capture(), 0u);
    EXPECT_EQ(table.MatchHotKey(0x72, 0), nullptr);
    EXPECT_TRUE(table.RegisterHotKey(other, 1, 0x2001, 0x72)) << "the key is free again";
}

TEST_F(WindowTableTest, TheFirstOwnerKeepsAHotKey) {
    uint64_t first = Make(u"First", false);
    uint64_t second = Make(u"Second", false, false, 2);
    EXPECT_TRUE(table.RegisterHotKey(first, 7, 0x2001, 0x72));
    EXPECT_FALSE(table.RegisterHotKey(second, 7, 0x2001, 0x72));
    // The same window and id may register again; another window is refused a combination already
    // held, while a different modifier value makes a separate hot key.
    EXPECT_TRUE(table.RegisterHotKey(first, 7, 0x2001, 0x72)) << "the owner registers again after each press";
    EXPECT_TRUE(table.RegisterHotKey(second, 3, 0x0002, 0x72)) << "other modifiers are another hot key";
    ASSERT_NE(table.MatchHotKey(0x72, 0), nullptr);
    // The second argument of MatchHotKey selects which of the two registrations on key 0x72
    // answers; an unregistered key matches nothing.
    EXPECT_EQ(table.MatchHotKey(0x72, 0)->hwnd, first);
    EXPECT_EQ(table.MatchHotKey(0x72, 2)->hwnd, second);
    EXPECT_EQ(table.MatchHotKey(0x73, 0), nullptr);
    // Unregistering needs both the window and the id: second never held id 7, so only first can
    // free it.
    EXPECT_FALSE(table.UnregisterHotKey(second, 7));
    EXPECT_TRUE(table.UnregisterHotKey(first, 7));
    EXPECT_TRUE(table.RegisterHotKey(second, 7, 0x2001, 0x72));
}

TEST_F(WindowTableTest, FindWindowByClassAndOrTitle) {
    WindowRecord r;
    r.cls = u"ClassContacts";
    r.title = u"Kest Contacts";
    uint64_t contacts = table.Create(r, nullptr);
    r.cls = u"CallClass";
    r.title = u"Call Options";
    uint64_t options = table.Create(r, nullptr);
    Make(u"Child", false, false, 1, contacts);
    struct Case {
        bool hasClass;
        const char16_t* cls;
        bool hasTitle;
        const char16_t* title;
        uint64_t expected;
    } cases[] = {
        {true, u"ClassContacts", false, u"", contacts},
        {true, u"classcontacts", false, u"", contacts},
        {false, u"", true, u"Call Options", options},
        {false, u"", true, u"call options", 0},
        {true, u"CallClass", true, u"Call Options", options},
        {true, u"CallClass", true, u"Kest Contacts", 0},
        {true, u"Child", false, u"", 0},
        {true, u"", false, u"", 0},
    };
    // Class names match regardless of case and titles only with matching case; when both are given
    // both must match, children are never found, and a given empty class finds nothing.
    for (const Case& c : cases) {
        EXPECT_EQ(table.FindWindow(c.hasClass, c.cls, c.hasTitle, c.title), c.expected)
            << std::string(c.cls, c.cls + std::char_traits<char16_t>::length(c.cls));
    }
}

TEST_F(WindowTableTest, KeyTargetIsTheFocusInsideTheForegroundWindow) {
    uint64_t a = Make(u"A", true);
    uint64_t child = Make(u"Edit", true, false, 1, a);
    // With no focus set, keys go to the foreground window; focus left in a window that has lost
    // the foreground does not take keys.
    EXPECT_EQ(table.KeyTarget(), a);
    table.SetFocus(child);
    EXPECT_EQ(table.KeyTarget(), child);
    uint64_t b = Make(u"B", true);
    EXPECT_EQ(table.KeyTarget(), b) << "focus left behind in another window does not take keys";
}

TEST_F(WindowTableTest, TopLevelAtSkipsHiddenWindowsAndPrefersTheTop) {
    uint64_t back = Make(u"Back", true, false, 1, 0, {0, 0, 240, 320});
    uint64_t popup = Make(u"Popup", true, false, 1, 0, {20, 20, 100, 100});
    uint64_t hidden = Make(u"Hidden", false, true, 1, 0, {0, 0, 240, 320});
    (void)hidden;
    // The rect is origin and size: {20, 20, 100, 100} covers 20 to 119, so 119 hits popup and 120
    // falls through to back. The hidden topmost window covering the whole screen is skipped, and a
    // point left of the screen hits nothing.
    EXPECT_EQ(table.TopLevelAt(50, 50), popup);
    EXPECT_EQ(table.TopLevelAt(10, 10), back);
    EXPECT_EQ(table.TopLevelAt(120, 120), back) << "the popup's right and bottom edges are outside it";
    EXPECT_EQ(table.TopLevelAt(119, 119), popup);
    EXPECT_EQ(table.TopLevelAt(-1, 5), 0u);
    // A visible topmost window of client 0 still does not take the tap at 50, 50.
    Make(u"PhoneDialog", true, true, /*client=*/0);
    EXPECT_EQ(table.TopLevelAt(50, 50), popup) << "the server's own windows show nothing and take no taps";
}

}  // namespace
}  // namespace hs::server
