#include "common/data/VekPictureCache.h"

#include <cstring>

#include "common/data/VekPoom.h"

bool VekPictureKey::operator==(const VekPictureKey& other) const {
    return oid == other.oid && bytes == other.bytes && digest == other.digest && boxWidth == other.boxWidth &&
           boxHeight == other.boxHeight && background == other.background && fill == other.fill;
}

uint64_t VekPictureKey::Digest(const uint8_t* data, size_t size) {
    // FNV-1a over eight bytes at a time: a camera picture of megabytes is keyed in about a millisecond.
    uint64_t hash = 14695981039346656037ull;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, data + i, 8);
        hash ^= word;
        hash *= 1099511628211ull;
        hash ^= hash >> 29;
    }
    for (; i < size; ++i) {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    return hash ^ size;
}

CVekPictureCache::CVekPictureCache(size_t capacity) : m_capacity(capacity), m_clock(0) {}

CVekPictureCache::~CVekPictureCache() {
    Clear();
}

void CVekPictureCache::Put(const VekPictureKey& key, IImage* picture) {
    if (picture == nullptr) {
        return;
    }
    for (Entry& entry : m_entries) {
        if (entry.key == key) {
            entry.picture->Release();
            entry.picture = picture;
            entry.used = ++m_clock;
            return;
        }
    }
    if (m_capacity == 0) {
        picture->Release();
        return;
    }
    if (m_entries.size() >= m_capacity) {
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
