#include "codelookup/ZonefinderFacts.h"

#include "common/data/VekString.h"

namespace {

void Set(ZonefinderLine* line, BOOL title, BOOL noPrefix) {
    line->shown = 1;
    line->title = title;
    line->noPrefix = noPrefix;
}

bool HasText(LPCWSTR s) {
    return s != nullptr && s[0] != 0;
}

}  // namespace

void FormatLocalTime(LPWSTR dst, int dstChars, const SYSTEMTIME& time) {
    // The hour is taken modulo 24 first. 13:05 gives 1:05pm, hour 0 gives 12am, and hour 12 gives
    // 12pm because it is not below 12 and not above it.
    int hour = time.wHour % 24;
    const WCHAR* suffix = hour < 12 ? u"am" : u"pm";
    if (hour == 0) {
        hour = 12;
    } else if (hour > 12) {
        hour -= 12;
    }
    CVekString text;
    text.Format(dst, dstChars, u"Local Time: %i:%.2i%s", hour, static_cast<int>(time.wMinute), suffix);
}

void FormatThousands(LPWSTR dst, int dstChars, int number) {
    if (dst == nullptr || dstChars <= 0) {
        return;
    }
    WCHAR digits[16];
    CVekString text;
    text.FormatInt(digits, number);
    const int length = text.GetLength(digits);
    const int first = digits[0] == u'-' ? 1 : 0;
    int out = 0;
    // A comma goes before digit i when the digits from i to the end number a multiple of three and
    // i is past the first digit or the sign. "1234567" gets commas at i 1 and 4, giving
    // "1,234,567", and "-1234" gives "-1,234". A comma is written only when a digit still fits
    // after it, and when the output runs out the rightmost digits are dropped.
    for (int i = 0; i < length && out < dstChars - 1; ++i) {
        const int remaining = length - i;
        if (i > first && remaining % 3 == 0 && out < dstChars - 2) {
            dst[out++] = u',';
        }
        dst[out++] = digits[i];
    }
    dst[out] = 0;
}

void ZonefinderFacts::Build(const LocationEntry& entry, BOOL isCountry, const SYSTEMTIME& localTime) {
    CVekString text;
    for (ZonefinderLine& line : lines) {
        line.text[0] = 0;
        line.shown = 0;
        line.title = 0;
        line.noPrefix = 0;
    }

    if (isCountry) {
        text.Format(lines[0].text, u"Country Code: %i", entry.countryCode);
    } else {
        text.Format(lines[0].text, u"Area Code: %i", entry.areaNumber);
    }
    Set(&lines[0], 1, 0);

    if (HasText(entry.country)) {
        text.Copy(lines[1].text, entry.country);
        Set(&lines[1], 1, 1);
    }
    // The region is shown only for area entries and only when it differs from the country. An area
    // whose region the table copied from its country name shows no separate region line.
    if (!isCountry && HasText(entry.region) &&
        (entry.country == nullptr || text.Compare(entry.region, entry.country) != 0)) {
        text.Copy(lines[2].text, entry.region);
        Set(&lines[2], 0, 1);
    }

    FormatLocalTime(lines[3].text, ZonefinderLine::kChars, localTime);
    Set(&lines[3], 0, 0);

    struct Labelled {
        int line;
        const WCHAR* format;
        LPCWSTR value;
    };
    const Labelled labelled[] = {
        {4, u"Language: %s", entry.language},
        {5, u"Capital: %s", entry.capital},
        {6, u"Currency: %s", entry.currency},
    };
    for (const Labelled& item : labelled) {
        if (HasText(item.value)) {
            text.Format(lines[item.line].text, item.format, item.value);
            Set(&lines[item.line], 0, 1);
        }
    }

    // A population of 0 hides the line; the year is printed as stored, even when it is 0.
    if (entry.population != 0) {
        WCHAR number[32];
        FormatThousands(number, 32, entry.population);
        text.Format(lines[7].text, u"Population: %s (%i)", number, entry.populationYear);
        Set(&lines[7], 0, 1);
    }

    if (HasText(entry.exitCode)) {
        if (HasText(entry.trunkCode)) {
            text.Format(lines[8].text, u"Exit Code: %s  Trunk Code: %s", entry.exitCode, entry.trunkCode);
        } else {
            text.Format(lines[8].text, u"Exit Code: %s", entry.exitCode);
        }
        Set(&lines[8], 0, 1);
    }
}
