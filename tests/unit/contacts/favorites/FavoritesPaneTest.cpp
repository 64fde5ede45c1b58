// The favourites pages over a real contacts database and registry: placements read and written, tiles
// moved, swapped and removed by the pen and the menu, and contacts that go away.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/data/VekPoom.h"
#include "common/data/VekRegistry.h"
#include "contacts/favorites/FavoritesPane.h"
#include "contacts/favorites/FavoritesSave.h"
#include "platform/Platform.h"
#include "unit/common/support/TestContacts.h"

namespace {

DWORD AddContact(const char16_t* first, const char16_t* last) {
    return testdevice::AddTestContact({{PIMPR_FIRST_NAME, first}, {PIMPR_LAST_NAME, last}});
}

std::u16string ValueName(DWORD oid) {
    WCHAR name[16];
    CVekString::Instance()->Format(name, 16, u"c%X", oid);
    return name;
}

// The 480 x 640 test display: a 4 x 4 grid of 119 x 120 pitch below a 76-pixel strip.
class FavoritesPaneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        (void)RegDeleteKeyTree(HKEY_CURRENT_USER, kFavoritesPersonalKey);
        (void)RegDeleteKeyTree(HKEY_CURRENT_USER, kFavoritesBusinessKey);
        CoInitializeEx(nullptr, 0);
        for (const auto& [first, last] : {std::pair{u"Ann", u"Adams"}, std::pair{u"Bob", u"Brown"},
                                          std::pair{u"Cy", u"Clark"}, std::pair{u"Di", u"Dean"}}) {
            m_oids.push_back(AddContact(first, last));
        }
        m_back.CreateWithSize(nullptr, 480, 640, FALSE, TRUE, TRUE, 16);
        m_paneBuffer.CreateWithSize(nullptr, 480, 640, FALSE, TRUE, TRUE, 16);
    }
    void TearDown() override {
        for (DWORD oid : m_oids) {
            (void)CVekPoom::GetInstance()->DeleteContact(oid);
        }
        CVekPoom::Destroy();
    }

    void Store(const WCHAR* key, DWORD oid, int32_t column, int32_t row) {
        const FavoritePlacement placement = {oid, column, row};
        ASSERT_EQ(RegWriteBinary(key, ValueName(oid).c_str(), &placement, sizeof placement), S_OK);
    }

    // The stored cell of a contact on a page, or (-9, -9) when it has no value.
    std::pair<int, int> Stored(const WCHAR* key, DWORD oid) {
        FavoritePlacement placement = {0, -9, -9};
        RegReadBinary(key, ValueName(oid).c_str(), &placement, sizeof placement);
        return {placement.column, placement.row};
    }

    void Open(CFavoritesPane& pane) {
        pane.Init(nullptr, nullptr, &m_back, &m_paneBuffer, nullptr, &m_options);
        pane.SetRect(0, 0, 480, 560);
    }

    // The index of the tile in a cell of the current page, -1 for none.
    static int At(CFavoritesPane& pane, int column, int row) {
        return (*pane.GetMatrix(pane.GetCurrentPage()))[row][column];
    }
    static DWORD OidAt(CFavoritesPane& pane, int column, int row) {
        const int index = At(pane, column, row);
        auto* tile = static_cast<CFavoriteTile*>(pane.GetPage(pane.GetCurrentPage())->GetAt(index));
        return tile != nullptr ? tile->m_summary.m_oid : 0;
    }
    static POINT Centre(int column, int row) { return POINT{column * 119 + 60, 76 + row * 120 + 60}; }

    // A pen stroke from one cell to another, held long enough to drag.
    static void Stroke(CFavoritesPane& pane, int fromColumn, int fromRow, int toColumn, int toRow) {
        const POINT from = Centre(fromColumn, fromRow);
        const POINT to = Centre(toColumn, toRow);
        pane.OnLButtonDown(from.x, from.y);
        pane.OnMouseMove(from.x + 40, from.y + 40);
        pane.OnMouseMove(to.x, to.y);
        pane.OnLButtonUp(to.x, to.y);
    }

    std::vector<DWORD> m_oids;
    CVekSurface m_back;
    CVekSurface m_paneBuffer;
    ContactOptions m_options = {1, 1, 0, 0, 0, 0};
};

TEST_F(FavoritesPaneTest, PagesLoadFromTheirOwnKeysAndAMissingContactDoesNotEndThePage) {
    Store(kFavoritesPersonalKey, m_oids[0], 0, 0);
    Store(kFavoritesPersonalKey, 0x7FFFFFF0, 1, 0);  // no such contact
    Store(kFavoritesPersonalKey, m_oids[1], 2, 3);
    Store(kFavoritesBusinessKey, m_oids[2], 1, 1);
    CFavoritesPane pane;
    Open(pane);
    ASSERT_EQ(pane.GetPage(0)->GetCount(), 2);
    EXPECT_EQ(OidAt(pane, 0, 0), m_oids[0]);
    EXPECT_EQ(OidAt(pane, 2, 3), m_oids[1]);
    EXPECT_EQ(At(pane, 1, 0), -1);
    ASSERT_EQ(pane.GetPage(1)->GetCount(), 1);
    EXPECT_EQ((*pane.GetMatrix(1))[1][1], 0);
}

// Two values on one cell (a save cut short by a kill): the later one owns the cell, and the earlier tile
// shows in the first free cell, or keeps no cell on a full page.
TEST_F(FavoritesPaneTest, TwoValuesOnOneCellLeaveItToTheLaterOneAndTheEarlierShowsInAFreeCell) {
    Store(kFavoritesPersonalKey, m_oids[0], 1, 1);
    Store(kFavoritesPersonalKey, m_oids[1], 1, 1);
    {
        CFavoritesPane pane;
        Open(pane);
        EXPECT_EQ(OidAt(pane, 1, 1), m_oids[1]);
        EXPECT_EQ(OidAt(pane, 0, 0), m_oids[0]);
        EXPECT_EQ(pane.GetPage(0)->GetCount(), 2);
    }
    // Every other cell of the 4 x 4 grid taken by contacts of their own.
    std::vector<DWORD> fillers;
    for (int cell = 0; cell < 16; ++cell) {
        if (cell != 5) {
            fillers.push_back(AddContact(u"Filler", u"Zed"));
            Store(kFavoritesPersonalKey, fillers.back(), cell % 4, cell / 4);
        }
    }
    {
        CFavoritesPane pane;
        Open(pane);
        EXPECT_EQ(OidAt(pane, 1, 1), m_oids[1]);
        int index = -1;
        const CFavoriteTile* earlier = pane.FindTileByOid(m_oids[0], &index, 0);
        ASSERT_NE(earlier, nullptr);
        EXPECT_EQ(std::make_pair(earlier->m_column, earlier->m_row), std::make_pair(-1, -1));
    }
    for (DWORD oid : fillers) {
        EXPECT_EQ(CVekPoom::GetInstance()->DeleteContact(oid), S_OK);
    }
}

TEST_F(FavoritesPaneTest, DraggedTilesMoveToEmptyCellsSwapWithOthersAndAreSaved) {
    Store(kFavoritesPersonalKey, m_oids[0], 0, 0);
    Store(kFavoritesPersonalKey, m_oids[1], 1, 0);
    Store(kFavoritesBusinessKey, m_oids[2], 0, 0);
    CFavoritesPane pane;
    Open(pane);

    Stroke(pane, 0, 0, 3, 2);
    EXPECT_EQ(OidAt(pane, 3, 2), m_oids[0]);
    EXPECT_EQ(At(pane, 0, 0), -1);
    EXPECT_EQ(Stored(kFavoritesPersonalKey, m_oids[0]), std::make_pair(3, 2));

    Stroke(pane, 3, 2, 1, 0);
    EXPECT_EQ(OidAt(pane, 1, 0), m_oids[0]);
    EXPECT_EQ(OidAt(pane, 3, 2), m_oids[1]);
    EXPECT_EQ(Stored(kFavoritesPersonalKey, m_oids[1]), std::make_pair(3, 2));

    Stroke(pane, 1, 0, 1, 0);
    EXPECT_EQ(OidAt(pane, 1, 0), m_oids[0]);
    EXPECT_EQ(Stored(kFavoritesBusinessKey, m_oids[2]), std::make_pair(0, 0))
        << "the other page was rewritten";
}

TEST_F(FavoritesPaneTest, LockedTilesDoNotMove) {
    Store(kFavoritesPersonalKey, m_oids[0], 0, 0);
    CFavoritesPane pane;
    Open(pane);
    pane.OnCommand(kCommandLockItems, 0);
    ASSERT_TRUE(pane.IsLocked());
    Stroke(pane, 0, 0, 2, 2);
    EXPECT_EQ(OidAt(pane, 0, 0), m_oids[0]);
    EXPECT_EQ(At(pane, 2, 2), -1);
}

TEST_F(FavoritesPaneTest, RemovingATileRenumbersTheCellsAfterIt) {
    Store(kFavoritesPersonalKey, m_oids[0], 0, 0);
    Store(kFavoritesPersonalKey, m_oids[1], 1, 0);
    Store(kFavoritesPersonalKey, m_oids[2], 2, 0);
    CFavoritesPane pane;
    Open(pane);
    pane.SelectCell(0, 0);
    pane.OnCommand(kCommandRemoveContact, 0);
    EXPECT_EQ(At(pane, 0, 0), -1);
    EXPECT_EQ(At(pane, 1, 0), 0);
    EXPECT_EQ(At(pane, 2, 0), 1);
    EXPECT_EQ(OidAt(pane, 2, 0), m_oids[2]);
    EXPECT_EQ(Stored(kFavoritesPersonalKey, m_oids[0]), std::make_pair(-9, -9));
    EXPECT_EQ(pane.RemoveItem(-1), 0);
}

TEST_F(FavoritesPaneTest, ADeletedContactLeavesBothPagesAndARenamedOneIsReloaded) {
    Store(kFavoritesPersonalKey, m_oids[0], 0, 0);
    Store(kFavoritesPersonalKey, m_oids[1], 1, 0);
    Store(kFavoritesBusinessKey, m_oids[0], 2, 2);
    CFavoritesPane pane;
    Open(pane);
    pane.OnPimNotify(PIM_ITEM_DELETED_REMOTE, m_oids[0], 0);
    EXPECT_EQ(pane.GetPage(0)->GetCount(), 1);
    EXPECT_EQ(pane.GetPage(1)->GetCount(), 0);
    EXPECT_EQ(OidAt(pane, 1, 0), m_oids[1]);
    EXPECT_EQ(At(pane, 0, 0), -1);

    IContact* contact = CVekPoom::GetInstance()->GetContact(m_oids[1]);
    ASSERT_NE(contact, nullptr);
    contact->PutText(PIMPR_FIRST_NAME, u"Robert");
    contact->Save();
    contact->Release();
    pane.OnPimNotify(PIM_ITEM_CHANGED_REMOTE, m_oids[1], 0);
    auto* tile = static_cast<CFavoriteTile*>(pane.GetPage(0)->GetAt(At(pane, 1, 0)));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(std::u16string(tile->m_summary.FirstName()), u"Robert");
    EXPECT_EQ(pane.ReloadTile(0x7FFFFFF0), E_POINTER);
}

TEST_F(FavoritesPaneTest, AContactDeletedDuringADragNeitherMovesAnotherTileNorLosesTheDraggedOne) {
    Store(kFavoritesPersonalKey, m_oids[0], 0, 0);
    Store(kFavoritesPersonalKey, m_oids[1], 1, 0);
    Store(kFavoritesPersonalKey, m_oids[2], 2, 0);
    for (int deleted : {0, 1}) {
        SCOPED_TRACE(deleted);
        CFavoritesPane pane;
        Open(pane);
        const POINT from = Centre(1, 0);
        const POINT to = Centre(3, 3);
        pane.OnLButtonDown(from.x, from.y);
        pane.OnMouseMove(from.x + 40, from.y + 40);
        pane.OnPimNotify(PIM_ITEM_DELETED_REMOTE, m_oids[deleted], 0);
        pane.OnMouseMove(to.x, to.y);
        pane.OnLButtonUp(to.x, to.y);
        if (deleted == 1) {
            EXPECT_EQ(At(pane, 3, 3), -1) << "a deleted tile was dropped";
            EXPECT_EQ(OidAt(pane, 2, 0), m_oids[2]) << "another tile moved in its place";
        } else {
            EXPECT_EQ(OidAt(pane, 3, 3), m_oids[1]) << "the dragged tile lost its index";
            EXPECT_EQ(OidAt(pane, 2, 0), m_oids[2]);
        }
        (void)RegDeleteKeyTree(HKEY_CURRENT_USER, kFavoritesPersonalKey);
        Store(kFavoritesPersonalKey, m_oids[0], 0, 0);
        Store(kFavoritesPersonalKey, m_oids[1], 1, 0);
        Store(kFavoritesPersonalKey, m_oids[2], 2, 0);
    }
}

TEST_F(FavoritesPaneTest, UnplacedTilesTakeTheFirstFreeCellsRowByRow) {
    Store(kFavoritesPersonalKey, m_oids[0], 0, 0);
    Store(kFavoritesPersonalKey, m_oids[1], -1, -1);
    Store(kFavoritesPersonalKey, m_oids[2], 5, 0);  // beyond the four columns
    CFavoritesPane pane;
    Open(pane);
    RECT clip = {0, 0, 480, 560};
    pane.Paint(m_back.m_dc, &pane.GetPaneRect(), &clip);
    EXPECT_EQ(OidAt(pane, 1, 0), m_oids[1]);
    EXPECT_EQ(OidAt(pane, 2, 0), m_oids[2]);
    EXPECT_EQ(Stored(kFavoritesPersonalKey, m_oids[2]), std::make_pair(2, 0));
}

// The main window gives a stroke's release to the pane it began in, wherever the pen is lifted: below the
// pane, over the tab bar, the stroke ends and a dragged tile stays in its cell. (The knob's strokes need
// the program's images: the end-to-end tests drag it.)
TEST_F(FavoritesPaneTest, AStrokeLiftedOutsideThePaneEnds) {
    Store(kFavoritesPersonalKey, m_oids[0], 0, 0);
    const struct {
        const char* what;
        int column, row;
    } strokes[] = {{"a tile dragged", 0, 0}, {"a press on an empty cell", 3, 3}};
    for (const auto& stroke : strokes) {
        SCOPED_TRACE(stroke.what);
        CFavoritesPane pane;
        Open(pane);
        const POINT from = Centre(stroke.column, stroke.row);
        pane.OnLButtonDown(from.x, from.y);
        pane.OnMouseMove(from.x + 40, from.y + 40);
        pane.OnMouseMove(from.x + 40, 600);
        pane.OnLButtonUp(from.x + 40, 600);
        EXPECT_EQ(pane.GetInputState(), CFavoritesPane::kIdle);
        EXPECT_EQ(OidAt(pane, 0, 0), m_oids[0]);
        EXPECT_EQ(pane.GetPage(0)->GetCount(), 1);
        EXPECT_EQ(Stored(kFavoritesPersonalKey, m_oids[0]), std::make_pair(0, 0));
    }
}

// A kill may stop a save after any of its steps. Whatever had been written by then, the page loads with
// every tile that the old and the new placements share, each in its old or its new cell, and with no
// tile of neither; once every step has run, the page is the new one.
TEST_F(FavoritesPaneTest, ASaveStoppedAfterAnyStepKeepsEveryTile) {
    const struct {
        const char* what;
        void (*apply)(CFavoritesPane& pane);
    } changes[] = {
        {"a tile moved", [](CFavoritesPane& pane) { Stroke(pane, 0, 0, 3, 3); }},
        {"two tiles swapped", [](CFavoritesPane& pane) { Stroke(pane, 0, 0, 1, 0); }},
        {"a tile removed", [](CFavoritesPane& pane) { pane.RemoveItem(1); }},
    };
    typedef std::map<DWORD, std::pair<int, int>> Cells;
    auto cellsOf = [](CFavoritesPane& pane) {
        Cells cells;
        for (int i = 0; i < pane.GetPage(0)->GetCount(); ++i) {
            const auto* tile = static_cast<CFavoriteTile*>(pane.GetPage(0)->GetAt(i));
            cells[tile->m_summary.m_oid] = {tile->m_column, tile->m_row};
        }
        return cells;
    };
    auto storeOld = [this] {
        (void)RegDeleteKeyTree(HKEY_CURRENT_USER, kFavoritesPersonalKey);
        for (int i = 0; i < 4; ++i) {
            Store(kFavoritesPersonalKey, m_oids[static_cast<size_t>(i)], i, 0);
        }
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        storeOld();
        std::vector<FavoritePlacement> placements;
        Cells before, after;
        {
            CFavoritesPane pane;
            Open(pane);
            before = cellsOf(pane);
            change.apply(pane);
            after = cellsOf(pane);
            for (const auto& [oid, cell] : after) {
                placements.push_back({oid, cell.first, cell.second});
            }
        }
        storeOld();  // the pane saved the change as it went
        const int steps = CFavoritesSave(kFavoritesPersonalKey, placements).GetStepCount();
        for (int done = 0; done <= steps; ++done) {
            SCOPED_TRACE(done);
            storeOld();
            ASSERT_EQ(CFavoritesSave(kFavoritesPersonalKey, placements).Run(done), ERROR_SUCCESS);
            CFavoritesPane pane;
            Open(pane);
            const Cells loaded = cellsOf(pane);
            // Each tile shows: the cell it has names it.
            for (const auto& [oid, cell] : loaded) {
                ASSERT_TRUE(cell.first >= 0 && cell.second >= 0) << oid << " has no cell";
                EXPECT_EQ(OidAt(pane, cell.first, cell.second), oid) << "a tile was hidden under another";
            }
            for (const auto& [oid, cell] : before) {
                if (after.count(oid) != 0) {
                    ASSERT_EQ(loaded.count(oid), 1u) << "a tile was lost";
                    EXPECT_TRUE(loaded.at(oid) == cell || loaded.at(oid) == after.at(oid));
                } else if (loaded.count(oid) != 0) {
                    EXPECT_EQ(loaded.at(oid), cell);
                }
            }
            for (const auto& [oid, cell] : loaded) {
                EXPECT_TRUE(before.count(oid) != 0 || after.count(oid) != 0);
            }
            if (done == steps) {
                EXPECT_EQ(loaded, after);
            }
        }
    }
}

// A stored value that is not a placement is skipped: the values around it load, the contact it names is
// no tile (the picker offers it again), and the next save keeps the good values.
TEST_F(FavoritesPaneTest, ABadStoredValueIsSkippedAndTheRestKept) {
    const struct {
        const char* what;
        std::vector<int32_t> data;  // the bad value's 32-bit fields
    } bad[] = {
        {"a negative column", {0, -2, 1}},
        {"a negative row", {0, 1, -7}},
        {"a column of -1 with a row", {0, -1, 2}},
        {"longer than a placement", {0, 1, 1, 0}},
    };
    for (const auto& value : bad) {
        SCOPED_TRACE(value.what);
        (void)RegDeleteKeyTree(HKEY_CURRENT_USER, kFavoritesPersonalKey);
        Store(kFavoritesPersonalKey, m_oids[0], 0, 0);
        std::vector<int32_t> data = value.data;
        data[0] = static_cast<int32_t>(m_oids[1]);
        ASSERT_EQ(RegWriteBinary(kFavoritesPersonalKey, ValueName(m_oids[1]).c_str(), data.data(),
                                 static_cast<DWORD>(data.size() * sizeof(int32_t))),
                  S_OK);
        Store(kFavoritesPersonalKey, m_oids[2], 2, 2);
        {
            CFavoritesPane pane;
            Open(pane);
            EXPECT_EQ(pane.GetPage(0)->GetCount(), 2);
            EXPECT_EQ(OidAt(pane, 0, 0), m_oids[0]);
            EXPECT_EQ(OidAt(pane, 2, 2), m_oids[2]);
            int index = -1;
            EXPECT_EQ(pane.FindTileByOid(m_oids[1], &index, 0), nullptr);
            EXPECT_EQ(pane.SaveFavorites(-1), ERROR_SUCCESS);
        }
        EXPECT_EQ(Stored(kFavoritesPersonalKey, m_oids[0]), std::make_pair(0, 0));
        EXPECT_EQ(Stored(kFavoritesPersonalKey, m_oids[2]), std::make_pair(2, 2));
    }
}

}  // namespace
