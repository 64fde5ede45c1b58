// The texts of the lookup screen's result: the nine fact lines of a place, its local time in the
// 12-hour form and its population with thousands separators.
#pragma once

#include <platform/WinBase.h>
#include <platform/WinTypes.h>

#include "common/data/LocationTable.h"

struct ZonefinderLine {
    static constexpr int kChars = 300;
    WCHAR text[kChars];
    BOOL shown;
    // Title font (else the smaller fact font).
    BOOL title;
    // Drawn without mnemonic-prefix processing, so that an ampersand in a name stays visible.
    BOOL noPrefix;
};

struct ZonefinderFacts {
    static constexpr int kLines = 9;
    ZonefinderLine lines[kLines];

    // The lines of a place found in the area list (isCountry 0) or the country list (1), at the given
    // local time there.
    void Build(const LocationEntry& entry, BOOL isCountry, const SYSTEMTIME& localTime);
};

// "Local Time: 2:05pm": hour 0 shows as 12am, 12 as 12pm.
void FormatLocalTime(LPWSTR dst, int dstChars, const SYSTEMTIME& time);
// The number's digits with "," between each group of three from the right ("1,234,567", "999").
void FormatThousands(LPWSTR dst, int dstChars, int number);
