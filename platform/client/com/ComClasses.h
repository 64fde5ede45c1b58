// The in-process classes that CoCreateInstance knows: each area that provides a class registers it
// from a static initialiser in a file its public API pulls into the link.
#pragma once

#include "platform/Com.h"

namespace hs {

using ComCreateFunction = HRESULT (*)(REFIID iid, void** object);

// Registers (or replaces) the creation function of a class.
void RegisterComClass(const CLSID& clsid, ComCreateFunction create);
// The creation function of a class, or null when none is registered.
ComCreateFunction FindComClass(const CLSID& clsid);

}  // namespace hs
