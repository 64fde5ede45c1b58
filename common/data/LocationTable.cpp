/*
 * Loads the location table from a comma-separated text resource into two lists of heap
 * LocationEntry records, with area entries sorted by region and country entries sorted by country
 * name, and answers lookups on them. A North American line with an area number goes to the area
 * list, and when it has no region it also gets a country copy whose code is
 * kLocationDialledThroughOne plus the area number. ClassifyDigits turns dialled digits into a
 * country or area code, using the home and exit code that SetHome sets. Select picks the entry
 * that GetSelected and the local-time methods read. Each entry owns its texts.
 */
#include "common/data/LocationTable.h"

#include <initializer_list>
#include <new>

namespace {

enum Column {
    kColCountryCode,
    kColAreaNumber,
    kColExitCode,
    kColTrunkCode,
    kColCountry,
    kColRegion,
    kColUtcOffset,
    kColGlobeFrame,
    kColMapX,
    kColMapY,
    kColCapital,
    kColCurrency,
    kColLanguage,
    kColPopulation,
    kColPopulationYear,
};

// Enough digits for the longest exit code followed by a four-digit code.
constexpr int kClassifyDigits = kLocationExitCodeChars + 4;
constexpr int kNorthAmerica = 1;
constexpr int kRussia = 7;
// A home area without an entry of its own that still dials abroad with 011.
constexpr int kHomeAreaWithDefaultExit = 391;

bool IsDigit(WCHAR c) {
    return c >= u'0' && c <= u'9';
}

// Splits a trimmed line in place into kLocationFieldCount fields and returns how many it found. A field
// that opens with a double quote runs to the next quote and is taken without them; one whose quote
// never closes ends the line there. The last field is the rest of the line.
int SplitFields(LPWSTR line, LPWSTR* fields) {
    LPWSTR p = line;
    for (int i = 0; i < kLocationFieldCount - 1; ++i) {
        if (*p == u'"') {
            LPWSTR close = wcschr(p + 1, u'"');
            if (close == nullptr) {
                return i;
            }
            fields[i] = p + 1;
            *close = 0;
            // After a quoted field, anything between the closing quote and the next comma is
            // dropped: "A"x,B gives the field A.
            p = wcschr(close + 1, u',');
            if (p == nullptr) {
                return i + 1;
            }
        } else {
            fields[i] = p;
            p = wcschr(p, u',');
            if (p == nullptr) {
                return i + 1;
            }
        }
        *p++ = 0;
    }
    // The last field loses its quotes only when it both starts and ends with one, so a lone quote
    // character stays as it is.
    size_t length = wcslen(p);
    if (length >= 2 && p[0] == u'"' && p[length - 1] == u'"') {
        p[length - 1] = 0;
        ++p;
    }
    fields[kLocationFieldCount - 1] = p;
    return kLocationFieldCount;
}

// An empty field gives the caller's default. Any other text goes through _wtol, which gives 0 for
// text that does not start with a number.
INT NumberOr(LPCWSTR field, INT empty) {
    return field[0] == 0 ? empty : INT(_wtol(field));
}

// A sort callback's item points to a list slot that holds an entry pointer, so one dereference
// gives the entry.
const LocationEntry* EntryOf(const void* item) {
    return *static_cast<const LocationEntry* const*>(item);
}

// Ordinal; a missing text sorts before every present one so that the order stays consistent.
int CompareTexts(LPCWSTR a, LPCWSTR b) {
    if (a == nullptr || b == nullptr) {
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    }
    return wcscmp(a, b);
}

}  // namespace

// Frees only the seven texts, not the record itself; AddEntry and ClearList delete the record
// afterwards.
void FreeLocationEntry(LocationEntry* entry) {
    if (entry == nullptr) {
        return;
    }
    CVekString* string = CVekString::Instance();
    for (LPWSTR* text : {&entry->exitCode, &entry->trunkCode, &entry->region, &entry->country,
                         &entry->capital, &entry->currency, &entry->language}) {
        string->Free(text);
    }
}

// Keeps the digits in place, in order: "+1 (555) 010" becomes "1555010". It returns 0 only for
// null or empty input, so text with no digits returns 1 and becomes empty.
BOOL StripNonDigits(LPWSTR text) {
    if (text == nullptr || text[0] == 0) {
        return 0;
    }
    LPWSTR out = text;
    for (LPCWSTR in = text; *in != 0; ++in) {
        if (IsDigit(*in)) {
            *out++ = *in;
        }
    }
    *out = 0;
    return 1;
}

int CompareByRegion(const void* a, const void* b) {
    return CompareTexts(EntryOf(a)->region, EntryOf(b)->region);
}

int CompareByCountry(const void* a, const void* b) {
    return CompareTexts(EntryOf(a)->country, EntryOf(b)->country);
}

CLocationTable::CLocationTable()
    : m_string(CVekString::Instance()),
      m_areaList(0, 8),
      m_countryList(0, 8),
      m_ownNumber{},
      m_homeExitCode{},
      m_homeCode(kNorthAmerica),
      m_homeIsCountry(0),
      m_lock{},
      m_instance(nullptr),
      m_selected(-1),
      m_selectedIsCountry(0) {
    InitializeCriticalSection(&m_lock);
}

CLocationTable::~CLocationTable() {
    Clear();
    DeleteCriticalSection(&m_lock);
}

// Returns at once when the area list already holds entries; a table that holds only countries is
// loaded again. A resource that cannot be found or locked returns 0.
BOOL CLocationTable::Load() {
    if (m_areaList.GetCount() > 0) {
        return 1;
    }
    HRSRC resource = FindResourceW(m_instance, kLocationResourceName, kLocationResourceType);
    if (resource == nullptr) {
        return 0;
    }
    HGLOBAL loaded = LoadResource(m_instance, resource);
    const char* bytes = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (bytes == nullptr) {
        return 0;
    }
    return LoadFromText(bytes, SizeofResource(m_instance, resource));
}

BOOL CLocationTable::LoadFromText(const char* bytes, DWORD size) {
    if (bytes == nullptr) {
        return 0;
    }
    EnterCriticalSection(&m_lock);
    // Starting empty keeps a second load, after a table that held no area, from doubling the countries.
    Clear();
    LPWSTR line = nullptr;
    int lineCapacity = 0;
    // Lines are split on '\n', and the last line may end at size without one. The wide buffer
    // grows only when a longer line arrives, with one extra character for the terminator.
    for (DWORD start = 0; start < size;) {
        DWORD end = start;
        while (end < size && bytes[end] != '\n') {
            ++end;
        }
        int length = int(end - start);
        DWORD next = end + 1;
        if (length == 0) {
            start = next;
            continue;
        }
        if (length + 1 > lineCapacity) {
            delete[] line;
            lineCapacity = length + 1;
            line = new (std::nothrow) WCHAR[size_t(lineCapacity)];
            if (line == nullptr) {
                lineCapacity = 0;
                break;
            }
        }
        int chars = MultiByteToWideChar(CP_ACP, 0, bytes + start, length, line, length);
        // A failed conversion gives an empty line, which the check below skips.
        line[chars > 0 ? chars : 0] = 0;
        start = next;
        m_string->Trim(line);
        // In CR LF text an empty line is a lone CR: it is skipped like an empty one.
        if (line[0] == 0) {
            continue;
        }
        // A line with too few fields ends the load. Entries added before it stay, and the call
        // still returns 1, as it also does when the buffer cannot be allocated.
        if (!ParseLine(line)) {
            break;
        }
    }
    delete[] line;
    LeaveCriticalSection(&m_lock);
    // Sorting runs after the lock is released, and the selection indexes that Select stores refer
    // to these sorted positions.
    m_areaList.Sort(CompareByRegion);
    m_countryList.Sort(CompareByCountry);
    return 1;
}

// Returns 0 only for a line with too few fields. An entry that cannot be allocated skips the line
// and loading goes on.
BOOL CLocationTable::ParseLine(LPWSTR line) {
    LPWSTR fields[kLocationFieldCount] = {};
    if (SplitFields(line, fields) < kLocationFieldCount) {
        return 0;
    }
    LocationEntry* entry = NewEntry(fields);
    if (entry == nullptr) {
        return 1;
    }
    // For country code 1, area 416 and an empty region, the region becomes a copy of the country
    // name. A country copy with code kLocationDialledThroughOne + 416 is added to the country
    // list, and the area entry goes to the area list.
    if (entry->countryCode == kNorthAmerica && entry->areaNumber != 0) {
        if (entry->region == nullptr) {
            entry->region = m_string->Duplicate(entry->country);
            AddEntry(m_countryList, CopyAsCountry(entry));
        }
        AddEntry(m_areaList, entry);
    } else {
        AddEntry(m_countryList, entry);
    }
    return 1;
}

// Empty text columns become null, so that HasText and CompareTexts treat them as missing. Empty
// numbers take their defaults: kLocationNoUtcOffset for the offset, kLocationNoValue for the map
// coordinates, and 0 for the rest.
LocationEntry* CLocationTable::NewEntry(LPWSTR* fields) const {
    LocationEntry* entry = new (std::nothrow) LocationEntry{};
    if (entry == nullptr) {
        return nullptr;
    }
    auto text = [&](int column) {
        return fields[column][0] == 0 ? nullptr : m_string->Duplicate(fields[column]);
    };
    entry->exitCode = text(kColExitCode);
    entry->trunkCode = text(kColTrunkCode);
    entry->region = text(kColRegion);
    entry->country = text(kColCountry);
    entry->capital = text(kColCapital);
    entry->currency = text(kColCurrency);
    entry->language = text(kColLanguage);
    entry->areaNumber = NumberOr(fields[kColAreaNumber], 0);
    entry->countryCode = NumberOr(fields[kColCountryCode], 0);
    entry->utcOffset = NumberOr(fields[kColUtcOffset], kLocationNoUtcOffset);
    entry->mapX = NumberOr(fields[kColMapX], kLocationNoValue);
    entry->mapY = NumberOr(fields[kColMapY], kLocationNoValue);
    entry->globeFrame = NumberOr(fields[kColGlobeFrame], 0);
    entry->population = NumberOr(fields[kColPopulation], 0);
    entry->populationYear = NumberOr(fields[kColPopulationYear], 0);
    return entry;
}

// Starts as a member copy and then duplicates each text, so the area and its copy own separate
// strings and each can be freed on its own. The region is dropped and the area number moves into
// the country code.
LocationEntry* CLocationTable::CopyAsCountry(const LocationEntry* area) const {
    LocationEntry* entry = new (std::nothrow) LocationEntry(*area);
    if (entry == nullptr) {
        return nullptr;
    }
    entry->exitCode = m_string->Duplicate(area->exitCode);
    entry->trunkCode = m_string->Duplicate(area->trunkCode);
    entry->region = nullptr;
    entry->country = m_string->Duplicate(area->country);
    entry->capital = m_string->Duplicate(area->capital);
    entry->currency = m_string->Duplicate(area->currency);
    entry->language = m_string->Duplicate(area->language);
    entry->areaNumber = 0;
    entry->countryCode = kLocationDialledThroughOne + area->areaNumber;
    return entry;
}

// Ignores a null entry. When the list cannot take an entry, the entry is freed here, so no caller
// touches it after the call.
void CLocationTable::AddEntry(CVekVector& list, LocationEntry* entry) {
    if (entry != nullptr && FAILED(list.Add(entry))) {
        FreeLocationEntry(entry);
        delete entry;
    }
}

// A search of the area list takes a code above kLocationDialledThroughOne back down to an area
// number, so a country copy's code finds its area: kLocationDialledThroughOne + 416 finds area
// 416. The first match in sorted order wins. With no match the selection stays -1 and the call
// returns 0.
BOOL CLocationTable::Select(int code, BOOL isCountry) {
    m_selectedIsCountry = isCountry ? 1 : 0;
    m_selected = -1;
    const CVekVector& list = isCountry ? m_countryList : m_areaList;
    if (!isCountry && code > kLocationDialledThroughOne) {
        code -= kLocationDialledThroughOne;
    }
    for (int i = 0; i < list.GetCount(); ++i) {
        const LocationEntry* entry = static_cast<const LocationEntry*>(list.GetAt(i));
        if (entry == nullptr) {
            break;
        }
        if ((isCountry ? entry->countryCode : entry->areaNumber) == code) {
            m_selected = i;
            return 1;
        }
    }
    return 0;
}

LocationEntry* CLocationTable::GetSelected() const {
    if (m_selected < 0) {
        return nullptr;
    }
    return m_selectedIsCountry ? GetCountryEntry(m_selected) : GetAreaEntry(m_selected);
}

BOOL CLocationTable::Classify(LPCWSTR digits, int* code, BOOL* isCountry) const {
    return ClassifyDigits(digits, FALSE, code, isCountry);
}

BOOL CLocationTable::ClassifyInternational(LPCWSTR digits, int* code, BOOL* isCountry) const {
    return ClassifyDigits(digits, TRUE, code, isCountry);
}

// Only digits count. The first kClassifyDigits are kept, while count counts them all. The rules
// apply in order, and the first one that matches wins. Outside the international case, more than
// 10 digits that start with the home exit code skip that code, and 7 to 10 digits give the home
// code when home is a country. A leading 7 then gives Russia. Otherwise the first country, in name
// order, whose code equals the 2-, 3- or 4-digit prefix is taken. Failing that, a leading 1 with
// at least 4 digits gives the area in digits 2 to 4: "14165550100" gives area 416 when no country
// code matches 14, 141 or 1416.
BOOL CLocationTable::ClassifyDigits(LPCWSTR digits, BOOL international, int* code, BOOL* isCountry) const {
    int foundCode = 0;
    BOOL foundCountry = 0;
    WCHAR d[kClassifyDigits] = {};
    int count = 0;
    for (LPCWSTR p = digits; p != nullptr && *p != 0; ++p) {
        if (IsDigit(*p)) {
            if (count < kClassifyDigits) {
                d[count] = *p;
            }
            ++count;
        }
    }
    BOOL found = 0;
    if (count > 0) {
        int skip = 0;
        int exitLength = int(wcslen(m_homeExitCode));
        if (international) {
            // The digits start with the country code: neither an exit code nor the home applies.
        } else if (count > 10 && exitLength > 0 && wcsncmp(d, m_homeExitCode, size_t(exitLength)) == 0) {
            skip = exitLength;
        } else if (count >= 7 && count <= 10 && m_homeIsCountry) {
            foundCode = m_homeCode;
            foundCountry = 1;
            found = 1;
        }
        const WCHAR* rest = d + skip;
        int restCount = count - skip;
        if (!found && restCount > 0) {
            if (rest[0] == u'7') {
                foundCode = kRussia;
                foundCountry = 1;
                found = 1;
            }
        }
        if (!found && restCount > 0) {
            // Prefixes longer than the digits stay -1, which no code can equal because only
            // positive codes are compared.
            int prefixes[3] = {-1, -1, -1};
            int value = rest[0] - u'0';
            for (int length = 2; length <= 4 && length <= restCount; ++length) {
                value = value * 10 + (rest[length - 1] - u'0');
                prefixes[length - 2] = value;
            }
            for (int i = 0; i < m_countryList.GetCount() && !found; ++i) {
                const LocationEntry* entry = static_cast<const LocationEntry*>(m_countryList.GetAt(i));
                if (entry != nullptr && entry->countryCode > 0 &&
                    (entry->countryCode == prefixes[0] || entry->countryCode == prefixes[1] ||
                     entry->countryCode == prefixes[2])) {
                    foundCode = entry->countryCode;
                    foundCountry = 1;
                    found = 1;
                }
            }
            if (!found && rest[0] == u'1' && restCount >= 4) {
                foundCode = (rest[1] - u'0') * 100 + (rest[2] - u'0') * 10 + (rest[3] - u'0');
                foundCountry = 0;
                found = 1;
            }
        }
    }
    // With no match, both outputs are 0.
    if (code != nullptr) {
        *code = found ? foundCode : 0;
    }
    if (isCountry != nullptr) {
        *isCountry = found ? foundCountry : 0;
    }
    return found;
}

// Home starts as country 1 with an empty exit code before the own number is classified. So a 7- to
// 10-digit own number such as "4165550100" classifies as country 1. SetHome also leaves the home
// entry selected. The exit code comes from that entry, or is 011 for home area 391 when no entry
// gives one.
void CLocationTable::SetHome(LPCWSTR ownNumber) {
    m_string->Empty(m_ownNumber);
    m_string->Empty(m_homeExitCode);
    m_homeCode = kNorthAmerica;
    m_homeIsCountry = 1;
    if (ownNumber != nullptr) {
        m_string->Copy(m_ownNumber, ownNumber);
    }
    int code = 0;
    BOOL isCountry = 0;
    if (Classify(m_ownNumber, &code, &isCountry)) {
        m_homeCode = code;
        m_homeIsCountry = isCountry;
    }
    Select(m_homeCode, m_homeIsCountry);
    const LocationEntry* home = GetSelected();
    if (home != nullptr && home->exitCode != nullptr) {
        m_string->Copy(m_homeExitCode, home->exitCode);
    } else if (m_homeCode == kHomeAreaWithDefaultExit && !m_homeIsCountry) {
        m_string->Copy(m_homeExitCode, u"011");
    }
}

// With no selection, or a place without an offset, this gives the device's local time. Otherwise
// it gives UTC plus the place's offset, plus one hour when the device's own time zone is in
// daylight time.
void CLocationTable::LocalTimeAt(SYSTEMTIME* out) const {
    if (out == nullptr) {
        return;
    }
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    TIME_ZONE_INFORMATION zone{};
    BOOL daylight = GetTimeZoneInformation(&zone) == TIME_ZONE_ID_DAYLIGHT;
    const LocationEntry* place = GetSelected();
    if (place == nullptr || place->utcOffset == kLocationNoUtcOffset) {
        GetLocalTime(out);
        return;
    }
    LocalTimeFrom(utc, daylight, out);
}

// Only the hour changes, and the offset is added as whole hours; the date and minutes stay UTC's.
// UTC 22h with offset +5 and daylight gives 28 % 24 = 4. UTC 3h with offset -30 gives -3, which
// wraps to 21.
void CLocationTable::LocalTimeFrom(const SYSTEMTIME& utc, BOOL daylight, SYSTEMTIME* out) const {
    if (out == nullptr) {
        return;
    }
    *out = utc;
    const LocationEntry* place = GetSelected();
    if (place == nullptr || place->utcOffset == kLocationNoUtcOffset) {
        return;
    }
    // Whole days of offset are dropped before adding, so no offset can overflow or leave 0..23.
    int hour = int(utc.wHour) + place->utcOffset % 24 + (daylight ? 1 : 0);
    hour %= 24;
    if (hour < 0) {
        hour += 24;
    }
    out->wHour = WORD(hour);
}

// Frees each entry's texts and the entry itself, then empties the list.
void CLocationTable::ClearList(CVekVector& list) {
    for (int i = 0; i < list.GetCount(); ++i) {
        LocationEntry* entry = static_cast<LocationEntry*>(list.GetAt(i));
        FreeLocationEntry(entry);
        delete entry;
    }
    list.RemoveAll();
}

// The selection index would point into a list that is now empty, so it is reset to -1.
void CLocationTable::ClearAreaList() {
    ClearList(m_areaList);
    m_selected = -1;
}

void CLocationTable::ClearCountryList() {
    ClearList(m_countryList);
    m_selected = -1;
}

void CLocationTable::Clear() {
    ClearAreaList();
    ClearCountryList();
}

LocationEntry* CLocationTable::GetAreaEntry(int index) const {
    return static_cast<LocationEntry*>(m_areaList.GetAt(index));
}

LocationEntry* CLocationTable::GetCountryEntry(int index) const {
    return static_cast<LocationEntry*>(m_countryList.GetAt(index));
}
