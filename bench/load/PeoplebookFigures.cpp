// bench_peoplebook: Peoplebook's figures on a seeded device with 5,000 contacts and both favourites pages
// full (16 tiles each), timed as the user sees them on the composed screen (240 x 320):
//   start      the program started with -f until its favourites page is painted with every tile;
//   switch     a tap on the slider's Business half until the last frame of the page change;
//   drag frame a pen move while a tile is dragged until the screen shows it;
//   peak       the program's peak memory (VmHWM) over the run.
// Each screen poll is a compose request to the server; its own cost is printed beside the figures.
//   bench_peoplebook [--runs N]
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FigureDevice.h"

namespace {

using namespace figures;

constexpr int kRows = 4;  // the favourites grid at 240 x 320
// The portrait layout: grid top 38, pitch 59, cells 55; slider strip at the top.
constexpr int kGridLeft = 0, kGridTop = 38, kPitch = 59, kCell = 55;
constexpr int kBusinessSideX = 200, kBusinessSideY = 19;

int CellX(int column) {
    return kGridLeft + column * kPitch + 4 + kCell / 2;
}
int CellY(int row) {
    return kGridTop + row * kPitch + 4 + kCell / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = RunsFromArguments(argc, argv, 5);
    FigureDevice device("bench-peoplebook", {});
    if (!device.Ok())
        return 1;
    const std::string& dir = device.Dir();
    for (const auto& cmd : FavouritePlacementCommands(dir, 32)) {
        if (device.Handset(cmd) != 0)
            return 1;
    }
    Client client(dir);
    if (!client.Ok() || !client.Compose())
        return 1;
    const double composeMs = client.ComposeCostMs();

    std::vector<double> startMs, switchFirstMs, switchLastMs, dragMs;
    long peakKb = 0;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const pid_t pid = device.StartPeoplebook("-f");
        if (!WaitUntil([&] { return client.Compose() && FullFavouritesPageShown(client); },
                       std::chrono::seconds(20))) {
            std::fprintf(stderr, "the favourites page never showed full\n");
            ::kill(pid, SIGKILL);
            return 1;
        }
        startMs.push_back(Ms(Clock::now() - start));

        // A page switch: from the tap to the last frame that changes the grid (quiet for 300 ms after it).
        std::string before = client.Rows(kGridTop, kGridTop + kRows * kPitch);
        const Clock::time_point tap = Clock::now();
        client.Pen(0, kBusinessSideX, kBusinessSideY);
        client.Pen(2, kBusinessSideX, kBusinessSideY);
        Clock::time_point first{}, last = tap;
        std::string seen = before;
        while (Clock::now() - last < std::chrono::milliseconds(300) &&
               Clock::now() - tap < std::chrono::seconds(5)) {
            client.Compose();
            std::string now = client.Rows(kGridTop, kGridTop + kRows * kPitch);
            if (now != seen) {
                last = Clock::now();
                if (first == Clock::time_point{})
                    first = last;
                seen = std::move(now);
            }
        }
        if (first != Clock::time_point{}) {
            switchFirstMs.push_back(Ms(first - tap));
            switchLastMs.push_back(Ms(last - tap));
        }

        // A tile dragged along a row: each move until the screen changes.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int x = CellX(0), y = CellY(0);
        client.Pen(0, x, y);
        for (int step = 0; step < 60; ++step) {
            client.Compose();
            std::string was = client.Rows(kGridTop, kGridTop + kRows * kPitch);
            x += step < 30 ? 3 : -3;
            y += 1;
            const Clock::time_point move = Clock::now();
            client.Pen(1, x, y);
            if (WaitUntil(
                    [&] {
                        return client.Compose() && client.Rows(kGridTop, kGridTop + kRows * kPitch) != was;
                    },
                    std::chrono::seconds(1)) &&
                step > 0)
                dragMs.push_back(Ms(Clock::now() - move));
        }
        client.Pen(2, CellX(0), CellY(0));  // dropped back on its own cell
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        peakKb = std::max(peakKb, PeakKb(pid));
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

    std::printf("Peoplebook, 5,000 contacts, both favourites pages full, 240x320, %d runs\n", runs);
    std::printf("  compose request (each poll)    %8.2f ms\n", composeMs);
    std::printf("  start to full favourites page  p50 %8.1f ms   max %8.1f ms\n", Percentile(startMs, 0.5),
                Percentile(startMs, 1.0));
    std::printf("  page switch, first frame       p50 %8.1f ms   max %8.1f ms\n",
                Percentile(switchFirstMs, 0.5), Percentile(switchFirstMs, 1.0));
    std::printf("  page switch, last frame        p50 %8.1f ms   max %8.1f ms\n",
                Percentile(switchLastMs, 0.5), Percentile(switchLastMs, 1.0));
    std::printf("  drag frame (move to screen)    p50 %8.2f ms   p90 %8.2f ms   max %8.2f ms (%zu frames)\n",
                Percentile(dragMs, 0.5), Percentile(dragMs, 0.9), Percentile(dragMs, 1.0), dragMs.size());
    std::printf("  peak memory (VmHWM)            %8.1f MB\n", double(peakKb) / 1024.0);
    return 0;
}
