/*
 * Implements device contexts that draw either into a selected bitmap (memory DCs) or into pixel
 * buffers supplied from outside (window and screen DCs). The constructor selects a white brush, a
 * black pen and the default font. The factories then attach a drawing target and register the DC.
 * Target and ClipBox bound all drawing by combining the target's size, the origin, an optional
 * base clip and an optional user clip. Selection swaps keep each object's Selected and Deselected
 * calls paired, and the destructor deselects everything still held.
 */
#include "gdi/DeviceContext.h"

#include "gdi/DisplayInfo.h"
#include "gdi/FontEngine.h"
#include "gdi/Rects.h"

namespace hs::gdi {

GdiBitmap* DefaultBitmap() {
    // Built once on first use, marked stock and registered. Every memory DC starts with it, and it
    // never records an owner, so any number of DCs may hold it at once.
    static GdiBitmap* bitmap = [] {
        GdiBitmap* b = GdiBitmap::Create(1, 1, PixelFormat::kRgb565, false, false);
        b->MarkStock();
        Register(b);
        return b;
    }();
    return bitmap;
}

// Going through the Select methods rather than assigning the fields calls Selected on each
// default, so the destructor's Deselected calls stay paired with it.
DeviceContext::DeviceContext(DcKind kind) : GdiObject(kKind), m_kind(kind) {
    SelectBrush(StockBrush(WHITE_BRUSH));
    SelectPen(StockPen(BLACK_PEN));
    SelectFont(DefaultFont());
}

DeviceContext* DeviceContext::CreateMemory() {
    auto* dc = new DeviceContext(DcKind::kMemory);
    // This keeps m_bitmap non-null, so the first SelectBitmap on a memory DC returns the default
    // bitmap as the one it replaced.
    dc->SelectBitmap(DefaultBitmap());
    Register(dc);
    return dc;
}

DeviceContext* DeviceContext::CreateOver(DcKind kind, const PixelBuffer& pixels, int originX, int originY,
                                         const RECT* clip) {
    auto* dc = new DeviceContext(kind);
    dc->m_foreign = pixels;
    dc->m_originX = originX;
    dc->m_originY = originY;
    // Without a clip, m_baseClip stays empty and ClipBox is bounded only by the pixels' extent.
    if (clip != nullptr) {
        dc->m_baseClip = *clip;
    }
    Register(dc);
    return dc;
}

DeviceContext::~DeviceContext() {
    // Clearing the owner first lets the bitmap pass SelectBitmap's one-DC check in another DC.
    if (m_bitmap != nullptr) {
        m_bitmap->SetSelectedInto(nullptr);
    }
    // Deselecting may destroy objects whose deletion waited for this DC.
    GdiObject* held[] = {m_bitmap, m_brush, m_pen, static_cast<GdiObject*>(m_font)};
    for (GdiObject* object : held) {
        if (object != nullptr) {
            object->Deselected();
        }
    }
}

const PixelBuffer* DeviceContext::Target() const {
    if (m_kind == DcKind::kMemory) {
        // A memory DC draws only on its selected bitmap; a missing bitmap or invalid pixels mean
        // nothing to draw on.
        return m_bitmap != nullptr && m_bitmap->Pixels().Valid() ? &m_bitmap->Pixels() : nullptr;
    }
    return m_foreign.Valid() ? &m_foreign : nullptr;
}

PixelFormat DeviceContext::CompatibleFormat() const {
    // The default bitmap is skipped, so a fresh memory DC reports the display's format from its
    // depth instead of the 1 x 1 bitmap's format.
    if (m_kind == DcKind::kMemory && m_bitmap != nullptr && m_bitmap != DefaultBitmap()) {
        return m_bitmap->Pixels().format;
    }
    if (m_kind != DcKind::kMemory && m_foreign.Valid()) {
        return m_foreign.format;
    }
    return FormatForDepth(CurrentDisplay().depth);
}

RECT DeviceContext::ClipBox() const {
    const PixelBuffer* target = Target();
    if (target == nullptr) {
        return RECT{0, 0, 0, 0};
    }
    // The target's extent in DC coordinates: pixels 240 x 320 with origin (10, 20) give {-10, -20,
    // 230, 300}, which is then narrowed by each clip present.
    RECT box{-m_originX, -m_originY, target->width - m_originX, target->height - m_originY};
    if (m_baseClip) {
        box = Intersect(box, *m_baseClip);
    }
    if (m_userClip) {
        box = Intersect(box, *m_userClip);
    }
    return box;
}

void DeviceContext::SetBaseClip(const RECT& clip) {
    m_baseClip = clip;
}

void DeviceContext::IntersectUserClip(const RECT& clip) {
    // User clips accumulate: each call narrows the previous one until ClearUserClip drops it.
    m_userClip = m_userClip ? Intersect(*m_userClip, clip) : clip;
    // An empty intersection is stored as the all-zero rectangle, so ClipBox also comes out empty.
    if (IsEmptyRect(*m_userClip)) {
        m_userClip = RECT{0, 0, 0, 0};
    }
}

GdiBitmap* DeviceContext::SelectBitmap(GdiBitmap* bitmap) {
    if (m_kind != DcKind::kMemory || bitmap == nullptr) {
        return nullptr;
    }
    // Reselecting the current bitmap returns it without calling Selected or Deselected.
    if (bitmap == m_bitmap) {
        return bitmap;
    }
    // The default bitmap is exempt because many memory DCs share it.
    if (bitmap->SelectedInto() != nullptr && bitmap != DefaultBitmap()) {
        return nullptr;  // a bitmap lives in one DC at a time
    }
    GdiBitmap* previous = m_bitmap;
    // The new bitmap is marked selected before the previous one is released, because Deselected
    // may destroy the previous object.
    bitmap->Selected();
    if (bitmap != DefaultBitmap()) {
        bitmap->SetSelectedInto(this);
    }
    m_bitmap = bitmap;
    if (previous != nullptr) {
        previous->SetSelectedInto(nullptr);
        previous->Deselected();
    }
    return previous;
}

template <typename T>
static T* Swap(T*& slot, T* next) {
    T* previous = slot;
    // When the same object is reselected, nothing changes. Callers must pass a non-null next,
    // because it is dereferenced below.
    if (next == previous) {
        return previous;
    }
    next->Selected();
    slot = next;
    if (previous != nullptr) {
        previous->Deselected();
    }
    return previous;
}

GdiBrush* DeviceContext::SelectBrush(GdiBrush* brush) {
    // A null argument is rejected here because Swap dereferences the new object.
    return brush ? Swap(m_brush, brush) : nullptr;
}
GdiPen* DeviceContext::SelectPen(GdiPen* pen) {
    return pen ? Swap(m_pen, pen) : nullptr;
}
GdiFont* DeviceContext::SelectFont(GdiFont* font) {
    return font ? Swap(m_font, font) : nullptr;
}

}  // namespace hs::gdi
