// The phone profile (normal, loud, airplane, vibrate, silent, silent for one to three hours), kept in the
// registry and turned into the platform's ring volume, ring tone and radio.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "common/data/VekString.h"

enum VuzezProfileValue {
    PROFILE_NORMAL = 0,
    PROFILE_LOUD = 1,
    PROFILE_AIRPLANE = 2,
    PROFILE_VIBRATE = 3,
    PROFILE_SILENT = 4,
    PROFILE_SILENT_1H = 5,
    PROFILE_SILENT_2H = 6,
    PROFILE_SILENT_3H = 7,
};

inline constexpr int kSoundChars = 256;

class CVuzezProfile {
  public:
    CVuzezProfile();
    ~CVuzezProfile() = default;

    void Load();
    [[nodiscard]] HRESULT Save();
    // On a failure the profile (and its sounds) stay as stored, and the last error says why.
    [[nodiscard]] HRESULT Set(int profile);
    // The ring level and sound of a profile, and the profile saved, with the radio and a timed silence's
    // end left as they are: a ring or a preview switches this way and back without side effects.
    [[nodiscard]] HRESULT SetSoundsOnly(int profile);
    int GetProfile(BOOL sync);
    void ApplyToRingFlags(int* flags);
    // Derives the profile from the platform's settings; true when the profile changed.
    bool SyncWithSystem();

    int GetRingLevel();
    [[nodiscard]] HRESULT SetRingLevel(int level);
    int GetRingSound(LPWSTR buffer, int chars = kSoundChars);
    int GetSavedSound(LPWSTR buffer, int chars = kSoundChars);
    [[nodiscard]] HRESULT SetRingSound(LPCWSTR sound);
    BOOL IsRadioOff();

    static int GetSilentSeconds(int profile);
    static DWORD VolumeForLevel(int level);
    static bool IsTimedSilence(int profile) {
        return profile >= PROFILE_SILENT_1H && profile <= PROFILE_SILENT_3H;
    }

    const SYSTEMTIME& GetEndSilent() const { return m_endSilent; }

  private:
    [[nodiscard]] HRESULT ApplySounds(int profile);
    void SwitchRadio(BOOL off);

    CVekString* m_string;
    int m_profile;
    SYSTEMTIME m_endSilent;
};
