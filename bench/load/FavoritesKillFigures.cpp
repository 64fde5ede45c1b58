// bench_favorites_kill: kill -9 during a favourites save. Peoplebook shows its favourites with 15 tiles
// placed on Personal; a drag swaps two of them, which saves the page, and a random moment (0-4 ms) after
// the pen is lifted Peoplebook, or in the second half of the runs the device server, is killed. Then the
// stored page is read back: the tiles kept (of 15) and the cells that two tiles name.
//   bench_favorites_kill [--runs N]   (N kills of each, 20 by default)
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "FigureDevice.h"

namespace {

using namespace figures;

constexpr int kTiles = 15;
constexpr const char* kPersonalKey = "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Personal";
// The portrait layout at 240 x 320: grid top 38, pitch 59, cells 55; the slider strip at the top.
constexpr int kGridTop = 38, kPitch = 59, kCell = 55;

int CellX(int column) {
    return column * kPitch + 4 + kCell / 2;
}
int CellY(int row) {
    return kGridTop + row * kPitch + 4 + kCell / 2;
}
int Brightness(uint32_t rgb) {
    return int(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
}

// The output of a command.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

struct Page {
    int tiles = 0;   // stored values whose data is a whole placement
    int shared = 0;  // cells named by more than one of them
};

Page ReadPage(const std::string& dir) {
    std::istringstream lines(Output(std::string(HANDSET_BIN_DIR) + "/handset --device " + dir +
                                    " reg list '" + kPersonalKey + "'"));
    Page page;
    std::map<std::string, int> cells;
    for (std::string type, name, data; lines >> type >> name >> data;) {
        if (data.size() != 24)
            continue;
        ++page.tiles;
        if (++cells[data.substr(8)] == 2)
            ++page.shared;
    }
    return page;
}

pid_t ServerPid(const std::string& dir) {
    const std::string status =
        Output(std::string(HANDSET_BIN_DIR) + "/handset --device " + dir + " server status");
    const size_t at = status.find("pid ");
    return at == std::string::npos ? -1 : pid_t(std::atol(status.c_str() + at + 4));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = RunsFromArguments(argc, argv, 20);
    FigureDevice device("bench-favkill", {});
    if (!device.Ok())
        return 1;
    const std::string& dir = device.Dir();
    for (const auto& cmd : FavouritePlacementCommands(dir, kTiles)) {
        if (device.Handset(cmd) != 0)
            return 1;
    }
    std::mt19937 random(20090302);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int failures = 0;
    for (const bool server : {false, true}) {
        int kept = 0, whole = 0, shared = 0;
        for (int run = 0; run < runs; ++run) {
            const pid_t pid = device.StartPeoplebook("-f");
            Client client(dir);
            const bool shown =
                client.Ok() && WaitUntil(
                                   [&] {
                                       return client.Compose() && Brightness(client.Pixel(5, 5)) > 150 &&
                                              Brightness(client.Pixel(CellX(0), CellY(0))) < 235;
                                   },
                                   std::chrono::seconds(20));
            if (!shown) {
                std::fprintf(stderr, "the favourites never showed\n");
                ::kill(pid, SIGKILL);
                return 1;
            }
            const pid_t victim = server ? ServerPid(dir) : pid;
            // Cells (0, 0) and (1, 0) swap: a drag past the threshold, then the release that saves.
            client.Pen(0, CellX(0), CellY(0));
            client.Pen(1, CellX(0) + 20, CellY(0) + 20);
            client.Pen(1, CellX(1), CellY(0));
            client.Pen(2, CellX(1), CellY(0));
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
            ::kill(victim, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (server && device.Handset({"server", "start"}) != 0) {
                std::fprintf(stderr, "the server did not start again\n");
                return 1;
            }
            const Page page = ReadPage(dir);
            kept += page.tiles;
            whole += page.tiles == kTiles && page.shared == 0;
            shared += page.shared;
            if (page.tiles != kTiles) {
                ++failures;
                // Put the page back for the next run.
                device.Handset({"reg", "delete", kPersonalKey});
                for (const auto& cmd : FavouritePlacementCommands(dir, kTiles))
                    device.Handset(cmd);
            }
        }
        std::printf("kill -9 of %-10s %d runs: tiles kept %d of %d, pages whole %d, cells named twice %d\n",
                    server ? "the server" : "Peoplebook", runs, kept, runs * kTiles, whole, shared);
    }
    return failures == 0 ? 0 : 2;
}
