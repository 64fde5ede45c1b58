// Rows of the messaging store: property values packed into MAPIAllocateBuffer blocks, and a table over
// rows that are produced on demand.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace hs::phone {

struct MapiValue {
    ULONG type = PT_ERROR;  // PT_LONG, PT_UNICODE, PT_SYSTIME, PT_BINARY; PT_ERROR: missing
    LONG number = 0;
    std::u16string text;
    int64_t time = 0;
    std::vector<uint8_t> bytes;

    static MapiValue Long(LONG v) {
        MapiValue m;
        m.type = PT_LONG;
        m.number = v;
        return m;
    }
    static MapiValue Text(std::u16string s) {
        MapiValue m;
        m.type = PT_UNICODE;
        m.text = std::move(s);
        return m;
    }
    static MapiValue Time(int64_t ft) {
        MapiValue m;
        m.type = PT_SYSTIME;
        m.time = ft;
        return m;
    }
    static MapiValue Binary(std::vector<uint8_t> b) {
        MapiValue m;
        m.type = PT_BINARY;
        m.bytes = std::move(b);
        return m;
    }
};

using MapiProps = std::map<ULONG, MapiValue>;  // by property tag

// The values of the tags, in their order, as one block (MAPIFreeBuffer frees it); a tag that the props
// lack (or hold with another type) becomes PT_ERROR with MAPI_E_NOT_FOUND. *missing tells whether any did.
LPSPropValue PackMapiValues(const MapiProps& props, const std::vector<ULONG>& tags, bool* missing);

// A table whose rows come from a source: the properties of row i, false where there is none. The rows end
// at the first the source does not have, and in a table of a fixed count at that count; a source that
// counts its own rows (count) gives the table's count (GetRowCount, the ends SeekRow stops at), but its
// rows end where they do, whatever it counted. A source that can be restricted (restrict) says whether it
// takes the restriction; without one only "no restriction" is taken.
class MapiTable final : public IMAPITable {
  public:
    using RowSource = std::function<bool(size_t row, MapiProps* props)>;
    using RowCount = std::function<size_t()>;
    using RowRestriction = std::function<HRESULT(const SRestriction* restriction)>;
    MapiTable(std::vector<ULONG> defaultColumns, size_t rows, RowSource source,
              std::function<void(ULONG tag, bool descending)> sort = nullptr, RowCount count = nullptr,
              RowRestriction restrict = nullptr);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE SetColumns(LPSPropTagArray columns, ULONG flags) override;
    HRESULT STDMETHODCALLTYPE SortTable(LPSSortOrderSet sort, ULONG flags) override;
    HRESULT STDMETHODCALLTYPE QueryRows(LONG count, ULONG flags, LPSRowSet* rows) override;
    HRESULT STDMETHODCALLTYPE GetRowCount(ULONG flags, ULONG* count) override;
    HRESULT STDMETHODCALLTYPE SeekRow(BOOKMARK origin, LONG count, LONG* sought) override;
    HRESULT STDMETHODCALLTYPE Restrict(LPSRestriction restriction, ULONG flags) override;

  private:
    ~MapiTable() = default;
    size_t Rows() const { return m_count ? m_count() : m_rows; }

    std::atomic<ULONG> m_refs{1};
    std::vector<ULONG> m_columns;
    size_t m_rows;
    size_t m_position = 0;
    RowSource m_source;
    std::function<void(ULONG, bool)> m_sort;
    RowCount m_count;
    RowRestriction m_restrict;
};

}  // namespace hs::phone
