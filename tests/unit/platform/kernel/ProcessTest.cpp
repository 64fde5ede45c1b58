/*
 * Runs CreateProcessW against a real server on a test device. A platform program name is not run;
 * it becomes a launch entry in the server's journal, with its command line. A program built with
 * the suite, under Program Files, is really started on the same device and leaves a probe file
 * there. The server is opened once for the suite and runs on its own thread until teardown.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TestDevice.h"
#include "ipc/ServerLink.h"
#include "platform/WinBase.h"
#include "server/Server.h"
#include "unit/common/support/JournalReads.h"

namespace {

class ProcessTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The device configuration must exist before the server opens the device directory.
        kerneltest::WriteDeviceConf("width=240\nheight=320\n");
        server = new hs::server::Server;
        ASSERT_TRUE(server->Open(kerneltest::DeviceDir())) << server->Error();
        serverThread = std::thread([] { server->Run(); });
    }
    static void TearDownTestSuite() {
        // Stop comes before join, since the thread ends only when Run returns.
        server->Stop();
        serverThread.join();
        delete server;
        server = nullptr;
    }

    // The journal's entries of a kind, as "text|text|".
    static std::string Journal(const std::string& kind) { return journalreads::Texts(kind); }

    static inline hs::server::Server* server = nullptr;
    static inline std::thread serverThread;
};

TEST_F(ProcessTest, PlatformProgramsAreJournaledWithTheirCommandLine) {
    WCHAR commandLine[] = u"-service \"SMS\" -to \"+14255550100\" -body \"Call you later\"";
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(u"tmail.exe", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               nullptr, &info));
    EXPECT_NE(info.dwProcessId, 0u);
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    WCHAR help[] = u"contactshelp.htm";
    EXPECT_TRUE(
        CreateProcessW(u"peghelp", help, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
    // With no application name the command line names the program; the journal drops its quotes
    // and the extra space.
    WCHAR whole[] = u"\"\\windows\\other.exe\"  /x";
    EXPECT_TRUE(
        CreateProcessW(nullptr, whole, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));

    // Entries come in call order, each as program and command line, and a name without ".exe" such
    // as peghelp stays as given.
    EXPECT_EQ(Journal("launch"),
              "tmail.exe -service \"SMS\" -to \"+14255550100\" -body \"Call you later\"|"
              "peghelp contactshelp.htm|\\windows\\other.exe /x|");
}

TEST_F(ProcessTest, SuiteProgramsStartForRealOnTheSameDevice) {
    std::string probe = kerneltest::DeviceDir() + "/probe.txt";
    // Removing an old probe ensures the file waited for below comes from this start.
    std::filesystem::remove(probe);
    WCHAR commandLine[] = u"-c \"two words\"";
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcessW(u"\\Program Files\\Probe\\TP_Kernel_Probe.exe", commandLine, nullptr, nullptr,
                               FALSE, 0, nullptr, nullptr, nullptr, &info))
        << GetLastError();
    EXPECT_GT(info.dwProcessId, 0u);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
    // Waits at most 200 times 25 ms, about five seconds, for the probe to appear.
    for (int i = 0; i < 200 && !std::filesystem::exists(probe); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // argc=2 shows the whole command line reaches the program as one argument with its quotes
    // kept, and device shows it ran in this suite's device directory.
    EXPECT_EQ(kerneltest::ReadHostFile(probe),
              "argc=2\narg1=-c \"two words\"\ndevice=" + kerneltest::DeviceDir() + "\n");
    EXPECT_EQ(Journal("launch").find("Kernel_Probe"), std::string::npos);  // a real start is no launch entry

    WCHAR none[] = u"";
    EXPECT_FALSE(CreateProcessW(u"tp_no_such_program", none, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(
        CreateProcessW(nullptr, nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
