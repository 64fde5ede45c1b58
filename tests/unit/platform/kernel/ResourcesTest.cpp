/*
 * Looks up resources compiled into the test program through FindResourceW, LoadResource,
 * LockResource and SizeofResource. It checks the exact bytes of dialog templates and the copying
 * rules of LoadStringW. Each lookup case runs against both a null module and the program's
 * instance, which must find the same resources.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/ProgramInstance.h"
#include "platform/WinBase.h"

namespace {

// Copies SizeofResource bytes, so embedded zeros and an empty resource come through whole.
std::string Bytes(HMODULE module, HRSRC resource) {
    HGLOBAL loaded = LoadResource(module, resource);
    const void* data = LockResource(loaded);
    return std::string(static_cast<const char*>(data), SizeofResource(module, resource));
}

struct LookupCase {
    LPCWSTR name;
    LPCWSTR type;
    bool found;
    std::string_view bytes;
    DWORD error;
};

TEST(Resources, LookupsByIdAndByNameWithoutCase) {
    HINSTANCE self = hs::ProgramInstance();
    using namespace std::string_view_literals;
    // Names and types match as integer ids, as "#" plus decimal digits, or as text without regard
    // to case; "#10" matches RT_RCDATA, which is 10. A missing name and an unknown type set
    // different errors.
    const LookupCase cases[] = {
        {MAKEINTRESOURCE(200), u"GIF", true, "GIF89a-not-really"sv, 0},
        {MAKEINTRESOURCE(200), u"gif", true, "GIF89a-not-really"sv, 0},
        {u"#200", u"GIF", true, "GIF89a-not-really"sv, 0},
        {u"idr_csv_test", u"TXT", true, "code,place\r\n1,Anywhere\r\n"sv, 0},
        {MAKEINTRESOURCE(7), RT_RCDATA, true, "\x00\x01\x7f\x80\xff"sv, 0},
        {u"#7", u"#10", true, "\x00\x01\x7f\x80\xff"sv, 0},
        {u"HI_RES_AWARE", u"CEUX", true, "\x01\x00"sv, 0},
        {u"empty", RT_RCDATA, true, ""sv, 0},
        {MAKEINTRESOURCE(201), u"GIF", false, ""sv, ERROR_RESOURCE_NAME_NOT_FOUND},
        {u"IDR_CSV_TEST", u"GIF", false, ""sv, ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCE(200), u"PNG", false, ""sv, ERROR_RESOURCE_TYPE_NOT_FOUND},
        {MAKEINTRESOURCE(200), RT_BITMAP, false, ""sv, ERROR_RESOURCE_TYPE_NOT_FOUND},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(&c - cases);
        for (HMODULE module : {HMODULE(nullptr), HMODULE(self)}) {
            HRSRC found = FindResourceW(module, c.name, c.type);
            if (!c.found) {
                EXPECT_EQ(found, nullptr);
                EXPECT_EQ(GetLastError(), c.error);
                continue;
            }
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(Bytes(module, found), c.bytes);
        }
    }
    EXPECT_EQ(GetModuleHandleW(nullptr), self);
    // A handle that no lookup returned gives null instead of data.
    EXPECT_EQ(LoadResource(self, reinterpret_cast<HRSRC>(uintptr_t(0x1234))), nullptr);
    EXPECT_EQ(SizeofResource(self, nullptr), 0u);
}

TEST(Resources, DialogTemplates) {
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCE(130), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    std::string bytes = Bytes(nullptr, found);
    // The style 0x80080048 includes DS_SETFONT (0x40), so a point size and face name follow the
    // empty title; all fields are little-endian.
    std::vector<uint8_t> want = {
        0x48, 0x00, 0x08, 0x80, 0,   0, 0,  0,  // style, exStyle
        0,    0,                                // no controls
        0,    0,    0,    0,    186, 0, 95, 0,  // x, y, cx, cy
        0,    0,    0,    0,    0,   0,         // no menu, default class, empty title
        8,    0,                                // point size
    };
    for (char c : std::string("MS Shell Dlg")) {
        want.push_back(uint8_t(c));
        want.push_back(0);
    }
    want.push_back(0);
    want.push_back(0);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), want);

    found = FindResourceW(nullptr, u"titled", RT_DIALOG);
    ASSERT_NE(found, nullptr);
    bytes = Bytes(nullptr, found);
    // Here x is 0xFFFF, which is -1 as a signed 16-bit value, followed by y 2, cx 10 and cy 20;
    // the menu is then named by text.
    std::vector<uint8_t> titled = {0, 0, 0, 0x80, 8, 0, 0, 0, 0, 0, 0xFF, 0xFF, 2, 0, 10, 0, 20, 0};
    for (char c : std::string("Menu1")) {
        titled.push_back(uint8_t(c));
        titled.push_back(0);
    }
    // After the menu name's terminator, 0xFFFF and 7 give the class as an ordinal, not a string.
    titled.insert(titled.end(), {0, 0, 0xFF, 0xFF, 7, 0});
    for (char c : std::string("Hi \"there\"")) {
        titled.push_back(uint8_t(c));
        titled.push_back(0);
    }
    titled.insert(titled.end(), {0, 0});  // no font: DS_SETFONT is not set
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), titled);
}

TEST(Resources, LoadStringCopiesTerminatesOrPoints) {
    HINSTANCE self = hs::ProgramInstance();
    WCHAR buffer[32];
    EXPECT_EQ(LoadStringW(self, 101, buffer, 32), 9);
    EXPECT_EQ(std::u16string(buffer), u"Favorites");
    EXPECT_EQ(LoadStringW(self, 102, buffer, 32), 13);
    EXPECT_EQ(std::u16string(buffer), u"Caf\u00e9 \"quoted\"");
    EXPECT_EQ(LoadStringW(self, 16, buffer, 32), 12);
    EXPECT_EQ(std::u16string(buffer), u"Second block");

    buffer[4] = u'#';
    // With room for 4 the call copies 3 characters and a terminator and leaves buffer[4]
    // untouched.
    EXPECT_EQ(LoadStringW(self, 101, buffer, 4), 3);  // at most size - 1, terminated
    EXPECT_EQ(std::u16string(buffer), u"Fav");
    EXPECT_EQ(buffer[4], u'#');
    // Size 1 leaves room only for the terminator, so nothing is copied and 0 is returned.
    EXPECT_EQ(LoadStringW(self, 101, buffer, 1), 0);
    EXPECT_EQ(buffer[0], 0);

    const WCHAR* readOnly = nullptr;
    // Size 0 makes the buffer argument receive a pointer into the resource itself, read here with
    // the returned length.
    EXPECT_EQ(LoadStringW(self, 101, reinterpret_cast<LPWSTR>(&readOnly), 0), 9);
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(std::u16string(readOnly, 9), u"Favorites");

    buffer[0] = u'#';
    // 103 shares block 7 with 101 but has no entry, so 0 is returned and the buffer is still
    // terminated.
    EXPECT_EQ(LoadStringW(self, 103, buffer, 32), 0);  // same block, no such string
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(LoadStringW(self, 4000, buffer, 32), 0);  // no such block
    EXPECT_EQ(LoadStringW(self, 101, nullptr, 32), 0);
    int otherModule = 0;
    // A pointer that is not a module handle finds no strings.
    EXPECT_EQ(LoadStringW(reinterpret_cast<HINSTANCE>(&otherModule), 101, buffer, 32), 0);
}

}  // namespace
