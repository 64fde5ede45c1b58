// The platform's in-process modules: what LoadLibraryW, GetProcAddress and FreeLibrary know.
//
// A module is registered once, usually from a static initialiser of the area that provides it, under a
// device path or a file name ("\windows\ossvcs.dll"); LoadLibraryW finds it by file name, without regard
// to case. Exports are found by name (GetProcAddress "Name") or by ordinal (MAKEINTRESOURCE(84)).
#pragma once

#include <string_view>
#include <vector>

#include "platform/WinBase.h"

namespace hs {

struct ModuleExport {
    const char* name;  // null for an export by ordinal only
    WORD ordinal;      // 0 for an export by name only
    FARPROC proc;
};

// Registers or replaces a module; false for an empty name.
bool RegisterPlatformModule(std::u16string_view name, const std::vector<ModuleExport>& exports);

// Casts any function pointer to the FARPROC that an export table holds.
template <typename Fn>
FARPROC ExportProc(Fn* fn) {
    return reinterpret_cast<FARPROC>(fn);
}

}  // namespace hs
