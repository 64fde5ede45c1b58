#include "common/data/PhoneRingTone.h"

#include <cstring>

#include "common/data/VekRegistry.h"
#include "common/data/VekString.h"

namespace {

const WCHAR kPhoneRingTone[] = u"ControlPanel\\Sounds\\RingTone0";
const int kPathChars = 260;

// The file name without its folder and extension, as the platform names a sound.
void NameFromPath(LPCWSTR path, LPWSTR name) {
    CVekString* text = CVekString::Instance();
    LPCWSTR start = path;
    for (LPCWSTR p = path; *p != 0; ++p) {
        if (*p == u'\\' || *p == u'/') {
            start = p + 1;
        }
    }
    text->Copy(name, kPathChars, start);
    for (int i = text->GetLength(name) - 1; i > 0; --i) {
        if (name[i] == u'.') {
            name[i] = 0;
            break;
        }
    }
}

// The platform's list of ring tones: the entry of a path, or the first one when path is null.
bool FromSoundList(LPCWSTR path, SNDFILEINFO* sound) {
    SNDFILEINFO* list = nullptr;
    int count = 0;
    bool found = false;
    if (SUCCEEDED(SndGetSoundFileList(SND_EVENT_RINGTONELINE1, SND_LOCATION_ALL, &list, &count)) &&
        list != nullptr) {
        for (int i = 0; i < count && !found; ++i) {
            list[i].szPathName[kPathChars - 1] = 0;
            if (path == nullptr || CVekString::Instance()->CompareNoCase(list[i].szPathName, path) == 0) {
                *sound = list[i];
                found = true;
            }
        }
    }
    if (list != nullptr) {
        LocalFree(list);
    }
    return found;
}

}  // namespace

BOOL IsRealSound(LPCWSTR sound) {
    CVekString* text = CVekString::Instance();
    return sound != nullptr && sound[0] != 0 && text->Compare(sound, u"*vibrate*") != 0 &&
           text->Compare(sound, u"*none*") != 0;
}

BOOL GetPhoneRingTone(SNDFILEINFO* sound) {
    if (sound == nullptr) {
        return FALSE;
    }
    SNDFILEINFO current = {};
    if (SUCCEEDED(SndGetSound(SND_EVENT_RINGTONELINE1, &current)) && current.sstType == SND_SOUNDTYPE_FILE &&
        IsRealSound(current.szPathName)) {
        *sound = current;
        return TRUE;
    }
    // Under Vibrate or Silent the user's ring tone waits where the profile keeps it for its return.
    WCHAR saved[kPathChars] = {};
    if (SUCCEEDED(RegReadString(kPhoneRingTone, u"SavedSound", saved, kPathChars)) && IsRealSound(saved)) {
        if (!FromSoundList(saved, sound)) {
            memset(sound, 0, sizeof(*sound));
            CVekString::Instance()->Copy(sound->szPathName, kPathChars, saved);
            NameFromPath(saved, sound->szDisplayName);
            sound->sstType = SND_SOUNDTYPE_FILE;
        }
        return TRUE;
    }
    return FromSoundList(nullptr, sound) ? TRUE : FALSE;
}
