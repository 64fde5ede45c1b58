// The ringer module "\windows\ossvcs.dll": export 84 starts ringing a sound category (the name of its
// key under HKCU "ControlPanel\Sounds"), export 86 stops it. Both are journaled ("sound" entries, with
// the file and the ring script the category's key names).
#pragma once

#include <string>

#include "platform/Platform.h"

namespace hs::phone {

HRESULT WINAPI RingerStart(LPCWSTR category, DWORD reserved);
HRESULT WINAPI RingerStop(LPCWSTR category);

}  // namespace hs::phone
