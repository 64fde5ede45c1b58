// Callwarden falls behind the phone, as on a phone busy with a sync or a slow store: its process is
// stopped over a ring, its answer and a waiting ring, then let run. Whatever it finds on waking, it never
// presses a key for a call it has not seen ring alone, and the call the user answered keeps its guard.
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "BlockedNumber.h"
#include "DeviceFixture.h"

namespace {

const char kAlice[] = "2065550111";
const char kCarol[] = "2065550144";
const char kDan[] = "2065550155";

// One phone command while Callwarden is stopped, and how long the world takes before the next.
struct Stalled {
    std::vector<std::string> command;
    int pauseMs;
};

struct StallCase {
    const char* name;
    std::vector<Stalled> stalled;
    // The call still up once Callwarden runs again ("" for none), and the call hung up after.
    const char* remains;
    const char* thenHangUp;
};

void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.name;
}

class CallwardenStallTest : public e2e::DeviceTest, public ::testing::WithParamInterface<StallCase> {
  protected:
    void BlockDan() {
        e2e::WriteBlockedNumber(Device(), kDan);
        ASSERT_TRUE(RegSetDword("HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel", "Blocklistchanged", 1));
    }
    pid_t CallwardenPid() {
        for (const ListedWindow& w : ListWindows())
            if (w.cls == u"ClassCallwarden")
                return static_cast<pid_t>(w.pid);
        return 0;
    }
    void CaughtUp(uint64_t window) {
        char hwnd[32];
        std::snprintf(hwnd, sizeof(hwnd), "0x%llx", static_cast<unsigned long long>(window));
        ASSERT_EQ(Handset({"post", "--wait", hwnd, "0"}).code, 0);
    }
};

TEST_P(CallwardenStallTest, NoKeyForACallNotSeenRingingAndTheAnsweredCallKeepsItsGuard) {
    const StallCase& c = GetParam();
    BlockDan();
    const uint64_t main = StartCallwardenReady();
    ASSERT_NE(main, 0u);
    const pid_t pid = CallwardenPid();
    ASSERT_GT(pid, 0);
    const uint64_t from = JournalEnd();
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    for (const Stalled& step : c.stalled) {
        const e2e::HandsetResult r = Handset(step.command);
        EXPECT_EQ(r.code, 0) << step.command[0] << ": " << r.err;
        // The world's own pace while Callwarden is stopped: what is being modelled, not a wait for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
    }
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    CaughtUp(main);
    CaughtUp(main);
    EXPECT_FALSE(InJournal(from, "key", "end")) << "End pressed for a call Callwarden did not see ring";
    EXPECT_FALSE(InJournal(from, "key", "talk")) << "Talk pressed for a call nobody answered";
    if (c.remains[0] != 0) {
        EXPECT_FALSE(InJournal(from, "phone", std::string("ended ") + c.remains))
            << "the answered call was cut";
    }
    if (c.thenHangUp[0] != 0) {
        ASSERT_EQ(Handset({"hangup", c.thenHangUp}).code, 0);
        CaughtUp(main);
    }
    if (c.remains[0] != 0) {
        EXPECT_TRUE(WaitShown("ClassCheekGuard", true)) << "the connected call has no guard";
        Shot(Device() + "/stalled-guard.png");
        EXPECT_FALSE(InJournal(from, "key", "end"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, CallwardenStallTest,
    ::testing::Values(
        // Alice answered, Dan (blocked) waits beside her and is missed.
        StallCase{
            "AWaitingBlockedCallerMissed",
            {{{"call", kAlice}, 800}, {{"answer"}, 400}, {{"call", kDan}, 300}, {{"hangup", kDan}, 300}},
            kAlice,
            ""},
        // Dan, blocked, rings and the user answers him.
        StallCase{"ABlockedCallerAnswered", {{{"call", kDan}, 400}, {{"answer"}, 200}}, kDan, ""},
        // Alice answered and Carol waiting; Carol gives up once Callwarden runs.
        StallCase{"AWaitingCallGivesUpAfter",
                  {{{"call", kAlice}, 1000}, {{"answer"}, 400}, {{"call", kCarol}, 400}},
                  kAlice,
                  kCarol}),
    [](const ::testing::TestParamInfo<StallCase>& info) { return info.param.name; });

}  // namespace
