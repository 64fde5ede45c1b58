// The phone of a real device: seeded contacts identified on a call, the call log every call ends in,
// and contact changes that reach the windows of other programs.
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "support/ImmutableFiles.h"

namespace {

// PhoneTest adds helpers that open the device's pim.db read-only, so that a test can compare what
// the phone reports with what the store actually holds.
class PhoneTest : public e2e::DeviceTest {
  protected:
    // An oid of 0 means that no matching row was read, and tests check for it before they use the
    // other fields.
    struct Contact {
        uint32_t oid = 0;
        std::string fileAs, mobile;
    };
    // A seeded contact with a mobile number, read straight from the device's pim.db.
    Contact SeededContact(int nth) {
        Contact c;
        sqlite3* db = nullptr;
        // If pim.db cannot be opened, an empty Contact with oid 0 is returned.
        if (sqlite3_open_v2((Device() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return c;
        sqlite3_stmt* st = nullptr;
        // The join keeps only contacts that have a property row with this tag, and ORDER BY oid
        // keeps the offset stable between runs: nth 7 skips the first seven such contacts and
        // returns the eighth.
        sqlite3_prepare_v2(
            db,
            "SELECT c.oid, c.file_as, p.value FROM contacts c JOIN contact_props p ON p.oid = c.oid "
            "AND p.prop = 0x3A1C001F ORDER BY c.oid LIMIT 1 OFFSET ?",
            -1, &st, nullptr);
        sqlite3_bind_int(st, 1, nth);
        if (sqlite3_step(st) == SQLITE_ROW) {
            c.oid = static_cast<uint32_t>(sqlite3_column_int64(st, 0));
            c.fileAs = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            c.mobile = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        }
        // The statement is finalized before the connection closes, because sqlite3_close returns
        // SQLITE_BUSY while a prepared statement is still open.
        sqlite3_finalize(st);
        sqlite3_close(db);
        return c;
    }
    // iom, note and number of the newest call-log entry.
    std::tuple<int, std::string, std::string> NewestCall() {
        // An iom of -1 stands for no row or an unreadable store, so it cannot be mistaken for the
        // 0 that the tests expect.
        std::tuple<int, std::string, std::string> out{-1, "", ""};
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((Device() + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return out;
        sqlite3_stmt* st = nullptr;
        // id breaks ties between calls with the same start_time, and COALESCE turns a NULL note
        // into "" so that tests can compare it with an empty string.
        sqlite3_prepare_v2(
            db,
            "SELECT iom, COALESCE(note, ''), number FROM calllog ORDER BY start_time DESC, id DESC LIMIT 1",
            -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            out = {sqlite3_column_int(st, 0), reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 2))};
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
    void Seed() {
        auto seed = Handset({"seed"});
        ASSERT_EQ(seed.code, 0) << seed.err;
    }
};

// The caller values and the Status bits that the tests check are all read under this key.
const char kPhoneKey[] = "HKLM\\System\\State\\Vuzez";

// Whether `handset windows` lists a window of the title with the visibility.
bool Listed(const std::string& table, const std::string& cls, const std::string& title, bool visible) {
    // The tabs on both sides anchor each column, so class "Vuzez" with title "Vuzez" cannot match
    // inside a row whose title is "Vuzez - Incoming".
    return table.find("\t" + cls + "\t" + title + "\t" + (visible ? "1" : "0") + "\t") != std::string::npos;
}

TEST_F(PhoneTest, ACallFromASeededContactNamesTheCaller) {
    Seed();
    Contact c = SeededContact(7);
    ASSERT_NE(c.oid, 0u);
    ASSERT_EQ(Handset({"call", c.mobile}).code, 0);
    EXPECT_EQ(RegGetString(kPhoneKey, "Incoming Caller Name").value_or("<absent>"), c.fileAs);
    EXPECT_EQ(RegGetDword(kPhoneKey, "Incoming Caller OID").value_or(0), c.oid);
    EXPECT_EQ(RegGetString(kPhoneKey, "Incoming Caller Number").value_or("<absent>"), c.mobile);
    EXPECT_EQ(RegGetDword(kPhoneKey, "Status").value_or(0) & 0x10000, 0x10000u);
    EXPECT_TRUE(WaitJournal("phone", "incoming " + c.mobile));
}

TEST_F(PhoneTest, TheContactsDatabaseIsOwnerOnly) {
    Seed();
    // pim.db must exist and be mode 0600; a missing -wal or -shm file is accepted, and
    // EXPECT_STRNE fails only when the missing file is pim.db itself.
    for (const char* name : {"pim.db", "pim.db-wal", "pim.db-shm"}) {
        struct stat st {};
        if (::stat((Device() + "/" + name).c_str(), &st) == 0)
            EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
        else
            EXPECT_STRNE(name, "pim.db");
    }
}

// A store damaged while the server runs: what the phone cannot store is refused with SQLite's reason.
TEST_F(PhoneTest, WhatADamagedStoreRefusesIsRefusedWithItsReason) {
    // One message goes in first, so the server has the store open before its tables are dropped
    // under it.
    ASSERT_EQ(Handset({"sms", "+14255550100", "before"}).code, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((Device() + "/pim.db").c_str(), &db), SQLITE_OK);
    // The busy timeout lets the DROP wait up to 5000 ms for the server's locks instead of failing
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE sms; DROP TABLE calllog", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    struct Refused {
        std::vector<std::string> command;
        std::string reason;
    };
    const Refused refused[] = {
        {{"sms", "+14255550100", "after"}, "the message cannot be stored: no such table: sms"},
        {{"calllog", "incoming", "+14255550100"}, "the call cannot be logged: no such table: calllog"},
    };
    // Each command must exit nonzero, and its stderr must carry SQLite's own error text after the
    // phone's prefix.
    for (const Refused& r : refused) {
        const e2e::HandsetResult result = Handset(r.command);
        EXPECT_NE(result.code, 0) << r.command[0];
        EXPECT_NE(result.err.find(r.reason), std::string::npos) << result.err;
    }
}

// Messages a store refuses to commit are not there: the command fails and no arrival is journalled.
TEST_F(PhoneTest, MessagesTheStoreRefusesToCommitAreRefused) {
    ASSERT_EQ(Handset({"sms", "+14255550100", "before"}).code, 0);
    const std::string pim = Device() + "/pim.db";
    // The database and its -wal file are marked immutable, so commits fail while the server still
    // runs.
    testsupport::ImmutableFiles readOnly({pim, pim + "-wal"});
    if (!readOnly.Ok())
        GTEST_SKIP() << "the device's file system keeps no immutable flag";
    // InJournal only looks at entries written after this position, so the arrival of "before" does
    // not count.
    const uint64_t from = JournalEnd();
    const e2e::HandsetResult result = Handset({"sms", "+14255550100", "lost", "--count", "50"});
    EXPECT_NE(result.code, 0);
    EXPECT_NE(result.err.find("the message cannot be stored"), std::string::npos) << result.err;
    EXPECT_FALSE(InJournal(from, "phone", "sms from")) << "an arrival that the store does not hold";
    // Once the flag is lifted, the last message must be stored again.
    readOnly.Release();
    EXPECT_EQ(Handset({"sms", "+14255550100", "after"}).code, 0);
}

TEST_F(PhoneTest, LateIdentificationArrivesAfterTheRing) {
    Seed();
    Contact c = SeededContact(3);
    // Identification comes 300 ms after the ring, so the first wait allows up to 10000 ms for the
    // OID.
    ASSERT_EQ(Handset({"call", c.mobile, "--identify-after", "300"}).code, 0);
    EXPECT_TRUE(
        WaitFor([&] { return RegGetDword(kPhoneKey, "Incoming Caller OID").value_or(0) == c.oid; }, 10000));
    EXPECT_TRUE(WaitFor([&] {
        return RegGetString(kPhoneKey, "Incoming Caller Name").value_or("") == c.fileAs;
    })) << RegGetString(kPhoneKey, "Incoming Caller Name").value_or("<absent>");
}

TEST_F(PhoneTest, EndDuringRingingRejectsAndAFarEndHangupIsMissed) {
    ASSERT_EQ(Handset({"call", "+1 206 555 0199"}).code, 0);
    ASSERT_EQ(Handset({"key", "end"}).code, 0);
    // Ending the call while it rings logs it with iom 0 and the note "rejected", and clears bit
    // 0x10000 of Status.
    EXPECT_TRUE(WaitFor([&] { return std::get<1>(NewestCall()) == "rejected"; }));
    EXPECT_EQ(std::get<0>(NewestCall()), 0);
    EXPECT_EQ(RegGetDword(kPhoneKey, "Status").value_or(1) & 0x10000, 0u);

    ASSERT_EQ(Handset({"call", "+1 206 555 0142"}).code, 0);
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    // The wait is on the number, because the rejected call before it also has iom 0.
    EXPECT_TRUE(WaitFor([&] { return std::get<2>(NewestCall()) == "+1 206 555 0142"; }));
    EXPECT_EQ(std::get<0>(NewestCall()), 0);
    EXPECT_EQ(std::get<1>(NewestCall()), "");
    EXPECT_TRUE(WaitRegDword("HKCU\\System\\State\\Vuzez", "Missed Call Count", 1u));
    EXPECT_NE(Handset({"hangup"}).code, 0);  // no call is up any more
}

TEST_F(PhoneTest, TalkAnswersAndTheRadioSwitches) {
    ASSERT_EQ(Handset({"call", "4255550100"}).code, 0);
    EXPECT_TRUE(Listed(Handset({"windows"}).out, "Dialog", "Vuzez - Incoming", true));
    ASSERT_EQ(Handset({"key", "talk"}).code, 0);
    EXPECT_TRUE(
        WaitFor([&] { return (RegGetDword(kPhoneKey, "Status").value_or(0) & 0x20010000) == 0x20000000; }));
    std::string windows = Handset({"windows"}).out;
    EXPECT_TRUE(Listed(windows, "Dialog", "Vuzez - Incoming", false)) << windows;
    EXPECT_TRUE(Listed(windows, "Vuzez", "Vuzez", true)) << windows;
    ASSERT_EQ(Handset({"radio", "off"}).code, 0);
    // With the radio off, the same kind of mask requires 0x10 to be set and 0x20000000 to be
    // cleared, and a new call must then fail.
    EXPECT_EQ(RegGetDword(kPhoneKey, "Status").value_or(0) & 0x20000010, 0x10u);
    EXPECT_TRUE(WaitJournal("radio", "off"));
    EXPECT_NE(Handset({"call", "4255550100"}).code, 0);
}

TEST_F(PhoneTest, AContactChangedByOneProgramNotifiesAWindowOfAnother) {
    Seed();
    Contact c = SeededContact(11);
    StartProgram("tp_pimwatch");
    // The watcher's window must be up before the second instance changes the contact, or the
    // notification would have no one to reach.
    ASSERT_TRUE(WaitFor([&] { return RegGetDword("HKCU\\Test\\PimWatch", "Ready").value_or(0) == 1; }));
    StartProgram("tp_pimwatch", {"change", std::to_string(c.oid), "Zoë"});
    // For oid 12 the expected log is "33031:12;", and since the log must equal it exactly, it
    // holds exactly one notification.
    std::string expected = std::to_string(0x8107) + ":" + std::to_string(c.oid) + ";";
    EXPECT_TRUE(
        WaitFor([&] { return RegGetString("HKCU\\Test\\PimWatch", "Log").value_or("") == expected; }));
}

}  // namespace
