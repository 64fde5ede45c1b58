// The dialling-code table: North American area codes and the world's country codes with each place's
// name, region, exit and trunk codes, time offset, capital, currency, language, population and globe
// position, read from the program's comma-separated text resource "IDR_CSV_ZONEFINDERS" of type "TXT".
// It places a dialled number (Classify), selects a place (Select) and tells the time there.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinTypes.h>

#include "common/data/VekString.h"
#include "common/data/VekVector.h"

inline constexpr const WCHAR* kLocationResourceName = u"IDR_CSV_ZONEFINDERS";
inline constexpr const WCHAR* kLocationResourceType = u"TXT";
inline constexpr int kLocationFieldCount = 15;
inline constexpr int kLocationOwnNumberChars = 64;
inline constexpr int kLocationExitCodeChars = 8;
// The value of mapX and mapY when their field is empty.
inline constexpr int kLocationNoValue = -1;
// The value of utcOffset when its field is empty: -1 is a real offset (Cabo Verde), so it cannot mean none.
inline constexpr int kLocationNoUtcOffset = -0x7FFFFFFF - 1;
// Caribbean countries dialled through country code 1 enter the country list as this plus their area code.
inline constexpr int kLocationDialledThroughOne = 1000;

// One place. The texts are heap copies (CVekString::Duplicate), null when the field was empty.
struct LocationEntry {
    LPWSTR exitCode;
    LPWSTR trunkCode;
    LPWSTR region;
    LPWSTR country;
    LPWSTR capital;
    LPWSTR currency;
    LPWSTR language;
    INT areaNumber;
    INT countryCode;
    INT utcOffset;
    INT mapX;
    INT mapY;
    INT globeFrame;
    INT population;
    INT populationYear;
};

// Frees the entry's seven texts (not the entry itself); they become null.
void FreeLocationEntry(LocationEntry* entry);
// Keeps only '0'-'9' of text, in place; 0 for a missing or empty text, else 1.
BOOL StripNonDigits(LPWSTR text);
// Sort orders over CVekVector items (pointers to LocationEntry*): ordinal comparison of the region or
// country texts. A missing text sorts before any present one and equal to another missing one, so that
// the order stays consistent for the sort.
int CompareByRegion(const void* a, const void* b);
int CompareByCountry(const void* a, const void* b);

class CLocationTable {
  public:
    CLocationTable();
    ~CLocationTable();
    CLocationTable(const CLocationTable&) = delete;
    CLocationTable& operator=(const CLocationTable&) = delete;

    // The module whose resources hold the table; set before Load (null is the program itself).
    void SetInstance(HINSTANCE instance) { m_instance = instance; }
    HINSTANCE GetInstance() const { return m_instance; }

    // 1 when the table is loaded (at once when the area list already holds entries); 0 when the
    // resource cannot be found or copied.
    BOOL Load();
    // Parses the resource's bytes into the lists (they are emptied first); 1 unless bytes is null.
    BOOL LoadFromText(const char* bytes, DWORD size);

    BOOL Select(int code, BOOL isCountry);
    LocationEntry* GetSelected() const;
    int GetSelectedIndex() const { return m_selected; }
    BOOL IsSelectionCountry() const { return m_selectedIsCountry; }

    // Which code a dialled number belongs to: 1 with *code and *isCountry set, else 0 with *code 0.
    // Only the digits of the text are read.
    BOOL Classify(LPCWSTR digits, int* code, BOOL* isCountry) const;
    // As Classify, for the digits that follow a '+' or an exit code: they begin with a country code, so
    // neither the home exit code nor the home country applies.
    BOOL ClassifyInternational(LPCWSTR digits, int* code, BOOL* isCountry) const;
    void SetHome(LPCWSTR ownNumber);
    int GetHomeCode() const { return m_homeCode; }
    BOOL GetHomeIsCountry() const { return m_homeIsCountry; }
    LPCWSTR GetHomeExitCode() const { return m_homeExitCode; }
    LPCWSTR GetOwnNumber() const { return m_ownNumber; }

    // The current time at the selected place; the device's local time when there is no place or the
    // place has no offset.
    void LocalTimeAt(SYSTEMTIME* out) const;
    // The time at the selected place for a given UTC time and daylight state of the device.
    void LocalTimeFrom(const SYSTEMTIME& utc, BOOL daylight, SYSTEMTIME* out) const;

    void ClearAreaList();
    void ClearCountryList();
    void Clear();

    LocationEntry* GetAreaEntry(int index) const;
    LocationEntry* GetCountryEntry(int index) const;
    int GetAreaCount() const { return m_areaList.GetCount(); }
    int GetCountryCount() const { return m_countryList.GetCount(); }

  private:
    BOOL ClassifyDigits(LPCWSTR digits, BOOL international, int* code, BOOL* isCountry) const;
    BOOL ParseLine(LPWSTR line);
    LocationEntry* NewEntry(LPWSTR* fields) const;
    LocationEntry* CopyAsCountry(const LocationEntry* area) const;
    void AddEntry(CVekVector& list, LocationEntry* entry);
    static void ClearList(CVekVector& list);

    CVekString* m_string;
    CVekVector m_areaList;
    CVekVector m_countryList;
    WCHAR m_ownNumber[kLocationOwnNumberChars];
    WCHAR m_homeExitCode[kLocationExitCodeChars];
    INT m_homeCode;
    INT m_homeIsCountry;
    CRITICAL_SECTION m_lock;
    HINSTANCE m_instance;
    int m_selected;
    BOOL m_selectedIsCountry;
};
