// The standard library comes before the platform headers.
#include <gtest/gtest.h>

#include <string>

#include "common/data/StateNotifications.h"
#include "common/data/VekRegistry.h"

namespace {

// The RegCreateKeyExW call further down opens this same path under HKEY_CURRENT_USER and the
// helpers then read what it wrote, so helper paths resolve under that root.
const WCHAR kKey[] = u"SOFTWARE\\VekRegistryTest";

std::u16string Key(const char16_t* suffix) {
    return std::u16string(kKey) + u"\\" + suffix;
}

TEST(VekRegistryTest, MissingValuesLeaveTheBufferAlone) {
    DWORD value = 77;
    // A missing value gives E_INVALIDARG and leaves the output alone. So does a missing key: the
    // key named Nowhere is never created.
    EXPECT_EQ(RegReadDword(kKey, u"Missing", &value), E_INVALIDARG);
    EXPECT_EQ(value, 77u);
    WCHAR text[8] = u"keep";
    EXPECT_EQ(RegReadString(Key(u"Nowhere").c_str(), u"Missing", text, 8), E_INVALIDARG);
    EXPECT_EQ(std::u16string(text), u"keep");
}

TEST(VekRegistryTest, WritersCreateTheKeyPath) {
    const std::u16string key = Key(u"Deep\\Path");
    // The two levels Deep and Path do not exist beforehand, so the writer must create every
    // missing key on the way down.
    ASSERT_EQ(RegWriteDword(key.c_str(), u"Number", 0x1234), S_OK);
    DWORD value = 0;
    ASSERT_EQ(RegReadDword(key.c_str(), u"Number", &value), S_OK);
    EXPECT_EQ(value, 0x1234u);
    ASSERT_EQ(RegWriteString(key.c_str(), u"Text", u"hello"), S_OK);
    WCHAR text[16] = {};
    ASSERT_EQ(RegReadString(key.c_str(), u"Text", text, 16), S_OK);
    EXPECT_EQ(std::u16string(text), u"hello");
    ASSERT_EQ(RegRemoveValue(key.c_str(), u"Text"), S_OK);
    EXPECT_EQ(RegReadString(key.c_str(), u"Text", text, 16), E_INVALIDARG);
    // Removing a value that is already gone reports E_INVALIDARG, the same code as reading a
    // missing value.
    EXPECT_EQ(RegRemoveValue(key.c_str(), u"Text"), E_INVALIDARG);
}

// A value of the wrong type or size reads as missing; strings always end inside the caller's buffer.
TEST(VekRegistryTest, WrongTypesAndSizesReadAsMissing) {
    const std::u16string key = Key(u"Types");
    const BYTE two[2] = {1, 2};
    ASSERT_EQ(RegWriteBinary(key.c_str(), u"Short", two, 2), S_OK);
    ASSERT_EQ(RegWriteString(key.c_str(), u"Text", u"12"), S_OK);
    ASSERT_EQ(RegWriteDword(key.c_str(), u"Number", 5), S_OK);
    DWORD value = 99;
    // Two stored bytes are too few for a DWORD, and a string has the wrong type, so both reads
    // fail and leave the value at 99.
    EXPECT_EQ(RegReadDword(key.c_str(), u"Short", &value), E_INVALIDARG);
    EXPECT_EQ(RegReadDword(key.c_str(), u"Text", &value), E_INVALIDARG);
    EXPECT_EQ(value, 99u);
    WCHAR text[8] = u"keep";
    EXPECT_EQ(RegReadString(key.c_str(), u"Number", text, 8), E_INVALIDARG);
    EXPECT_EQ(std::u16string(text), u"keep");
    BYTE sixteen[16] = {};
    // A stored size smaller than the buffer also reads as missing: the 2 binary bytes do not fill
    // a 16-byte buffer.
    EXPECT_EQ(RegReadBinary(key.c_str(), u"Short", sixteen, 16), E_INVALIDARG);

    // A string stored without its terminator still comes back terminated.
    const WCHAR raw[4] = {u'a', u'b', u'c', u'd'};
    // The value is written with the raw Win32 call, because the helper writer would store a
    // terminator. The data is four characters, which is eight bytes.
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(handle, u"Raw", 0, REG_SZ, reinterpret_cast<const BYTE*>(raw), sizeof(raw)),
              ERROR_SUCCESS);
    RegCloseKey(handle);
    // A four-character buffer takes the read but gives its last slot to the terminator, so "abcd"
    // comes back as "abc".
    WCHAR exact[4];
    ASSERT_EQ(RegReadString(key.c_str(), u"Raw", exact, 4), S_OK);
    EXPECT_EQ(std::u16string(exact), u"abc");
    WCHAR roomy[8];
    ASSERT_EQ(RegReadString(key.c_str(), u"Raw", roomy, 8), S_OK);
    EXPECT_EQ(std::u16string(roomy), u"abcd");
    // A two-character buffer is refused outright rather than cut down.
    WCHAR tiny[2] = u"k";
    EXPECT_EQ(RegReadString(key.c_str(), u"Raw", tiny, 2), E_INVALIDARG);
}

TEST(VekRegistryTest, DeleteKeyTree) {
    // The codes are of mixed kinds: an absent key gives the Win32 code ERROR_FILE_NOT_FOUND, while
    // a null root gives the HRESULT E_INVALIDARG.
    EXPECT_EQ(RegDeleteKeyTree(HKEY_CURRENT_USER, Key(u"Absent").c_str()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyTree(nullptr, u"x"), E_INVALIDARG);
    const std::u16string top = Key(u"Tree");
    // The tree has values at the top and at every level beneath it, including two grandchildren,
    // so the delete has to clear values as well as nested subkeys.
    EXPECT_TRUE(SUCCEEDED(RegWriteDword((top + u"\\One\\Two").c_str(), u"A", 1)));
    EXPECT_TRUE(SUCCEEDED(RegWriteDword((top + u"\\One\\Three").c_str(), u"B", 1)));
    EXPECT_TRUE(SUCCEEDED(RegWriteDword((top + u"\\Four").c_str(), u"C", 1)));
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(top.c_str(), u"D", 1)));
    ASSERT_EQ(RegDeleteKeyTree(HKEY_CURRENT_USER, top.c_str()), ERROR_SUCCESS);
    HKEY handle = nullptr;
    // Both the top key and a grandchild must fail to open, which shows the whole tree is gone and
    // not just its leaves.
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, top.c_str(), 0, KEY_READ, &handle), ERROR_SUCCESS);
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (top + u"\\One\\Two").c_str(), 0, KEY_READ, &handle),
              ERROR_SUCCESS);
}

// An empty subkey names the parent itself; deleting "its tree" would take everything under it.
TEST(VekRegistryTest, DeleteKeyTreeRefusesAnEmptySubkey) {
    const std::u16string top = Key(u"Kept");
    EXPECT_TRUE(SUCCEEDED(RegWriteDword((top + u"\\Inner").c_str(), u"A", 1)));
    HKEY handle = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, top.c_str(), 0, KEY_ALL_ACCESS, &handle), ERROR_SUCCESS);
    // An empty subkey, a lone backslash and a double backslash all name the parent, and each one
    // must be refused.
    for (const char16_t* empty : {u"", u"\\", u"\\\\"}) {
        EXPECT_EQ(RegDeleteKeyTree(handle, empty), E_INVALIDARG);
    }
    RegCloseKey(handle);
    DWORD value = 0;
    // The Inner value survives the refused calls. The final delete then removes the Kept tree so
    // that later runs start clean.
    EXPECT_EQ(RegReadDword((top + u"\\Inner").c_str(), u"A", &value), S_OK);
    EXPECT_EQ(RegDeleteKeyTree(HKEY_CURRENT_USER, top.c_str()), ERROR_SUCCESS);
}

TEST(VekRegistryTest, ChangeCountersWrapAtSixteen) {
    (void)RegRemoveValue(kVekSettingsKey, u"TestCounter");
    EXPECT_TRUE(SUCCEEDED(BumpChangeCounter(u"TestCounter")));
    DWORD value = 0;
    ASSERT_EQ(RegReadDword(kVekSettingsKey, u"TestCounter", &value), S_OK);
    EXPECT_EQ(value, 1u);
    // From 15 the bump wraps to 0, so the counter runs from 0 to 15.
    EXPECT_TRUE(SUCCEEDED(RegWriteDword(kVekSettingsKey, u"TestCounter", 15)));
    EXPECT_TRUE(SUCCEEDED(BumpChangeCounter(u"TestCounter")));
    RegReadDword(kVekSettingsKey, u"TestCounter", &value);
    EXPECT_EQ(value, 0u);
    // A string stored under the counter's name counts as missing, so the bump starts over and
    // stores 1.
    EXPECT_TRUE(SUCCEEDED(RegWriteString(kVekSettingsKey, u"TestCounter", u"garbage")));
    EXPECT_TRUE(SUCCEEDED(BumpChangeCounter(u"TestCounter")));
    RegReadDword(kVekSettingsKey, u"TestCounter", &value);
    EXPECT_EQ(value, 1u);
}

TEST(StateNotificationsTest, TableHoldsTwentyRegistrations) {
    InitStateNotifications();
    // A made-up HWND is enough here, since the table only stores it.
    HWND window = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x1000));
    // A registration for 0x5FC reports success yet takes no slot in the count.
    EXPECT_EQ(RegisterStateNotification(window, 0x5FC), 1);
    EXPECT_EQ(GetStateNotificationCount(), 0);
    // The messages cycle through eight values from WM_STATE_TIME. This fills every slot in the
    // table.
    for (int i = 0; i < kStateNotificationSlots; ++i) {
        ASSERT_EQ(RegisterStateNotification(window, WM_STATE_TIME + i % 8), 1);
    }
    // AddStateNotification and RegisterStateNotification share one table: once the registrations
    // fill it, both calls return 0.
    EXPECT_EQ(AddStateNotification(window, HKEY_CURRENT_USER, u"x", u"y", WM_USER), 0);
    EXPECT_EQ(RegisterStateNotification(window, WM_STATE_UNREADSMS), 0);
    // Closing empties the table, and it can then be filled again with additions alone.
    CloseStateNotifications();
    EXPECT_EQ(GetStateNotificationCount(), 0);
    for (int i = 0; i < kStateNotificationSlots; ++i) {
        ASSERT_EQ(AddStateNotification(window, HKEY_CURRENT_USER, u"x", u"y", WM_USER), 1);
    }
    CloseStateNotifications();
}

TEST(StateNotificationsTest, DirectStateAccessors) {
    // The test expects the unread count to start at 0, so the SMS key must not be set beforehand
    // in the test registry.
    EXPECT_EQ(GetUnreadSmsCount(), 0u);
    EXPECT_TRUE(
        SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Messages\\SMS\\Unread", u"Count", 4)));
    EXPECT_EQ(GetUnreadSmsCount(), 4u);
    EXPECT_TRUE(
        SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Vuzez", u"Missed Call Count", 3)));
    EXPECT_EQ(ResetMissedCallCount(), 1);
    // The value is preset to 9, so a read that wrote nothing could not pass as the reset 0.
    DWORD missed = 9;
    ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Vuzez", u"Missed Call Count", &missed),
              S_OK);
    EXPECT_EQ(missed, 0u);
}

}  // namespace
