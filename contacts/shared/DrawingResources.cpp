/*
 * Holds the handles handed down and gets the icon strip on demand. A strip given through
 * UseIconStrip wins; otherwise the resource image is loaded into the owned surface at the first
 * request after SetWindow, and that surface is kept.
 */
#include "contacts/shared/DrawingResources.h"

#include "common/data/VekHelpers.h"

namespace {
const UINT kIconStrip = 311;
const UINT kIconStripHiRes = 312;
}  // namespace

void CDrawingResources::SetWindow(HWND window, HINSTANCE instance) {
    m_window = window;
    m_instance = instance;
}

void CDrawingResources::SetFonts(HFONT normal, HFONT bold) {
    m_normalFont = normal;
    m_boldFont = bold;
}

void CDrawingResources::SetSharedList(CVekKineticList* list) {
    m_sharedList = list;
}

void CDrawingResources::UseIconStrip(CVekSurface* strip) {
    m_givenStrip = strip;
}

CVekSurface* CDrawingResources::GetIconStrip() {
    if (m_givenStrip != nullptr) {
        return m_givenStrip;
    }
    if (m_window == nullptr) {
        return nullptr;
    }
    // While the owned surface is still empty, every call asks for the image again.
    if (m_iconStrip.IsEmpty()) {
        m_iconStrip.LoadImageResource(ImageIdFor(kIconStrip, kIconStripHiRes), m_window, m_instance, TRUE);
    }
    return &m_iconStrip;
}

CDrawingResources& CDrawingResources::None() {
    // Never given a window, so it never loads anything.
    static CDrawingResources none;
    return none;
}
