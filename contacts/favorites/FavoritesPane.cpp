// The favourites model: the two pages, their tiles and matrices, the stored placements, adding, removing
// and moving favourites, contact notifications, and the pane's menu and commands.
#include "contacts/favorites/FavoritesPane.h"

#include <platform/Pim.h>
#include <platform/ShellServices.h>
#include <platform/ShellUi.h>

#include "common/data/VekPoom.h"
#include "common/data/VekRegistry.h"
#include "common/gfx/VekDraw.h"
#include "contacts/favorites/FavoritesPicker.h"
#include "contacts/favorites/FavoritesSave.h"
#include "contacts/screens/ContactCamera.h"
#include "contacts/screens/DlgContactDetails.h"
#include "contacts/screens/DlgContactRingtone.h"
#include "contacts/shared/NotSavedMessage.h"

CFavoritesPane::CFavoritesPane()
    : m_details(nullptr),
      m_personalMatrix(nullptr),
      m_businessMatrix(nullptr),
      m_currentPage(0),
      m_selectedCell{-1, -1},
      m_locked(FALSE),
      m_columns(0),
      m_rows(0),
      m_personalCaption{},
      m_businessCaption{},
      m_stripRect{},
      m_gridRect{},
      m_pitch{0, 0},
      m_inputState(kIdle),
      m_penDown(FALSE),
      m_penDownPoint{},
      m_penDownTick(0),
      m_pressedOnSelected(FALSE),
      m_tileUnderPen(-1),
      m_grabOffset{},
      m_dragPoint{},
      m_sliderDragged(FALSE),
      m_sliderOffset(0),
      m_labelRect{} {
    // Font height follows the system icon width: an icon 32 wide gives 32 * 3 / 7 = 13, because
    // the division truncates. The three fonts differ only in their fifth argument, which is 270
    // for the third.
    const int height = GetSystemMetrics(SM_CXICON) * 3 / 7;
    m_fontA = MakeFont(height, FW_BOLD, TRUE, u"Tahoma", 0, 0, 0);
    m_fontB = MakeFont(height, FW_BOLD, TRUE, u"Tahoma", 0, 0, 0);
    m_fontC = MakeFont(height, FW_BOLD, TRUE, u"Tahoma", 270, 0, 0);
}

CFavoritesPane::~CFavoritesPane() {
    // Picture loads asked for by this pane are cancelled before the tiles that would receive them
    // are deleted.
    CVekPictureLoader::Instance()->CancelAll(this);
    ResetFavoritesPicker();
    // Nothing can be told now. What a failed save leaves stored is what the page had before it: the
    // changes the user made were stored as they came, and a tile of a contact that is gone is skipped
    // when the page is read.
    if (m_personalMatrix != nullptr) {
        // The save is tried only once the matrices exist, and its result is dropped. Only the
        // current page is written.
        static_cast<void>(SaveFavorites(-1));
    }
    // Tiles of both pages are deleted before the matrices that index them.
    for (int page = 0; page < 2; ++page) {
        ClearPage(page);
    }
    delete[] m_personalMatrix;
    delete[] m_businessMatrix;
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_fontA));
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_fontB));
    DeleteGdiObject(reinterpret_cast<HGDIOBJ*>(&m_fontC));
}

// Keeps the details screen for OpenTileDetails and fills both page captions from resources, up to
// 32 characters each. It returns 1 in every case.
int CFavoritesPane::Create(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekSurface* paneBuffer,
                           CVekChrome* chrome, ContactOptions* options, CDlgContactDetails* details) {
    Init(window, instance, backBuffer, paneBuffer, chrome, options);
    m_details = details;
    LoadImages(window, instance);
    m_string->LoadString(m_personalCaption, 119, 32, instance);
    m_string->LoadString(m_businessCaption, 120, 32, instance);
    return 1;
}

// Deletes every tile the page owns and marks each cell empty. The matrix is left alone when it has
// not been allocated yet.
void CFavoritesPane::ClearPage(int page) {
    CVekVector* tiles = GetPage(page);
    for (int i = 0; i < tiles->GetCount(); ++i) {
        delete static_cast<CFavoriteTile*>(tiles->GetAt(i));
    }
    tiles->RemoveAll();
    Matrix* matrix = GetMatrix(page);
    if (matrix != nullptr) {
        for (auto& row : *matrix) {
            for (int32_t& cell : row) {
                cell = -1;
            }
        }
    }
}

void CFavoritesPane::LoadFavorites() {
    LoadPage(0);
    LoadPage(1);
}

// Rebuilds one page from its registry key. Each value holds one placement, and the tile's index in
// the page is the number written into its cell. A missing key leaves the page empty.
void CFavoritesPane::LoadPage(int page) {
    ClearPage(page);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, PageKey(page), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    Matrix& matrix = *GetMatrix(page);
    BOOL displaced = FALSE;
    for (DWORD index = 0;; ++index) {
        // The name and data sizes are set again for each value, since RegEnumValueW overwrites
        // them with the sizes it read.
        WCHAR name[256];
        DWORD nameChars = 256;
        FavoritePlacement placement = {0, 0, 0};
        DWORD size = sizeof placement;
        DWORD type = 0;
        const LONG read = RegEnumValueW(key, index, name, &nameChars, nullptr, &type,
                                        reinterpret_cast<BYTE*>(&placement), &size);
        // A value that is not a placement is skipped, not the end of the page: the page is rewritten from
        // its tiles at the next save, so whatever was not read would be lost then.
        if (read == ERROR_MORE_DATA) {
            continue;
        }
        if (read != ERROR_SUCCESS) {
            break;
        }
        // (-1, -1) means a tile with no cell yet; any other negative column or row drops the
        // value.
        const BOOL noCell = placement.column == -1 && placement.row == -1;
        if (!noCell && (placement.column < 0 || placement.row < 0)) {
            continue;
        }
        auto* tile = new CFavoriteTile();
        // A contact that is gone is skipped; the values after it are still read.
        if (!tile->Load(placement.oid, placement.column, placement.row, m_pitch)) {
            delete tile;
            continue;
        }
        GetPage(page)->Add(tile);
        // A tile whose cell lies outside the current grid is still kept on the page but is not
        // written into the matrix.
        if (placement.column >= 0 && placement.column < m_columns && placement.row >= 0 &&
            placement.row < m_rows) {
            // Two values on one cell (a save cut short): the later one owns it, and the earlier tile
            // takes a free cell, so that every stored favourite shows.
            int32_t& cell = matrix[placement.row][placement.column];
            // For values A then B, both on (0, 0): A becomes tile 0 and takes the cell. B becomes
            // tile 1, so A is set to (-1, -1) and the cell becomes 1. A then gets the first free
            // cell after the loop.
            if (cell != -1) {
                TileAt(page, cell)->SetCell(-1, -1);
                displaced = TRUE;
            }
            cell = GetPage(page)->GetCount() - 1;
        }
    }
    RegCloseKey(key);
    // Placing runs only after a displacement; otherwise loaded (-1, -1) tiles stay without a cell
    // here.
    if (displaced) {
        PlaceUnplacedItems(matrix, GetPage(page));
    }
}

// Writes the current page. On failure it shows the not-saved message, reads the page back from the
// registry, fetches pictures for the fresh tiles and repaints. Callers repaint on their own only
// on TRUE.
BOOL CFavoritesPane::StoreFavorites() {
    if (SaveFavorites(-1) == ERROR_SUCCESS) {
        return TRUE;
    }
    CNotSavedMessage::Show(kFavoritesNotSaved, m_window, m_instance, m_backBuffer, m_chrome);
    // The page as it is stored, not as it was about to be.
    if (m_personalMatrix != nullptr) {
        LoadPage(m_currentPage);
        for (int i = 0; i < GetPage(m_currentPage)->GetCount(); ++i) {
            TileAt(m_currentPage, i)->LoadPicture(this);
        }
    }
    InvalidateAll();
    InvalidateRect(m_window, nullptr, FALSE);
    return FALSE;
}

// Only the current page is written, with its tiles in page order; the argument is not read. The
// result is the registry status that CFavoritesSave returns.
LONG CFavoritesPane::SaveFavorites(int) {
    std::vector<FavoritePlacement> placements;
    for (int i = 0; i < GetPage(m_currentPage)->GetCount(); ++i) {
        const CFavoriteTile* tile = TileAt(m_currentPage, i);
        placements.push_back({tile->m_summary.m_oid, tile->m_column, tile->m_row});
    }
    return CFavoritesSave(PageKey(m_currentPage), placements).Run();
}

void CFavoritesPane::AddFavorite() {
    // The page is taken before the picker opens, so a page switch during the picker can be
    // detected.
    const int page = m_currentPage;
    DWORD oid = static_cast<DWORD>(-1);
    if (!PickFavoriteContact(m_window, m_instance, m_backBuffer, m_chrome, GetPage(page), &oid)) {
        return;
    }
    // Notifications ran during the picker: the page, the selection and the tiles may have changed.
    if (!m_personalMatrix || page != m_currentPage || oid == static_cast<DWORD>(-1)) {
        return;
    }
    int existing = -1;
    // A contact already on this page is not added a second time.
    if (FindTileByOid(oid, &existing, page) != nullptr) {
        return;
    }
    auto* tile = new CFavoriteTile();
    if (!tile->Load(oid, m_selectedCell.x, m_selectedCell.y, m_pitch)) {
        delete tile;
        return;
    }
    tile->LoadPicture(this);
    GetPage(page)->Add(tile);
    Matrix& matrix = *GetMatrix(page);
    // HasSelection is checked before the matrix is indexed with the selected cell, which is (-1,
    // -1) when nothing is selected.
    if (HasSelection() && matrix[m_selectedCell.y][m_selectedCell.x] == -1) {
        matrix[m_selectedCell.y][m_selectedCell.x] = GetPage(page)->GetCount() - 1;
    } else {
        // The selected cell holds another tile: the new one takes the first free cell.
        tile->SetCell(-1, -1);
    }
    // A tile set to (-1, -1) gets the first free cell in row order. The page is repainted here
    // only if the store works.
    PlaceUnplacedItems(matrix, GetPage(page));
    if (StoreFavorites()) {
        InvalidateAll();
        InvalidateRect(m_window, nullptr, FALSE);
    }
}

// Deletes one tile and renumbers everything that names tiles by index. Removing index 2 from tiles
// 0 to 4: the cell holding 2 becomes empty, and cells holding 3 and 4 become 2 and 3.
void CFavoritesPane::RemoveFromPage(int page, int index) {
    CVekVector* tiles = GetPage(page);
    delete static_cast<CFavoriteTile*>(tiles->GetAt(index));
    tiles->RemoveAt(index);
    // The tile under the pen is named by its index too: a drag must not go on with another tile.
    if (page == m_currentPage && m_tileUnderPen >= 0) {
        if (m_tileUnderPen == index) {
            m_tileUnderPen = -1;
            m_inputState = kIdle;
            m_dragImage.Release();
        } else if (m_tileUnderPen > index) {
            --m_tileUnderPen;
        }
    }
    // Without a matrix there are no cells to renumber.
    Matrix* matrix = GetMatrix(page);
    if (matrix == nullptr) {
        return;
    }
    for (auto& row : *matrix) {
        for (int32_t& cell : row) {
            if (cell == index) {
                cell = -1;
            } else if (cell > index) {
                --cell;
            }
        }
    }
}

// Returns 0 for any index outside the current page, including -1 when no tile is selected;
// otherwise it removes the tile and returns 1.
int CFavoritesPane::RemoveItem(int index) {
    if (index < 0 || index >= GetPage(m_currentPage)->GetCount()) {
        return 0;
    }
    RemoveFromPage(m_currentPage, index);
    return 1;
}

// The array parameter decays to a pointer, so the cells it writes are the caller's matrix. Each
// (-1, -1) tile takes the first empty cell, scanning rows top to bottom and columns left to right;
// tiles whose cells lie off the grid are not moved. It returns 0 at the first tile that finds no
// empty cell, leaving any later unplaced tiles as they are.
int CFavoritesPane::PlaceUnplacedItems(Matrix matrix, CVekVector* tiles) {
    for (int i = 0; i < tiles->GetCount(); ++i) {
        auto* tile = static_cast<CFavoriteTile*>(tiles->GetAt(i));
        if (tile->m_column != -1 || tile->m_row != -1) {
            continue;
        }
        BOOL placed = FALSE;
        for (int r = 0; r < m_rows && !placed; ++r) {
            for (int c = 0; c < m_columns && !placed; ++c) {
                if (matrix[r][c] == -1) {
                    matrix[r][c] = i;
                    tile->SetCell(c, r);
                    placed = TRUE;
                }
            }
        }
        if (!placed) {
            return 0;
        }
    }
    return 1;
}

// Moves the tile under the pen to the cell under (x, y), swapping with any tile already there.
// Example: A at (0, 0) dropped on (1, 0), which holds B, leaves B at (0, 0) and A at (1, 0) in
// both the tiles and the matrix. It returns 0 when the point is off the grid.
int CFavoritesPane::MoveItemToCell(int x, int y) {
    CFavoriteTile* tile = TileAt(m_currentPage, m_tileUnderPen);
    if (m_tileUnderPen < 0 || tile == nullptr) {
        return 0;
    }
    const POINT target = CellFromPoint(x, y);
    if (target.x < 0 || target.y < 0 || target.x >= m_columns || target.y >= m_rows) {
        return 0;
    }
    Matrix& matrix = *GetMatrix(m_currentPage);
    const int oldColumn = tile->m_column;
    const int oldRow = tile->m_row;
    // Dropping a tile on its own cell changes nothing but still counts as done.
    if (oldColumn == target.x && oldRow == target.y) {
        return 1;
    }
    // A tile whose old cell is off the grid leaves no matrix cell to clear or hand over. A swapped
    // tile then takes those off-grid coordinates.
    const BOOL oldInGrid = oldColumn >= 0 && oldColumn < m_columns && oldRow >= 0 && oldRow < m_rows;
    const int other = matrix[target.y][target.x];
    if (other == -1 || other == m_tileUnderPen) {
        if (oldInGrid) {
            matrix[oldRow][oldColumn] = -1;
        }
    } else {
        CFavoriteTile* otherTile = TileAt(m_currentPage, other);
        if (otherTile != nullptr) {
            otherTile->SetCell(oldColumn, oldRow);
        }
        if (oldInGrid) {
            matrix[oldRow][oldColumn] = other;
        }
    }
    tile->SetCell(target.x, target.y);
    matrix[target.y][target.x] = m_tileUnderPen;
    return 1;
}

// Returns -1 with no selection or before the matrices exist; otherwise it returns the selected
// cell's content, which is -1 for an empty cell.
int CFavoritesPane::SelectedTileOnPage() {
    if (!HasSelection() || m_personalMatrix == nullptr) {
        return -1;
    }
    return (*GetMatrix(m_currentPage))[m_selectedCell.y][m_selectedCell.x];
}

int CFavoritesPane::GetSelectedTileIndex() {
    return SelectedTileOnPage();
}

// Returns the first tile on the page with this contact and writes its index. With no match, or a
// page other than 0 or 1, it returns null and leaves the index unchanged.
CFavoriteTile* CFavoritesPane::FindTileByOid(DWORD oid, int* index, int page) {
    if (page != 0 && page != 1) {
        return nullptr;
    }
    CVekVector* tiles = GetPage(page);
    for (int i = 0; i < tiles->GetCount(); ++i) {
        auto* tile = static_cast<CFavoriteTile*>(tiles->GetAt(i));
        if (tile->m_summary.m_oid == oid) {
            if (index != nullptr) {
                *index = i;
            }
            return tile;
        }
    }
    return nullptr;
}

// Only the first matching tile on each page is removed, which suffices because AddFavorite adds a
// contact once per page. Only the current page is repainted, and nothing is stored here.
HRESULT CFavoritesPane::RemoveTilesByOid(DWORD oid) {
    for (int page = 0; page < 2; ++page) {
        int index = -1;
        if (FindTileByOid(oid, &index, page) != nullptr) {
            RemoveFromPage(page, index);
            if (page == m_currentPage) {
                InvalidateAll();
            }
        }
    }
    return S_OK;
}

HRESULT CFavoritesPane::ReloadTile(DWORD oid) {
    CVekPoom* poom = CVekPoom::GetInstance();
    // The contact is fetched only to check that it still exists, and is released at once. A
    // missing store or contact gives E_POINTER and leaves the tiles unchanged.
    IContact* contact = poom != nullptr ? poom->GetContact(oid) : nullptr;
    if (contact == nullptr) {
        return E_POINTER;
    }
    contact->Release();
    for (int page = 0; page < 2; ++page) {
        int index = -1;
        CFavoriteTile* tile = FindTileByOid(oid, &index, page);
        if (tile == nullptr) {
            continue;
        }
        // The tile keeps its cell; only its data and picture are read again. A tile on the other
        // page is updated but not repainted.
        tile->Load(oid, tile->m_column, tile->m_row, m_pitch);
        tile->LoadPicture(this);
        if (page == m_currentPage) {
            InvalidateCell(tile->m_column, tile->m_row);
        }
    }
    return S_OK;
}

int CFavoritesPane::OnPimNotify(UINT message, WPARAM wParam, LPARAM) {
    const DWORD oid = static_cast<DWORD>(wParam);
    // The picker is told before the tiles change, so an open picker sees the same notification.
    OnFavoritesPickerContactNotification(message, oid);
    switch (message) {
        case PIM_ITEM_DELETED_LOCAL:
        case PIM_ITEM_DELETED_REMOTE:
            RemoveTilesByOid(oid);
            break;
        case PIM_ITEM_CHANGED_LOCAL:
        case PIM_ITEM_CHANGED_REMOTE:
            ReloadTile(oid);
            break;
        default:
            break;
    }
    return 1;
}

void CFavoritesPane::OnTimeNotification() {
    AgeFavoritesPicker();
}

int CFavoritesPane::AddMenuItems() {
    if (m_menu == nullptr) {
        return 1;
    }
    // The four tile commands are disabled unless the selected cell holds a tile. The lock item
    // shows a check while the tiles are locked.
    const DWORD flags = SelectedTileOnPage() >= 0 ? 0 : VLIF_DISABLED;
    m_menu->AddItemFromResource(109, m_instance, kCommandRemoveContact, flags, 0);
    m_menu->AddItemFromResource(3, m_instance, kCommandSetPicture, flags, 0);
    m_menu->AddItemFromResource(5, m_instance, kCommandSetRingtone, flags, 0);
    m_menu->AddItemFromResource(4, m_instance, kCommandTakePicture, flags, 0);
    m_menu->AddSeparator();
    m_menu->AddItemFromResource(114, m_instance, kCommandLockItems, m_locked ? VLIF_CHECKED : 0, 0);
    return 1;
}

int CFavoritesPane::OnCommand(WPARAM wParam, LPARAM) {
    switch (LOWORD(wParam)) {
        case kCommandRemoveContact:
            // Repaints only when the removal is stored; after a failed store, StoreFavorites has
            // already reloaded and repainted.
            if (RemoveItem(GetSelectedTileIndex()) && StoreFavorites()) {
                InvalidateAll();
                InvalidateRect(m_window, nullptr, FALSE);
            }
            break;
        case kCommandSetPicture: {
            CFavoriteTile* tile = TileAt(m_currentPage, GetSelectedTileIndex());
            CVekPoom* poom = CVekPoom::GetInstance();
            if (tile != nullptr && poom != nullptr) {
                const DWORD oid = tile->m_summary.m_oid;
                // The taskbar and the input panel button are shown before the picture is chosen.
                SHFullScreen(m_window, SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON);
                HRESULT stored = S_FALSE;
                // The message appears only when the call returns false and reports a failed
                // result. Since stored starts as S_FALSE, a false return that leaves it unchanged
                // shows nothing.
                if (!poom->SetPictureFromFile(oid, &stored) && FAILED(stored)) {
                    CNotSavedMessage::Show(kPictureNotSaved, m_window, m_instance, m_backBuffer, m_chrome);
                }
            }
            break;
        }
        case kCommandSetRingtone:
            SetTileRingtone();
            break;
        case kCommandTakePicture:
            TakeContactPicture();
            break;
        case kCommandLockItems:
            // Only the flag flips; nothing is stored.
            m_locked = !m_locked;
            break;
        default:
            break;
    }
    return 1;
}

DWORD CFavoritesPane::SelectedContactOid() {
    CFavoriteTile* tile = TileAt(m_currentPage, GetSelectedTileIndex());
    // 0 stands for no tile in the selected cell.
    return tile != nullptr ? tile->m_summary.m_oid : 0;
}

void CFavoritesPane::OpenTileDetails() {
    const DWORD oid = SelectedContactOid();
    // Nothing opens without a details screen or for an identifier that IsRealContactOid rejects.
    // Otherwise the shared screen is pointed at the contact, set up and shown modally.
    if (m_details == nullptr || !IsRealContactOid(oid)) {
        return;
    }
    m_details->SetContact(oid);
    m_details->Init(m_backBuffer, m_chrome, TRUE, TRUE);
    m_details->DoModal(m_window, m_instance, TRUE);
}

void CFavoritesPane::SetTileRingtone() {
    const DWORD oid = SelectedContactOid();
    if (!IsRealContactOid(oid)) {
        return;
    }
    // The ringtone screen lives only for this call and is destroyed when the method returns.
    CDlgContactRingtone screen(oid);
    screen.Init(m_backBuffer, m_chrome, TRUE, TRUE);
    screen.DoModal(m_window, m_instance, FALSE);
}

void CFavoritesPane::TakeContactPicture() {
    CFavoriteTile* tile = TileAt(m_currentPage, GetSelectedTileIndex());
    CVekPoom* poom = CVekPoom::GetInstance();
    // Nothing is captured without a tile in the selected cell or a contact store.
    if (tile == nullptr || poom == nullptr) {
        return;
    }
    // Taken before the camera's loop, during which the tile may go.
    CContactCamera::Capture(m_window, m_instance, m_backBuffer, m_chrome, tile->m_summary.m_oid);
}
