// bench_contact_list: Peoplebook's contact list with 5,000 contacts at 480 x 640, timed as the user sees it
// on the composed screen:
//   tab tap     a tap on the Contacts tab until the first frame that shows the list (its A-Z strip);
//   drag frame  a pen move while the list is dragged until the screen shows it;
//   letter jump a letter key until the list shows the letter's first contact (the screen settles);
//   peak        the program's peak memory (VmHWM) over the run.
// Each screen poll is a compose request to the server; its own cost is printed beside the figures.
//   bench_contact_list [--runs N]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "FigureDevice.h"

namespace {

using namespace figures;

// The hi-res portrait layout: the tab strip's 80 pixels at the bottom, tabs 120 wide.
constexpr int kContactsTabX = 180, kContactsTabY = 600;
constexpr int kListBottom = 560;
constexpr uint32_t kVkDown = 0x28, kVkLetterM = 0x4D;

// Polls until the list region has not changed for the quiet time; the time of its last change.
Clock::time_point Settle(Client& c, Clock::time_point from, std::chrono::milliseconds quiet) {
    c.Compose();
    std::string seen = c.Rows(0, kListBottom);
    Clock::time_point last = from;
    while (Clock::now() - last < quiet && Clock::now() - from < std::chrono::seconds(10)) {
        c.Compose();
        std::string now = c.Rows(0, kListBottom);
        if (now != seen) {
            last = Clock::now();
            seen = std::move(now);
        }
    }
    return last;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = RunsFromArguments(argc, argv, 5);
    FigureDevice device("bench-contact-list", {"--display", "480x640"});
    if (!device.Ok())
        return 1;
    Client client(device.Dir());
    if (!client.Ok() || !client.Compose())
        return 1;
    const double composeMs = client.ComposeCostMs();

    std::vector<double> tabMs, dragMs, letterFirstMs, letterLastMs;
    long peakKb = 0;
    for (int run = 0; run < runs; ++run) {
        const pid_t pid = device.StartPeoplebook("-f");
        // The favourites page, painted and still.
        Settle(client, Clock::now(), std::chrono::milliseconds(1500));

        const Clock::time_point tap = Clock::now();
        client.Pen(0, kContactsTabX, kContactsTabY);
        client.Pen(2, kContactsTabX, kContactsTabY);
        if (!WaitUntil([&] { return ContactListShown(client); }, std::chrono::seconds(20))) {
            std::fprintf(stderr, "the contact list never showed\n");
            ::kill(pid, SIGKILL);
            return 1;
        }
        tabMs.push_back(Ms(Clock::now() - tap));
        Settle(client, Clock::now(), std::chrono::milliseconds(500));

        // The keys go from the tab bar to the list, then a letter jumps.
        client.Key(kVkDown, false);
        client.Key(kVkDown, true);
        Settle(client, Clock::now(), std::chrono::milliseconds(500));
        client.Compose();
        const std::string before = client.Rows(0, kListBottom);
        const Clock::time_point key = Clock::now();
        client.Key(kVkLetterM, false);
        client.Key(kVkLetterM, true);
        if (WaitUntil([&] { return client.Compose() && client.Rows(0, kListBottom) != before; },
                      std::chrono::seconds(5))) {
            letterFirstMs.push_back(Ms(Clock::now() - key));
            letterLastMs.push_back(Ms(Settle(client, key, std::chrono::milliseconds(300)) - key));
        }

        // The list dragged upward a few pixels a move: each move until the screen changes.
        int y = 420;
        client.Pen(0, 240, y);
        for (int step = 0; step < 60; ++step) {
            client.Compose();
            const std::string was = client.Rows(0, kListBottom);
            y -= 4;
            const Clock::time_point move = Clock::now();
            client.Pen(1, 240, y);
            if (WaitUntil([&] { return client.Compose() && client.Rows(0, kListBottom) != was; },
                          std::chrono::seconds(1)) &&
                step > 1)
                dragMs.push_back(Ms(Clock::now() - move));
        }
        client.Pen(2, 240, y);
        Settle(client, Clock::now(), std::chrono::milliseconds(300));
        peakKb = std::max(peakKb, PeakKb(pid));
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

    std::printf("Peoplebook's contact list, 5,000 contacts, 480x640, %d runs\n", runs);
    std::printf("  compose request (each poll)    %8.2f ms\n", composeMs);
    std::printf("  tab tap to first list frame    p50 %8.1f ms   max %8.1f ms\n", Percentile(tabMs, 0.5),
                Percentile(tabMs, 1.0));
    std::printf("  drag frame (move to screen)    p50 %8.2f ms   p99 %8.2f ms   max %8.2f ms (%zu frames)\n",
                Percentile(dragMs, 0.5), Percentile(dragMs, 0.99), Percentile(dragMs, 1.0), dragMs.size());
    std::printf("  letter jump, first frame       p50 %8.1f ms   max %8.1f ms\n",
                Percentile(letterFirstMs, 0.5), Percentile(letterFirstMs, 1.0));
    std::printf("  letter jump, settled           p50 %8.1f ms   max %8.1f ms\n",
                Percentile(letterLastMs, 0.5), Percentile(letterLastMs, 1.0));
    std::printf("  peak memory (VmHWM)            %8.1f MB\n", double(peakKb) / 1024.0);
    return 0;
}
