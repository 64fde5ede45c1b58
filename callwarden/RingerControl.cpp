/*
 * Rings calls by rewriting the suite's own sound category under ControlPanel\Sounds in
 * HKEY_CURRENT_USER and starting or stopping it through two functions the constructor looks up by
 * ordinal in a system library. TakeOver backs up the phone's RingTone0 "Script" and "Sound" values
 * and sets its script to the bare "a"; GiveBack puts the script back from its backup. StartRing
 * and PlayPreview may switch the profile to normal first, remembering the one to restore, then
 * write "Sound" and "Script" through WriteCategory and start the category; StopRing stops it and
 * restores the remembered profile. Every written key goes through CloseWritten, which folds the
 * flush result into one stored flag.
 */
#include "callwarden/RingerControl.h"

#include <cstdio>

#include "callwarden/VuzezProfile.h"
#include "common/data/PhoneRingTone.h"
#include "common/data/RingtoneRuleList.h"
#include "common/data/VekRegistry.h"

namespace {

// A call rings whatever the registry takes: a sound setting it refused is only noted.
void NoteUnstored(HRESULT result, const char* what) {
    if (FAILED(result)) {
        std::fprintf(stderr, "%s could not be stored; the call rings all the same\n", what);
    }
}

// Prefix under HKEY_CURRENT_USER to which OpenSoundKey appends a name: "RingTone0" gives
// "ControlPanel\Sounds\RingTone0".
const WCHAR kSoundsKey[] = u"ControlPanel\\Sounds\\";
const WCHAR kPhoneRingTone[] = u"RingTone0";
const WCHAR kOwnCategory[] = u"RingToneKest";
// Backup value names that TakeOver writes into the phone's own RingTone0 key, next to the values
// they keep.
const WCHAR kScriptBackup[] = u"KestScriptBackup";
const WCHAR kSoundBackup[] = u"KestSoundBackup";
// Written as "Sound" by WriteCategory for RING_VIBRATE and RING_NONE, whatever sound path was
// passed.
const WCHAR kVibrateSound[] = u"*vibrate*";
const WCHAR kNoSound[] = u"*none*";
// A RingTone0 "Script" equal to this is what TakeOver and GiveBack read as a take-over in place.
const WCHAR kBareScript[] = u"a";
// Fallback script written when the script to keep or restore is empty or itself the bare one, so a
// backup never holds "a".
const WCHAR kPlainRing[] = u"apw3r";

// One row of kScripts: BuildScript takes pattern normally and silent when its silent flag is set.
struct RingScript {
    const WCHAR* pattern;
    const WCHAR* silent;
};

// By ring type; the last entry stands for "None" and any unknown type.
const RingScript kScripts[] = {
    {u"apw3r", u"apw3r"},   {u"c50apw1c100w1c150w2r", u"c50apw1c100w1c150w2r"},
    {u"p", u"p"},           {u"av3w3r", u""},
    {u"av0pw3r", u"apw3r"}, {u"v3w3apw3r", u"w3apw3r"},
    {u"w3r", u"w3r"},
};

}  // namespace

// If the library or either ordinal is missing, m_start or m_stop stays null and StartRing,
// PlayPreview and StopRing return 0 without touching the registry.
CRingerControl::CRingerControl()
    : m_string(CVekString::Instance()),
      m_library(LoadLibraryExW(u"\\windows\\ossvcs.dll", nullptr, 8)),
      m_start(nullptr),
      m_stop(nullptr),
      m_restoreProfile(kNoProfileToRestore),
      m_restoreOn(nullptr),
      m_sounding(FALSE) {
    if (m_library != nullptr) {
        m_start = reinterpret_cast<StartExport>(GetProcAddress(m_library, MAKEINTRESOURCEW(84)));
        m_stop = reinterpret_cast<StopExport>(GetProcAddress(m_library, MAKEINTRESOURCEW(86)));
    }
}

CRingerControl::~CRingerControl() {
    // A screen that ends during a preview must not leave the phone's sounds switched.
    if (m_sounding || m_restoreOn != nullptr) {
        StopRing();
    }
    // Freed only after StopRing above, because m_stop points into this library.
    if (m_library != nullptr) {
        FreeLibrary(m_library);
    }
}

// Types from 0 to last-1 pick their own row; anything else takes the last. With seven rows last is
// 6, so ringType 9 or -1 both give row 6. The prefix is copied first and the pattern appended, so
// with withPrefix FALSE the buffer holds the pattern alone; row 3's empty silent variant leaves
// only the prefix.
void CRingerControl::BuildScript(int ringType, BOOL silent, BOOL withPrefix, LPWSTR buffer, int chars) {
    const int last = static_cast<int>(sizeof(kScripts) / sizeof(kScripts[0])) - 1;
    const RingScript& script = kScripts[ringType >= 0 && ringType < last ? ringType : last];
    CVekString* text = CVekString::Instance();
    text->Copy(buffer, chars, withPrefix ? u"f15" : u"");
    text->Append(buffer, chars, silent ? script.silent : script.pattern);
}

// An empty name gives null rather than the Sounds key itself. The path is cut to 128 characters;
// the caller owns the returned key and must close it.
HKEY CRingerControl::OpenSoundKey(LPCWSTR name, BOOL create) {
    if (name == nullptr || name[0] == 0) {
        return nullptr;
    }
    WCHAR path[128] = {};
    m_string->Copy(path, 128, kSoundsKey);
    m_string->Append(path, 128, name);
    HKEY key = nullptr;
    LONG result = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, 0, nullptr, &key, nullptr)
                         : RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, 0, &key);
    return result == ERROR_SUCCESS ? key : nullptr;
}

int CRingerControl::ReadSoundValue(HKEY key, LPCWSTR value, LPWSTR buffer) {
    if (key == nullptr || value == nullptr || buffer == nullptr) {
        return 0;
    }
    WCHAR text[kRingToneChars] = {};
    DWORD type = 0;
    // One character short of the buffer, so a terminator always fits after what the registry
    // returns.
    DWORD size = sizeof(text) - sizeof(WCHAR);
    if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return 0;
    }
    // Registry strings need not end in a terminator, so one is placed after the bytes read: 10
    // bytes give text[5] = 0; the most, 510 bytes, gives text[255].
    text[size / sizeof(WCHAR) < kRingToneChars ? size / sizeof(WCHAR) : kRingToneChars - 1] = 0;
    m_string->Copy(buffer, kRingToneChars, text);
    return 1;
}

int CRingerControl::WriteSoundValue(HKEY key, LPCWSTR value, LPCWSTR text) {
    // An empty text counts as not stored (0), so an empty value is never written.
    if (key == nullptr || value == nullptr || text == nullptr || text[0] == 0) {
        return 0;
    }
    // The byte count includes the terminator, as REG_SZ data expects.
    DWORD bytes = static_cast<DWORD>((m_string->GetLength(text) + 1) * sizeof(WCHAR));
    return RegSetValueExW(key, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) == ERROR_SUCCESS;
}

// The key is closed even when the flush fails, so the caller never closes it again.
int CRingerControl::CloseWritten(HKEY key, int stored) {
    const LONG flushed = RegFlushKey(key);
    RegCloseKey(key);
    return stored && flushed == ERROR_SUCCESS;
}

// buffer must hold kRingToneChars characters; it is emptied first, so a failed read leaves "" and
// returns 0.
int CRingerControl::GetCurrentRingTone(LPWSTR buffer) {
    if (buffer == nullptr) {
        return 0;
    }
    buffer[0] = 0;
    SNDFILEINFO sound = {};
    if (GetPhoneRingTone(&sound)) {
        // Forces a terminator at index 259 before copying, in case the path filled the field.
        sound.szPathName[259] = 0;
        m_string->Copy(buffer, kRingToneChars, sound.szPathName);
    }
    return buffer[0] != 0;
}

int CRingerControl::TakeOver() {
    HKEY key = OpenSoundKey(kPhoneRingTone, FALSE);
    if (key == nullptr) {
        return 0;
    }
    // While the phone's script is not yet "a", its values are the user's own, which may have changed
    // since an earlier take-over: the backups follow them. Once taken over, they are kept.
    WCHAR script[kRingToneChars] = {};
    WCHAR backup[kRingToneChars] = {};
    bool haveScript = ReadSoundValue(key, u"Script", script) != 0;
    bool takenOver = haveScript && m_string->Compare(script, kBareScript) == 0;
    int stored = 1;
    // Examples: a script "c50apw1c100w1c150w2r" is the user's own, so it becomes the backup; a
    // script "a" with a backup already there writes nothing; a script "a" with no backup writes
    // the plain ring, never "a".
    if (haveScript && (!takenOver || !ReadSoundValue(key, kScriptBackup, backup))) {
        stored &= WriteSoundValue(key, kScriptBackup, script[0] == 0 || takenOver ? kPlainRing : script);
    }
    WCHAR sound[kRingToneChars] = {};
    if (ReadSoundValue(key, u"Sound", sound) && (!takenOver || !ReadSoundValue(key, kSoundBackup, backup))) {
        // A sound IsRealSound rejects is not backed up; the phone's current ring tone stands in,
        // but only when no sound backup exists yet.
        if (IsRealSound(sound)) {
            stored &= WriteSoundValue(key, kSoundBackup, sound);
        } else if (!ReadSoundValue(key, kSoundBackup, backup) && GetCurrentRingTone(backup)) {
            stored &= WriteSoundValue(key, kSoundBackup, backup);
        }
    }
    // Written even when a backup failed; the 0 from CloseWritten then reports that.
    stored &= WriteSoundValue(key, u"Script", kBareScript);
    return CloseWritten(key, stored);
}

int CRingerControl::GiveBack() {
    HKEY key = OpenSoundKey(kPhoneRingTone, FALSE);
    if (key == nullptr) {
        return 0;
    }
    // Only a ring tone taken over is given back: otherwise the backups are older than what the user
    // has chosen since.
    WCHAR script[kRingToneChars] = {};
    if (!ReadSoundValue(key, u"Script", script) || m_string->Compare(script, kBareScript) != 0) {
        RegCloseKey(key);
        return 1;
    }
    // The take-over changed the script alone: "Sound" and "SavedSound" hold what the user or the profile
    // chose since, which the sound backup is older than.
    WCHAR value[kRingToneChars] = {};
    // An empty or bare backup becomes the plain ring, so GiveBack never writes "a", which would
    // read as a take-over still in place.
    if (ReadSoundValue(key, kScriptBackup, value)) {
        bool bare = value[0] == 0 || m_string->Compare(value, kBareScript) == 0;
        return CloseWritten(key, WriteSoundValue(key, u"Script", bare ? kPlainRing : value));
    }
    // No script backup: the script stays "a" and 1 is returned.
    RegCloseKey(key);
    return 1;
}

int CRingerControl::CreateSoundCategory() {
    HKEY key = OpenSoundKey(kOwnCategory, TRUE);
    if (key == nullptr) {
        return 0;
    }
    return CloseWritten(key, WriteSoundValue(key, u"Category", u"Ring"));
}

int CRingerControl::DeleteSoundCategory() {
    // Must match kSoundsKey followed by kOwnCategory. A missing key also counts as deleted, so
    // deleting twice returns 1.
    const LONG result = RegDeleteKeyTree(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingToneKest");
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

// Reads the profile without syncing it with the phone; StopRing hands it back to SetSoundsOnly.
void CRingerControl::Remember(CVuzezProfile* profile) {
    m_restoreProfile = profile->GetProfile(FALSE);
    m_restoreOn = profile;
}

// The vibrate and none markers win over soundPath; with keepSound the category keeps its old
// "Sound". The ring is started and 1 returned even when a value failed to store; callers check
// m_start first.
int CRingerControl::WriteCategory(HKEY key, LPCWSTR soundPath, int ringType, BOOL keepSound, BOOL silent,
                                  BOOL withPrefix) {
    int stored = 1;
    if (ringType == RING_VIBRATE) {
        stored &= WriteSoundValue(key, u"Sound", kVibrateSound);
    } else if (ringType == RING_NONE) {
        stored &= WriteSoundValue(key, u"Sound", kNoSound);
    } else if (!keepSound && soundPath != nullptr) {
        stored &= WriteSoundValue(key, u"Sound", soundPath);
    }
    WCHAR script[64] = {};
    BuildScript(ringType, silent, withPrefix, script, 64);
    stored &= WriteSoundValue(key, u"Script", script);
    // A call rings all the same, with what the category held before.
    NoteUnstored(CloseWritten(key, stored) ? S_OK : E_FAIL, "the ring category");
    m_start(kOwnCategory, 0);
    m_sounding = TRUE;
    return 1;
}

// Any restore left from an earlier ring is dropped first. A vibrate profile is switched to normal
// sounds for the ring and remembered, with the ring type forced to vibrate; current still holds
// the old profile, so no level branch below runs then. Normal sets level 3, loud 5, and the silent
// range forces RING_NONE.
int CRingerControl::StartRing(CVuzezProfile* profile, LPCWSTR soundPath, int ringType, int ringerOff,
                              int silent) {
    if (m_start == nullptr) {
        return 0;
    }
    m_restoreProfile = kNoProfileToRestore;
    m_restoreOn = nullptr;
    if (profile != nullptr) {
        int current = profile->GetProfile(FALSE);
        if (current == PROFILE_VIBRATE) {
            Remember(profile);
            NoteUnstored(profile->SetSoundsOnly(PROFILE_NORMAL), "the ring profile");
            ringType = RING_VIBRATE;
        }
        if (current == PROFILE_NORMAL) {
            NoteUnstored(profile->SetRingLevel(3), "the ring level");
        } else if (current == PROFILE_LOUD) {
            NoteUnstored(profile->SetRingLevel(5), "the ring level");
        } else if (current >= PROFILE_SILENT && current <= PROFILE_SILENT_3H) {
            ringType = RING_NONE;
        }
    }
    // Inside a ringer-off window nothing may sound; keeping the category's sound would play the
    // previous caller's tone. A vibration is not the ringer and stays.
    if (ringerOff) {
        const bool vibrates = ringType == RING_VIBRATE || ringType == RING_VIBRATE_AND_RING ||
                              ringType == RING_VIBRATE_THEN_RING;
        ringType = vibrates ? RING_VIBRATE : RING_NONE;
    }
    // Opened, not created: a call rings only a category already made by CreateSoundCategory or a
    // preview.
    HKEY key = OpenSoundKey(kOwnCategory, FALSE);
    if (key == nullptr) {
        return 0;
    }
    bool keepSound = soundPath == nullptr || soundPath[0] == 0;
    return WriteCategory(key, soundPath, ringType, keepSound, silent, TRUE);
}

// Without m_stop nothing is cleared, and a remembered profile stays pending.
int CRingerControl::StopRing() {
    if (m_stop == nullptr) {
        return 0;
    }
    m_stop(kOwnCategory);
    m_sounding = FALSE;
    if (m_restoreProfile != kNoProfileToRestore && m_restoreOn != nullptr) {
        NoteUnstored(m_restoreOn->SetSoundsOnly(m_restoreProfile), "the profile after the ring");
    }
    m_restoreProfile = kNoProfileToRestore;
    m_restoreOn = nullptr;
    return 1;
}

// Unlike StartRing, this creates the category when missing, always switches to normal sounds
// whatever the profile, and never uses the silent script.
int CRingerControl::PlayPreview(CVuzezProfile* profile, LPCWSTR soundPath, int ringType, BOOL withPrefix) {
    if (m_start == nullptr || profile == nullptr) {
        return 0;
    }
    HKEY key = OpenSoundKey(kOwnCategory, TRUE);
    if (key == nullptr) {
        return 0;
    }
    Remember(profile);
    NoteUnstored(profile->SetSoundsOnly(PROFILE_NORMAL), "the preview's profile");
    bool keepSound = soundPath == nullptr || soundPath[0] == 0;
    return WriteCategory(key, soundPath, ringType, keepSound, FALSE, withPrefix);
}
