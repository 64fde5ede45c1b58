// The registry across processes: notifications reach a program's window when another process writes,
// and registry.db keeps what was written when the server is killed.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "DeviceFixture.h"

namespace e2e {
namespace {

const char kWatchKey[] = "HKCU\\Test\\RegWatch";
const char kPhoneKey[] = "HKLM\\System\\State\\Vuzez";

class RegistryTest : public DeviceTest {
  protected:
    bool WaitCount(uint32_t count) {
        return WaitFor([&] { return RegGetDword(kWatchKey, "Count").value_or(0) >= count; });
    }
    std::string Log() { return RegGetString(kWatchKey, "Log").value_or(""); }
};

TEST_F(RegistryTest, ANotificationRegisteredInOneProgramHearsWritesFromAnother) {
    ASSERT_TRUE(RegSetDword(kPhoneKey, "Status", 0));
    ASSERT_TRUE(RegSetString(kPhoneKey, "Incoming Caller Name", ""));
    StartProgram("tp_regwatch");
    ASSERT_TRUE(WaitFor([&] { return RegGetDword(kWatchKey, "Ready") == 1u; }));

    // Incoming and connected at once: one message for each mask.
    ASSERT_TRUE(RegSetDword(kPhoneKey, "Status", 0x20010000));
    ASSERT_TRUE(WaitCount(2));
    EXPECT_EQ(Log(), "1524:536936448:0;1530:536936448:0;");

    // A bit outside both masks posts nothing; the empty caller name posts nothing; a name does.
    ASSERT_TRUE(RegSetDword(kPhoneKey, "Status", 0x20010004));
    ASSERT_TRUE(RegSetString(kPhoneKey, "Incoming Caller Name", ""));
    ASSERT_TRUE(RegSetString(kPhoneKey, "Incoming Caller Name", "Ann Smith"));
    ASSERT_TRUE(WaitCount(3));
    EXPECT_EQ(Log(), "1524:536936448:0;1530:536936448:0;1525:0:0;");

    // A change counter with user data, written through a key path spelled in another case.
    ASSERT_TRUE(RegSetDword("HKCU\\software\\TESSALY\\vuzezostrel", "blocklistchanged", 1));
    ASSERT_TRUE(WaitCount(4));
    EXPECT_EQ(Log(), "1524:536936448:0;1530:536936448:0;1525:0:0;1526:1:77;");

    ASSERT_EQ(Handset({"reg", "delete", "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel", "Blocklistchanged"}).code, 0);
    ASSERT_TRUE(WaitCount(5));
    EXPECT_EQ(Log(), "1524:536936448:0;1530:536936448:0;1525:0:0;1526:1:77;1526:0:77;");
}

TEST_F(RegistryTest, AWriteThatReturnedSurvivesKillingTheServer) {
    ASSERT_TRUE(RegSetString("HKCU\\Test\\Durable", "Kept", "written before the kill"));
    ASSERT_TRUE(RegSetDword("HKLM\\Test\\Durable", "Number", 4242));

    std::ifstream pidFile(Device() + "/run/server.pid");
    pid_t pid = 0;
    ASSERT_TRUE(pidFile >> pid);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(WaitFor([&] { return ::kill(pid, 0) != 0; }));
    ASSERT_EQ(Handset({"server", "start"}).code, 0);

    EXPECT_EQ(RegGetString("HKCU\\Test\\Durable", "Kept"), "written before the kill");
    EXPECT_EQ(RegGetDword("HKLM\\Test\\Durable", "Number"), 4242u);
}

TEST_F(RegistryTest, RegistryDbIsOwnerOnly) {
    ASSERT_TRUE(RegSetDword("HKCU\\Test", "x", 1));
    for (const char* name : {"registry.db", "registry.db-wal"}) {
        struct stat st {};
        ASSERT_EQ(::stat((Device() + "/" + name).c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
}

}  // namespace
}  // namespace e2e
