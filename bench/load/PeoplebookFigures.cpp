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

#include "ScreenClient.h"
#include "protocol/PhoneProtocol.h"
#include "protocol/PimDatabaseFile.h"
#include "protocol/Protocol.h"

namespace {

using namespace benchload;
using Client = ScreenClient;

constexpr int kContacts = 5000;
constexpr int kColumns = 4, kRows = 4;  // the favourites grid at 240 x 320
// The portrait layout: grid top 38, pitch 59, cells 55; slider strip at the top.
constexpr int kGridLeft = 0, kGridTop = 38, kPitch = 59, kCell = 55;
constexpr int kBusinessSideX = 200, kBusinessSideY = 19;
constexpr int kSliderProbeX = 5, kSliderProbeY = 5;

std::string Grid(const Client& c) {
    return c.Rows(kGridTop, kGridTop + kRows * kPitch);
}

int Brightness(uint32_t rgb) {
    return int(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
}

int CellX(int column) {
    return kGridLeft + column * kPitch + 4 + kCell / 2;
}
int CellY(int row) {
    return kGridTop + row * kPitch + 4 + kCell / 2;
}

// The favourites page with its slider and every tile painted (no cell shows the add mark's white).
bool FullPageShown(const Client& c) {
    if (Brightness(c.Pixel(kSliderProbeX, kSliderProbeY)) <= 150)
        return false;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            if (Brightness(c.Pixel(CellX(column), CellY(row))) > 235)
                return false;
        }
    }
    return true;
}

// The sample contacts (some with pictures), then plain ones up to 5,000.
bool SeedContacts(const std::string& dir) {
    std::string error;
    sqlite3* db = proto::phone::OpenPimDatabase(dir + "/pim.db", &error);
    if (!db) {
        std::fprintf(stderr, "pim.db: %s\n", error.c_str());
        return false;
    }
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*), MAX(oid) FROM contacts", -1, &count, nullptr);
    sqlite3_step(count);
    int have = sqlite3_column_int(count, 0);
    int64_t next = sqlite3_column_int64(count, 1) + 1;
    sqlite3_finalize(count);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* contact = nullptr;
    sqlite3_stmt* prop = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO contacts(oid, file_as) VALUES (?, ?)", -1, &contact, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO contact_props(oid, prop, value) VALUES (?, ?, ?)", -1, &prop,
                       nullptr);
    static const char* const kFirst[] = {"Ann", "Bert", "Cleo", "Dov", "Edda", "Finn", "Gail", "Hugo"};
    static const char* const kCompanies[] = {"Kest", "Tessaly", "Northwind", "Fabrikam"};
    for (int i = have; i < kContacts; ++i, ++next) {
        std::string first = kFirst[i % 8];
        std::string last =
            std::string(1, char('A' + (i * 7) % 26)) + "surname" + std::to_string((i * 7919) % 9973);
        std::string company = kCompanies[i % 4];
        std::string fileAs = proto::phone::FileAsName(std::string(), first, last, company);
        sqlite3_bind_int64(contact, 1, next);
        sqlite3_bind_text(contact, 2, fileAs.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(contact);
        sqlite3_reset(contact);
        char number[32];
        std::snprintf(number, sizeof number, "+1 425 555 %04d", i % 10000);
        const std::pair<uint32_t, std::string> props[] = {
            {0x3A06001F, first},
            {0x3A11001F, last},
            {0x3A16001F, company},
            {0x3A1C001F, number},
            {0x3A08001F, number},
            {0x3A56001F, first + "@example.com"},
            {0x101D001F, i % 3 ? "Business" : "Personal"},
        };
        for (const auto& [id, value] : props) {
            sqlite3_bind_int64(prop, 1, next);
            sqlite3_bind_int64(prop, 2, id);
            sqlite3_bind_text(prop, 3, value.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(prop);
            sqlite3_reset(prop);
        }
    }
    sqlite3_finalize(contact);
    sqlite3_finalize(prop);
    bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The first 32 contacts in oid order fill Personal and Business, 16 each.
std::vector<std::vector<std::string>> PlacementCommands(const std::string& dir) {
    std::vector<std::vector<std::string>> out;
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT oid FROM contacts ORDER BY oid LIMIT 32", -1, &st, nullptr);
    int n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto oid = static_cast<uint32_t>(sqlite3_column_int64(st, 0));
        const int cell = n % 16;
        const char* page = n < 16 ? "Personal" : "Business";
        char name[16], hex[32];
        std::snprintf(name, sizeof name, "c%X", oid);
        const uint32_t fields[] = {oid, uint32_t(cell % kColumns), uint32_t(cell / kColumns)};
        for (int f = 0; f < 3; ++f) {
            for (int b = 0; b < 4; ++b)
                std::snprintf(hex + f * 8 + b * 2, 3, "%02x", (fields[f] >> (8 * b)) & 0xFF);
        }
        out.push_back({"reg", "set", std::string("HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel\\Favs\\") + page, name,
                       "--binary", hex});
        ++n;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const WholeRun whole(argc, argv, "peoplebook");
    if (!whole.Ok())
        return 1;
    const int runs = whole.runs;
    const std::string& bin = whole.bin;
    const std::string& handset = whole.handset;
    const std::string& dir = whole.dir;
    auto hs = [&](std::vector<std::string> args) { return whole.Handset(std::move(args)); };
    if (hs({"init"}) != 0 || hs({"server", "start"}) != 0 || hs({"phone", "seed"}) != 0 ||
        !SeedContacts(dir)) {
        std::fprintf(stderr, "the device could not be prepared in %s\n", dir.c_str());
        return 1;
    }
    for (const auto& cmd : PlacementCommands(dir)) {
        if (hs(cmd) != 0)
            return 1;
    }
    Client client(dir, "bench_peoplebook");
    if (!client.Ok() || !client.Compose())
        return 1;
    Clock::time_point composeStart = Clock::now();
    for (int i = 0; i < 100; ++i)
        client.Compose();
    const double composeMs = Ms(Clock::now() - composeStart) / 100;

    std::vector<double> startMs, switchFirstMs, switchLastMs, dragMs;
    long peakKb = 0;
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("HANDSET_DEVICE", dir.c_str(), 1);
            ::setenv("HANDSET_BIN", handset.c_str(), 1);
            const std::string program = bin + "/peoplebook";
            ::execl(program.c_str(), program.c_str(), "-f", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (!WaitUntil([&] { return client.Compose() && FullPageShown(client); }, std::chrono::seconds(20))) {
            std::fprintf(stderr, "the favourites page never showed full\n");
            ::kill(pid, SIGKILL);
            return 1;
        }
        startMs.push_back(Ms(Clock::now() - start));

        // A page switch: from the tap to the last frame that changes the grid (quiet for 300 ms after it).
        std::string before = Grid(client);
        const Clock::time_point tap = Clock::now();
        client.Pen(0, kBusinessSideX, kBusinessSideY);
        client.Pen(2, kBusinessSideX, kBusinessSideY);
        Clock::time_point first{}, last = tap;
        std::string seen = before;
        while (Clock::now() - last < std::chrono::milliseconds(300) &&
               Clock::now() - tap < std::chrono::seconds(5)) {
            client.Compose();
            std::string now = Grid(client);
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
            std::string was = Grid(client);
            x += step < 30 ? 3 : -3;
            y += 1;
            const Clock::time_point move = Clock::now();
            client.Pen(1, x, y);
            if (WaitUntil([&] { return client.Compose() && Grid(client) != was; }, std::chrono::seconds(1)) &&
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
    hs({"server", "stop"});
    std::filesystem::remove_all(whole.root);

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
