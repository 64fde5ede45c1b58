// bench_picture_cost: what a contact's picture costs the programs that draw it, a lying picture against
// good ones on the same contact (the first in oid order, favourite on Personal's first cell), on a seeded
// device (240 x 320):
//   call screen  Callwarden running (incoming-call screen and cheek guard, no post-call step): from
//                `handset call` of the contact's number until the incoming-call screen shows (its window
//                visible), Callwarden's CPU per call and its peak memory (VmHWM);
//   favourites   Peoplebook started with -f until its favourites page is painted with every tile, and its
//                peak memory.
// The pictures: none; a good 640 x 480 JPEG and PNG; a 647-byte truncated JPEG whose header claims
// 16384 x 4096; a 65 KB all-zero (grey) PNG of 16384 x 4096; a 2 MB all-zero 4096 x 4096 RGBA PNG (the
// largest a picture may be).
//   bench_picture_cost [--runs N]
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

constexpr uint32_t kPictureProp = 0x00FF0064;
constexpr uint32_t kMobileProp = 0x3A1C001F;

// The favourites grid's first row at 240 x 320.
constexpr int kGridTop = 38, kCell = 55;

// A photograph-like picture: smooth shading with fine detail over it, straight RGBA.
std::vector<uint8_t> Photo(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 255);
    uint32_t noise = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int grain = int((noise >> 16) & 31) - 16;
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
    sqlite3* db = nullptr;
    if (sqlite3_open((dir + "/pim.db").c_str(), &db) != SQLITE_OK)
        return false;
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM contact_props WHERE oid = ? AND prop = ?", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, oid);
    sqlite3_bind_int64(st, 2, kPictureProp);
    bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    if (ok && !bytes.empty()) {
        sqlite3_prepare_v2(db, "INSERT INTO contact_props(oid, prop, value) VALUES (?, ?, ?)", -1, &st,
                           nullptr);
        sqlite3_bind_int64(st, 1, oid);
        sqlite3_bind_int64(st, 2, kPictureProp);
        sqlite3_bind_blob(st, 3, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        ok = sqlite3_step(st) == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

// The first contact in oid order and its mobile number.
bool FirstContact(const std::string& dir, int64_t* oid, std::string* number) {
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir + "/pim.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT c.oid, p.value FROM contacts c JOIN contact_props p ON p.oid = c.oid AND "
                       "p.prop = ? ORDER BY c.oid LIMIT 1",
                       -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, kMobileProp);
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

struct CallFigures {
    std::vector<double> showMs;
    double cpuPerCallMs = 0;
    long peakKb = 0;
};

bool MeasureCalls(const FigureDevice& device, Client& client, const std::string& number, int runs,
                  CallFigures* out) {
    const pid_t pid = device.Start("callwarden", nullptr);
    uint64_t guard = 0;
    if (!WaitUntil([&] { return (guard = FindGuard(client)) != 0; }, std::chrono::seconds(20))) {
        std::fprintf(stderr, "Callwarden's window never came\n");
        Stop(pid);
        return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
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

struct StartFigures {
    std::vector<double> startMs;
    long peakKb = 0;
    std::string tile;  // the picture's tile as drawn, to tell a picture from the silhouette
};

bool MeasureFavourites(const FigureDevice& device, Client& client, int runs, StartFigures* out) {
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
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        client.Compose();
        out->tile = client.Rows(kGridTop + 4, kGridTop + 4 + kCell).substr(0, size_t(client.Width()) * 2);
        out->peakKb = std::max(out->peakKb, PeakKb(pid));
        Stop(pid);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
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
        {"lying JPEG 16384x4096", std::vector<uint8_t>(std::istreambuf_iterator<char>(lying), {})},
        {"zero PNG 16384x4096", gditest::MakeBlankPng(16384, 4096, "gray")},
        {"zero PNG 4096x4096 RGBA", gditest::MakeBlankPng(4096, 4096, "rgba")},
    };
    std::printf("A contact's picture, %d runs each; the contact is favourite 1 and calls from %s\n", runs,
                number.c_str());
    std::printf("  %-26s %9s | %11s %11s %9s %9s | %11s %11s %9s\n", "picture", "bytes", "call p50 ms",
                "call max ms", "cpu/call", "peak MB", "start p50", "start max", "peak MB");
    std::string silhouette;
    for (Variant& v : variants) {
        if (v.bytes.empty() && std::strcmp(v.name, "no picture") != 0) {
            std::fprintf(stderr, "%s could not be made\n", v.name);
            return 1;
        }
        if (!SetPicture(dir, oid, v.bytes))
            return 1;
        CallFigures call;
        StartFigures favourites;
        if (!MeasureCalls(device, client, number, runs, &call) ||
            !MeasureFavourites(device, client, runs, &favourites))
            return 1;
        if (v.bytes.empty())
            silhouette = favourites.tile;
        std::printf("  %-26s %9zu | %11.1f %11.1f %9.1f %9.1f | %11.1f %11.1f %9.1f%s\n", v.name,
                    v.bytes.size(), Percentile(call.showMs, 0.5), Percentile(call.showMs, 1.0),
                    call.cpuPerCallMs, double(call.peakKb) / 1024.0, Percentile(favourites.startMs, 0.5),
                    Percentile(favourites.startMs, 1.0), double(favourites.peakKb) / 1024.0,
                    !v.bytes.empty() && favourites.tile == silhouette ? "  (tile: the silhouette)" : "");
    }
    return 0;
}
