// Contact pictures as drawn, kept by what they were made from: the contact, its picture (the stored size and
// change, known without reading the bytes) and the box, background and fit they were decoded for. A
// changed picture has another key, so an entry never needs to be told; the least recently used entries
// make room.
#pragma once

#include <platform/Platform.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class CVekSurface;
class IImage;

struct VekPictureKey {
    DWORD oid = 0;
    uint64_t bytes = 0;
    uint64_t changed = 0;
    int boxWidth = 0;
    int boxHeight = 0;
    COLORREF background = 0;
    int fill = 0;

    bool operator==(const VekPictureKey& other) const;
};

class CVekPictureCache {
  public:
    explicit CVekPictureCache(size_t capacity);
    ~CVekPictureCache();
    CVekPictureCache(const CVekPictureCache&) = delete;
    CVekPictureCache& operator=(const CVekPictureCache&) = delete;

    // Keeps the decoded picture (the cache takes the reference); a picture already kept under the key is
    // replaced.
    void Put(const VekPictureKey& key, IImage* picture);
    // A new surface on the key's background that the caller owns, or null when the key is not kept.
    CVekSurface* Get(const VekPictureKey& key);
    size_t Count() const { return m_entries.size(); }
    void Clear();

  private:
    struct Entry {
        VekPictureKey key;
        IImage* picture;
        uint64_t used;
    };
    size_t m_capacity;
    uint64_t m_clock;
    std::vector<Entry> m_entries;
};
