// bench_favorite_values: Peoplebook's start with -f on a seeded device (240 x 320) whose Personal page holds
// its 16 tiles, until the page is painted with every tile, first as it is and then with 20,000 more values
// on the Business page naming contacts that are gone: each is read and skipped at every start. The registry
// answers each RegEnumValueW by its index, so what a read costs over its values shows here.
//   bench_favorite_values [--runs N] [--values N]
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "FigureDevice.h"

namespace {

using namespace figures;

constexpr uint32_t kHkcu = 0x80000001u;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kFirstGoneOid = 0x00F00000;

// The start, in milliseconds, of each run; empty when a page never showed.
std::vector<double> Starts(const FigureDevice& device, int runs) {
    std::vector<double> starts;
    for (int run = 0; run < runs; ++run) {
        const auto begin = Clock::now();
        const pid_t pid = device.StartPeoplebook("-f");
        Client client(device.Dir());
        // Polled every 5 ms: composing the screen without a pause would keep the server from the requests
        // the program waits on.
        bool shown = false;
        for (auto limit = begin + std::chrono::seconds(120); client.Ok() && !shown && Clock::now() < limit;) {
            shown = client.Compose() && FullFavouritesPageShown(client);
            if (!shown)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const double ms = Ms(Clock::now() - begin);
        Stop(pid);
        if (!shown)
            return {};
        starts.push_back(ms);
    }
    return starts;
}

// Placements without a cell for contacts that are not there, written by one client over one connection.
bool AddGoneValues(const std::string& dir, int count) {
    Client client(dir);
    if (!client.Ok())
        return false;
    for (int i = 0; i < count; ++i) {
        const uint32_t placement[] = {kFirstGoneOid + uint32_t(i), 0xFFFFFFFFu, 0xFFFFFFFFu};
        char name[16];
        std::snprintf(name, sizeof name, "c%X", placement[0]);
        proto::Writer set;
        set.U32(kHkcu).Str8("SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\Business").Str8(name).U32(kRegBinary);
        set.Bytes(placement, sizeof placement);
        const std::vector<uint8_t> reply = client.Call(proto::MsgType::kRegSetValue, set);
        if (reply.size() < 4 || proto::Reader(reply).U32() != 0)
            return false;
    }
    return true;
}

void Print(const char* what, const std::vector<double>& starts) {
    std::printf("start to the full page, %-32s p50 %8.1f ms  max %8.1f ms  (%zu runs)\n", what,
                Percentile(starts, 0.5), Percentile(starts, 1.0), starts.size());
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5, values = 20000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--values") == 0)
            values = std::max(0, std::atoi(argv[i + 1]));
    }
    FigureDevice device("bench-favvalues", {});
    if (!device.Ok())
        return 1;
    for (const auto& cmd : FavouritePlacementCommands(device.Dir(), 16)) {
        if (device.Handset(cmd) != 0)
            return 1;
    }
    const std::vector<double> plain = Starts(device, runs);
    if (plain.empty() || !AddGoneValues(device.Dir(), values)) {
        std::fprintf(stderr, "the page never showed, or the values were not stored\n");
        return 1;
    }
    const std::vector<double> crowded = Starts(device, runs);
    if (crowded.empty()) {
        std::fprintf(stderr, "the page never showed with the values of gone contacts\n");
        return 1;
    }
    Print("16 tiles", plain);
    const std::string label = "16 tiles and " + std::to_string(values) + " gone";
    Print(label.c_str(), crowded);
    return 0;
}
