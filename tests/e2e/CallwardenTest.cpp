// Callwarden on a device: one instance, its hidden windows, and the block list it reloads when another
// program bumps the list's change counter.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DeviceFixture.h"

namespace {

const char kSettingsKey[] = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel";
const char kPhoneKey[] = "HKLM\\System\\State\\Vuzez";

// One block-list record as it lies in the file: kind, 256 UTF-16 characters, oid.
std::string BlockRecord(int32_t kind, const std::u16string& text, int32_t oid) {
    std::string record(520, '\0');
    auto put32 = [&record](size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            record[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    put32(0, kind);
    for (size_t i = 0; i < text.size() && i < 255; ++i) {
        record[4 + 2 * i] = static_cast<char>(text[i] & 0xFF);
        record[5 + 2 * i] = static_cast<char>(text[i] >> 8);
    }
    put32(516, oid);
    return record;
}

class CallwardenTest : public e2e::DeviceTest {
  protected:
    // Starts the server and waits until its windows exist.
    pid_t StartCallwarden() {
        pid_t pid = StartProgram("callwarden");
        EXPECT_NE(WaitWindow("ClassCallwarden", "Callwarden"), 0u);
        EXPECT_NE(WaitWindow("ClassCheekGuard", "Cheek Guard"), 0u);
        return pid;
    }

    static bool Exited(pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) == pid;
    }

    void WriteBlockList(const std::string& records) {
        std::ofstream(Device() + "/windows/kest_blocklist.dat", std::ios::binary) << records;
    }

    // The phone reports an incoming call from a number whose contact is not known.
    void IncomingCall(const std::string& number) {
        ASSERT_TRUE(RegSetString(kPhoneKey, "Incoming Caller Number", number));
        ASSERT_TRUE(RegSetString(kPhoneKey, "Incoming Caller Name", number));
        ASSERT_TRUE(RegSetDword(kPhoneKey, "Status", 0x10000));
    }

    void CallEnds() { ASSERT_TRUE(RegSetDword(kPhoneKey, "Status", 0)); }
};

TEST_F(CallwardenTest, RunsWithItsWindowsHidden) {
    StartCallwarden();
    e2e::HandsetResult windows = Handset({"windows"});
    ASSERT_EQ(windows.code, 0);
    // Columns: HWND PID CLASS TITLE VISIBLE TOPMOST RECT.
    std::map<std::string, std::vector<std::string>> byClass;
    std::istringstream lines(windows.out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream columns(line);
        for (std::string field; std::getline(columns, field, '\t');) {
            fields.push_back(field);
        }
        if (fields.size() >= 6) {
            byClass[fields[2]] = fields;
        }
    }
    ASSERT_EQ(byClass.count("ClassCallwarden"), 1u);
    ASSERT_EQ(byClass.count("ClassCheekGuard"), 1u);
    EXPECT_EQ(byClass["ClassCallwarden"][4], "0");
    EXPECT_EQ(byClass["ClassCheekGuard"][4], "0");
    EXPECT_EQ(byClass["ClassCheekGuard"][5], "1");
}

TEST_F(CallwardenTest, ReloadsTheBlockListWhenItsCounterIsBumped) {
    StartCallwarden();
    RegSetDword("HKLM\\System\\State\\Vuzez", "Active Call Count", 1);

    // A list written without a bump is not seen: the call is left to ring.
    WriteBlockList(BlockRecord(1, u"+1 (425) 555-0199", 0));
    uint64_t from = JournalEnd();
    IncomingCall("4255550199");
    EXPECT_FALSE(WaitJournalFrom(from, "key", "end down", 1500));
    CallEnds();

    // The counter's notification reaches the server before the next call's.
    ASSERT_TRUE(RegSetDword(kSettingsKey, "Blocklistchanged", 1));
    from = JournalEnd();
    IncomingCall("14255550199");
    EXPECT_TRUE(WaitJournalFrom(from, "key", "end down"));
    CallEnds();

    // A caller who is not on the list still rings.
    from = JournalEnd();
    IncomingCall("2065550100");
    EXPECT_FALSE(WaitJournalFrom(from, "key", "end down", 1500));
    CallEnds();
}

// A block list beyond what a list holds, bumped: its first records block at once, the rest are set aside
// beside the list, and the list left is one a load takes whole.
TEST_F(CallwardenTest, AnOvergrownBlockListBlocksByItsFirstRecordsAndSetsTheRestAside) {
    StartCallwarden();
    RegSetDword("HKLM\\System\\State\\Vuzez", "Active Call Count", 1);
    const int kept = 1024;  // the most records a list holds
    std::string records = BlockRecord(1, u"+1 (425) 555-0199", 0);
    for (int i = 1; i < kept + 200; ++i) {
        const std::string digits = std::to_string(2065000000 + i);
        records += BlockRecord(1, std::u16string(digits.begin(), digits.end()), 0);
    }
    // Beyond the records kept: a caller there rings.
    records += BlockRecord(1, u"3605550100", 0);
    WriteBlockList(records);
    ASSERT_TRUE(RegSetDword(kSettingsKey, "Blocklistchanged", 1));

    uint64_t from = JournalEnd();
    IncomingCall("4255550199");
    EXPECT_TRUE(WaitJournalFrom(from, "key", "end down"));
    CallEnds();
    from = JournalEnd();
    IncomingCall("3605550100");
    EXPECT_FALSE(WaitJournalFrom(from, "key", "end down", 1500));
    CallEnds();

    const std::string list = Device() + "/windows/kest_blocklist.dat";
    EXPECT_EQ(std::filesystem::file_size(list), kept * 520u);
    EXPECT_EQ(std::filesystem::file_size(list + ".damaged"), records.size());
}

// Under a file-size limit smaller than the list it keeps, the set-aside's rewrite fails as on a full
// store: Callwarden leaves the file as it was and goes on blocking by the records it read.
TEST_F(CallwardenTest, UnderAFileSizeLimitAnOvergrownListThatCannotBeRewrittenStillBlocks) {
    std::string records;
    for (int i = 0; i < 1224; ++i) {
        const std::string digits = std::to_string(2065000000 + i);
        records += BlockRecord(1, std::u16string(digits.begin(), digits.end()), 0);
    }
    WriteBlockList(records);
    rlimit unlimited{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit limited = unlimited;
    limited.rlim_cur = 4096;
    // The program inherits the limit, and the signal's default action: ignoring it is its own doing.
    sighandler_t before = ::signal(SIGXFSZ, SIG_DFL);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    pid_t callwarden = StartProgram("callwarden");
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    ::signal(SIGXFSZ, before);
    ASSERT_NE(WaitWindow("ClassCheekGuard", "Cheek Guard"), 0u);
    RegSetDword(kPhoneKey, "Active Call Count", 1);
    ASSERT_TRUE(RegSetDword(kSettingsKey, "Blocklistchanged", 1));

    for (const char* blocked : {"2065000000", "2065001023"}) {
        uint64_t from = JournalEnd();
        IncomingCall(blocked);
        EXPECT_TRUE(WaitJournalFrom(from, "key", "end down")) << blocked;
        CallEnds();
    }
    EXPECT_FALSE(Exited(callwarden)) << "Callwarden ended at the set-aside";
    const std::string list = Device() + "/windows/kest_blocklist.dat";
    EXPECT_EQ(std::filesystem::file_size(list), records.size()) << "the list it could not rewrite is kept";
    EXPECT_FALSE(std::filesystem::exists(list + ".new"));
}

TEST_F(CallwardenTest, SecondStartAsksAndNoLeavesTheServerRunning) {
    pid_t server = StartCallwarden();
    pid_t second = StartProgram("callwarden");
    ASSERT_NE(WaitWindow("HandsetMessageBox", "Call Ostrel"), 0u);
    ASSERT_EQ(Handset({"key", "n"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return Exited(second); }, 5000));
    EXPECT_FALSE(Exited(server));
    EXPECT_NE(WaitWindow("ClassCallwarden", "Callwarden", 1000), 0u);
}

TEST_F(CallwardenTest, SecondStartAndYesClosesTheServer) {
    pid_t server = StartCallwarden();
    pid_t second = StartProgram("callwarden");
    ASSERT_NE(WaitWindow("HandsetMessageBox", "Call Ostrel"), 0u);
    ASSERT_EQ(Handset({"key", "y"}).code, 0);
    EXPECT_TRUE(WaitFor([&] { return Exited(second); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return Exited(server); }, 5000));
}

}  // namespace
