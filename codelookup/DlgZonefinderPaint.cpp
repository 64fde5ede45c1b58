// The lookup screen's images, layout and painting.
#include "codelookup/DlgZonefinder.h"
#include "codelookup/ZonefinderFacts.h"

#include "common/data/VekHelpers.h"
#include "common/gfx/VekDraw.h"
#include "common/ui/VekColorScheme.h"

namespace {

// Loads the lookup screen's nine-grid images, globe strip and menu looks, lays out its rectangles
// when the client fills the whole display, and paints the screen in layers. DrawContent paints the
// background (header, panels, buttons, keys), then the globe, then the texts, and m_mode picks
// which panel and texts appear. Every draw step tests its own rectangle against the area being
// repainted through Meets, so a null area paints nothing. Painting reads m_rects, which LayOutFor
// fills. The about mode paints the search screen under a dark tint by switching m_mode for a
// moment.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBarFill = RGB(107, 105, 108);
constexpr COLORREF kBarBorder = RGB(52, 52, 52);
constexpr COLORREF kEntryFill = RGB(151, 151, 151);
constexpr COLORREF kEntrySecondFill = RGB(210, 210, 210);
constexpr COLORREF kEntryFirstPen = RGB(151, 151, 151);
constexpr COLORREF kEntrySecondPen = RGB(51, 51, 51);
constexpr COLORREF kListName = RGB(34, 34, 34);
constexpr COLORREF kMarker = RGB(255, 255, 0);
constexpr BYTE kAboutTint = 164;
constexpr int kSchemeHeaderFrame = 7;
constexpr int kSchemeIconFrame = 2;
constexpr UINT kLineFlags = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

int Width(const RECT& r) {
    return r.right - r.left;
}
int Height(const RECT& r) {
    return r.bottom - r.top;
}

// A grid whose rendered image is empty draws nothing, so its rectangle keeps whatever was painted
// under it.
void DrawGrid(CVekNineGrid& grid, CVekSurface* surface, const RECT& rect) {
    if (!grid.m_rendered.IsEmpty()) {
        grid.Draw(surface, rect.left, rect.top, VEK_DRAW_BLEND);
    }
}

// One square frame of a strip, copied with its alpha into a new transparent surface of its own.
HRESULT CopyFrame(CVekSurface* strip, int frame, CVekSurface* out) {
    // Frames are squares whose side is the strip height, laid side by side: with a 40-pixel strip,
    // frame 7 starts at x = 280.
    const int h = strip->Height();
    // Drops whatever out held, so the same surface can be filled again.
    out->Release();
    HRESULT hr = out->CreateWithSize(strip->m_dc, h, h, FALSE, TRUE, FALSE, 0);
    if (FAILED(hr)) {
        return hr;
    }
    hr = out->CreateAlpha(TRUE);
    if (FAILED(hr)) {
        return hr;
    }
    return out->Draw(0, 0, h, h, strip, frame * h, 0, VEK_DRAW_COPY_MASK, 255);
}

}  // namespace

// A null area stands for nothing to repaint, so every step guarded by this test is skipped.
bool CDlgZonefinder::Meets(const RECT* area, const RECT& rect) {
    return area != nullptr && RectsOverlap(*area, rect);
}

// Each image is loaded only when it is not yet loaded, so a second call reloads only what is
// missing. result ends as the HRESULT of the last grid load or header split that ran, and stays
// S_OK when nothing needed loading.
HRESULT CDlgZonefinder::LoadImages(HWND window, HINSTANCE instance) {
    const bool hiRes = IsHiRes() != 0;
    HRESULT result = S_OK;
    struct GridImage {
        CVekNineGrid* grid;
        UINT id;
    };
    // The entry and result panels share one panel image, and the buttons and digit keys share the
    // button and pressed images; hi-res screens take the larger resources.
    const GridImage grids[] = {
        {&m_entryPanelGrid, hiRes ? kImagePanelHiRes : kImagePanel},
        {&m_resultPanelGrid, hiRes ? kImagePanelHiRes : kImagePanel},
        {&m_buttonFace, hiRes ? kImageButtonHiRes : kImageButton},
        {&m_keyFace, hiRes ? kImageButtonHiRes : kImageButton},
        {&m_buttonPressedFace, hiRes ? kImagePressedHiRes : kImagePressed},
        {&m_keyPressedFace, hiRes ? kImagePressedHiRes : kImagePressed},
    };
    for (const GridImage& image : grids) {
        if (!image.grid->IsLoaded()) {
            result = image.grid->Load(window, instance, image.id);
        }
    }

    // The header grid and the list icon both come from frames of the scheme strip. The list icon
    // is copied only on this path, and a failed copy leaves it empty, which DrawSearchTexts checks
    // before drawing it.
    if (!m_headerGrid.IsLoaded()) {
        CVekSurface strip;
        if (SUCCEEDED(strip.LoadImageResource(GetSchemeImageId(kImageSchemeStrip), window, instance, TRUE))) {
            CVekSurface header;
            if (SUCCEEDED(CopyFrame(&strip, kSchemeHeaderFrame, &header))) {
                result = m_headerGrid.Split(&header);
            }
            CopyFrame(&strip, kSchemeIconFrame, &m_listIcon);
        }
    }

    // In hi-res the strip is scaled to kGlobeFrames frames of 200 by 200. DrawMap takes the frame
    // side from the strip height, so this matches ZonefinderLayout::GlobeSize(true).
    if (m_globeStrip.IsEmpty()) {
        if (hiRes) {
            CVekSurface globe;
            if (SUCCEEDED(globe.LoadImageResource(kImageGlobe, window, instance, TRUE))) {
                ScaleImage(&globe, &m_globeStrip, kGlobeFrames * 200, 200);
            }
        } else {
            m_globeStrip.LoadImageResource(kImageGlobe, window, instance, TRUE);
        }
    }

    ApplyMenuLooks();
    m_menu.LoadImages(window, instance);

    // The table finds its text resource in this module, so the instance is set before Load. Load
    // returns at once when the area list already holds entries.
    m_table.SetInstance(instance);
    m_table.Load();
    return result;
}

void CDlgZonefinder::ApplyMenuLooks() {
    m_menu.SetTextColors(kWhite, kWhite, GetSchemeColor());
    m_menu.SetBackgroundImage(kImageMenuFrame);
    m_menu.SetCheckImage(GetSchemeImageId(kImageSchemeStrip));
    m_menu.SetSelectionImage(GetSchemeImageId(kImageSelectionBar));
}

// Layout runs only when the client is exactly the screen's size; any other size returns 0 and
// leaves m_rects as it was. A 480 by 640 client on a 480 by 640 screen is laid out and returns 1.
LRESULT CDlgZonefinder::OnSize(HWND window, WPARAM wParam, LPARAM lParam) {
    CVekDlg::OnSize(window, wParam, lParam);
    RECT client = {};
    GetClientRect(window, &client);
    if (Width(client) != GetSystemMetrics(SM_CXSCREEN) || Height(client) != GetSystemMetrics(SM_CYSCREEN)) {
        return 0;
    }
    LayOutFor(client);
    return 1;
}

// After the rectangles are computed, each nine-grid is sized to the rectangle it fills. Clear and
// Locate share one button size and all ten keys share one size, so the clear rectangle and key 0
// stand for the rest. The entry field's bitmap is released so that DrawSearchPanel builds it again
// at the new entryText size.
void CDlgZonefinder::LayOutFor(const RECT& client) {
    m_client = client;
    ZonefinderLayout::Compute(client, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CXICON),
                              IsHiRes() != 0, &m_rects);
    m_buttonFace.SetSize(Width(m_rects.clear), Height(m_rects.clear));
    m_buttonPressedFace.SetSize(Width(m_rects.clear), Height(m_rects.clear));
    m_keyFace.SetSize(Width(m_rects.keys[0]), Height(m_rects.keys[0]));
    m_keyPressedFace.SetSize(Width(m_rects.keys[0]), Height(m_rects.keys[0]));
    m_headerGrid.SetSize(Width(m_rects.header), Height(m_rects.header));
    m_entryPanelGrid.SetSize(Width(m_rects.entryPanel), Height(m_rects.entryPanel));
    m_resultPanelGrid.SetSize(Width(m_rects.resultPanel), Height(m_rects.resultPanel));
    m_entryPanel.ReleaseBitmap();
}

// Draws nothing: the header is painted by DrawBackground.
void CDlgZonefinder::DrawTitle(CVekSurface*, RECT*, RECT*) {}

void CDlgZonefinder::DrawBottomBar(CVekSurface* surface, RECT*, RECT* clip) {
    DrawMenuBar(surface, clip);
}

// The order is the stacking order: background first, the globe over it, the texts on top.
int CDlgZonefinder::DrawContent(CVekSurface* surface, RECT*, RECT* clip) {
    DrawBackground(surface, clip);
    DrawMap(surface, clip);
    DrawTexts(surface, clip);
    return 1;
}

// The black copy goes first and the white face over it. Only left and top move, so centred text
// shifts by half the offset: with kCentred and 2, 2, the shadow sits 1 pixel right and 1 pixel
// down, and with kLineFlags it sits dx right and dy/2 down.
void CDlgZonefinder::DrawShadowed(CVekSurface* surface, LPCWSTR text, const RECT& rect, UINT flags,
                                  HFONT font, int dx, int dy) {
    RECT shadow = rect;
    shadow.left += dx;
    shadow.top += dy;
    DrawTextEllipsis(surface->m_dc, text, &shadow, flags, font, kBlack, TRANSPARENT);
    RECT face = rect;
    DrawTextEllipsis(surface->m_dc, text, &face, flags, font, kWhite, TRANSPARENT);
}

void CDlgZonefinder::DrawMenuBar(CVekSurface* surface, const RECT* area) {
    LPCWSTR left = nullptr;
    LPCWSTR right = nullptr;
    // An open menu shows only Cancel on the right. Search mode adds Menu on the left, result mode
    // shows Back, and any other mode shows Cancel.
    if (m_menu.IsActive(FALSE)) {
        right = u"Cancel";
    } else if (m_mode == kModeSearch) {
        left = u"Menu";
        right = u"List";
    } else if (m_mode == kModeResult) {
        right = u"Back";
    } else {
        right = u"Cancel";
    }
    if (left != nullptr && Meets(area, m_rects.leftSoftKey)) {
        DrawShadowed(surface, left, m_rects.leftSoftKey, kCentred, m_buttonFont, 2, 2);
    }
    if (right != nullptr && Meets(area, m_rects.rightSoftKey)) {
        DrawShadowed(surface, right, m_rects.rightSoftKey, kCentred, m_buttonFont, 2, 2);
    }
}

// The header grid is drawn in every mode. The default case covers the about mode, which lays its
// tinted backdrop over the search panel.
void CDlgZonefinder::DrawBackground(CVekSurface* surface, const RECT* area) {
    if (Meets(area, m_rects.header)) {
        DrawGrid(m_headerGrid, surface, m_rects.header);
    }
    switch (m_mode) {
        case kModeSearch:
            DrawSearchPanel(surface, area);
            break;
        case kModeResult:
            DrawResultPanel(surface, area);
            break;
        default:
            DrawSearchPanel(surface, area);
            DrawAbout(surface, area);
            break;
    }
}

void CDlgZonefinder::DrawResultPanel(CVekSurface* surface, const RECT* area) {
    if (Meets(area, m_rects.resultPanel)) {
        DrawGrid(m_resultPanelGrid, surface, m_rects.resultPanel);
    }
}

void CDlgZonefinder::DrawSearchPanel(CVekSurface* surface, const RECT* area) {
    if (Meets(area, m_rects.entryPanel)) {
        DrawGrid(m_entryPanelGrid, surface, m_rects.entryPanel);
    }
    if (Meets(area, m_rects.bar)) {
        DrawRectangle(surface->m_dc, &m_rects.bar, kBarFill, kBarBorder);
    }
    if (Meets(area, m_rects.entryText)) {
        // The entry field's gradient panel is built on the first paint after each layout and
        // reused until LayOutFor releases it again.
        if (!m_entryPanel.HasSurface()) {
            m_entryPanel.Create(&m_rects.entryText, kEntryFill, kEntrySecondFill, kEntryFirstPen,
                                kEntrySecondPen, VEK_PANEL_GRADIENT_FRAME, nullptr);
        }
        m_entryPanel.Draw(surface->m_dc);
    }
    if (Meets(area, m_rects.clear)) {
        DrawGrid(m_pressed[kPressedClear] ? m_buttonPressedFace : m_buttonFace, surface, m_rects.clear);
    }
    if (Meets(area, m_rects.locate)) {
        DrawGrid(m_pressed[kPressedLocate] ? m_buttonPressedFace : m_buttonFace, surface, m_rects.locate);
    }
    // Key k uses m_pressed[k] to choose between its raised and pressed face.
    for (int k = 0; k < kDigitKeys; ++k) {
        if (Meets(area, m_rects.keys[k])) {
            DrawGrid(m_pressed[k] ? m_keyPressedFace : m_keyFace, surface, m_rects.keys[k]);
        }
    }
}

// A null area draws nothing. The backdrop is cut off at the top of the soft-key row, so the tint
// never covers the soft-key labels. After the cut an area such as top 600, bottom 640 with soft
// keys starting at 592 is empty and returns.
void CDlgZonefinder::DrawAbout(CVekSurface* surface, const RECT* area) {
    if (area == nullptr) {
        return;
    }
    RECT backdrop = *area;
    if (backdrop.bottom > m_rects.leftSoftKey.top) {
        backdrop.bottom = m_rects.leftSoftKey.top;
    }
    if (backdrop.right <= backdrop.left || backdrop.bottom <= backdrop.top) {
        return;
    }
    // DrawMap and DrawTexts draw nothing of the search screen while m_mode is the about mode. The
    // mode is set to search for those two calls and restored before the tint. DrawContent then
    // draws the about text above the tint.
    const INT mode = m_mode;
    m_mode = kModeSearch;
    DrawMap(surface, &backdrop);
    DrawTexts(surface, &backdrop);
    m_mode = mode;
    surface->TintRect(&backdrop, kBlack, kAboutTint);
}

// The about mode gets its globe only through DrawAbout's backdrop. The frame shown is
// m_globeFrame, taken from the strip at x = frame * size.
void CDlgZonefinder::DrawMap(CVekSurface* surface, const RECT* area) {
    if (m_mode == kModeAbout || m_globeStrip.IsEmpty() || !Meets(area, m_rects.globe)) {
        return;
    }
    const int size = m_globeStrip.Height();
    const int frame = m_globeFrame;
    surface->Draw(m_rects.globe.left, m_rects.globe.top, size, size, &m_globeStrip, frame * size, 0,
                  VEK_DRAW_BLEND, 255);
    // The place marker is drawn only in result mode, only on the globe frame the place belongs to,
    // and only when both map coordinates are positive.
    if (m_mode != kModeResult) {
        return;
    }
    const LocationEntry* selected = m_table.GetSelected();
    if (selected == nullptr || selected->globeFrame != frame || selected->mapX <= 0 || selected->mapY <= 0) {
        return;
    }
    const bool hiRes = IsHiRes() != 0;
    const int radius = hiRes ? 5 : 3;
    const int corner = hiRes ? 11 : 7;
    // mapX and mapY are percentages of the frame: with a 200-pixel frame and mapX 25, the centre
    // lies 50 pixels right of the globe's left edge. The marker is a yellow rounded square of 10
    // by 10 in hi-res and 6 by 6 otherwise.
    const int cx = m_rects.globe.left + size * selected->mapX / 100;
    const int cy = m_rects.globe.top + size * selected->mapY / 100;
    RECT marker = {cx - radius, cy - radius, cx + radius, cy + radius};
    DrawRoundRect(surface->m_dc, &marker, kMarker, kBlack, corner, corner);
}

void CDlgZonefinder::DrawTexts(CVekSurface* surface, const RECT* area) {
    switch (m_mode) {
        case kModeSearch:
            DrawSearchTexts(surface, area);
            break;
        case kModeResult:
            DrawResultTexts(surface, area);
            break;
        default:
            DrawAboutText(surface, area);
            break;
    }
}

// Ignores the area and draws into the whole client, starting 1.5 icon widths down (48 pixels for a
// 32-pixel icon). There is no DT_SINGLELINE, so the newline splits the text into two centred
// lines. The white copy sits 1 pixel up and 2 pixels left of the black one, so the shadow falls
// below and to the right.
void CDlgZonefinder::DrawAboutText(CVekSurface* surface, const RECT*) {
    RECT text = m_client;
    text.top += GetSystemMetrics(SM_CXICON) * 3 / 2;
    DrawTextEllipsis(surface->m_dc, u"Area Code Ostrel\n1.0.2", &text, DT_CENTER, m_buttonFont, kBlack,
                     TRANSPARENT);
    text = m_client;
    text.top += GetSystemMetrics(SM_CXICON) * 3 / 2 - 1;
    text.left -= 2;
    DrawTextEllipsis(surface->m_dc, u"Area Code Ostrel\n1.0.2", &text, DT_CENTER, m_buttonFont, kWhite,
                     TRANSPARENT);
}

void CDlgZonefinder::DrawSearchTexts(CVekSurface* surface, const RECT* area) {
    if (Meets(area, m_rects.headerText)) {
        DrawShadowed(surface, u"Search", m_rects.headerText, kLineFlags, m_titleFontBold, 1, 2);
    }
    const struct {
        const RECT& rect;
        LPCWSTR text;
    } buttons[] = {{m_rects.clear, u"Clear"}, {m_rects.locate, u"Locate"}};
    for (const auto& button : buttons) {
        if (Meets(area, button.rect)) {
            RECT r = button.rect;
            DrawTextEllipsis(surface->m_dc, button.text, &r, kCentred, m_buttonFont, kWhite, TRANSPARENT);
        }
    }
    if (Meets(area, m_rects.entryText)) {
        RECT r = m_rects.entryText;
        DrawTextEllipsis(surface->m_dc, m_entry, &r, kCentred, m_entryFont, kBlack, TRANSPARENT);
    }
    // The bar's label is drawn on the left. The list icon sits in the bar's bottom-right corner,
    // and the right-aligned list name ends where the icon begins, or at the bar's inner edge when
    // the icon is empty.
    if (Meets(area, m_rects.bar)) {
        DrawShadowed(surface, u"Search By:", m_rects.barLabel, kLineFlags, m_titleFontBold, 1, 2);
        const int iconWidth = m_listIcon.Width();
        if (!m_listIcon.IsEmpty()) {
            surface->Draw(m_rects.bar.right - iconWidth, m_rects.bar.bottom - m_listIcon.Height(), iconWidth,
                          m_listIcon.Height(), &m_listIcon, 0, 0, VEK_DRAW_BLEND, 255);
        }
        RECT value = m_rects.barValue;
        value.right -= m_listIcon.IsEmpty() ? 0 : iconWidth;
        DrawTextEllipsis(surface->m_dc, m_list == kListArea ? u"Area Codes" : u"Country Codes", &value,
                         DT_RIGHT | DT_VCENTER | DT_SINGLELINE, m_titleFontBold, kListName, TRANSPARENT);
    }
    // Key k shows the digit k, so the first key is 0.
    for (int k = 0; k < kDigitKeys; ++k) {
        if (Meets(area, m_rects.keys[k])) {
            WCHAR digit[4];
            m_string->FormatInt(digit, k);
            DrawShadowed(surface, digit, m_rects.keys[k], kCentred, m_digitFont, 2, 2);
        }
    }
}

void CDlgZonefinder::DrawResultTexts(CVekSurface* surface, const RECT* area) {
    if (Meets(area, m_rects.headerText)) {
        DrawShadowed(surface, u"Location", m_rects.headerText, kLineFlags, m_titleFontBold, 1, 2);
    }
    // The facts are rebuilt from the selected entry on every paint, so the local-time line follows
    // the clock from one repaint to the next.
    const LocationEntry* selected = m_table.GetSelected();
    if (selected == nullptr) {
        return;
    }
    SYSTEMTIME local = {};
    m_table.LocalTimeAt(&local);
    ZonefinderFacts facts;
    facts.Build(*selected, m_table.IsSelectionCountry(), local);
    // Fact line j goes into rectangle j. Hidden lines are skipped, title lines use the bold title
    // font, and noPrefix lines add DT_NOPREFIX.
    for (int j = 0; j < ZonefinderFacts::kLines; ++j) {
        const ZonefinderLine& line = facts.lines[j];
        if (!line.shown || !Meets(area, m_rects.lines[j])) {
            continue;
        }
        RECT r = m_rects.lines[j];
        DrawTextEllipsis(surface->m_dc, line.text, &r, kLineFlags | (line.noPrefix ? DT_NOPREFIX : 0),
                         line.title ? m_titleFontBold : m_factFont, kWhite, TRANSPARENT);
    }
}
