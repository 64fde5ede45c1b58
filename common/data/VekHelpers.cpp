/*
 * Thin wrappers over platform calls shared by the programs. SystemTimeToSeconds and
 * SecondsToSystemTime convert between local SYSTEMTIME and seconds since 1970, going through
 * FILETIME ticks. The rest test rectangle overlap for clipped drawing, choose by display
 * resolution, and start another program or a phone call without waiting.
 */
#include "common/data/VekHelpers.h"

#include <platform/Phone.h>

#include "common/data/VekString.h"

namespace {
// FILETIME counts 100 ns ticks since 1601. This is the tick count at 1970-01-01 UTC, and
// kTicksPerSecond turns ticks into seconds.
const LONGLONG kEpochFileTime = 116444736000000000LL;
const LONGLONG kTicksPerSecond = 10000000LL;
}  // namespace

BOOL FileExists(LPCWSTR path) {
    return GetFileAttributesW(path) != 0xFFFFFFFF;
}

BOOL IsHiRes() {
    return GetSystemMetrics(SM_CXICON) > 44;
}

int SystemTimeToSeconds(SYSTEMTIME time, DWORD* seconds) {
    FILETIME local = {};
    FILETIME utc = {};
    if (!SystemTimeToFileTime(&time, &local) || !LocalFileTimeToFileTime(&local, &utc)) {
        return -1;  // no such date: the out value stays as it was
    }
    LONGLONG ticks =
        static_cast<LONGLONG>((static_cast<ULONGLONG>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime);
    // For example, 1970-01-02 00:00 UTC is kEpochFileTime + 86400 × 10^7 ticks, which gives 86400.
    // A date before 1970 gives a negative value, and its low 32 bits are stored.
    LONGLONG value = (ticks - kEpochFileTime) / kTicksPerSecond;
    if (seconds != nullptr) {
        *seconds = static_cast<DWORD>(value & 0xFFFFFFFF);
    }
    return 0;
}

int SecondsToSystemTime(LONG seconds, SYSTEMTIME* time) {
    // The reverse path: seconds become UTC ticks, then local time. Whatever the two conversions
    // report, the result is 0.
    ULONGLONG ticks =
        static_cast<ULONGLONG>(static_cast<LONGLONG>(seconds) * kTicksPerSecond + kEpochFileTime);
    FILETIME utc = {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    FILETIME local = {};
    FileTimeToLocalFileTime(&utc, &local);
    if (time != nullptr) {
        FileTimeToSystemTime(&local, time);
    }
    return 0;
}

BOOL RectsOverlap(RECT a, RECT b) {
    // Edges are half-open: rectangles that only touch, one's right at 10 and the other's left at
    // 10, do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

BOOL RectMeetsClip(const RECT& rect, const RECT* clip) {
    return clip == nullptr || RectsOverlap(rect, *clip);
}

UINT ImageIdFor(UINT normal, UINT hiRes) {
    return IsHiRes() ? hiRes : normal;
}

BOOL StartProgram(LPCWSTR program, LPCWSTR commandLine) {
    // The command line must be writable.
    LPWSTR line = CVekString::Instance()->Duplicate(commandLine != nullptr ? commandLine : u"");
    if (line == nullptr) {
        return FALSE;
    }
    PROCESS_INFORMATION process = {};
    const BOOL started =
        CreateProcessW(program, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process);
    CVekString::Instance()->Free(&line);
    if (!started) {
        return FALSE;
    }
    // Nothing waits for the program: its handles would only pile up.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return TRUE;
}

BOOL OpenHelpFile(LPCWSTR file) {
    return StartProgram(u"peghelp", file);
}

BOOL DialNumber(LPCWSTR number) {
    if (number == nullptr || number[0] == 0) {
        return FALSE;
    }
    PHONEMAKECALLINFO call = {};
    call.cbSize = sizeof call;
    call.dwFlags = PMCF_DEFAULT;
    call.pszDestAddress = number;
    // Only a return of 0 counts as the phone having taken the call.
    return VuzezMakeCall(&call) == 0;
}
