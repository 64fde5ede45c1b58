// Ringing through the platform's sound categories, and the take-over of the phone's ring tone: while the
// suite handles ring tones, the phone's own ring tone is reduced to a bare "a" and every call rings the
// suite's own category "RingToneKest", rewritten for that call.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

#include "common/data/VekString.h"

class CVuzezProfile;

inline constexpr int kNoProfileToRestore = 8;
inline constexpr int kRingToneChars = 256;

class CRingerControl {
  public:
    CRingerControl();
    ~CRingerControl();
    CRingerControl(const CRingerControl&) = delete;
    CRingerControl& operator=(const CRingerControl&) = delete;

    int StartRing(CVuzezProfile* profile, LPCWSTR soundPath, int ringType, int ringerOff, int silent);
    int StopRing();
    // 1 when every value was stored (or, for GiveBack, nothing was taken over).
    [[nodiscard]] int TakeOver();
    [[nodiscard]] int GiveBack();
    [[nodiscard]] int CreateSoundCategory();
    [[nodiscard]] int DeleteSoundCategory();
    int GetCurrentRingTone(LPWSTR buffer);
    int PlayPreview(CVuzezProfile* profile, LPCWSTR soundPath, int ringType, BOOL withPrefix);

    HKEY OpenSoundKey(LPCWSTR name, BOOL create);
    int ReadSoundValue(HKEY key, LPCWSTR value, LPWSTR buffer);
    [[nodiscard]] int WriteSoundValue(HKEY key, LPCWSTR value, LPCWSTR text);
    // Flushes and closes the key: 1 when stored is and the flush stored it.
    [[nodiscard]] static int CloseWritten(HKEY key, int stored);

    // The ring script for a ring type ("f15" and the pattern, or its silent variant).
    static void BuildScript(int ringType, BOOL silent, BOOL withPrefix, LPWSTR buffer, int chars);

  private:
    typedef HRESULT (*StartExport)(LPCWSTR category, DWORD reserved);
    typedef HRESULT (*StopExport)(LPCWSTR category);

    void Remember(CVuzezProfile* profile);
    [[nodiscard]] int WriteCategory(HKEY key, LPCWSTR soundPath, int ringType, BOOL keepSound, BOOL silent,
                                    BOOL withPrefix);

    CVekString* m_string;
    HMODULE m_library;
    StartExport m_start;
    StopExport m_stop;
    int m_restoreProfile;
    CVuzezProfile* m_restoreOn;
    BOOL m_sounding;  // a ring or preview was started and not stopped
};
