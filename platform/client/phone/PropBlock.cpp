/*
 * Converts between the PimValue form used by the contact and folder objects and the platform's
 * CEPROPVAL arrays, and between DATE values and SYSTEMTIME. PackProps lays out a single block: the
 * CEPROPVAL array first, then the text and blob data those values point to. UnpackProp reads one
 * CEPROPVAL back, choosing by the type encoded in its property id. The date functions count days
 * from 1899-12-30, with the fraction giving the time of day.
 */
#include "phone/PropBlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hs::phone {

namespace {

// Rounds up to a multiple of 8: 13 gives 16, and 16 stays 16.
size_t Align8(size_t n) {
    return (n + 7) & ~size_t(7);
}

// Counts the bytes a value needs after the array. Text takes two bytes per character plus a
// terminator, so "Ann" needs 8; a 5-byte blob also needs 8. Other types fit inside the CEPROPVAL
// itself.
size_t ExtraBytes(CEPROPID id, const std::optional<PimValue>& v) {
    if (!v)
        return 0;
    switch (TypeFromPropID(id)) {
        case CEVT_LPWSTR:
            return Align8((v->text.size() + 1) * 2);
        case CEVT_BLOB:
            return Align8(v->blob.size());
        default:
            return 0;
    }
}

// Days from the civil date (proleptic Gregorian) to 1970-01-01.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Example: 1970-01-01 gives 0 and 1970-01-02 gives 1. January and February count as the end of
    // the previous year, so a leap day falls at the end of its year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil: 0 gives 1970-01-01. Negative counts work too, and dates before
// 1970 need them.
void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

constexpr int64_t kDaysTo1899 = -25569;  // 1899-12-30 relative to 1970-01-01

}  // namespace

HRESULT PackProps(const CEPROPID* ids, WORD count, const std::vector<std::optional<PimValue>>& values,
                  ULONG flags, CEPROPVAL** block, ULONG* blockBytes, HANDLE heap) {
    if (!ids || !block || !blockBytes || values.size() != count)
        return E_INVALIDARG;
    // The array is rounded up to 8 bytes so that the data after it starts aligned.
    size_t bytes = Align8(sizeof(CEPROPVAL) * count);
    for (WORD i = 0; i < count; ++i)
        bytes += ExtraBytes(ids[i], values[i]);
    // The total must fit in the ULONG reported back through blockBytes.
    if (bytes > 0xFFFFFFFFu)
        return E_OUTOFMEMORY;
    BYTE* base = reinterpret_cast<BYTE*>(*block);
    // With CEDB_ALLOWREALLOC or no block, a new block comes from the given heap or the process
    // heap, and the caller's old block is not freed here. Otherwise a block that is too small gets
    // the needed size back in *blockBytes along with an error.
    if ((flags & CEDB_ALLOWREALLOC) || !base) {
        base = static_cast<BYTE*>(HeapAlloc(heap ? heap : GetProcessHeap(), 0, bytes));
        if (!base)
            return E_OUTOFMEMORY;
    } else if (*blockBytes < bytes) {
        *blockBytes = static_cast<ULONG>(bytes);
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    }
    // Zeroing leaves each skipped value at 0, apart from its CEDB_PROPNOTFOUND flag.
    std::memset(base, 0, bytes);
    auto* vals = reinterpret_cast<CEPROPVAL*>(base);
    BYTE* extra = base + Align8(sizeof(CEPROPVAL) * count);
    for (WORD i = 0; i < count; ++i) {
        CEPROPVAL& out = vals[i];
        out.propid = ids[i];
        const auto& v = values[i];
        WORD type = TypeFromPropID(ids[i]);
        // A value is written only when its kind fits the id's type. An integer can also fill a
        // double; anything else is reported as not found.
        bool usable = v.has_value();
        if (usable) {
            switch (type) {
                case CEVT_LPWSTR:
                    usable = v->kind == PimValue::Kind::kText;
                    break;
                case CEVT_R8:
                    usable = v->kind == PimValue::Kind::kReal || v->kind == PimValue::Kind::kInt;
                    break;
                case CEVT_BLOB:
                    usable = v->kind == PimValue::Kind::kBlob;
                    break;
                case CEVT_I2:
                case CEVT_UI2:
                case CEVT_I4:
                case CEVT_UI4:
                case CEVT_BOOL:
                case CEVT_FILETIME:
                    usable = v->kind == PimValue::Kind::kInt;
                    break;
                default:
                    usable = false;
            }
        }
        if (!usable) {
            out.wFlags = CEDB_PROPNOTFOUND;
            continue;
        }
        switch (type) {
            case CEVT_LPWSTR: {
                auto* s = reinterpret_cast<WCHAR*>(extra);
                std::memcpy(s, v->text.data(), v->text.size() * 2);
                s[v->text.size()] = 0;
                out.val.lpwstr = s;
                // wLenData counts bytes including the terminator and is capped at 0xFFFF to fit a
                // WORD.
                out.wLenData = static_cast<WORD>(std::min<size_t>(0xFFFF, (v->text.size() + 1) * 2));
                extra += ExtraBytes(ids[i], v);
                break;
            }
            case CEVT_BLOB:
                std::memcpy(extra, v->blob.data(), v->blob.size());
                out.val.blob.dwCount = static_cast<DWORD>(v->blob.size());
                out.val.blob.lpb = extra;
                extra += ExtraBytes(ids[i], v);
                break;
            case CEVT_R8:
                out.val.dblVal = v->kind == PimValue::Kind::kReal ? v->real : static_cast<double>(v->integer);
                break;
            case CEVT_I2:
                out.val.iVal = static_cast<SHORT>(v->integer);
                break;
            case CEVT_UI2:
                out.val.uiVal = static_cast<USHORT>(v->integer);
                break;
            case CEVT_BOOL:
                out.val.boolVal = v->integer != 0;
                break;
            case CEVT_FILETIME:
                out.val.filetime.dwLowDateTime = static_cast<DWORD>(v->integer);
                // The 64-bit integer is split into its low and high 32 bits.
                out.val.filetime.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(v->integer) >> 32);
                break;
            // CEVT_I4 and CEVT_UI4 both land here and use the unsigned field, which holds the same
            // bits.
            default:
                out.val.ulVal = static_cast<ULONG>(v->integer);
                break;
        }
    }
    *block = vals;
    *blockBytes = static_cast<ULONG>(bytes);
    return S_OK;
}

HRESULT UnpackProp(const CEPROPVAL& value, std::optional<PimValue>* out) {
    // CEDB_PROPDELETE means a removal, whatever the value field holds.
    if (value.wFlags & CEDB_PROPDELETE) {
        out->reset();
        return S_OK;
    }
    switch (TypeFromPropID(value.propid)) {
        case CEVT_LPWSTR: {
            // A null string stores an empty one: the property is then present with an empty value.
            std::u16string s;
            if (value.val.lpwstr)
                for (const WCHAR* p = value.val.lpwstr; *p; ++p)
                    s.push_back(*p);
            *out = PimValue::Text(std::move(s));
            return S_OK;
        }
        case CEVT_R8:
            *out = PimValue::Real(value.val.dblVal);
            return S_OK;
        case CEVT_BLOB: {
            const BYTE* p = value.val.blob.lpb;
            // A null pointer is accepted only with a zero count, which gives an empty blob.
            if (!p && value.val.blob.dwCount)
                return E_INVALIDARG;
            *out = PimValue::Blob(std::vector<uint8_t>(p, p + value.val.blob.dwCount));
            return S_OK;
        }
        case CEVT_I2:
            *out = PimValue::Int(value.val.iVal);
            return S_OK;
        case CEVT_UI2:
            *out = PimValue::Int(value.val.uiVal);
            return S_OK;
        case CEVT_I4:
            *out = PimValue::Int(value.val.lVal);
            return S_OK;
        case CEVT_UI4:
            *out = PimValue::Int(value.val.ulVal);
            return S_OK;
        case CEVT_BOOL:
            *out = PimValue::Int(value.val.boolVal ? 1 : 0);
            return S_OK;
        case CEVT_FILETIME:
            *out = PimValue::Int(
                static_cast<int64_t>((static_cast<uint64_t>(value.val.filetime.dwHighDateTime) << 32) |
                                     value.val.filetime.dwLowDateTime));
            return S_OK;
        // A property id of any other type fails the call.
        default:
            return E_INVALIDARG;
    }
}

bool DateToSystemTime(double date, SYSTEMTIME* time) {
    if (!time || !std::isfinite(date))
        return false;
    double days = std::floor(date);
    double fraction = date - days;
    // Example: -1.25 splits into days -1 and fraction 0.25, which gives 1899-12-29 06:00;
    // SystemTimeToDate turns that back into -1.25.
    if (date < 0 && fraction != 0) {
        // Before 1899-12-30 the fraction counts forward from the day, as the platform's dates do.
        days = std::ceil(date);
        fraction = days - date;
    }
    if (days < -657434 || days > 2958465)
        return false;  // 1 January 100 .. 31 December 9999
    int64_t y;
    unsigned m, d;
    int64_t unixDays = static_cast<int64_t>(days) + kDaysTo1899;
    CivilFromDays(unixDays, &y, &m, &d);
    // Rounding to the millisecond can reach a whole day for a fraction just under 1, so the result
    // is clamped to stay within the same day.
    int64_t ms = std::llround(fraction * 86400000.0);
    if (ms >= 86400000)
        ms = 86399999;
    time->wYear = static_cast<WORD>(y);
    time->wMonth = static_cast<WORD>(m);
    time->wDay = static_cast<WORD>(d);
    // In C++ the remainder keeps the sign, so 7 is added before the shift, with Sunday as 0. Day 0
    // (unixDays -25569) gives -5, then 6.
    time->wDayOfWeek = static_cast<WORD>(((unixDays % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    time->wHour = static_cast<WORD>(ms / 3600000);
    time->wMinute = static_cast<WORD>(ms / 60000 % 60);
    time->wSecond = static_cast<WORD>(ms / 1000 % 60);
    time->wMilliseconds = 0;
    return true;
}

bool SystemTimeToDate(const SYSTEMTIME& t, double* date) {
    if (!date || t.wYear < 100 || t.wYear > 9999 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1 ||
        t.wDay > 31 || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59)
        return false;
    // Days before 1899-12-30 subtract the time of day instead of adding it, mirroring the split in
    // DateToSystemTime.
    int64_t days = DaysFromCivil(t.wYear, t.wMonth, t.wDay) - kDaysTo1899;
    double fraction = (t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond) / 86400.0;
    *date = days >= 0 ? days + fraction : days - fraction;
    return true;
}

}  // namespace hs::phone
