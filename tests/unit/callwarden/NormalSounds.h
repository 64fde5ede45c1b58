// Helpers of the call tests: the phone's ring sounds and the stored profile as a fresh phone has them.
#pragma once

#include "common/data/VekRegistry.h"

namespace normalsounds {

// A ring tone left at a marker ("*none*", "*vibrate*") or a stored profile makes every later test's
// phone a silent one, whose calls are turned away; tests that change them call this before and after.
inline void Set() {
    const WCHAR* ringTone = u"ControlPanel\\Sounds\\RingTone0";
    (void)RegRemoveValue(kVekSettingsKey, u"VuzezProfile");
    (void)RegRemoveValue(kVekSettingsKey, u"EndSilent");
    (void)RegRemoveValue(ringTone, u"SavedSound");
    (void)RegWriteString(ringTone, u"Sound", u"\\windows\\ring.wav");
    (void)RegWriteDword(u"ControlPanel\\SoundCategories\\Ring", u"InitVol", 3);
}

}  // namespace normalsounds
