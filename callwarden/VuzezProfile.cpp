/*
 * Keeps the user's sound profile in the settings registry, with an end time for timed silences,
 * and maps it onto the phone's ring volume and ring sound values. SyncWithSystem reads the other
 * way, so changes made outside the suite are taken in. Set stores the profile before applying
 * sounds, rolls both back on failure, and switches the radio for airplane through a short-lived
 * CVekTapi. GetProfile ends timed silences whose end has passed or can't be read, and pulls back
 * ends set too far ahead. SetRingSound keeps the user's sound in "SavedSound" while a marker
 * replaces it and puts it back when the marker is cleared.
 */
#include "callwarden/VuzezProfile.h"

#include <cstdio>

#include "callwarden/CallServerMessages.h"
#include "callwarden/VekTapi.h"
#include "common/data/VekHelpers.h"
#include "common/data/VekRegistry.h"

namespace {

const WCHAR kRingCategory[] = u"ControlPanel\\SoundCategories\\Ring";
const WCHAR kVolume[] = u"ControlPanel\\Volume";
const WCHAR kRingTone[] = u"ControlPanel\\Sounds\\RingTone0";
const WCHAR kVibrate[] = u"*vibrate*";
const WCHAR kNone[] = u"*none*";

bool IsMarker(const CVekString* text, LPCWSTR sound) {
    return text->Compare(sound, kVibrate) == 0 || text->Compare(sound, kNone) == 0;
}

// Local time, not UTC, so a clock or time-zone change moves it.
LONGLONG NowInSeconds() {
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    DWORD seconds = 0;
    SystemTimeToSeconds(now, &seconds);
    return static_cast<LONGLONG>(seconds);
}

}  // namespace

// The end starts at now and is replaced by Load when a stored one is read.
CVuzezProfile::CVuzezProfile() : m_string(CVekString::Instance()), m_profile(PROFILE_NORMAL), m_endSilent() {
    GetLocalTime(&m_endSilent);
    Load();
}

// A missing value keeps the default. After loading, the phone's sounds decide, and the profile is
// saved only when syncing changed it.
void CVuzezProfile::Load() {
    DWORD profile = 0;
    if (SUCCEEDED(RegReadDword(kVekSettingsKey, u"VuzezProfile", &profile))) {
        m_profile = static_cast<int>(profile);
    }
    SYSTEMTIME endSilent = {};
    if (SUCCEEDED(RegReadBinary(kVekSettingsKey, u"EndSilent", &endSilent, sizeof(endSilent)))) {
        m_endSilent = endSilent;
    }
    // What the phone's sounds say is the profile, stored or not.
    if (SyncWithSystem() && FAILED(Save())) {
        std::fprintf(stderr, "the profile the phone's sounds show could not be stored\n");
    }
}

HRESULT CVuzezProfile::Save() {
    HRESULT result = RegWriteDword(kVekSettingsKey, u"VuzezProfile", static_cast<DWORD>(m_profile));
    if (FAILED(result)) {
        return result;
    }
    // The end time is stored only for timed silences and removed otherwise; an already missing
    // value counts as removed.
    if (IsTimedSilence(m_profile)) {
        return RegWriteBinary(kVekSettingsKey, u"EndSilent", &m_endSilent, sizeof(m_endSilent));
    }
    result = RegRemoveValue(kVekSettingsKey, u"EndSilent");
    return SUCCEEDED(result) || GetLastError() == ERROR_FILE_NOT_FOUND ? S_OK : result;
}

HRESULT CVuzezProfile::ApplySounds(int profile) {
    // Both calls always run, since both are arguments; the first failure is returned.
    const auto both = [](HRESULT first, HRESULT second) { return FAILED(first) ? first : second; };
    switch (profile) {
        case PROFILE_NORMAL:
        // Airplane gets the same sounds as normal; the radio is handled in Set. Unknown profiles
        // change nothing and return S_OK.
        case PROFILE_AIRPLANE:
            return both(SetRingLevel(3), SetRingSound(nullptr));
        case PROFILE_LOUD:
            return both(SetRingLevel(5), SetRingSound(nullptr));
        case PROFILE_VIBRATE:
            return both(SetRingLevel(0), SetRingSound(kVibrate));
        case PROFILE_SILENT:
        case PROFILE_SILENT_1H:
        case PROFILE_SILENT_2H:
        case PROFILE_SILENT_3H:
            return both(SetRingLevel(0), SetRingSound(kNone));
        default:
            return S_OK;
    }
}

// Unlike Set, this switches neither the radio nor the silence end, and a sound failure wins over a
// save failure.
HRESULT CVuzezProfile::SetSoundsOnly(int profile) {
    m_profile = profile;
    const HRESULT sounds = ApplySounds(profile);
    const HRESULT saved = Save();
    return FAILED(sounds) ? sounds : saved;
}

HRESULT CVuzezProfile::Set(int profile) {
    // Taken before m_profile changes, since afterwards the old profile is gone.
    bool radioMustReturn = m_profile == PROFILE_AIRPLANE || IsRadioOff();
    const int oldProfile = m_profile;
    const SYSTEMTIME oldEnd = m_endSilent;
    m_profile = profile;
    if (IsTimedSilence(profile)) {
        // Example: a 2H silence set at 14:00 ends at 16:00.
        SecondsToSystemTime(static_cast<LONG>(NowInSeconds() + GetSilentSeconds(profile)), &m_endSilent);
    }
    // Stored before the sounds change: the server re-reads the profile when they do, and a stale one
    // would make it take the new sounds for plain silence and store that over the timed one.
    HRESULT result = Save();
    if (SUCCEEDED(result)) {
        result = ApplySounds(profile);
    }
    if (FAILED(result)) {
        // The profile stays the one stored, with the sounds it had, as far as the store lets them be.
        const DWORD error = GetLastError();
        m_profile = oldProfile;
        m_endSilent = oldEnd;
        if (FAILED(Save()) || FAILED(ApplySounds(oldProfile))) {
            std::fprintf(stderr, "the profile could not be put back\n");
        }
        // Reload and sync, so m_profile matches what the store and the phone's sounds hold after a
        // partial rollback.
        Load();
        SetLastError(error);
        return result;
    }
    // The radio is switched only once the profile and sounds are in place.
    if (profile == PROFILE_AIRPLANE) {
        SwitchRadio(TRUE);
    } else if (radioMustReturn) {
        SwitchRadio(FALSE);
    }
    return S_OK;
}

// Opens the line only for this switch; when Initialize fails the radio is left as it is, and the
// destructor closes the line.
void CVuzezProfile::SwitchRadio(BOOL off) {
    CVekTapi line;
    if (SUCCEEDED(line.Initialize(nullptr, 0))) {
        line.SetRadio(off);
    }
}

int CVuzezProfile::GetProfile(BOOL sync) {
    if (sync) {
        SyncWithSystem();
    }
    // Example: a 1H silence set at 10:00 ends at 11:00. Read at 11:05 the end has passed and the
    // profile returns to normal; with the clock set back to 08:00, latest is 09:00, so the end is
    // pulled back from 11:00 to 09:00.
    if (IsTimedSilence(m_profile)) {
        DWORD end = 0;
        const LONGLONG now = NowInSeconds();
        const LONGLONG latest = now + GetSilentSeconds(m_profile);
        // An end that is no date is damage: the silence ends as if its time had passed rather than keep
        // the phone silent without an end.
        if (SystemTimeToSeconds(m_endSilent, &end) != 0 || static_cast<LONGLONG>(end) < now) {
            // The silence is over whatever the store takes.
            if (FAILED(Set(PROFILE_NORMAL))) {
                std::fprintf(stderr, "the end of a timed silence could not be stored\n");
                m_profile = PROFILE_NORMAL;
            }
        } else if (static_cast<LONGLONG>(end) > latest) {
            // Further off than the silence lasts: the clock was set back, the time zone moved west, or
            // the end is damaged. The silence the user chose goes on, for no longer than its length.
            SecondsToSystemTime(static_cast<LONG>(latest), &m_endSilent);
            if (FAILED(Save())) {
                std::fprintf(stderr, "the end of a timed silence could not be stored\n");
            }
        }
    }
    return m_profile;
}

// Airplane clears every flag; the other known profiles OR in 1, 3 or 6; unknown profiles leave
// flags as they were.
void CVuzezProfile::ApplyToRingFlags(int* flags) {
    switch (GetProfile(FALSE)) {
        case PROFILE_NORMAL:
        case PROFILE_LOUD:
            *flags |= 1;
            break;
        case PROFILE_AIRPLANE:
            *flags = 0;
            break;
        case PROFILE_VIBRATE:
            *flags |= 3;
            break;
        case PROFILE_SILENT:
        case PROFILE_SILENT_1H:
        case PROFILE_SILENT_2H:
        case PROFILE_SILENT_3H:
            *flags |= 6;
            break;
        default:
            break;
    }
}

// Radio off means airplane whatever else. Level 5 gives loud and any other nonzero level normal,
// both keeping airplane. At level 0, a missing sound gives silent unless vibrate or already
// silent, "*vibrate*" gives vibrate, and "*none*" gives silent but keeps a timed silence. Any
// other sound at level 0 leaves the profile. Returns whether the profile changed.
bool CVuzezProfile::SyncWithSystem() {
    int old = m_profile;
    if (IsRadioOff()) {
        m_profile = PROFILE_AIRPLANE;
        return m_profile != old;
    }
    int level = GetRingLevel();
    if (level == 5) {
        if (m_profile != PROFILE_LOUD && m_profile != PROFILE_AIRPLANE) {
            m_profile = PROFILE_LOUD;
        }
    } else if (level != 0) {
        if (m_profile != PROFILE_NORMAL && m_profile != PROFILE_AIRPLANE) {
            m_profile = PROFILE_NORMAL;
        }
    } else {
        WCHAR sound[kSoundChars] = {};
        bool silentAlready = m_profile >= PROFILE_SILENT && m_profile <= PROFILE_SILENT_3H;
        if (!GetRingSound(sound)) {
            if (m_profile != PROFILE_VIBRATE && !silentAlready) {
                m_profile = PROFILE_SILENT;
            }
        } else if (m_string->Compare(sound, kVibrate) == 0) {
            m_profile = PROFILE_VIBRATE;
        } else if (m_string->Compare(sound, kNone) == 0 && !silentAlready) {
            m_profile = PROFILE_SILENT;
        }
    }
    return m_profile != old;
}

int CVuzezProfile::GetRingLevel() {
    DWORD level = 0;
    if (FAILED(RegReadDword(kRingCategory, u"InitVol", &level))) {
        // An unreadable level reads as 3, which SyncWithSystem takes as normal.
        return 3;
    }
    return static_cast<int>(level);
}

// Level 3 gives 0x99999999; 0 or less gives 0; 7 is held to 0xFFFFFFFF.
DWORD CVuzezProfile::VolumeForLevel(int level) {
    static const DWORD kVolumes[] = {0, 0x33333333, 0x66666666, 0x99999999, 0xCCCCCCCC, 0xFFFFFFFF};
    if (level <= 0) {
        return 0;
    }
    return kVolumes[level >= 5 ? 5 : level];
}

// Levels above 5 are stored as 5. The three values are written in order and stop at the first
// failure.
HRESULT CVuzezProfile::SetRingLevel(int level) {
    if (level > 5) {
        level = 5;
    }
    HRESULT result = RegWriteDword(kRingCategory, u"InitVol", static_cast<DWORD>(level));
    DWORD volume = VolumeForLevel(level);
    if (SUCCEEDED(result)) {
        result = RegWriteDword(kVolume, u"Volume", volume);
    }
    return SUCCEEDED(result) ? RegWriteDword(kVolume, u"Ringer", volume) : result;
}

int CVuzezProfile::GetRingSound(LPWSTR buffer, int chars) {
    return SUCCEEDED(RegReadString(kRingTone, u"Sound", buffer, chars)) ? 1 : 0;
}

int CVuzezProfile::GetSavedSound(LPWSTR buffer, int chars) {
    return SUCCEEDED(RegReadString(kRingTone, u"SavedSound", buffer, chars)) ? 1 : 0;
}

// A phone with no "Sound" value is left alone with S_OK. Setting "*vibrate*" over "ring.wav" first
// keeps "ring.wav" in "SavedSound"; a marker over a marker keeps nothing, so the saved sound
// survives. Null restores "SavedSound" only while a marker is in place.
HRESULT CVuzezProfile::SetRingSound(LPCWSTR sound) {
    WCHAR current[kSoundChars] = {};
    if (!GetRingSound(current)) {
        return S_OK;
    }
    if (sound != nullptr) {
        // The user's own sound is kept aside before a marker takes its place, or it would be lost.
        if (!IsMarker(m_string, current)) {
            const HRESULT kept = RegWriteString(kRingTone, u"SavedSound", current);
            if (FAILED(kept)) {
                return kept;
            }
        }
        return RegWriteString(kRingTone, u"Sound", sound);
    }
    if (IsMarker(m_string, current)) {
        WCHAR saved[kSoundChars] = {};
        if (GetSavedSound(saved)) {
            return RegWriteString(kRingTone, u"Sound", saved);
        }
    }
    return S_OK;
}

BOOL CVuzezProfile::IsRadioOff() {
    DWORD status = 0;
    if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Status", &status))) {
        // A status that can't be read counts as radio on.
        return 0;
    }
    return (status & kStatusRadioOff) != 0;
}

int CVuzezProfile::GetSilentSeconds(int profile) {
    switch (profile) {
        case PROFILE_SILENT_1H:
            return 3600;
        case PROFILE_SILENT_2H:
            return 7200;
        case PROFILE_SILENT_3H:
            return 10800;
        // Non-timed profiles last 0 seconds, so for them latest in GetProfile equals now.
        default:
            return 0;
    }
}
