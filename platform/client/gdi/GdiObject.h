// The base of every GDI object and the table of live handles. A handle is the object's address; it is
// valid only while the table holds it, so stale and foreign handles are refused instead of followed.
#pragma once

#include <cstdint>

#include "platform/WinGdi.h"

namespace hs::gdi {

enum class ObjectKind : uint8_t { kBitmap, kBrush, kPen, kFont, kRegion, kDC };

class GdiObject {
  public:
    explicit GdiObject(ObjectKind kind) : m_kind(kind) {}
    virtual ~GdiObject() = default;
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    ObjectKind Kind() const { return m_kind; }
    bool IsStock() const { return m_stock; }
    void MarkStock() { m_stock = true; }

    // Selection into DCs: an object deleted while selected goes when its last DC lets it go.
    void Selected() { ++m_selections; }
    void Deselected();
    bool IsSelected() const { return m_selections > 0; }
    void RequestDelete();

  private:
    ObjectKind m_kind;
    bool m_stock = false;
    bool m_deletePending = false;
    int m_selections = 0;
};

// Adds a new object to the table and returns its handle.
HANDLE Register(GdiObject* object);
// Removes the object from the table and destroys it.
void Destroy(GdiObject* object);
// The live object behind a handle, or null.
GdiObject* Lookup(HANDLE handle);

template <typename T>
T* LookupAs(HANDLE handle) {
    GdiObject* object = Lookup(handle);
    return object != nullptr && object->Kind() == T::kKind ? static_cast<T*>(object) : nullptr;
}

}  // namespace hs::gdi
