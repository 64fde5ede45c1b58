// The client's registry functions against a registry service in the same process.
#include <gtest/gtest.h>

#include <cstring>

#include "RegistryService.h"
#include "RegistryTestSupport.h"
#include "platform/WinError.h"
#include "platform/WinReg.h"
#include "registry/RegistryChannel.h"

namespace {

using hs::server::RegistryService;
using hs::server::RegistryValue;
using hs::test::Posted;

const WCHAR kKey[] = u"SOFTWARE\\Tessaly\\VuzezOstrel";

// Makes an HWND from a number, so posted notifications can be compared by window value with no
// real window.
HWND Window(uintptr_t value) {
    return reinterpret_cast<HWND>(value);
}

// Runs each client registry call against an in-process RegistryService on a temporary database:
// the transport hands the request bytes to Handle as client 1 and copies the reply back. Members
// are built in declaration order, so the directory exists before the device and the device before
// the service.
class RegistryClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_service.Open(m_dir.Path() + "/registry.db"));
        hs::registry::SetTransport(
            [this](proto::MsgType type, const proto::Writer& request, std::vector<uint8_t>* reply) {
                proto::Reader reader(request.Data());
                proto::Writer out;
                bool ok = m_service.Handle(1, type, reader, out);
                *reply = out.Data();
                return ok;
            });
    }
    // Clears the transport so no later call reaches this fixture's service after it is destroyed.
    void TearDown() override { hs::registry::SetTransport(nullptr); }

    // Creates or opens a key under HKEY_CURRENT_USER, expecting success; the caller closes the
    // handle.
    HKEY Create(const WCHAR* path, DWORD* disposition = nullptr) {
        HKEY key = nullptr;
        EXPECT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, disposition),
            ERROR_SUCCESS);
        return key;
    }

    hs::test::TempDir m_dir;
    hs::test::FakeDevice m_device{m_dir.Path()};
    RegistryService m_service{m_device};
};

TEST_F(RegistryClientTest, QueryGivesTheSizeForNullDataAndLeavesASmallBufferUntouched) {
    HKEY key = Create(kKey);
    const BYTE data[12] = {1, 0, 0, 0, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(RegSetValueExW(key, u"c1", 0, REG_BINARY, data, sizeof(data)), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // A null data pointer asks only for type and size: 12 bytes of REG_BINARY.
    EXPECT_EQ(RegQueryValueExW(key, u"c1", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_EQ(size, 12u);

    BYTE small[8];
    std::memset(small, 0xAA, sizeof(small));
    size = sizeof(small);
    // Value names ignore case, so "C1" finds c1; 8 bytes is too few for 12, so the call reports
    // the full size and writes nothing into the buffer.
    EXPECT_EQ(RegQueryValueExW(key, u"C1", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    for (BYTE b : small)
        EXPECT_EQ(b, 0xAA);

    BYTE exact[12] = {};
    size = sizeof(exact);
    EXPECT_EQ(RegQueryValueExW(key, u"c1", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::memcmp(exact, data, sizeof(data)), 0);

    // A missing value is ERROR_FILE_NOT_FOUND, and data without a size pointer is
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegQueryValueExW(key, u"missing", nullptr, &type, exact, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, u"c1", nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryClientTest, OpenCreateAndCloseFollowTheKeysThatExist) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    DWORD disposition = 0;
    key = Create(kKey, &disposition);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    // Key paths ignore case: the lowercase path opens the key just created, as a second handle
    // that needs its own close.
    HKEY again = Create(u"software\\tessaly\\vuzezostrel", &disposition);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));

    // A key opened below an open key.
    HKEY contacts = nullptr;
    // A subkey created relative to an open handle is the same key the full path from the root
    // reaches.
    ASSERT_EQ(RegCreateKeyExW(key, u"Contacts", 0, nullptr, 0, 0, nullptr, &contacts, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegistrySetDWORD(contacts, nullptr, u"ColorScheme", 2), S_OK);
    DWORD scheme = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"SOFTWARE\\Tessaly\\VuzezOstrel\\Contacts", u"ColorScheme",
                               &scheme),
              S_OK);
    EXPECT_EQ(scheme, 2u);

    HKEY root = nullptr;
    // Opening a root with no subkey hands back the root handle itself, and closing it succeeds.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, nullptr, 0, 0, &root), ERROR_SUCCESS);
    EXPECT_EQ(root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(RegCloseKey(root), ERROR_SUCCESS);

    for (HKEY k : {key, again, contacts})
        EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // A closed handle, HKEY_CLASSES_ROOT and an arbitrary number are all ERROR_INVALID_HANDLE
    // here; a null output pointer is ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    DWORD value = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"x", nullptr, nullptr, nullptr, &value), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"x", 0, 0, &root), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(reinterpret_cast<HKEY>(uintptr_t(0x1234)), u"x", 0, 0, &root),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, 0, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryClientTest, EnumerationGoesInCreationOrderAndEndsWithNoMoreItems) {
    HKEY key = Create(u"SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Personal");
    const struct {
        const WCHAR* name;
        DWORD oid;
    } tiles[] = {{u"c2A", 0x2A}, {u"c10", 0x10}, {u"cFF", 0xFF}};
    for (const auto& tile : tiles) {
        ASSERT_EQ(RegSetValueExW(key, tile.name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&tile.oid), 4),
                  ERROR_SUCCESS);
    }
    // Values enumerate in creation order, not by name: sorted, c10 would come before c2A. The
    // returned cch is the name's length without its terminator.
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        WCHAR name[256];
        DWORD cch = 256, type = 0, size = 4, data = 0;
        LONG rc = RegEnumValueW(key, i, name, &cch, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        EXPECT_EQ(cch, std::char_traits<char16_t>::length(name));
        EXPECT_EQ(data, tiles[i].oid);
        names.emplace_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"c2A", u"c10", u"cFF"}));

    // A name or data that does not fit is ERROR_MORE_DATA, and the buffers stay as they were.
    WCHAR tiny[3] = {u'x', u'x', u'x'};
    DWORD cch = 3, size = 4;
    BYTE data[4];
    // cch 3 has no room for "c2A" and its terminator, so tiny is left as it was.
    EXPECT_EQ(RegEnumValueW(key, 0, tiny, &cch, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(tiny[0], u'x');
    cch = 4;
    size = 2;
    // With cch 4 the name fits but 2 bytes of data do not; size comes back as the 4 the value
    // needs.
    EXPECT_EQ(RegEnumValueW(key, 0, tiny, &cch, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);

    // Subkeys also enumerate in creation order: Personal was created at the start of this test,
    // Business afterwards.
    HKEY parent = Create(u"SOFTWARE\\Tessaly\\VuzezOstrel\\Favs");
    Create(u"SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Business");
    std::vector<std::u16string> keys;
    for (DWORD i = 0;; ++i) {
        WCHAR name[260];
        DWORD len = 260;
        LONG rc = RegEnumKeyExW(parent, i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        ASSERT_EQ(rc, ERROR_SUCCESS);
        keys.emplace_back(name);
    }
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"Personal", u"Business"}));
}

// The library's key-tree deletion enumerates at index 0 and deletes depth first; the device's
// RegDeleteKeyW takes a whole tree as well.
LONG DeleteTree(HKEY parent, const WCHAR* subkey) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(parent, subkey, 0, 0, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    for (;;) {
        WCHAR name[260];
        DWORD len = 260;
        // Index 0 every time: each deletion takes away the subkey found there, so the loop ends
        // only when ERROR_NO_MORE_ITEMS shows the key empty.
        rc = RegEnumKeyExW(key, 0, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc == ERROR_SUCCESS)
            rc = DeleteTree(key, name);
        if (rc != ERROR_SUCCESS) {
            RegCloseKey(key);
            return rc;
        }
    }
    // The key is flushed and closed before the parent deletes it; an open or enumeration error is
    // returned as it came, such as ERROR_FILE_NOT_FOUND for a key already gone.
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    RegCloseKey(key);
    return RegDeleteKeyW(parent, subkey);
}

TEST_F(RegistryClientTest, KeyTreesCanBeDeletedLevelByLevelOrAtOnce) {
    EXPECT_TRUE(
        SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingToneKest\\A\\B", u"x", 1)));
    EXPECT_TRUE(
        SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingToneKest\\C", u"y", 1)));
    // A tree two levels deep is removed level by level; a second attempt finds nothing to open.
    EXPECT_EQ(DeleteTree(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingToneKest"), ERROR_SUCCESS);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingToneKest", 0, 0, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DeleteTree(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingToneKest"), ERROR_FILE_NOT_FOUND);

    EXPECT_TRUE(
        SUCCEEDED(RegistrySetDWORD(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingToneKest\\A\\B", u"x", 1)));
    // RegDeleteKeyW alone removes a key with subkeys and everything below it, yet keeps its
    // parent; a root with no subkey cannot be deleted.
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingToneKest"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Sounds\\RingToneKest\\A", 0, 0, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"ControlPanel\\Sounds", 0, 0, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, nullptr), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryClientTest, DeletedValuesAreGoneAndFlushNeedsTheKey) {
    HKEY key = Create(kKey);
    EXPECT_TRUE(SUCCEEDED(RegistrySetString(key, nullptr, u"EndSilent", u"x")));
    // Value deletion ignores case, and deleting again finds nothing.
    EXPECT_EQ(RegDeleteValueW(key, u"endsilent"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, u"EndSilent"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    (void)RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
    // Once its key is deleted, flushing the handle still open on it is ERROR_FILE_NOT_FOUND,
    // though the handle must still be closed.
    EXPECT_EQ(RegFlushKey(key), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryClientTest, ShellGettersReadOnlyValuesOfTheirKindAndLeaveTheOutputOnFailure) {
    HKEY key = Create(kKey);
    const BYTE twoBytes[] = {1, 2};
    EXPECT_EQ(RegSetValueExW(key, u"Short", 0, REG_DWORD, twoBytes, 2), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, u"Binary4", 0, REG_BINARY, reinterpret_cast<const BYTE*>("abcd"), 4),
              ERROR_SUCCESS);
    EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(key, nullptr, u"Number", 0x1234)));
    EXPECT_TRUE(SUCCEEDED(RegistrySetString(key, nullptr, u"Text", u"Hello")));
    const BYTE unterminated[] = {'A', 0, 'B', 0, 'C'};  // no terminator, and half a character
    EXPECT_EQ(RegSetValueExW(key, u"Raw", 0, REG_SZ, unterminated, sizeof(unterminated)), ERROR_SUCCESS);

    struct DwordCase {
        const WCHAR* name;
        HRESULT hr;
        DWORD value;
    };
    // RegistryGetDWORD takes only a REG_DWORD of four bytes: two bytes, REG_BINARY of four and a
    // string are each E_INVALIDARG, and every failure leaves 77 in place.
    for (const auto& c : {DwordCase{u"Number", S_OK, 0x1234}, DwordCase{u"Short", E_INVALIDARG, 77},
                          DwordCase{u"Binary4", E_INVALIDARG, 77}, DwordCase{u"Text", E_INVALIDARG, 77},
                          DwordCase{u"Missing", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), 77}}) {
        DWORD value = 77;
        EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, kKey, c.name, &value), c.hr);
        EXPECT_EQ(value, c.value);
    }
    // A null output is E_INVALIDARG even when the key does not exist.
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"No\\Such\\Key", u"Number", nullptr), E_INVALIDARG);

    struct StringCase {
        const WCHAR* name;
        UINT cch;
        HRESULT hr;
        std::u16string text;
    };
    // cch counts characters with the terminator: 6 holds "Hello", while 4 holds only "Hel" and its
    // terminator and returns ERROR_INSUFFICIENT_BUFFER. The unterminated Raw value reads as "AB",
    // its odd byte dropped. A DWORD or a missing value leaves "keep".
    for (const auto& c :
         {StringCase{u"Text", 32, S_OK, u"Hello"}, StringCase{u"Text", 6, S_OK, u"Hello"},
          StringCase{u"Text", 4, HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER), u"Hel"},
          StringCase{u"Raw", 32, S_OK, u"AB"}, StringCase{u"Number", 32, E_INVALIDARG, u"keep"},
          StringCase{u"Missing", 32, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), u"keep"}}) {
        WCHAR buffer[32] = u"keep";
        EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, kKey, c.name, buffer, c.cch), c.hr);
        EXPECT_EQ(std::u16string(buffer), c.text);
    }
    WCHAR buffer[4];
    // A zero-length buffer and a null text to set are both E_INVALIDARG.
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, kKey, u"Text", buffer, 0), E_INVALIDARG);
    EXPECT_EQ(RegistrySetString(HKEY_CURRENT_USER, kKey, u"Text", nullptr), E_INVALIDARG);
    RegCloseKey(key);
}

TEST_F(RegistryClientTest, ShellSettersCreateTheKeyAndWriteWithTheTerminator) {
    // Both setters create every key on their path that does not yet exist.
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Vuzez", u"Missed Call Count", 0), S_OK);
    ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:MSCONTACTS", u"1",
                                u"\"x\" -c"),
              S_OK);
    DWORD type = 0, size = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Microsoft\\Shell\\Rai\\:MSCONTACTS", 0, 0, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, u"1", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(size, 14u);  // six characters and the terminator
    RegCloseKey(key);

    // The default value has the empty name, and a null name means it.
    ASSERT_EQ(
        RegistrySetString(HKEY_CURRENT_USER, u"Software\\Microsoft\\Today\\Keys\\113", nullptr, u"Favorites"),
        S_OK);
    WCHAR label[16];
    // Reading the empty name gets the default value that the null name set.
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, u"Software\\Microsoft\\Today\\Keys\\113", u"", label, 16),
              S_OK);
    EXPECT_EQ(std::u16string(label), u"Favorites");
}

TEST_F(RegistryClientTest, NotificationsCarryTheirConditionToTheServer) {
    // Four watches on window 0x10: one without condition, one for a caller name that is not empty,
    // one for any change to Status under the mask 0x10000 with 5 as user data, and one for an
    // active call count of at least 2.
    HREGNOTIFY plain = nullptr, name = nullptr, status = nullptr, number = nullptr;
    ASSERT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\DateTime", u"Time", Window(0x10),
                                   1538, 0, nullptr, &plain),
              S_OK);
    NOTIFICATIONCONDITION notEmpty{REG_CT_NOT_EQUAL, 0, {}};
    notEmpty.TargetValue.psz = u"";
    ASSERT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Incoming Caller Name",
                                   Window(0x10), 1525, 0, &notEmpty, &name),
              S_OK);
    NOTIFICATIONCONDITION incoming{REG_CT_ANYCHANGE, 0x10000, {}};
    ASSERT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Status", Window(0x10), 1524,
                                   5, &incoming, &status),
              S_OK);
    // A DWORD target for a value that exists as a DWORD.
    EXPECT_TRUE(
        SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Active Call Count", 0)));
    NOTIFICATIONCONDITION two{REG_CT_GREATER_OR_EQUAL, 0xFFFFFFFF, {}};
    two.TargetValue.dw = 2;
    ASSERT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Active Call Count",
                                   Window(0x10), 1600, 0, &two, &number),
              S_OK);
    EXPECT_NE(plain, nullptr);
    EXPECT_NE(plain, name);

    // Earlier posts are cleared so only the changes below are compared.
    m_device.posts.clear();
    EXPECT_TRUE(SUCCEEDED(
        RegistrySetString(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Incoming Caller Name", u"")));
    EXPECT_TRUE(SUCCEEDED(
        RegistrySetString(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Incoming Caller Name", u"Ann")));
    EXPECT_TRUE(SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Status", 0x10000)));
    EXPECT_TRUE(
        SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Active Call Count", 1)));
    EXPECT_TRUE(
        SUCCEEDED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Vuzez", u"Active Call Count", 2)));
    // Three posts: the empty name fails its condition, a count of 1 is below 2, and nothing
    // changes the watched time. Each post is window and message, then the value for the DWORD
    // watches (0x10000, 2) or 0 for the string one, then the user data.
    EXPECT_EQ(m_device.posts,
              (std::vector<Posted>{{0x10, 1525, 0, 0}, {0x10, 1524, 0x10000, 5}, {0x10, 1600, 2, 0}}));

    // Closing each handle removes its watch from the service; closing one twice is
    // ERROR_INVALID_HANDLE and null is E_INVALIDARG.
    for (HREGNOTIFY h : {plain, name, status, number})
        EXPECT_EQ(RegistryCloseNotification(h), S_OK);
    EXPECT_EQ(RegistryCloseNotification(plain), HRESULT_FROM_WIN32(ERROR_INVALID_HANDLE));
    EXPECT_EQ(RegistryCloseNotification(nullptr), E_INVALIDARG);
    EXPECT_EQ(m_service.Watches().Count(), 0u);

    // Registration needs a window and an output pointer, and a comparison type outside the known
    // ones is ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"x", u"y", nullptr, 1, 0, nullptr, &plain),
              E_INVALIDARG);
    EXPECT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"x", u"y", Window(0x10), 1, 0, nullptr, nullptr),
              E_INVALIDARG);
    NOTIFICATIONCONDITION bogus{static_cast<REG_COMPARISONTYPE>(6), 0, {}};
    EXPECT_EQ(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"x", u"y", Window(0x10), 1, 0, &bogus, &plain),
              HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
}

// With a transport that always fails, opening a key reports ERROR_CANTOPEN and the getter returns
// it as an HRESULT, leaving the output untouched; the transport is reset at the end so later tests
// are not affected.
TEST(RegistryClientWithoutServer, ReportsThatTheRegistryCannotBeOpened) {
    hs::registry::SetTransport(
        [](proto::MsgType, const proto::Writer&, std::vector<uint8_t>*) { return false; });
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"x", 0, 0, &key), ERROR_CANTOPEN);
    DWORD value = 9;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"x", u"y", &value), HRESULT_FROM_WIN32(ERROR_CANTOPEN));
    EXPECT_EQ(value, 9u);
    hs::registry::SetTransport(nullptr);
}

}  // namespace
