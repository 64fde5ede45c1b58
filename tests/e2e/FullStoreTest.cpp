// A device whose store is full: the programs' windows hold the memory they draw into from the moment they
// are made, so Callwarden goes on deciding calls, and a screen that cannot be had is not opened while
// its program lives on.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "DeviceFixture.h"
#include "support/ImmutableFiles.h"
#include "support/SmallStore.h"

namespace {

namespace fs = std::filesystem;

class FullStoreTest : public e2e::DeviceTest {
  protected:
    // The recipe's device: seeded, on an 8 MB store of its own.
    void SetUp() override {
        e2e::DeviceTest::SetUp();
        ASSERT_EQ(Handset({"seed"}).code, 0);
        ASSERT_EQ(Handset({"server", "stop"}).code, 0);
        const std::string aside = Device() + ".aside";
        fs::rename(Device(), aside);
        fs::create_directory(Device());
        m_store = std::make_unique<testsupport::SmallStore>(Device(), 8u << 20);
        if (!m_store->Mounted()) {
            fs::remove(Device());
            fs::rename(aside, Device());
            GTEST_SKIP() << m_store->Reason();
        }
        fs::copy(aside, Device(), fs::copy_options::recursive);
        fs::remove_all(aside);
        ASSERT_EQ(Handset({"server", "start"}).code, 0);
    }
    void TearDown() override {
        e2e::DeviceTest::TearDown();
        const std::string scratch = fs::path(Device()).parent_path().string();
        m_store.reset();
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    // The store full but for 100 KB, less than one window's surface.
    void FillStore() { ASSERT_TRUE(m_store->FillTo(100u << 10)) << m_store->Room() << " bytes still free"; }
    void EmptyStore() { fs::remove(Device() + "/ballast"); }

    static bool Exited(pid_t pid) {
        int status = 0;
        return ::waitpid(pid, &status, WNOHANG) == pid;
    }

    void Key(const std::string& name) { ASSERT_EQ(Handset({"key", name}).code, 0) << name; }

    std::unique_ptr<testsupport::SmallStore> m_store;
};

// Blocks one number: a block-list record is a kind, 256 UTF-16 characters and an oid.
void WriteBlockList(const std::string& path, const std::string& number) {
    std::string record(520, '\0');
    record[0] = 1;
    for (size_t i = 0; i < number.size(); ++i)
        record[4 + 2 * i] = number[i];
    std::ofstream(path, std::ios::binary) << record;
}

TEST_F(FullStoreTest, CallwardenScreensEveryCallOnAFullStore) {
    WriteBlockList(Device() + "/windows/kest_blocklist.dat", "3605550100");
    pid_t callwarden = StartProgram("callwarden");
    ASSERT_NE(WaitWindow("ClassCheekGuard", "Cheek Guard"), 0u);
    FillStore();

    // A caller who rings: the guard shows and paints over the call.
    ASSERT_EQ(Handset({"call", "2065550111"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    ASSERT_EQ(Handset({"reject"}).code, 0);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", false));
    EXPECT_FALSE(Exited(callwarden)) << "Callwarden ended at the first paint of a call";

    // The next blocked caller is still rejected.
    uint64_t from = JournalEnd();
    ASSERT_EQ(Handset({"call", "3605550100"}).code, 0);
    EXPECT_TRUE(WaitJournalFrom(from, "key", "end down"));
    EXPECT_FALSE(Exited(callwarden));
}

// The phone's state is published whatever the store holds: on a full store a missed call ends (the count
// falls, the post-call window shows), the next caller is announced and the blocked one rejected, and a
// connected call's end leaves no guard standing over a call that is gone.
TEST_F(FullStoreTest, ThePhonesStateIsPublishedOnAFullStore) {
    const char kPhone[] = "HKLM\\System\\State\\Vuzez";
    const std::string alice = "4255550111", dan = "3605550100";
    ASSERT_EQ(Handset({"phone", "contact", "add", "first", "Alice", "last", "Archer", "mobile", alice}).code,
              0);
    ASSERT_EQ(Handset({"phone", "contact", "add", "first", "Dan", "last", "Dorsey", "mobile", dan}).code, 0);
    WriteBlockList(Device() + "/windows/kest_blocklist.dat", dan);
    ASSERT_NE(StartCallwardenReady(), 0u);
    FillStore();

    // Alice rings and hangs up.
    ASSERT_EQ(Handset({"call", alice}).code, 0);
    EXPECT_TRUE(WaitRegDword(kPhone, "Active Call Count", 1u));
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_TRUE(WaitRegDword(kPhone, "Active Call Count", 0u));
    EXPECT_TRUE(WaitRegDword("HKCU\\System\\State\\Vuzez", "Missed Call Count", 1u));
    EXPECT_TRUE(WaitShown("ClassPostCall", true)) << "no post-call window after the missed call";
    EXPECT_TRUE(WaitShown("ClassCheekGuard", false)) << "the guard stands over a call that ended";

    // Dan, blocked, is announced and rejected.
    uint64_t from = JournalEnd();
    ASSERT_EQ(Handset({"call", dan}).code, 0);
    EXPECT_TRUE(WaitJournalFrom(from, "key", "end down")) << "Callwarden never rejected Dan";
    EXPECT_TRUE(WaitJournalFrom(from, "phone", "rejected " + dan));
    EXPECT_TRUE(WaitRegDword(kPhone, "Active Call Count", 0u));

    // Alice again, answered, then her hang-up: no guard is left over the call that is gone.
    from = JournalEnd();
    ASSERT_EQ(Handset({"call", alice}).code, 0);
    ASSERT_TRUE(WaitShown("ClassCheekGuard", true));
    ASSERT_EQ(Handset({"answer"}).code, 0);
    ASSERT_TRUE(WaitJournalFrom(from, "phone", "connected"));
    EXPECT_TRUE(WaitRegDword(kPhone, "Status", 0x20000000u));
    ASSERT_EQ(Handset({"hangup"}).code, 0);
    EXPECT_TRUE(WaitRegDword(kPhone, "Status", 0u));
    EXPECT_TRUE(WaitShown("ClassCheekGuard", false)) << "a ghost call: the guard stayed after the hang-up";
    EXPECT_TRUE(WaitShown("ClassPostCall", true)) << "no post-call window after the call";
}

// Add Number needs a window of its own: on the full store it does not open, Ringrules stays on its block
// list and opens the screen once the store has room again.
TEST_F(FullStoreTest, RingrulesAddNumberOpensOnlyWhereItsWindowCanBeHad) {
    pid_t ringrules = StartProgram("ringrules");
    ASSERT_NE(WaitWindow("CallClass", "Call Options"), 0u);
    Key("3");
    ASSERT_TRUE(WaitScreens(1)) << "the block list did not open";
    WaitStill();
    FillStore();

    // "+ New" of a 240x320 block list, then Back: the block list closes, so no Add Number stood over it.
    ASSERT_EQ(Handset({"tap", "42", "278"}).code, 0);
    Key("softleft");
    ASSERT_TRUE(WaitScreens(0));
    EXPECT_FALSE(Exited(ringrules)) << "Ringrules ended when Add Number opened";

    EmptyStore();
    Key("3");
    ASSERT_TRUE(WaitScreens(1));
    WaitStill();
    ASSERT_EQ(Handset({"tap", "42", "278"}).code, 0);
    EXPECT_TRUE(WaitScreens(2)) << "Add Number did not open once the store had room";
    EXPECT_FALSE(Exited(ringrules));
}

// A message box is the one thing a store full to its last block still lets a program show: Peoplebook
// tells that a tile moved on a full store was not stored, and goes on.
TEST_F(FullStoreTest, AMessageBoxShowsOnAStoreFullToItsLastBlock) {
    const std::string personal = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Personal";
    auto added =
        Handset({"phone", "contact", "add", "first", "Ann", "last", "Aardvark", "mobile", "5550101"});
    ASSERT_EQ(added.code, 0) << added.err;
    const uint32_t oid =
        static_cast<uint32_t>(std::stoul(added.out.substr(added.out.find_first_of("0123456789"))));
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", oid);
    std::string placement;
    for (uint32_t v : {oid, 0u, 0u})
        for (int i = 0; i < 4; ++i) {
            char byte[3];
            std::snprintf(byte, sizeof byte, "%02x", (v >> (8 * i)) & 0xFF);
            placement += byte;
        }
    ASSERT_EQ(Handset({"reg", "set", personal, std::string("c") + hex, "--binary", placement}).code, 0);
    pid_t peoplebook = StartProgram("peoplebook", {"-f"});
    ASSERT_NE(WaitWindow("ClassContacts"), 0u);
    WaitStill();
    ASSERT_TRUE(m_store->FillTo(0)) << m_store->Room() << " bytes still free";
    // Full, a registry log may still take a write into its own blocks: refused outright, every time.
    testsupport::ImmutableFiles refused({Device() + "/registry.db", Device() + "/registry.db-wal"});
    if (!refused.Ok())
        GTEST_SKIP() << refused.Reason();

    ASSERT_EQ(Handset({"drag", "27", "65", "86", "65", "--steps", "10", "--ms", "400"}).code, 0);
    EXPECT_TRUE(WaitScreens(1)) << "no message box on the full store";
    const char* dir = std::getenv("PEOPLEBOOK_SHOTS");
    if (dir != nullptr)
        Shot(std::string(dir) + "/full-store-message.png");
    Key("softleft");
    EXPECT_TRUE(WaitScreens(0));
    EXPECT_FALSE(Exited(peoplebook));
    refused.Release();
    EmptyStore();
}

}  // namespace
