/*
 * Records, for each program, the contacts it saved for an editor that has not yet finished. Each
 * is a registry value named from the contact's oid and holding the mobile number it was saved
 * with. Note and Forget add and remove one value under the key that GetKey builds from the running
 * module's file name. RemoveLeftovers reads every note and asks CVekPoom whether each contact
 * still holds only that number. It deletes those that do and forgets each note that is settled.
 */
#include "common/data/UnfinishedContacts.h"

#include <platform/WinBase.h>
#include <platform/WinReg.h>

#include <string>
#include <utility>
#include <vector>

#include "common/data/VekPoom.h"
#include "common/data/VekRegistry.h"
#include "common/data/VekString.h"

namespace {

constexpr int kKeyChars = 320;
constexpr int kNameChars = 16;
constexpr int kNumberChars = 256;

// The name is "c" plus the oid in uppercase hex, so oid 255 gives "cFF". ParseOid reads exactly
// this form back.
void ValueName(DWORD oid, LPWSTR name) {
    CVekString::Instance()->Format(name, kNameChars, u"c%X", oid);
}

// Accepts only "c" followed by uppercase hex digits, so values not written by ValueName are
// skipped. Checking value > 0x0FFFFFFF before each shift keeps the result in 32 bits: "cFFFFFFFF"
// parses, "c100000000" does not.
BOOL ParseOid(LPCWSTR name, DWORD* oid) {
    if (name[0] != u'c' || name[1] == 0) {
        return FALSE;
    }
    DWORD value = 0;
    for (LPCWSTR p = name + 1; *p != 0; ++p) {
        const WCHAR c = *p;
        int digit = -1;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        }
        if (digit < 0 || value > 0x0FFFFFFF) {
            return FALSE;
        }
        value = value * 16 + static_cast<DWORD>(digit);
    }
    *oid = value;
    return TRUE;
}

}  // namespace

void CUnfinishedContacts::GetKey(LPWSTR buffer, int chars) {
    // Each program's own: another program's editor may be up while this one starts.
    WCHAR module[260] = {};
    const DWORD length = GetModuleFileNameW(nullptr, module, 260);
    // The base name is whatever follows the last backslash or slash. An empty base, from a failed
    // call or a path ending in a separator, falls back to "program".
    LPCWSTR base = module;
    for (DWORD i = 0; i < length && module[i] != 0; ++i) {
        if (module[i] == u'\\' || module[i] == u'/') {
            base = module + i + 1;
        }
    }
    CVekString::Instance()->Format(buffer, chars, u"%s\\UnfinishedContacts\\%s", kVekSettingsKey,
                                   base[0] != 0 ? base : u"program");
}

HRESULT CUnfinishedContacts::Note(DWORD oid, LPCWSTR mobileNumber) {
    WCHAR key[kKeyChars];
    WCHAR name[kNameChars];
    GetKey(key, kKeyChars);
    ValueName(oid, name);
    // A null number is stored as an empty string, so the note still exists and its contact is
    // judged against no number.
    return RegWriteString(key, name, mobileNumber != nullptr ? mobileNumber : u"");
}

HRESULT CUnfinishedContacts::Forget(DWORD oid) {
    WCHAR key[kKeyChars];
    WCHAR name[kNameChars];
    GetKey(key, kKeyChars);
    ValueName(oid, name);
    return RegRemoveValue(key, name);
}

int CUnfinishedContacts::RemoveLeftovers(CVekPoom* poom) {
    WCHAR key[kKeyChars];
    GetKey(key, kKeyChars);
    HKEY opened = nullptr;
    // With no poom, or no key because nothing was ever noted, nothing is removed and the result is
    // 0.
    if (poom == nullptr || RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return 0;
    }
    // Read whole first: the values are removed as they are done with.
    std::vector<std::pair<DWORD, std::u16string>> notes;
    for (DWORD index = 0;; ++index) {
        WCHAR name[kNameChars];
        DWORD nameChars = kNameChars;
        WCHAR number[kNumberChars] = {};
        // One character is held back, so the zero-filled buffer ends in a terminator even when the
        // stored string lacks one.
        DWORD size = sizeof number - sizeof(WCHAR);
        DWORD type = 0;
        const LONG read = RegEnumValueW(opened, index, name, &nameChars, nullptr, &type,
                                        reinterpret_cast<BYTE*>(number), &size);
        // A value whose name or data does not fit is skipped. Any other result, including the end
        // of the values, stops the enumeration.
        if (read == ERROR_MORE_DATA) {
            continue;
        }
        if (read != ERROR_SUCCESS) {
            break;
        }
        DWORD oid = 0;
        if (type == REG_SZ && ParseOid(name, &oid)) {
            notes.emplace_back(oid, std::u16string(number));
        }
    }
    RegCloseKey(opened);
    int removed = 0;
    for (const auto& [oid, number] : notes) {
        const BOOL blank = poom->HoldsOnlyMobileNumber(oid, number.c_str());
        // A contact holding more than its number is done with untouched. A bare one is done with
        // only if its deletion succeeds, and only such deletions are counted.
        const BOOL done = !blank || SUCCEEDED(poom->DeleteContact(oid));
        removed += blank && done;
        // A contact that is gone or holds more is done with; one that could not be deleted keeps its note.
        if (done) {
            static_cast<void>(Forget(oid));
        }
    }
    return removed;
}
