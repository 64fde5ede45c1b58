/*
 * Registers an in-program module under a device path and checks how the Win32 module calls load,
 * look up, query and free it. It then checks the program's own module handle and file name. Each
 * LoadLibrary of the module adds a reference that FreeLibrary drops, and GetModuleHandleW finds
 * the module only while it is loaded, without adding one.
 */
#include <gtest/gtest.h>

#include <string>

#include "kernel/Modules.h"
#include "kernel/ProgramInstance.h"
#include "platform/WideString.h"
#include "platform/WinBase.h"

namespace {

int WINAPI StartRinging(const WCHAR* category) {
    return category ? 84 : -1;
}
int WINAPI StopRinging() {
    return 86;
}

TEST(Modules, LoadByFileNameAndFindExportsByNameAndOrdinal) {
    // The first export has no name and can be reached only by ordinal 84.
    ASSERT_TRUE(hs::RegisterPlatformModule(
        u"\\windows\\testsvcs.dll",
        {{nullptr, 84, hs::ExportProc(&StartRinging)}, {"StopRinging", 86, hs::ExportProc(&StopRinging)}}));
    // An empty path is refused.
    EXPECT_FALSE(hs::RegisterPlatformModule(u"", {}));

    EXPECT_EQ(GetModuleHandleW(u"testsvcs.dll"), nullptr);  // not loaded yet
    HMODULE module = LoadLibraryExW(u"\\windows\\testsvcs.dll", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(module, nullptr);
    // Lookups ignore case and a missing ".dll"; these two loads and the first one make three
    // references.
    EXPECT_EQ(LoadLibraryW(u"TESTSVCS.DLL"), module);
    EXPECT_EQ(LoadLibraryW(u"testsvcs"), module);  // ".dll" is assumed
    EXPECT_EQ(GetModuleHandleW(u"TestSvcs.dll"), module);

    using Start = int(WINAPI*)(const WCHAR*);
    auto start = reinterpret_cast<Start>(GetProcAddress(module, MAKEINTRESOURCE(84)));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start(u"RingToneKest"), 84);
    using Stop = int(WINAPI*)();
    EXPECT_EQ(reinterpret_cast<Stop>(GetProcAddress(module, u"StopRinging"))(), 86);
    EXPECT_EQ(reinterpret_cast<Stop>(GetProcAddress(module, "StopRinging"))(), 86);
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(85)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(module, "stopringing"), nullptr);  // export names keep their case

    WCHAR path[64];
    // 21 is the length of "\windows\testsvcs.dll" without its terminator.
    EXPECT_EQ(GetModuleFileNameW(module, path, 64), 21u);
    EXPECT_EQ(std::u16string(path), u"\\windows\\testsvcs.dll");

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_FALSE(FreeLibrary(module));  // three loads, three frees
    // The last free unloaded the module, so its exports can no longer be found.
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(84)), nullptr);

    EXPECT_EQ(LoadLibraryW(u"\\windows\\nosuch.dll"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

TEST(Modules, TheProgramsOwnModule) {
    EXPECT_EQ(GetModuleHandleW(nullptr), hs::ProgramInstance());
    WCHAR path[128];
    DWORD n = GetModuleFileNameW(nullptr, path, 128);
    EXPECT_EQ(std::u16string(path), u"\\Program Files\\Unit_platform_kernel\\unit_platform_kernel.exe");
    EXPECT_EQ(n, wcslen(path));
    // With room for 10 characters the call copies 9 and a terminator, returns the buffer size and
    // sets ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(GetModuleFileNameW(hs::ProgramInstance(), path, 10), 10u);
    EXPECT_EQ(std::u16string(path), u"\\Program ");
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(GetModuleHandleW(u"unit_platform_kernel.exe"), hs::ProgramInstance());
}

}  // namespace
