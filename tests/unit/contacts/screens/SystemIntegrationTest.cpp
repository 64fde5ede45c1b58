// The Today entry and the contacts-application replacement: what each switch writes, and that switching
// off gives the shell back exactly what it had before the first switch on.
#include <gtest/gtest.h>

#include <platform/Platform.h>

#include <optional>
#include <string>

#include "contacts/screens/SystemIntegration.h"

namespace {

// Holds the Today key's default label, its Open command and the two kept backup values; an empty
// optional means the value is absent.
struct Values {
    std::optional<std::u16string> label, open, keptName, keptLocation;
};

// An unopenable key and an unreadable value both give an empty optional, so a missing key and a
// missing value read alike. The buffer holds 1024 wide characters, so the 400-character command in
// the cases below fits whole.
std::optional<std::u16string> Read(HKEY root, LPCWSTR path, LPCWSTR name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    WCHAR text[1024] = {};
    // The size is given in bytes, as RegQueryValueExW takes it, not in characters.
    DWORD size = sizeof text;
    DWORD type = 0;
    const LONG result = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::u16string(text);
}

// An absent text writes nothing, so a case without a label or command leaves the value absent, as
// SetUp left it.
void Write(HKEY root, LPCWSTR path, LPCWSTR name, const std::optional<std::u16string>& text) {
    if (text) {
        ASSERT_EQ(RegistrySetString(root, path, name, text->c_str()), S_OK);
    }
}

Values TodayValues() {
    return {Read(HKEY_CURRENT_USER, kTodayKeyPath, u""), Read(HKEY_CURRENT_USER, kTodayKeyPath, u"Open"),
            Read(HKEY_CURRENT_USER, kTodayKeyPath, u"KestName"),
            Read(HKEY_CURRENT_USER, kTodayKeyPath, u"KestLocation")};
}

std::optional<std::u16string> ContactsCommand() {
    return Read(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, u"1");
}

std::optional<std::u16string> ContactsBackup() {
    return Read(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, u"KestLocation");
}

// Absence is shown as "<absent>", so absent values can be compared and named in failure messages;
// each char16_t is narrowed by the string's range constructor.
std::string Narrow(const std::optional<std::u16string>& text) {
    return text ? std::string(text->begin(), text->end()) : "<absent>";
}

class SystemIntegrationTest : public ::testing::Test {
  protected:
    // Both keys are deleted. The tests that loop over cases call this again at the start of each
    // case, because the framework runs it only once per test.
    void SetUp() override {
        (void)RegDeleteKeyW(HKEY_CURRENT_USER, kTodayKeyPath);
        (void)RegDeleteKeyW(HKEY_LOCAL_MACHINE, kContactsAppKeyPath);
    }

    // A single integration object serves every case of a test, so any state it holds carries from
    // one case to the next.
    CSystemIntegration m_integration;
};

struct TodayCase {
    const char* name;
    std::optional<std::u16string> label, open;
    // What switching off leaves: the values from before, or the platform's own without a backup.
    std::optional<std::u16string> labelAfter, openAfter;
};

// Install runs twice. If the second call backed up the test's own entry over the saved one,
// switching off would give back "Favorites" instead of the values from before. When there is no
// key or the label is empty, switching off gives the platform's "Contacts" and ":MSCONTACTS".
TEST_F(SystemIntegrationTest, TheTodayEntryIsWrittenOnceAndSwitchingOffGivesBackWhatWasThere) {
    const TodayCase cases[] = {
        {"platform values", u"Contacts", u":MSCONTACTS", u"Contacts", u":MSCONTACTS"},
        {"another program's", u"Phone", u"\"\\windows\\cprog.exe\" -n", u"Phone",
         u"\"\\windows\\cprog.exe\" -n"},
        {"no key at all", std::nullopt, std::nullopt, u"Contacts", u":MSCONTACTS"},
        {"an empty label", u"", u":MSCONTACTS", u"Contacts", u":MSCONTACTS"},
        {"a command longer than the string buffer", u"Long", u"\"" + std::u16string(400, u'x') + u"\"",
         u"Long", u"\"" + std::u16string(400, u'x') + u"\""},
    };
    for (const TodayCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Write(HKEY_CURRENT_USER, kTodayKeyPath, u"", c.label);
        Write(HKEY_CURRENT_USER, kTodayKeyPath, u"Open", c.open);
        EXPECT_FALSE(m_integration.IsTodayKeyInstalled());
        EXPECT_TRUE(m_integration.InstallTodayKey());
        EXPECT_TRUE(m_integration.InstallTodayKey());
        const Values on = TodayValues();
        EXPECT_EQ(Narrow(on.label), "Favorites");
        EXPECT_EQ(Narrow(on.open), "\"\\windows\\peoplebook.exe\" -f") << "the favourites page, shown";
        EXPECT_TRUE(m_integration.IsTodayKeyInstalled());
        EXPECT_TRUE(m_integration.UninstallTodayKey());
        const Values off = TodayValues();
        EXPECT_EQ(Narrow(off.label), Narrow(c.labelAfter));
        EXPECT_EQ(Narrow(off.open), Narrow(c.openAfter));
        // Switching off must remove both backup values as well as restoring the entry.
        EXPECT_FALSE(off.keptName.has_value());
        EXPECT_FALSE(off.keptLocation.has_value());
        EXPECT_FALSE(m_integration.IsTodayKeyInstalled());
    }
}

// Losing either backup value alone makes switching off restore the platform's entry whole. For
// example, with KestName deleted, the result is "Contacts" and ":MSCONTACTS", not "Phone" with
// "cprog.exe".
TEST_F(SystemIntegrationTest, AMissingBackupGivesThePlatformsEntryBack) {
    for (LPCWSTR lost : {u"KestName", u"KestLocation"}) {
        SetUp();
        Write(HKEY_CURRENT_USER, kTodayKeyPath, u"", u"Phone");
        Write(HKEY_CURRENT_USER, kTodayKeyPath, u"Open", u"cprog.exe");
        EXPECT_TRUE(m_integration.InstallTodayKey());
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kTodayKeyPath, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        (void)RegDeleteValueW(key, lost);
        RegCloseKey(key);
        EXPECT_TRUE(m_integration.UninstallTodayKey());
        EXPECT_EQ(Narrow(TodayValues().label), "Contacts");
        EXPECT_EQ(Narrow(TodayValues().open), ":MSCONTACTS");
    }
}

// After another program rewrites Open, the entry no longer counts as installed. Uninstall still
// reports success, but it leaves the label, the other program's command and both backups
// untouched.
TEST_F(SystemIntegrationTest, AnEntryAnotherProgramTookOverIsLeftAlone) {
    Write(HKEY_CURRENT_USER, kTodayKeyPath, u"", u"Contacts");
    Write(HKEY_CURRENT_USER, kTodayKeyPath, u"Open", u":MSCONTACTS");
    EXPECT_TRUE(m_integration.InstallTodayKey());
    Write(HKEY_CURRENT_USER, kTodayKeyPath, u"Open", u"other.exe");
    EXPECT_FALSE(m_integration.IsTodayKeyInstalled());
    EXPECT_TRUE(m_integration.UninstallTodayKey());
    const Values after = TodayValues();
    EXPECT_EQ(Narrow(after.label), "Favorites");
    EXPECT_EQ(Narrow(after.open), "other.exe");
    EXPECT_EQ(Narrow(after.keptName), "Contacts");
    EXPECT_EQ(Narrow(after.keptLocation), ":MSCONTACTS");
}

struct ContactsAppCase {
    const char* name;
    bool keyExists;
    std::optional<std::u16string> command;
};

TEST_F(SystemIntegrationTest, TheContactsApplicationIsReplacedAndRestoredExactly) {
    const ContactsAppCase cases[] = {
        {"the platform's command", true, u"poutlook.exe contacts"},
        {"no command", true, std::nullopt},
        // An empty string restored would leave the shell starting nothing: the value goes instead.
        {"an empty command", true, u""},
        {"a long command", true, std::u16string(300, u'p')},
    };
    for (const ContactsAppCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        HKEY key = nullptr;
        DWORD disposition = 0;
        // The key is created empty first, so the "no command" case has the shell's key without the
        // "1" value.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, &disposition),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        Write(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, u"1", c.command);
        EXPECT_TRUE(m_integration.ReplaceContactsApp());
        // The second call must not overwrite the backup with the replacement's own command, or
        // restoring would bring back the replacement.
        EXPECT_TRUE(m_integration.ReplaceContactsApp());
        EXPECT_EQ(Narrow(ContactsCommand()), "\"\\windows\\peoplebook.exe\" -c");
        EXPECT_TRUE(m_integration.IsContactsAppReplaced());
        EXPECT_TRUE(m_integration.RestoreContactsApp());
        // An absent or empty original both leave the command value absent after restoring.
        const bool hadOne = c.command.has_value() && !c.command->empty();
        EXPECT_EQ(Narrow(ContactsCommand()), hadOne ? Narrow(c.command) : "<absent>");
        EXPECT_FALSE(ContactsBackup().has_value());
        EXPECT_FALSE(m_integration.IsContactsAppReplaced());
    }
}

TEST_F(SystemIntegrationTest, WithoutTheShellsKeyNothingIsReplacedOrCreated) {
    // With no shell key, replacing still reports success but must not create the key; restoring
    // behaves the same way.
    EXPECT_TRUE(m_integration.ReplaceContactsApp());
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_FALSE(m_integration.IsContactsAppReplaced());
    EXPECT_TRUE(m_integration.RestoreContactsApp());
    EXPECT_NE(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kContactsAppKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
    // An empty path gives no key, even when creation is asked for.
    EXPECT_EQ(m_integration.OpenKey(HKEY_CURRENT_USER, u"", TRUE), nullptr);
}

}  // namespace
