// The favourites page: the user's favourite contacts as picture tiles in a grid of cells, on two pages
// (Personal and Business) switched by a slider strip along one edge. Placements are kept per page in
// the registry; contact changes and deletions from any program reach the tiles at once.
#pragma once

#include <cstdint>

#include "common/data/VekVector.h"
#include "common/gfx/VekNineGrid.h"
#include "common/gfx/VekSurface.h"
#include "contacts/favorites/FavoritePlacement.h"
#include "contacts/favorites/FavoriteTile.h"
#include "contacts/favorites/FavoritesGeometry.h"
#include "contacts/shared/Pane.h"

// Registry keys under HKEY_CURRENT_USER, one for each page. Each value in a key is one stored
// placement, and the key is rewritten from the page's tiles at each save.
inline constexpr const WCHAR* kFavoritesPersonalKey = u"SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Personal";
inline constexpr const WCHAR* kFavoritesBusinessKey = u"SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Business";

// Menu command identifiers. AddMenuItems adds them to the menu and OnCommand dispatches on the low
// word of wParam.
inline constexpr UINT kCommandRemoveContact = 32766;
inline constexpr UINT kCommandSetPicture = 32771;
inline constexpr UINT kCommandSetRingtone = 32775;
inline constexpr UINT kCommandTakePicture = 32773;
inline constexpr UINT kCommandLockItems = 32764;

class CDlgContactDetails;

class CFavoritesPane : public CPane, public IVekPictureClient {
  public:
    // Matrices are square at the largest cell count; only the first m_rows rows and m_columns
    // columns are used.
    static constexpr int kMatrixSize = FavoritesGeometry::kMaxCells;
    // Indexed as [row][column]. A cell holds the index of its tile in that page's vector, or -1
    // when empty.
    typedef int32_t Matrix[kMatrixSize][kMatrixSize];

    // RemoveFromPage drops back to kIdle when the tile under the pen is deleted.
    enum InputState { kIdle = 0, kPressed = 1, kMoved = 2, kDragging = 3 };

    CFavoritesPane();
    ~CFavoritesPane();

    int Create(HWND window, HINSTANCE instance, CVekSurface* backBuffer, CVekSurface* paneBuffer,
               CVekChrome* chrome, ContactOptions* options, CDlgContactDetails* details);

    // Model.
    void LoadFavorites();
    // Returns the registry status. StoreFavorites treats anything but ERROR_SUCCESS as a failure,
    // and the destructor drops the result.
    [[nodiscard]] LONG SaveFavorites(int index);
    void AddFavorite();
    int RemoveItem(int index);
    // Passing a Matrix passes a pointer to its first row, so the caller's cells change.
    int PlaceUnplacedItems(Matrix matrix, CVekVector* tiles);
    int MoveItemToCell(int x, int y);
    int GetSelectedTileIndex();
    CFavoriteTile* FindTileByOid(DWORD oid, int* index, int page);
    HRESULT RemoveTilesByOid(DWORD oid);
    HRESULT ReloadTile(DWORD oid);
    void OpenTileDetails();
    // The identifier of the selected tile's contact, 0 without one.
    DWORD SelectedContactOid();
    void TakeContactPicture();
    void SetTileRingtone();
    // The time notification: the contact picker's cache ages out.
    void OnTimeNotification();

    // Pane slots.
    int SetRect(int left, int top, int right, int bottom) override;
    int Paint(HDC target, const RECT* paneRect, const RECT* clip) override;
    int OnLButtonDown(int x, int y) override;
    int OnLButtonUp(int x, int y) override;
    int OnMouseMove(int x, int y) override;
    int OnKeyDown(WPARAM wParam, LPARAM lParam) override;
    int OnActivate(WPARAM wParam, LPARAM lParam) override;
    int OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCommand(WPARAM wParam, LPARAM lParam) override;
    int AddMenuItems() override;
    int OnPimNotify(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The pane counts as focused while a cell is selected.
    int HasFocus() override { return HasSelection(); }
    void CancelInput(int flag) override;
    // A tile's picture has come: it is shown in its cell.
    void OnPictureReady(DWORD ticket, CVekSurface* picture) override;

    // Geometry.
    POINT CellFromPoint(int x, int y) const;
    SIZE GetCellSize() const;
    RECT GetCellRect(int column, int row) const;
    RECT GetSliderKnobRect(int page, BOOL withOffset);
    void SelectCell(int column, int row);
    BOOL HasSelection() const;

    // Images.
    HRESULT LoadImages(HWND window, HINSTANCE instance);
    HRESULT ReloadSchemeImages(HWND window, HINSTANCE instance);

    // State read by the tests and the painting.
    int GetCurrentPage() const { return m_currentPage; }
    // Any page other than 0 selects the business tiles.
    CVekVector* GetPage(int page) { return page == 0 ? &m_personalTiles : &m_businessTiles; }
    // Null until the matrices are allocated; callers check m_personalMatrix before indexing.
    Matrix* GetMatrix(int page) { return page == 0 ? m_personalMatrix : m_businessMatrix; }
    int GetColumns() const { return m_columns; }
    int GetRows() const { return m_rows; }
    POINT GetSelectedCell() const { return m_selectedCell; }
    BOOL IsLocked() const { return m_locked; }
    InputState GetInputState() const { return m_inputState; }

  private:
    // Casts whatever the page vector holds at that index to a tile.
    CFavoriteTile* TileAt(int page, int index) {
        return static_cast<CFavoriteTile*>(GetPage(page)->GetAt(index));
    }
    // Page 0 is stored under the personal key and any other page under the business key.
    const WCHAR* PageKey(int page) const { return page == 0 ? kFavoritesPersonalKey : kFavoritesBusinessKey; }
    void ClearPage(int page);
    void LoadPage(int page);
    void RemoveFromPage(int page, int index);
    int SelectedTileOnPage();
    void InvalidateCell(int column, int row);
    void InvalidateWindow(const RECT* rect);
    RECT CellRectInWindow(int column, int row) const;
    void ReplaceOutsideTiles(int page);
    BOOL InStrip(int x, int y) const;
    int Hires() const;
    void ClampDragPoint(int* x, int* y) const;
    RECT DragImageRect(POINT dragPoint) const;
    RECT LabelPlacement(const RECT& image) const;
    void AddDragDirt(RECT* dirty, POINT dragPoint);
    void ReleaseSizedSurfaces();
    void SizeImages();

    // Slider.
    int PressSlider(int x, int y);
    int DragSlider(int x, int y);
    int ReleaseSlider(int x, int y);
    void AnimateSliderSnap(int x, int y, int newPage);
    void AnimatePageChange();
    void BuildSliderSurface();
    void PaintSlider(CVekSurface* target, const RECT* clip);
    void CopyStripToWindow();
    int SliderOffsetFor(int x, int y);

    // Painting.
    void ComposePage(CVekSurface* target, const RECT* area, const RECT* clip, int page, int skipped,
                     BOOL withSelection);
    void PaintBackground(CVekSurface* target, const RECT* area, const RECT* clip);
    void PaintCellBackgrounds(CVekSurface* target, const RECT* area, const RECT* clip);
    void PaintPage(CVekSurface* target, const RECT* area, const RECT* clip, int skipped, int page);
    void PaintSelection(CVekSurface* target, const RECT* area, const RECT* clip);
    void PaintDragFeedback();
    CVekSurface* GetDefaultPicture();
    const CVekSurface* GetCellMask();
    void MakeDragImage(CFavoriteTile* tile);
    void MakeNameLabel(CFavoriteTile* tile);
    RECT TileRect(const RECT* area, int column, int row) const;

    // The one contact details screen of the run, which a tile opens.
    CDlgContactDetails* m_details;

    // Pages and placements.
    CVekVector m_personalTiles;
    CVekVector m_businessTiles;
    // Freed with delete[] in the destructor. A null personal matrix makes the destructor's save,
    // the failed-store reload and SelectedTileOnPage skip their work.
    Matrix* m_personalMatrix;
    Matrix* m_businessMatrix;
    // 0 for the personal page, 1 for the business page. Saves, menu checks and commands act only
    // on this page.
    int32_t m_currentPage;
    // Column in x and row in y; (-1, -1) means no selection.
    POINT m_selectedCell;
    // Toggled by the lock command and shown checked in the menu.
    BOOL m_locked;
    // Cells in use, 0 until laid out. Loaded tiles whose cells lie beyond them stay on the page
    // but out of the matrix.
    int32_t m_columns;
    int32_t m_rows;
    // Filled from resources in Create, 32 characters at most.
    WCHAR m_personalCaption[32];
    WCHAR m_businessCaption[32];

    // Layout and input.
    RECT m_stripRect;
    RECT m_gridRect;
    // Handed to every tile as it loads.
    int32_t m_pitch[2];
    InputState m_inputState;
    BOOL m_penDown;
    POINT m_penDownPoint;
    DWORD m_penDownTick;
    BOOL m_pressedOnSelected;
    // Index into the current page's tiles, or -1 for none. RemoveFromPage keeps it in step, and
    // MoveItemToCell moves the tile it names.
    int32_t m_tileUnderPen;
    POINT m_grabOffset;
    POINT m_dragPoint;
    BOOL m_sliderDragged;
    int32_t m_sliderOffset;

    // Fonts: tile names, portrait slider captions, landscape slider captions (turned).
    HFONT m_fontA;
    HFONT m_fontB;
    HFONT m_fontC;

    // Images.
    CVekNineGrid m_cellBackground;
    CVekNineGrid m_cellMaskImage;
    CVekNineGrid m_selectionRing;
    CVekNineGrid m_cellFrame;
    CVekNineGrid m_dragShadow;
    CVekNineGrid m_labelBackground;
    CVekNineGrid m_knob;
    CVekNineGrid m_track;
    CVekSurface m_addMark;
    CVekSurface m_arrows;
    CVekSurface m_defaultPicture;
    // Released when the tile being dragged is removed.
    CVekSurface m_dragImage;
    CVekSurface m_nameLabel;
    CVekNineGrid m_labelMask;
    RECT m_labelRect;
    CVekSurface m_sliderSurface;
};
