/*
 * Keeps an array of untyped pointers with a count and a capacity, and every change of the array
 * goes through Reallocate, which copies the kept entries into a new zeroed block. Growth steps by
 * m_growBy, never below 8, while each RemoveAt shrinks the array to exactly the remaining count.
 * InsertSorted appends with Add and rotates the new entry into place with Move.
 */
#include "common/data/VekVector.h"

#include <cstdlib>
#include <cstring>

CVekVector::CVekVector(int initialCapacity, int growBy)
    : m_items(nullptr), m_count(0), m_capacity(0), m_growBy(growBy < 8 ? 8 : growBy) {
    if (initialCapacity > 0) {
        m_items = static_cast<void**>(malloc(static_cast<size_t>(initialCapacity) * sizeof(void*)));
        if (m_items != nullptr) {
            m_capacity = initialCapacity;
        }
    }
}

CVekVector::~CVekVector() {
    free(m_items);
}

// On failure the old array, count and capacity stay as they were.
HRESULT CVekVector::Reallocate(int capacity) {
    // Capacity 0 frees the array and empties the vector.
    if (capacity == 0) {
        free(m_items);
        m_items = nullptr;
        m_capacity = 0;
        m_count = 0;
        return S_OK;
    }
    void** items = static_cast<void**>(calloc(static_cast<size_t>(capacity), sizeof(void*)));
    if (items == nullptr) {
        return E_OUTOFMEMORY;
    }
    // A capacity below the count drops the entries past it.
    int keep = m_count < capacity ? m_count : capacity;
    if (keep > 0) {
        memcpy(items, m_items, static_cast<size_t>(keep) * sizeof(void*));
    }
    free(m_items);
    m_items = items;
    m_capacity = capacity;
    m_count = keep;
    return S_OK;
}

HRESULT CVekVector::Reserve(int n) {
    if (m_capacity >= n) {
        return S_OK;
    }
    // Grows by at least m_growBy; e.g. with capacity 8 and growBy 8, Reserve(9) gives 16 and
    // Reserve(30) gives 30.
    int capacity = m_capacity + m_growBy;
    if (capacity < n) {
        capacity = n;
    }
    return Reallocate(capacity);
}

HRESULT CVekVector::SetCapacity(int n) {
    // Negative sizes are ignored with S_OK.
    if (n < 0) {
        return S_OK;
    }
    return Reallocate(n);
}

int CVekVector::Find(void* item, int start) const {
    for (int i = start < 0 ? 0 : start; i < m_count; ++i) {
        if (m_items[i] == item) {
            return i;
        }
    }
    return -1;
}

HRESULT CVekVector::Add(void* item) {
    HRESULT hr = Reserve(m_count + 1);
    if (SUCCEEDED(hr)) {
        m_items[m_count++] = item;
    }
    return hr;
}

HRESULT CVekVector::RemoveAt(int index) {
    if (index < 0 || index >= m_count) {
        return E_INVALIDARG;
    }
    memmove(m_items + index, m_items + index + 1, static_cast<size_t>(m_count - index - 1) * sizeof(void*));
    m_items[--m_count] = nullptr;
    // Every removal reallocates to the exact count and the last one frees the array; the entry is
    // gone even if this returns E_OUTOFMEMORY.
    return SetCapacity(m_count);
}

HRESULT CVekVector::RemoveAll() {
    free(m_items);
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
    return S_OK;
}

int CVekVector::Move(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= m_count || to >= m_count) {
        return 0;
    }
    void* item = m_items[from];
    // Rotates the range between the two slots; e.g. [A,B,C,D] with Move(0,2) gives [B,C,A,D] and
    // with Move(3,1) gives [A,D,B,C]. The result is 0 in every case.
    if (from < to) {
        memmove(m_items + from, m_items + from + 1, static_cast<size_t>(to - from) * sizeof(void*));
    } else {
        memmove(m_items + to + 1, m_items + to, static_cast<size_t>(from - to) * sizeof(void*));
    }
    m_items[to] = item;
    return 0;
}

HRESULT CVekVector::Sort(SortCompare compare) {
    if (m_items == nullptr || m_count == 0 || compare == nullptr) {
        return E_INVALIDARG;
    }
    // qsort hands compare pointers to the slots, so a comparer dereferences once to reach each
    // element.
    qsort(m_items, static_cast<size_t>(m_count), sizeof(void*), compare);
    return S_OK;
}

HRESULT CVekVector::InsertSorted(void* item, InsertCompare compare) {
    int at = m_count;
    for (int i = 0; i < m_count; ++i) {
        // The new item goes before the first non-null entry that compares greater, so it lands
        // after entries it ties with.
        if (m_items[i] != nullptr && compare(item, m_items[i]) < 0) {
            at = i;
            break;
        }
    }
    HRESULT hr = Add(item);
    if (SUCCEEDED(hr)) {
        Move(m_count - 1, at);
    }
    return hr;
}

HRESULT CVekVector::Remove(void* item) {
    // Only the first match is removed; an absent item gives Find's -1, which RemoveAt refuses with
    // E_INVALIDARG.
    return RemoveAt(Find(item, 0));
}
