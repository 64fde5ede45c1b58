// bench_picture_cost: what a contact's picture costs the programs that draw it, a lying picture against
// good ones on the same contact (the first in oid order, favourite on Personal's first cell), on a seeded
// device (240 x 320):
//   call screen  Callwarden running (incoming-call screen and cheek guard, no post-call step): from
//                `handset call` of the contact's number until the incoming-call screen shows (its window
//                visible), Callwarden's CPU per call and its peak memory (VmHWM);
//                and until its first paint (the screen beneath it no longer shows);
//   favourites   Peoplebook started with -f until its favourites page is painted with every tile, and its
//                peak memory.
// The pictures: none; a good 640 x 480 JPEG and PNG; a 4000 x 4000 baseline camera JPEG; a 647-byte
// truncated JPEG whose header claims 16384 x 4096; a 65 KB all-zero (grey) PNG of 16384 x 4096; all-zero
// 4096 x 4096 PNGs in grey and RGBA (the largest a picture may be).
// Then the same pictures on all sixteen favourites of Personal: the start until the page is painted, and
// until every tile shows its picture rather than the silhouette.
// With --callers, instead: the same pictures on the first sixteen contacts, and calls from one of them,
// from a contact without a picture and from a blocked caller (until the rejected call is in the call log),
// each with Callwarden's CPU per call and peak memory.
//   bench_picture_cost [--runs N] [--callers] [--only WORD,WORD...]   (only the pictures whose name holds
//   a WORD)
// BENCH_BIN_DIR names another build's bin folder, for figures of that build in the same session.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "FigureDevice.h"
#include "unit/platform/gdi/ImageFiles.h"

namespace {

using namespace figures;

constexpr uint32_t kMobileProp = 0x3A1C001F;

// The favourites grid's first row at 240 x 320.
constexpr int kGridTop = 38, kCell = 55;

// A photograph-like picture: smooth shading with grain of the given strength (a power of two) over it,
// straight RGBA; a camera's large picture has little grain.
std::vector<uint8_t> Photo(int w, int h, int grainSpan = 32) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 255);
    uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int grain = int((noise >> 16) & uint32_t(grainSpan - 1)) - grainSpan / 2;
            uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(std::clamp(x * 200 / w + 30 + grain, 0, 255));
            p[1] = uint8_t(std::clamp(y * 180 / h + 40 + grain, 0, 255));
            p[2] = uint8_t(std::clamp(((x / 40 + y / 40) % 2) * 90 + 80 + grain, 0, 255));
        }
    }
    return rgba;
}

std::vector<uint8_t> Rgb(const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    return rgb;
}

struct Variant {
    const char* name;
    std::vector<uint8_t> bytes;  // empty: no picture
};

bool SetPicture(const std::string& dir, int64_t oid, const std::vector<uint8_t>& bytes) {
    return SetContactPicture(dir, oid, bytes);
}

// The first contact in oid order from `from` on with a mobile number, and the number.
bool FirstContact(const std::string& dir, int64_t* oid, std::string* number, int64_t from = 0) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT c.oid, p.value FROM contacts c JOIN contact_props p ON p.oid = c.oid AND "
                       "p.prop = ? WHERE c.oid >= ? ORDER BY c.oid LIMIT 1",
                       -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, kMobileProp);
    sqlite3_bind_int64(st, 2, from);
    bool ok = sqlite3_step(st) == SQLITE_ROW;
    if (ok) {
        *oid = sqlite3_column_int64(st, 0);
        *number = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

void Stop(pid_t pid) {
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Once the window's program takes the messages posted to it: past its start, listening to the phone.
void WaitTaken(Client& client, uint64_t hwnd) {
    proto::Writer w;
    w.U64(hwnd);
    client.Call(proto::MsgType::kWaitTaken, w);
}

// The cheek guard's window: 0 while it does not exist; visible or not.
uint64_t FindGuard(Client& client) {
    proto::Writer w;
    w.U8(1).Str8("ClassCheekGuard").U8(0).Str8("");
    std::vector<uint8_t> reply = client.Call(proto::MsgType::kFindWindow, w);
    proto::Reader r(reply);
    return r.U64();
}

bool Visible(Client& client, uint64_t hwnd) {
    proto::Writer w;
    w.U64(hwnd);
    std::vector<uint8_t> reply = client.Call(proto::MsgType::kWindowInfo, w);
    proto::Reader r(reply);
    if (r.U8() == 0)
        return false;
    r.Str8();
    r.Str8();
    return r.U8() != 0;
}

// The incoming-call screen's state line at 240 x 320, right of the picture ("Incoming call..."): it is
// there once the screen is first painted.
std::vector<uint32_t> StateLine(const Client& client) {
    std::vector<uint32_t> pixels;
    for (int y = 21; y < 37; ++y) {
        for (int x = 112; x < 232; ++x)
            pixels.push_back(client.Pixel(x, y));
    }
    return pixels;
}

struct CallFigures {
    std::vector<double> showMs;
    std::vector<double> paintMs;
    double cpuPerCallMs = 0;
    long peakKb = 0;
};

bool MeasureCalls(const FigureDevice& device, Client& client, const std::string& number, int runs,
                  const std::vector<uint32_t>& stateLine, CallFigures* out) {
    const pid_t pid = device.Start("callwarden", nullptr);
    uint64_t guard = 0;
    if (!WaitUntil([&] { return (guard = FindGuard(client)) != 0; }, std::chrono::seconds(20))) {
        std::fprintf(stderr, "Callwarden's window never came\n");
        Stop(pid);
        return false;
    }
    // A call that comes while Callwarden is still starting can leave it without the screen for good.
    WaitTaken(client, guard);
    // One call first, not counted, until the screen comes.
    bool ready = false;
    for (int tries = 0; tries < 5 && !ready; ++tries) {
        device.Handset({"hangup"}, true);
        ready = device.Handset({"call", number}) == 0 &&
                WaitUntil([&] { return Visible(client, guard); }, std::chrono::seconds(5));
        device.Handset({"hangup"}, true);
        WaitUntil([&] { return !Visible(client, guard); }, std::chrono::seconds(10));
    }
    if (!ready) {
        std::fprintf(stderr, "the incoming-call screen never showed (Callwarden %s)\n",
                     ::kill(pid, 0) == 0 ? "running" : "gone");
        device.Handset({"windows"});
        device.Handset({"journal"});
        Stop(pid);
        return false;
    }
    const double cpuBefore = CpuMs(pid);
    for (int run = 0; run < runs; ++run) {
        // No call left over: a call while another is under way waits without the incoming-call screen.
        for (int tries = 0; tries < 5 && device.Handset({"hangup"}) == 0; ++tries) {
        }
        const Clock::time_point start = Clock::now();
        if (device.Handset({"call", number}) != 0) {
            std::fprintf(stderr, "the call could not be made\n");
            Stop(pid);
            return false;
        }
        if (!WaitUntil([&] { return Visible(client, guard); }, std::chrono::seconds(30))) {
            std::fprintf(stderr, "the incoming-call screen never showed (call %d)\n", run + 1);
            Stop(pid);
            return false;
        }
        out->showMs.push_back(Ms(Clock::now() - start));
        if (!WaitUntil([&] { return client.Compose() && StateLine(client) == stateLine; },
                       std::chrono::seconds(30))) {
            std::fprintf(stderr, "the incoming-call screen was never painted (call %d)\n", run + 1);
            Stop(pid);
            return false;
        }
        out->paintMs.push_back(Ms(Clock::now() - start));
        // Long enough for the screen to be drawn whole before the call ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        device.Handset({"hangup"});
        WaitUntil([&] { return !Visible(client, guard); }, std::chrono::seconds(10));
    }
    out->cpuPerCallMs = (CpuMs(pid) - cpuBefore) / runs;
    out->peakKb = PeakKb(pid);
    Stop(pid);
    return true;
}

// The line through the middle of each of the first `cells` favourites' tiles (4 x 4, row by row).
using TileLines = std::vector<std::vector<uint32_t>>;
constexpr int kPitch = 59;

TileLines Tiles(const Client& client, int cells) {
    TileLines lines;
    for (int cell = 0; cell < cells; ++cell) {
        const int left = (cell % 4) * kPitch + 4, y = kGridTop + (cell / 4) * kPitch + 4 + kCell / 2;
        std::vector<uint32_t> line;
        for (int x = left; x < left + kCell; ++x)
            line.push_back(client.Pixel(x, y));
        lines.push_back(std::move(line));
    }
    return lines;
}

bool AllPicturesIn(const TileLines& now, const TileLines& silhouettes) {
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] == silhouettes[i])
            return false;
    }
    return true;
}

struct StartFigures {
    std::vector<double> startMs;
    std::vector<double> picturesMs;  // until every tile shows its picture; none when one never did
    long peakKb = 0;
    TileLines tiles;  // as drawn at the end, to tell a picture from the silhouette
};

// Peoplebook's starts; with silhouettes, each also waits (up to 10 s) for every tile to show its picture.
bool MeasureFavourites(const FigureDevice& device, Client& client, int runs, int cells,
                       const TileLines* silhouettes, StartFigures* out) {
    for (int run = 0; run < runs; ++run) {
        const Clock::time_point start = Clock::now();
        const pid_t pid = device.Start("peoplebook", "-f");
        if (!WaitUntil([&] { return client.Compose() && FullFavouritesPageShown(client); },
                       std::chrono::seconds(30))) {
            std::fprintf(stderr, "the favourites page never showed full\n");
            Stop(pid);
            return false;
        }
        out->startMs.push_back(Ms(Clock::now() - start));
        if (silhouettes != nullptr &&
            WaitUntil([&] { return client.Compose() && AllPicturesIn(Tiles(client, cells), *silhouettes); },
                      std::chrono::seconds(10)))
            out->picturesMs.push_back(Ms(Clock::now() - start));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        client.Compose();
        out->tiles = Tiles(client, cells);
        out->peakKb = std::max(out->peakKb, PeakKb(pid));
        Stop(pid);
    }
    return true;
}

// The incoming-call screen's state line as painted, from one call without a picture.
bool StateLineOfACall(const FigureDevice& device, Client& client, const std::string& number,
                      std::vector<uint32_t>* line) {
    const pid_t pid = device.Start("callwarden", nullptr);
    uint64_t guard = 0;
    bool ok = WaitUntil([&] { return (guard = FindGuard(client)) != 0; }, std::chrono::seconds(20));
    if (ok)
        WaitTaken(client, guard);
    ok = ok && device.Handset({"call", number}) == 0 &&
         WaitUntil([&] { return Visible(client, guard); }, std::chrono::seconds(30));
    if (ok) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        ok = client.Compose();
        *line = StateLine(client);
    }
    device.Handset({"hangup"});
    Stop(pid);
    return ok;
}

int64_t CallLogEntries(const std::string& dir) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    int64_t n = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM calllog", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// A blocked caller rejected by the running Callwarden: from `handset call` until the call, ended
// without a screen, is in the call log.
bool MeasureRejections(const FigureDevice& device, Client& client, const std::string& number, int runs,
                       std::vector<double>* ms) {
    const pid_t pid = device.Start("callwarden", nullptr);
    uint64_t guard = 0;
    if (!WaitUntil([&] { return (guard = FindGuard(client)) != 0; }, std::chrono::seconds(20))) {
        Stop(pid);
        return false;
    }
    WaitTaken(client, guard);
    // The first rejection not counted, as the first call of MeasureCalls.
    for (int run = -1; run < runs; ++run) {
        const int64_t before = CallLogEntries(device.Dir());
        if (run < 0) {
            bool ready = false;
            for (int tries = 0; tries < 5 && !ready; ++tries) {
                // A call that rang unheard ends in the log too, once hung up: counted from after it.
                device.Handset({"hangup"}, true);
                const int64_t logged = CallLogEntries(device.Dir());
                ready =
                    device.Handset({"call", number}) == 0 &&
                    WaitUntil([&] { return CallLogEntries(device.Dir()) > logged; }, std::chrono::seconds(5));
            }
            device.Handset({"hangup"}, true);
            if (!ready) {
                std::fprintf(stderr, "the blocked caller was never rejected\n");
                Stop(pid);
                return false;
            }
            continue;
        }
        const Clock::time_point start = Clock::now();
        if (device.Handset({"call", number}) != 0 ||
            !WaitUntil([&] { return CallLogEntries(device.Dir()) > before; }, std::chrono::seconds(30))) {
            std::fprintf(stderr, "the blocked caller was not rejected (call %d)\n", run + 1);
            Stop(pid);
            return false;
        }
        ms->push_back(Ms(Clock::now() - start));
    }
    Stop(pid);
    return true;
}

std::string Figure(const std::vector<double>& v, double share) {
    char text[32];
    if (v.empty())
        return "-";
    std::snprintf(text, sizeof text, "%.1f", Percentile(v, share));
    return text;
}

// The calls beside sixteen contacts that hold the picture (the first sixteen in oid order): from one of
// them, from the next contact (no picture), and from a blocked caller who is no contact.
template <class Variants, class Skipped>
bool Callers(const FigureDevice& device, Client& client, int runs, const Variants& variants,
             const Skipped& skipped, const std::vector<uint32_t>& stateLine) {
    const std::string& dir = device.Dir();
    std::vector<int64_t> oids;
    for (const auto& cmd : FavouritePlacementCommands(dir, 16))
        oids.push_back(std::strtoll(cmd[3].c_str() + 1, nullptr, 16));
    int64_t pictured = 0, plain = 0;
    std::string picturedNumber, plainNumber;
    if (oids.size() != 16 || !FirstContact(dir, &pictured, &picturedNumber) ||
        !FirstContact(dir, &plain, &plainNumber, oids.back() + 1))
        return false;
    const std::string blocked = "3605550142";
    std::string record(520, '\0');
    record[0] = 1;  // a number
    for (size_t i = 0; i < blocked.size(); ++i)
        record[4 + 2 * i] = blocked[i];
    std::ofstream(dir + "/windows/kest_blocklist.dat", std::ios::binary) << record;
    std::printf(
        "Sixteen contacts with the picture, %d calls each: from one of them (%s), from one without (%s), "
        "from blocked %s\n",
        runs, picturedNumber.c_str(), plainNumber.c_str(), blocked.c_str());
    std::printf("  %-24s | %9s %9s | %9s %9s | %9s %9s | %11s %11s | %8s\n", "picture", "pic show",
                "pic paint", "none show", "none paint", "cpu/call", "peak MB", "reject p50", "reject max",
                "bytes");
    for (const Variant& v : variants) {
        if (v.bytes.empty() || skipped(v))
            continue;
        for (int64_t each : oids) {
            if (!SetPicture(dir, each, v.bytes))
                return false;
        }
        CallFigures with, without;
        std::vector<double> rejected;
        if (!MeasureCalls(device, client, picturedNumber, runs, stateLine, &with) ||
            !MeasureCalls(device, client, plainNumber, runs, stateLine, &without) ||
            !MeasureRejections(device, client, blocked, runs, &rejected))
            return false;
        std::printf("  %-24s | %9s %9s | %9s %9s | %9.1f %9.1f | %11s %11s | %8zu\n", v.name,
                    Figure(with.showMs, 0.5).c_str(), Figure(with.paintMs, 0.5).c_str(),
                    Figure(without.showMs, 0.5).c_str(), Figure(without.paintMs, 0.5).c_str(),
                    with.cpuPerCallMs, double(with.peakKb) / 1024.0, Figure(rejected, 0.5).c_str(),
                    Figure(rejected, 1.0).c_str(), v.bytes.size());
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string only;
    if (argc >= 3 && std::string(argv[argc - 2]) == "--only") {
        only = argv[argc - 1];
        argc -= 2;
    }
    const bool callersOnly = argc >= 2 && std::string(argv[argc - 1]) == "--callers";
    if (callersOnly)
        --argc;
    const int runs = RunsFromArguments(argc, argv, 10);
    FigureDevice device("bench-picture", {});
    if (!device.Ok())
        return 1;
    const std::string& dir = device.Dir();
    for (const auto& cmd : FavouritePlacementCommands(dir, 16)) {
        if (device.Handset(cmd) != 0)
            return 1;
    }
    // The incoming-call screen and the cheek guard, without the post-call step between the calls.
    if (device.Handset(
            {"reg", "set", "HKCU\\SOFTWARE\\Tessaly\\VuzezOstrel", "GeneralOptions", "--dword", "5"}) != 0)
        return 1;
    int64_t oid = 0;
    std::string number;
    if (!FirstContact(dir, &oid, &number)) {
        std::fprintf(stderr, "no contact with a mobile number\n");
        return 1;
    }
    Client client(dir);
    if (!client.Ok() || !client.Compose())
        return 1;

    const std::vector<uint8_t> photo = Photo(640, 480);
    std::ifstream lying(std::string(TEST_DATA_DIR) + "/malformed/lying_16384x4096.jpg", std::ios::binary);
    Variant variants[] = {
        {"no picture", {}},
        {"good JPEG 640x480", gditest::MakeJpeg(640, 480, Rgb(photo), false, 85)},
        {"good PNG 640x480", gditest::MakePng(640, 480, photo, "rgb")},
        {"camera JPEG 4000x4000", gditest::MakeJpeg(4000, 4000, Rgb(Photo(4000, 4000, 16)), false, 92)},
        {"progressive JPEG 4096x4096",
         gditest::MakeJpeg(4096, 4096, std::vector<uint8_t>(size_t(4096) * 4096 * 3, 0), false, 90, true)},
        {"lying JPEG 16384x4096", std::vector<uint8_t>(std::istreambuf_iterator<char>(lying), {})},
        {"zero PNG 16384x4096", gditest::MakeBlankPng(16384, 4096, "gray")},
        {"zero PNG 4096x4096 grey", gditest::MakeBlankPng(4096, 4096, "gray")},
        {"zero PNG 4096x4096 RGBA", gditest::MakeBlankPng(4096, 4096, "rgba")},
    };
    for (Variant& v : variants) {
        if (v.bytes.empty() && std::strcmp(v.name, "no picture") != 0) {
            std::fprintf(stderr, "%s could not be made\n", v.name);
            return 1;
        }
    }
    std::vector<uint32_t> stateLine;
    if (!SetPicture(dir, oid, {}) || !StateLineOfACall(device, client, number, &stateLine)) {
        std::fprintf(stderr, "the incoming-call screen could not be seen\n");
        return 1;
    }
    std::printf("A contact's picture, %d runs each; the contact is favourite 1 and calls from %s\n", runs,
                number.c_str());
    std::printf("  %-24s %9s | %9s %9s %9s %9s %8s | %9s %9s %8s\n", "picture", "bytes", "call p50",
                "call max", "paint p50", "paint max", "cpu/call", "start p50", "start max", "peak MB");
    auto skipped = [&](const Variant& v) {
        if (v.bytes.empty() || only.empty())
            return false;
        for (size_t at = 0; at <= only.size();) {
            const size_t end = std::min(only.find(',', at), only.size());
            if (std::string(v.name).find(only.substr(at, end - at)) != std::string::npos)
                return false;
            at = end + 1;
        }
        return true;
    };
    if (callersOnly)
        return Callers(device, client, runs, variants, skipped, stateLine) ? 0 : 1;
    TileLines silhouette;
    for (Variant& v : variants) {
        if (skipped(v))
            continue;
        if (!SetPicture(dir, oid, v.bytes))
            return 1;
        CallFigures call;
        StartFigures favourites;
        if (!MeasureCalls(device, client, number, runs, stateLine, &call) ||
            !MeasureFavourites(device, client, runs, 1, v.bytes.empty() ? nullptr : &silhouette, &favourites))
            return 1;
        if (v.bytes.empty())
            silhouette = favourites.tiles;
        std::printf("  %-24s %9zu | %9s %9s %9s %9s %8.1f | %9s %9s %8.1f%s  (call peak %.1f MB)\n", v.name,
                    v.bytes.size(), Figure(call.showMs, 0.5).c_str(), Figure(call.showMs, 1.0).c_str(),
                    Figure(call.paintMs, 0.5).c_str(), Figure(call.paintMs, 1.0).c_str(), call.cpuPerCallMs,
                    Figure(favourites.startMs, 0.5).c_str(), Figure(favourites.startMs, 1.0).c_str(),
                    double(favourites.peakKb) / 1024.0,
                    !v.bytes.empty() && favourites.tiles == silhouette ? "  (tile: the silhouette)" : "",
                    double(call.peakKb) / 1024.0);
    }

    // The same pictures on all sixteen favourites of Personal.
    std::vector<int64_t> oids;
    for (const auto& cmd : FavouritePlacementCommands(dir, 16)) {
        const std::string& name = cmd[3];  // "c<oid in hex>"
        oids.push_back(std::strtoll(name.c_str() + 1, nullptr, 16));
    }
    std::printf("Sixteen favourites, each with the picture, %d runs each\n", runs);
    std::printf("  %-24s | %9s %9s | %12s %12s | %8s\n", "picture", "start p50", "start max", "pictures p50",
                "pictures max", "peak MB");
    TileLines silhouettes;
    for (Variant& v : variants) {
        if (skipped(v))
            continue;
        for (int64_t each : oids) {
            if (!SetPicture(dir, each, v.bytes))
                return 1;
        }
        StartFigures favourites;
        if (!MeasureFavourites(device, client, runs, 16, v.bytes.empty() ? nullptr : &silhouettes,
                               &favourites))
            return 1;
        if (v.bytes.empty())
            silhouettes = favourites.tiles;
        std::printf("  %-24s | %9s %9s | %12s %12s | %8.1f\n", v.name,
                    Figure(favourites.startMs, 0.5).c_str(), Figure(favourites.startMs, 1.0).c_str(),
                    Figure(favourites.picturesMs, 0.5).c_str(), Figure(favourites.picturesMs, 1.0).c_str(),
                    double(favourites.peakKb) / 1024.0);
    }
    return 0;
}
