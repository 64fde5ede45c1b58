// bench_contact_sync: Peoplebook on its contact list (5,000 contacts, 480 x 640) while another program adds
// contacts as fast as it can, as a sync does: a loop of `handset phone contact add` for the sync's time.
//   start       Peoplebook's start (-c) until the screen shows the list, beside the sync's figures;
//   answer      a message sent to Peoplebook's window (WM_NULL, another program's send) until its
//               answer, one after another with 20 ms between them while the writer runs: p50, p99, and the
//               longest wait;
//   CPU         Peoplebook's CPU time over the sync, as a share of one core;
//   settled     from the writer's last contact until Peoplebook answers again.
// --added N syncs N contacts instead of writing for S seconds; --middle first jumps the list to M, so that
// the sync's rows go in above the view.
//   bench_contact_sync [--runs N] [--seconds S] [--added N] [--middle]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "FigureDevice.h"

namespace {

using namespace figures;

constexpr uint32_t kWmNull = 0;
constexpr uint32_t kVkDown = 0x28, kVkLetterM = 0x4D;
constexpr int kListBottom = 560;

struct SyncShape {
    int seconds = 15;
    int added = 0;  // 0: for the seconds
    bool middle = false;
};

// Presses a key and waits until the screen has changed and then stayed still for 300 ms.
void PressAndSettle(Client& c, uint32_t vk) {
    c.Compose();
    const std::string before = c.Rows(0, kListBottom);
    c.Key(vk, false);
    c.Key(vk, true);
    WaitUntil([&] { return c.Compose() && c.Rows(0, kListBottom) != before; }, std::chrono::seconds(5));
    std::string last = c.Rows(0, kListBottom);
    Clock::time_point still = Clock::now();
    WaitUntil(
        [&] {
            c.Compose();
            std::string now = c.Rows(0, kListBottom);
            if (now != last) {
                last = std::move(now);
                still = Clock::now();
            }
            return Clock::now() - still > std::chrono::milliseconds(300);
        },
        std::chrono::seconds(10));
}

uint64_t MainWindow(Client& c) {
    proto::Writer w;
    w.U8(0).Str8("").U8(1).Str8("Kest Contacts");
    return proto::Reader(c.Call(proto::MsgType::kFindWindow, w)).U64();
}

// Sends WM_NULL as another program would; the time until the answer in ms, -1 when it was refused.
double Answer(Client& c, uint64_t hwnd) {
    proto::Writer w;
    w.U64(hwnd).U32(kWmNull).U64(0).I64(0).Bytes(nullptr, 0);
    const Clock::time_point sent = Clock::now();
    std::vector<uint8_t> reply = c.Call(proto::MsgType::kSendMessage, w);
    const double ms = Ms(Clock::now() - sent);
    proto::Reader r(reply);
    r.I64();
    return reply.empty() || r.U8() == 0 ? -1 : ms;
}

struct SyncRun {
    double startMs = 0;
    std::vector<double> answerMs;
    double cpuShare = 0;
    double settledMs = 0;
    int added = 0;
};

bool RunOnce(const FigureDevice& device, Client& client, const SyncShape& shape, int run, SyncRun* out) {
    const Clock::time_point launched = Clock::now();
    const pid_t pid = device.StartPeoplebook("-c");
    if (!WaitUntil([&] { return ContactListShown(client); }, std::chrono::seconds(30))) {
        std::fprintf(stderr, "the contact list never showed\n");
        Stop(pid);
        return false;
    }
    out->startMs = Ms(Clock::now() - launched);
    uint64_t hwnd = 0;
    if (!WaitUntil([&] { return (hwnd = MainWindow(client)) != 0; }, std::chrono::seconds(10)) ||
        Answer(client, hwnd) < 0) {
        std::fprintf(stderr, "Peoplebook's window does not answer\n");
        Stop(pid);
        return false;
    }
    if (shape.middle) {
        // The keys go from the tab bar to the list, then M.
        PressAndSettle(client, kVkDown);
        PressAndSettle(client, kVkLetterM);
    }

    std::atomic<bool> writing{true};
    std::thread writer([&] {
        const Clock::time_point end = Clock::now() + std::chrono::seconds(shape.seconds);
        for (int n = 0; shape.added > 0 ? n < shape.added : Clock::now() < end; ++n) {
            const std::string last = "Aa" + std::to_string(run) + "x" + std::to_string(n);
            if (device.Handset({"phone", "contact", "add", "first", "Sync", "last", last}, true) == 0)
                ++out->added;
        }
        writing = false;
    });
    Client prober(device.Dir());
    const double cpuBefore = CpuMs(pid);
    const Clock::time_point began = Clock::now();
    while (writing) {
        const double ms = Answer(prober, hwnd);
        if (ms >= 0)
            out->answerMs.push_back(ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    writer.join();
    const Clock::time_point stopped = Clock::now();
    out->cpuShare = (CpuMs(pid) - cpuBefore) / Ms(stopped - began);
    Answer(prober, hwnd);
    out->settledMs = Ms(Clock::now() - stopped);
    Stop(pid);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = RunsFromArguments(argc, argv, 3);
    SyncShape shape;
    shape.seconds = NumberFromArguments(argc, argv, "--seconds", 15);
    shape.added = NumberFromArguments(argc, argv, "--added", 0);
    for (int i = 1; i < argc; ++i) {
        shape.middle = shape.middle || std::string(argv[i]) == "--middle";
    }
    FigureDevice device("bench-contact-sync", {"--display", "480x640"});
    if (!device.Ok())
        return 1;
    Client client(device.Dir());
    if (!client.Ok() || !client.Compose())
        return 1;

    std::vector<double> startMs, answerMs, longestMs, cpu, settledMs;
    int added = 0;
    for (int run = 0; run < runs; ++run) {
        SyncRun r;
        if (!RunOnce(device, client, shape, run, &r))
            return 1;
        startMs.push_back(r.startMs);
        answerMs.insert(answerMs.end(), r.answerMs.begin(), r.answerMs.end());
        longestMs.push_back(Percentile(r.answerMs, 1.0));
        cpu.push_back(100.0 * r.cpuShare);
        settledMs.push_back(r.settledMs);
        added += r.added;
    }

    const std::string sync =
        shape.added > 0 ? std::to_string(shape.added) + "-contact" : std::to_string(shape.seconds) + " s";
    std::printf(
        "Peoplebook's contact list during a %s sync into %d contacts%s, 480x640, %d runs (%d added)\n",
        sync.c_str(), kContacts, shape.middle ? ", scrolled to M" : "", runs, added);
    std::printf("  start to the list              p50 %8.1f ms   max %8.1f ms\n", Percentile(startMs, 0.5),
                Percentile(startMs, 1.0));
    std::printf("  answer to a message            p50 %8.1f ms   p99 %8.1f ms   (%zu sent)\n",
                Percentile(answerMs, 0.5), Percentile(answerMs, 0.99), answerMs.size());
    std::printf("  longest wait for an answer     p50 %8.1f ms   max %8.1f ms   (of the runs)\n",
                Percentile(longestMs, 0.5), Percentile(longestMs, 1.0));
    std::printf("  CPU during the sync            p50 %8.1f %%    max %8.1f %%\n", Percentile(cpu, 0.5),
                Percentile(cpu, 1.0));
    std::printf("  writer's end to an answer      p50 %8.1f ms   max %8.1f ms\n", Percentile(settledMs, 0.5),
                Percentile(settledMs, 1.0));
    return 0;
}
