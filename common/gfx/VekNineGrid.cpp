/*
 * Cuts a source image into nine surfaces and composes them into m_rendered at any size. Load or
 * Split fills the pieces. SetSize or Render builds m_rendered from them: the centre first, then
 * the edges, then the corners on top. Draw copies the finished rendering into another surface.
 * Release empties all ten surfaces, and the destructor calls it.
 */
#include "common/gfx/VekNineGrid.h"

#include <algorithm>

#include "common/gfx/VekDraw.h"

namespace {

// A surface has an alpha mask exactly when m_alpha is allocated.
bool HasMask(const CVekSurface& surface) {
    return surface.m_alpha != nullptr;
}

}  // namespace

CVekNineGrid::CVekNineGrid() = default;

CVekNineGrid::~CVekNineGrid() {
    Release();
}

HRESULT CVekNineGrid::Release() {
    for (CVekSurface* piece : {&m_rendered, &m_topLeft, &m_top, &m_topRight, &m_right, &m_bottomRight,
                               &m_bottom, &m_bottomLeft, &m_left, &m_center}) {
        piece->Release();
    }
    return S_OK;
}

HRESULT CVekNineGrid::Load(HWND window, HINSTANCE module, UINT resourceId) {
    // Releasing first means that a failed image load leaves the grid unloaded, with IsLoaded
    // false.
    Release();
    CVekSurface image;
    HRESULT hr = image.LoadImageResource(resourceId, window, module, TRUE);
    if (FAILED(hr)) {
        return hr;
    }
    // Split copies into surfaces of its own, so the local image can go when this returns.
    return Split(&image);
}

HRESULT CVekNineGrid::Split(CVekSurface* source) {
    if (source == nullptr || source->IsEmpty()) {
        return E_INVALIDARG;
    }
    const int w = source->Width();
    const int h = source->Height();
    // Each half is taken without the middle pixel. A 9x7 source gives d 4 and f 3: the corners are
    // 4x3, the top edge is column 4, the left edge is row 3 and the centre is pixel (4, 3). Below
    // 3 pixels wide or high, a corner has zero size, Create refuses it and Split fails.
    const int d = (w - 1) / 2;
    const int f = (h - 1) / 2;
    struct Cut {
        CVekSurface* piece;
        RECT area;
    };
    const Cut cuts[] = {
        {&m_topLeft, {0, 0, d, f}},
        {&m_top, {d, 0, d + 1, f}},
        {&m_topRight, {w - d, 0, w, f}},
        {&m_right, {w - d, f, w, f + 1}},
        {&m_bottomRight, {w - d, h - f, w, h}},
        {&m_bottom, {d, h - f, d + 1, h}},
        {&m_bottomLeft, {0, h - f, d, h}},
        {&m_left, {0, f, d, f + 1}},
        {&m_center, {d, f, d + 1, f + 1}},
    };
    for (const Cut& cut : cuts) {
        // Each piece is a DIB at the display's depth, sized to its area; the draw copies both its
        // pixels and the source mask.
        HRESULT hr = cut.piece->Create(source->m_dc, &cut.area, FALSE, TRUE, FALSE, -1);
        if (FAILED(hr)) {
            return hr;
        }
        cut.piece->Draw(0, 0, cut.area.right - cut.area.left, cut.area.bottom - cut.area.top, source,
                        cut.area.left, cut.area.top, VEK_DRAW_COPY_MASK, 255);
    }
    return S_OK;
}

HRESULT CVekNineGrid::SetSize(int width, int height) {
    // At the same size the cached rendering is kept.
    if (!m_rendered.IsEmpty() && m_rendered.Width() == width && m_rendered.Height() == height) {
        return S_OK;
    }
    m_rendered.Release();
    return Render(width, height);
}

HRESULT CVekNineGrid::Render(int width, int height) {
    if (m_center.IsEmpty()) {
        return E_INVALIDARG;
    }
    HRESULT result = m_rendered.CreateWithSize(m_center.m_dc, width, height, FALSE, TRUE, FALSE, -1);
    if (FAILED(result)) {
        return result;
    }
    if (HasMask(m_center)) {
        m_rendered.CreateAlpha(TRUE);
    }

    const RECT all{0, 0, width, height};
    // A single centre pixel is filled as one colour and one alpha instead of being tiled pixel by
    // pixel.
    if (m_center.Width() == 1 && m_center.Height() == 1) {
        FillSolidRect(m_rendered.m_dc, &all, m_center.GetPixel(0, 0));
        if (HasMask(m_center)) {
            m_rendered.FillAlphaRect(&all, m_center.GetAlpha(0, 0));
        }
    } else {
        m_rendered.Tile(&all, &m_center, FALSE);
    }

    // Edges go over the centre and corners go last, so each corner covers the edge ends it
    // overlaps; a 100-wide rendering with a 4-wide top-right corner puts that corner at x 96.
    if (!m_top.IsEmpty()) {
        const RECT band{0, 0, width, m_top.Height()};
        m_rendered.Tile(&band, &m_top, FALSE);
    }
    if (!m_bottom.IsEmpty()) {
        const int y = height - m_bottom.Height();
        // Copies the bottom piece along the row in steps of its width; the last copy is cut to
        // what is left.
        for (int x = 0; x < width; x += m_bottom.Width()) {
            m_rendered.Draw(x, y, std::min(m_bottom.Width(), width - x), m_bottom.Height(), &m_bottom, 0, 0,
                            VEK_DRAW_COPY_MASK, 255);
        }
    }
    if (!m_left.IsEmpty()) {
        const RECT band{0, 0, m_left.Width(), height};
        m_rendered.Tile(&band, &m_left, FALSE);
    }
    if (!m_right.IsEmpty()) {
        const int x = width - m_right.Width();
        for (int y = 0; y < height; y += m_right.Height()) {
            m_rendered.Draw(x, y, m_right.Width(), std::min(m_right.Height(), height - y), &m_right, 0, 0,
                            VEK_DRAW_COPY_MASK, 255);
        }
    }

    struct Corner {
        const CVekSurface* piece;
        int x;
        int y;
    };
    const Corner corners[] = {
        {&m_topLeft, 0, 0},
        {&m_topRight, width - m_topRight.Width(), 0},
        {&m_bottomRight, width - m_bottomRight.Width(), height - m_bottomRight.Height()},
        {&m_bottomLeft, 0, height - m_bottomLeft.Height()},
    };
    for (const Corner& corner : corners) {
        if (!corner.piece->IsEmpty()) {
            m_rendered.Draw(corner.x, corner.y, corner.piece->Width(), corner.piece->Height(), corner.piece,
                            0, 0, VEK_DRAW_COPY_MASK, 255);
        }
    }
    return result;
}

HRESULT CVekNineGrid::Draw(CVekSurface* target, int x, int y, VekDrawMode mode) {
    if (target == nullptr) {
        return E_INVALIDARG;
    }
    return target->Draw(x, y, m_rendered.Width(), m_rendered.Height(), &m_rendered, 0, 0, mode, 255);
}
