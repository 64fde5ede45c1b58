/*
 * Packs property values into single allocation blocks and provides an IMAPITable whose rows come
 * from callbacks. PackMapiValues lays out an SPropValue array followed by the strings and binaries
 * that array points into. QueryRows pulls rows from the source starting at the current position,
 * packs each with the current columns, and returns them in an SRowSet that FreeProws releases.
 * SortTable, SeekRow and Restrict move or reset the one position that QueryRows advances, and
 * MAPIAllocateBuffer and MAPIFreeBuffer wrap malloc and free.
 */
#include "phone/MapiRows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace hs::phone {

namespace {

// Rounds up to a multiple of 8 (13 gives 16, 16 stays 16), so each value appended after the array
// starts 8-byte aligned.
size_t Align8(size_t n) {
    return (n + 7) & ~size_t(7);
}

// Bytes a value needs after the array: a string takes its UTF-16 units plus a terminator (3
// characters give 8 bytes), a binary its length rounded up; other types fit inside the SPropValue
// itself.
size_t ExtraBytes(const MapiValue& v) {
    if (v.type == PT_UNICODE)
        return Align8((v.text.size() + 1) * 2);
    if (v.type == PT_BINARY)
        return Align8(v.bytes.size());
    return 0;
}

}  // namespace

LPSPropValue PackMapiValues(const MapiProps& props, const std::vector<ULONG>& tags, bool* missing) {
    if (missing)
        *missing = false;
    std::vector<const MapiValue*> values;
    size_t bytes = Align8(sizeof(SPropValue) * std::max<size_t>(tags.size(), 1));
    for (ULONG tag : tags) {
        auto it = props.find(tag);
        // A value stored under the tag's id but with a different type counts as missing.
        const MapiValue* v = it != props.end() && it->second.type == PROP_TYPE(tag) ? &it->second : nullptr;
        values.push_back(v);
        if (v)
            bytes += ExtraBytes(*v);
    }
    LPVOID block = nullptr;
    if (MAPIAllocateBuffer(static_cast<ULONG>(bytes), &block) != S_OK)
        return nullptr;
    std::memset(block, 0, bytes);
    auto* out = static_cast<LPSPropValue>(block);
    BYTE* extra = static_cast<BYTE*>(block) + Align8(sizeof(SPropValue) * std::max<size_t>(tags.size(), 1));
    for (size_t i = 0; i < tags.size(); ++i) {
        const MapiValue* v = values[i];
        if (!v) {
            // The property id is kept and only the type becomes PT_ERROR, so a caller can still
            // tell which tag failed.
            out[i].ulPropTag = PROP_TAG(PT_ERROR, PROP_ID(tags[i]));
            out[i].Value.err = MAPI_E_NOT_FOUND;
            if (missing)
                *missing = true;
            continue;
        }
        out[i].ulPropTag = tags[i];
        // A type outside these four leaves the slot zeroed under the requested tag.
        switch (v->type) {
            case PT_LONG:
                out[i].Value.l = v->number;
                break;
            case PT_SYSTIME:
                // The 64-bit FILETIME is split into its low and high 32-bit halves.
                out[i].Value.ft.dwLowDateTime = static_cast<DWORD>(v->time);
                out[i].Value.ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(v->time) >> 32);
                break;
            case PT_UNICODE: {
                auto* s = reinterpret_cast<WCHAR*>(extra);
                std::memcpy(s, v->text.data(), v->text.size() * 2);
                s[v->text.size()] = 0;
                out[i].Value.lpszW = s;
                extra += ExtraBytes(*v);
                break;
            }
            case PT_BINARY:
                std::memcpy(extra, v->bytes.data(), v->bytes.size());
                out[i].Value.bin.cb = static_cast<ULONG>(v->bytes.size());
                out[i].Value.bin.lpb = extra;
                extra += ExtraBytes(*v);
                break;
        }
    }
    return out;
}

MapiTable::MapiTable(std::vector<ULONG> defaultColumns, size_t rows, RowSource source,
                     std::function<void(ULONG, bool)> sort, RowCount count, RowRestriction restrict)
    : m_columns(std::move(defaultColumns)),
      m_rows(rows),
      m_source(std::move(source)),
      m_sort(std::move(sort)),
      m_count(std::move(count)),
      m_restrict(std::move(restrict)) {}

HRESULT MapiTable::QueryInterface(REFIID iid, void** object) {
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown) {
        *object = static_cast<IMAPITable*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG MapiTable::AddRef() {
    return ++m_refs;
}

ULONG MapiTable::Release() {
    ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

HRESULT MapiTable::SetColumns(LPSPropTagArray columns, ULONG) {
    if (!columns)
        return MAPI_E_INVALID_PARAMETER;
    m_columns.assign(columns->aulPropTag, columns->aulPropTag + columns->cValues);
    return S_OK;
}

HRESULT MapiTable::SortTable(LPSSortOrderSet sort, ULONG) {
    if (!sort)
        return MAPI_E_INVALID_PARAMETER;
    if (sort->cSorts == 0)
        return S_OK;
    if (!m_sort)
        return E_NOTIMPL;
    m_sort(sort->aSort[0].ulPropTag, sort->aSort[0].ulOrder == TABLE_SORT_DESCEND);
    // A new order restarts reading from the first row.
    m_position = 0;
    return S_OK;
}

HRESULT MapiTable::QueryRows(LONG count, ULONG, LPSRowSet* rows) {
    if (!rows || count <= 0)
        return MAPI_E_INVALID_PARAMETER;
    *rows = nullptr;
    std::vector<MapiProps> found;
    // A table of a fixed count ends at it; one whose source counts its rows ends where they do.
    while (found.size() < static_cast<size_t>(count) && (m_count || m_position < m_rows)) {
        MapiProps props;
        if (!m_source(m_position, &props))
            break;
        ++m_position;
        found.push_back(std::move(props));
    }
    LPVOID block = nullptr;
    // SRowSet already contains one SRow, so only the rows beyond the first are added; an empty
    // result still allocates that one.
    size_t bytes = sizeof(SRowSet) + sizeof(SRow) * (found.empty() ? 0 : found.size() - 1);
    if (MAPIAllocateBuffer(static_cast<ULONG>(bytes), &block) != S_OK)
        return MAPI_E_NOT_ENOUGH_MEMORY;
    std::memset(block, 0, bytes);
    auto* set = static_cast<LPSRowSet>(block);
    for (size_t i = 0; i < found.size(); ++i) {
        set->aRow[i].lpProps = PackMapiValues(found[i], m_columns, nullptr);
        if (!set->aRow[i].lpProps) {
            // cRows is set to the rows packed so far, so FreeProws frees exactly those blocks and
            // then the set.
            set->cRows = static_cast<ULONG>(i);
            FreeProws(set);
            return MAPI_E_NOT_ENOUGH_MEMORY;
        }
        set->aRow[i].cValues = static_cast<ULONG>(m_columns.size());
    }
    set->cRows = static_cast<ULONG>(found.size());
    *rows = set;
    return S_OK;
}

HRESULT MapiTable::GetRowCount(ULONG, ULONG* count) {
    if (!count)
        return MAPI_E_INVALID_PARAMETER;
    *count = static_cast<ULONG>(std::min<size_t>(Rows(), ULONG(-1)));
    return S_OK;
}

HRESULT MapiTable::SeekRow(BOOKMARK origin, LONG count, LONG* sought) {
    const size_t rows = Rows();
    int64_t from = 0;
    switch (origin) {
        case BOOKMARK_BEGINNING:
            from = 0;
            break;
        case BOOKMARK_CURRENT:
            // The position can lie past a count that has since shrunk, so it is clamped first.
            from = static_cast<int64_t>(std::min(m_position, rows));
            break;
        case BOOKMARK_END:
            from = static_cast<int64_t>(rows);
            break;
        default:
            return MAPI_E_INVALID_PARAMETER;
    }
    // With 10 rows, a current position of 8 and a count of 5, the target clamps to 10 and *sought
    // reports 2.
    const int64_t to = std::clamp<int64_t>(from + count, 0, static_cast<int64_t>(rows));
    if (sought)
        *sought = static_cast<LONG>(to - from);
    m_position = static_cast<size_t>(to);
    return S_OK;
}

HRESULT MapiTable::Restrict(LPSRestriction restriction, ULONG) {
    // Without a restriction callback only a null restriction is taken; any successful restriction
    // restarts reading at row 0.
    const HRESULT hr = m_restrict ? m_restrict(restriction) : restriction ? MAPI_E_TOO_COMPLEX : S_OK;
    if (SUCCEEDED(hr))
        m_position = 0;
    return hr;
}

}  // namespace hs::phone

SCODE MAPIAllocateBuffer(ULONG cbSize, LPVOID* lppBuffer) {
    if (!lppBuffer)
        return MAPI_E_INVALID_PARAMETER;
    *lppBuffer = std::malloc(cbSize ? cbSize : 1);
    return *lppBuffer ? S_OK : MAPI_E_NOT_ENOUGH_MEMORY;
}

ULONG MAPIFreeBuffer(LPVOID lpBuffer) {
    std::free(lpBuffer);
    return 0;
}

// Each row's property block is freed before the row set itself.
void FreeProws(LPSRowSet rows) {
    if (!rows)
        return;
    for (ULONG i = 0; i < rows->cRows; ++i)
        MAPIFreeBuffer(rows->aRow[i].lpProps);
    MAPIFreeBuffer(rows);
}
