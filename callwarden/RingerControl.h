// Ringing through the platform's sound categories, and the take-over of the phone's ring tone.
#pragma once

#include <platform/WideString.h>
#include <platform/WinBase.h>
#include <platform/WinError.h>
#include <platform/WinGdi.h>
#include <platform/WinReg.h>
#include <platform/WinUser.h>

class CVuzezProfile;

class CRingerControl {
  public:
    CRingerControl();
    ~CRingerControl();
    CRingerControl(const CRingerControl&) = delete;
    CRingerControl& operator=(const CRingerControl&) = delete;

    int StartRing(CVuzezProfile* profile, LPCWSTR soundPath, int ringType, int ringerOff, int silent);
    int StopRing();
    int TakeOver();
    int GiveBack();
    int CreateSoundCategory();
    int DeleteSoundCategory();
};
