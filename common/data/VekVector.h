// The growable array of pointers behind every list of the suite. It owns its array, never the entries:
// owners free their elements before removing or clearing them.
#pragma once

#include <platform/WinTypes.h>

class CVekVector {
  public:
    typedef int (*SortCompare)(const void* a, const void* b);
    typedef int (*InsertCompare)(void* item, void* entry);

    explicit CVekVector(int initialCapacity = 0, int growBy = 8);
    ~CVekVector();
    CVekVector(const CVekVector&) = delete;
    CVekVector& operator=(const CVekVector&) = delete;

    HRESULT Reserve(int n);
    HRESULT SetCapacity(int n);
    int Find(void* item, int start) const;
    HRESULT Add(void* item);
    HRESULT RemoveAt(int index);
    HRESULT RemoveAll();
    int Move(int from, int to);
    HRESULT Sort(SortCompare compare);
    HRESULT InsertSorted(void* item, InsertCompare compare);
    HRESULT Remove(void* item);

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    void* GetAt(int index) const { return index >= 0 && index < m_count ? m_items[index] : nullptr; }

    // Owners read these directly, as the lists do.
    void** m_items;
    int m_count;

  private:
    HRESULT Reallocate(int capacity);

    int m_capacity;
    int m_growBy;
};
