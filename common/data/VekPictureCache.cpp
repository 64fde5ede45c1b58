/*
 * Keeps decoded pictures with their keys in a small vector searched linearly. Each entry is
 * stamped from a rising clock at every Put or Get. When the cache is full, the entry with the
 * smallest stamp is released and removed. Get never hands out the kept image; it renders a new
 * surface from it.
 */
#include "common/data/VekPictureCache.h"

#include "common/data/VekPoom.h"

bool VekPictureKey::operator==(const VekPictureKey& other) const {
    return oid == other.oid && bytes == other.bytes && changed == other.changed &&
           boxWidth == other.boxWidth && boxHeight == other.boxHeight && background == other.background &&
           fill == other.fill;
}

CVekPictureCache::CVekPictureCache(size_t capacity) : m_capacity(capacity), m_clock(0) {}

CVekPictureCache::~CVekPictureCache() {
    Clear();
}

void CVekPictureCache::Put(const VekPictureKey& key, IImage* picture) {
    if (picture == nullptr) {
        return;
    }
    // Each entry owns one reference. Replacing an entry releases the old image and takes the
    // caller's reference.
    for (Entry& entry : m_entries) {
        if (entry.key == key) {
            entry.picture->Release();
            entry.picture = picture;
            entry.used = ++m_clock;
            return;
        }
    }
    // With capacity 0 nothing is kept, but the given reference is still released.
    if (m_capacity == 0) {
        picture->Release();
        return;
    }
    if (m_entries.size() >= m_capacity) {
        // For example, stamps 5, 2 and 7 evict the second entry.
        size_t oldest = 0;
        for (size_t i = 1; i < m_entries.size(); ++i) {
            if (m_entries[i].used < m_entries[oldest].used) {
                oldest = i;
            }
        }
        m_entries[oldest].picture->Release();
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(oldest));
    }
    m_entries.push_back(Entry{key, picture, ++m_clock});
}

CVekSurface* CVekPictureCache::Get(const VekPictureKey& key) {
    for (Entry& entry : m_entries) {
        if (entry.key == key) {
            entry.used = ++m_clock;
            return RenderPicture(entry.picture, key.background);
        }
    }
    return nullptr;
}

void CVekPictureCache::Clear() {
    for (Entry& entry : m_entries) {
        entry.picture->Release();
    }
    m_entries.clear();
}
