// The module registry and the calls that load modules and find their exports.
#include "kernel/Modules.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "kernel/CodePage.h"
#include "kernel/ProgramInstance.h"
#include "platform/WideString.h"

namespace {

// One registered module. Its address is also its HMODULE. loads counts LoadLibrary calls not yet
// matched by FreeLibrary; at zero, GetModuleHandleW, GetProcAddress and GetModuleFileNameW treat
// the module as not loaded.
struct Module {
    std::u16string name;
    std::u16string fileName;  // lower case, for matching
    std::vector<hs::ModuleExport> exports;
    int loads = 0;
};

// Cuts at the last backslash or slash and lower-cases the rest, e.g. "\Windows\Foo.DLL" gives
// "foo.dll".
std::u16string FileNameOf(std::u16string_view path) {
    size_t cut = path.find_last_of(u"\\/");
    std::u16string name(cut == std::u16string_view::npos ? path : path.substr(cut + 1));
    for (char16_t& c : name) {
        c = towlower(c);
    }
    return name;
}

class ModuleRegistry {
  public:
    static ModuleRegistry& Instance() {
        // Allocated once and never destroyed, so the registry stays usable from static
        // initialisers of other files and during exit.
        static ModuleRegistry* registry = new ModuleRegistry;
        return *registry;
    }

    // A name whose file name is already registered replaces that module's name and exports in
    // place. Its address and load count stay, so handles already given out remain valid.
    void Register(std::u16string_view name, const std::vector<hs::ModuleExport>& exports) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::u16string fileName = FileNameOf(name);
        for (Module& module : m_modules) {
            if (module.fileName == fileName) {
                module.name = std::u16string(name);
                module.exports = exports;
                return;
            }
        }
        m_modules.push_back(Module{std::u16string(name), fileName, exports, 0});
    }

    // The module of a name; with ".dll" added when the name has no extension, as the platform does.
    Module* Find(std::u16string_view name) {
        // Takes no lock itself; callers hold Mutex(), as FromHandle's callers do.
        std::u16string fileName = FileNameOf(name);
        if (fileName.find(u'.') == std::u16string::npos) {
            fileName += u".dll";
        }
        for (Module& module : m_modules) {
            if (module.fileName == fileName) {
                return &module;
            }
        }
        return nullptr;
    }

    // Scans instead of casting the handle back, so an unknown handle yields null rather than a
    // stray pointer.
    Module* FromHandle(HMODULE handle) {
        for (Module& module : m_modules) {
            if (reinterpret_cast<HMODULE>(&module) == handle) {
                return &module;
            }
        }
        return nullptr;
    }

    std::mutex& Mutex() { return m_mutex; }

  private:
    std::mutex m_mutex;
    std::deque<Module> m_modules;  // stable addresses: a module's handle is its address
};

// A null handle also means the program's own module.
bool IsProgram(HMODULE module) {
    return !module || module == hs::ProgramInstance();
}

// The folder is the name with its first letter upper-cased: "peoplebook" gives "\Program
// Files\Peoplebook\peoplebook.exe".
std::u16string ProgramModulePath() {
    std::u16string name = hs::DecodeUtf8(hs::ProgramName());
    std::u16string folder = name;
    if (!folder.empty()) {
        folder[0] = towupper(folder[0]);
    }
    return u"\\Program Files\\" + folder + u"\\" + name + u".exe";
}

FARPROC FindExport(HMODULE handle, const char* name, WORD ordinal) {
    ModuleRegistry& registry = ModuleRegistry::Instance();
    std::lock_guard<std::mutex> lock(registry.Mutex());
    Module* module = registry.FromHandle(handle);
    if (!module || module->loads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    for (const hs::ModuleExport& entry : module->exports) {
        // A null name means a lookup by ordinal; in a lookup by name, entries without a name are
        // skipped.
        if (name ? (entry.name && strcmp(entry.name, name) == 0) : entry.ordinal == ordinal) {
            return entry.proc;
        }
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

}  // namespace

namespace hs {

bool RegisterPlatformModule(std::u16string_view name, const std::vector<ModuleExport>& exports) {
    if (name.empty()) {
        return false;
    }
    ModuleRegistry::Instance().Register(name, exports);
    return true;
}

}  // namespace hs

HMODULE LoadLibraryExW(LPCWSTR name, HANDLE, DWORD) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ModuleRegistry& registry = ModuleRegistry::Instance();
    std::lock_guard<std::mutex> lock(registry.Mutex());
    Module* module = registry.Find(name);
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Each successful load needs one FreeLibrary before the module stops being visible to handle
    // lookups.
    ++module->loads;
    return reinterpret_cast<HMODULE>(module);
}

HMODULE LoadLibraryW(LPCWSTR name) {
    return LoadLibraryExW(name, nullptr, 0);
}

BOOL FreeLibrary(HMODULE handle) {
    // The program's own handle is never counted, so freeing it always succeeds and leaves the
    // registry untouched.
    if (handle == hs::ProgramInstance()) {
        return TRUE;
    }
    ModuleRegistry& registry = ModuleRegistry::Instance();
    std::lock_guard<std::mutex> lock(registry.Mutex());
    Module* module = registry.FromHandle(handle);
    if (!module || module->loads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --module->loads;
    return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name) {
        return hs::ProgramInstance();
    }
    // Matched by lower-cased file name, so the program's executable name in any folder, or with
    // none, yields the program instance.
    if (FileNameOf(name) == FileNameOf(ProgramModulePath())) {
        return hs::ProgramInstance();
    }
    ModuleRegistry& registry = ModuleRegistry::Instance();
    std::lock_guard<std::mutex> lock(registry.Mutex());
    Module* module = registry.Find(name);
    if (!module || module->loads == 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(module);
}

DWORD GetModuleFileNameW(HMODULE handle, LPWSTR buffer, DWORD size) {
    std::u16string path;
    if (IsProgram(handle)) {
        path = ProgramModulePath();
    } else {
        ModuleRegistry& registry = ModuleRegistry::Instance();
        std::lock_guard<std::mutex> lock(registry.Mutex());
        Module* module = registry.FromHandle(handle);
        if (!module || module->loads == 0) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        path = module->name;
    }
    // The module is looked up before the buffer is checked, so an unknown handle reports
    // ERROR_MOD_NOT_FOUND even with a bad buffer.
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // When the path does not fit, it is cut to size - 1 units plus a terminator, and size is
    // returned. A 20-unit path with size 8 copies 7 units and returns 8. When it fits, the return
    // leaves out the terminator.
    if (path.size() >= size) {
        memcpy(buffer, path.data(), (size - 1) * sizeof(WCHAR));
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return DWORD(path.size());
}

FARPROC GetProcAddressW(HMODULE module, LPCWSTR procName) {
    if (!procName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A value whose high bits are zero is an ordinal, as MAKEINTRESOURCE makes it, and its low
    // WORD is passed on.
    if (IS_INTRESOURCE(procName)) {
        return FindExport(module, nullptr, WORD(uintptr_t(procName)));
    }
    // The wide name is converted to UTF-8 to compare with the char names of the export table. The
    // temporary string lives until FindExport returns.
    return FindExport(module, hs::EncodeUtf8(procName).c_str(), 0);
}

FARPROC GetProcAddress(HMODULE module, LPCWSTR procName) {
    return GetProcAddressW(module, procName);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (!procName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (IS_INTRESOURCE(procName)) {
        return FindExport(module, nullptr, WORD(uintptr_t(procName)));
    }
    return FindExport(module, procName, 0);
}
