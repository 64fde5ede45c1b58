// FIXME: temporary stand-in until the ringer control is built: the sound library is never found, so
// the server plays nothing and the phone rings by its own settings.
#include "callwarden/RingerControl.h"

CRingerControl::CRingerControl() = default;
CRingerControl::~CRingerControl() = default;

int CRingerControl::StartRing(CVuzezProfile*, LPCWSTR, int, int, int) {
    return 0;
}

int CRingerControl::StopRing() {
    return 0;
}

int CRingerControl::TakeOver() {
    return 0;
}

int CRingerControl::GiveBack() {
    return 0;
}

int CRingerControl::CreateSoundCategory() {
    return 0;
}

int CRingerControl::DeleteSoundCategory() {
    return 1;
}
