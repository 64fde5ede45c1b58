/*
 * Keeps the set of live GDI objects behind one mutex, so a handle is accepted only after its
 * address is found in the set. Selection counts defer deletion: RequestDelete marks a selected
 * object pending, and the Deselected call that brings the count to zero destroys it. Stock objects
 * are never destroyed through RequestDelete.
 */
#include "gdi/GdiObject.h"

#include <mutex>
#include <unordered_set>

namespace hs::gdi {
namespace {

std::mutex& TableMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unordered_set<GdiObject*>& Table() {
    // The table is allocated once and never freed, so it stays usable however late in shutdown
    // objects are destroyed.
    static auto* table = new std::unordered_set<GdiObject*>();
    return *table;
}

}  // namespace

void GdiObject::Deselected() {
    if (m_selections > 0) {
        --m_selections;
    }
    if (m_selections == 0 && m_deletePending) {
        Destroy(this);
    }
}

void GdiObject::RequestDelete() {
    if (m_stock) {
        return;
    }
    if (m_selections > 0) {
        m_deletePending = true;
        return;
    }
    Destroy(this);
}

HANDLE Register(GdiObject* object) {
    std::lock_guard<std::mutex> lock(TableMutex());
    Table().insert(object);
    return object;
}

void Destroy(GdiObject* object) {
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        // An address not in the table is not deleted, so destroying the same object twice frees it
        // once.
        if (Table().erase(object) == 0) {
            return;
        }
    }
    delete object;
}

GdiObject* Lookup(HANDLE handle) {
    if (handle == nullptr) {
        return nullptr;
    }
    auto* object = static_cast<GdiObject*>(handle);
    std::lock_guard<std::mutex> lock(TableMutex());
    return Table().count(object) != 0 ? object : nullptr;
}

}  // namespace hs::gdi
