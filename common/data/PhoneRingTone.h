// The phone's ring tone as the suite takes it for its own: the default ring-tone rule and the backup of
// a take-over. A profile's marker ("*vibrate*", "*none*") in the phone's "Sound" is no ring tone.
#pragma once

#include <platform/ShellServices.h>
#include <platform/WinTypes.h>

// The ring tone of line 1 when it is a sound file; else the sound the profile saved in "SavedSound" for
// its return; else the platform's first ring tone. FALSE when there is none of them.
BOOL GetPhoneRingTone(SNDFILEINFO* sound);

// Whether a "Sound" value names a sound: not empty and no profile's marker.
BOOL IsRealSound(LPCWSTR sound);
