// bench_blocklist: the real Callwarden rejecting a blocked caller right after another program rewrote
// the block list and bumped "Blocklistchanged", as a program that does so every few seconds would:
//   small      a list of 3 records;
//   large      30,000 records (15 MB, beyond what a list holds: the first records are read, the file
//              as it was set aside), the blocked number the first record; rewritten before each run;
//   bump only  the large list as the first load left it, the counter bumped again.
// Timed from the bump to the End key in the journal; Callwarden's peak memory (VmHWM) after the runs of
// each list, a fresh process for each. The set-aside copies are removed between runs (disk, not time).
//   bench_blocklist [--runs N]

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FigureDevice.h"

namespace {

using namespace figures;

constexpr uint32_t kHkcu = 0x80000001u, kHklm = 0x80000002u;
constexpr uint32_t kRegDword = 4, kRegSz = 1;
const char16_t kSettings[] = u"SOFTWARE\\Tessaly\\VuzezOstrel";
const char16_t kPhone[] = u"System\\State\\Vuzez";
constexpr uint32_t kIncoming = 0x10000;
const char kBlocked[] = "4255550199";

// One 520-byte record: kind, 256 UTF-16 characters, oid.
std::string BlockRecord(int32_t kind, const std::string& text) {
    std::string record(520, '\0');
    std::memcpy(&record[0], &kind, 4);
    for (size_t i = 0; i < text.size() && i < 255; ++i)
        record[4 + 2 * i] = text[i];
    return record;
}

std::string BlockList(int records) {
    std::string bytes = BlockRecord(1, kBlocked);
    for (int i = 1; i < records; ++i)
        bytes += BlockRecord(1, "206" + std::to_string(5000000 + i));
    return bytes;
}

class Phone {
  public:
    explicit Phone(Client* client) : m_client(client) {}

    bool SetDword(uint32_t root, const char16_t* key, const char* name, uint32_t value) {
        proto::Writer w;
        w.U32(root).Str(key).Str8(name).U32(kRegDword).Bytes(&value, 4);
        return Status(w) == 0;
    }
    bool SetString(uint32_t root, const char16_t* key, const char* name, const std::string& text) {
        std::u16string wide = proto::Utf8ToUtf16(text);
        wide.push_back(u'\0');
        proto::Writer w;
        w.U32(root).Str(key).Str8(name).U32(kRegSz).Bytes(wide.data(), wide.size() * 2);
        return Status(w) == 0;
    }
    // The index after the journal's last entry.
    uint64_t JournalEnd() {
        uint64_t from = 0;
        while (ReadJournal(&from, nullptr)) {
        }
        return from;
    }
    // Whether an entry from *from on is the End key's press; *from moves past what was read.
    bool EndKeySince(uint64_t* from) {
        bool found = false;
        while (ReadJournal(from, &found)) {
        }
        return found;
    }
    uint64_t FindWindow(const char* cls) {
        proto::Writer w;
        w.U8(1).Str8(cls).U8(0).Str8("");
        return proto::Reader(m_client->Call(proto::MsgType::kFindWindow, w)).U64();
    }
    // Once the window's program has taken every message posted to it so far.
    void WaitTaken(uint64_t hwnd) {
        proto::Writer w;
        w.U64(hwnd);
        m_client->Call(proto::MsgType::kWaitTaken, w);
    }

  private:
    uint32_t Status(const proto::Writer& w) {
        return proto::Reader(m_client->Call(proto::MsgType::kRegSetValue, w)).U32();
    }
    bool ReadJournal(uint64_t* from, bool* endKey) {
        proto::Writer w;
        w.U64(*from);
        std::vector<uint8_t> reply = m_client->Call(proto::MsgType::kReadJournal, w);
        proto::Reader r(reply);
        const uint32_t count = r.U32();
        for (uint32_t i = 0; i < count && r.Ok(); ++i) {
            const uint64_t index = r.U64();
            r.I64();
            const std::string kind = r.Str8();
            const std::string text = r.Str8();
            if (endKey != nullptr && kind == "key" && text.find("end down") != std::string::npos)
                *endKey = true;
            *from = index + 1;
        }
        return count > 0 && r.Ok();
    }

    Client* m_client;
};

struct Figures {
    std::vector<double> ms;
    long peakKb = -1;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = RunsFromArguments(argc, argv, 20);
    FigureDevice device("bench-blocklist", {});
    if (!device.Ok())
        return 1;
    Client client(device.Dir());
    if (!client.Ok())
        return 1;
    Phone phone(&client);
    // No post-call window between the calls.
    phone.SetDword(kHkcu, kSettings, "GeneralOptions", 0);
    const std::string list = device.Dir() + "/windows/kest_blocklist.dat";
    uint32_t counter = 0;

    auto measure = [&](const char* name, const std::string* records, bool rewriteEachRun, Figures* out) {
        if (records != nullptr)
            std::ofstream(list, std::ios::binary) << *records;
        const pid_t pid = device.Start("callwarden", nullptr);
        if (!WaitUntil([&] { return phone.FindWindow("ClassCheekGuard") != 0; }, std::chrono::seconds(30))) {
            std::fprintf(stderr, "%s: Callwarden did not start\n", name);
            Stop(pid);
            return false;
        }
        const uint64_t server = phone.FindWindow("ClassCallwarden");
        for (int run = 0; run < runs; ++run) {
            if (rewriteEachRun && records != nullptr)
                std::ofstream(list, std::ios::binary) << *records;
            uint64_t from = phone.JournalEnd();
            const Clock::time_point bump = Clock::now();
            counter = (counter + 1) & 15;
            phone.SetDword(kHkcu, kSettings, "Blocklistchanged", counter);
            phone.SetDword(kHklm, kPhone, "Active Call Count", 1);
            phone.SetString(kHklm, kPhone, "Incoming Caller Number", kBlocked);
            phone.SetString(kHklm, kPhone, "Incoming Caller Name", kBlocked);
            phone.SetDword(kHklm, kPhone, "Status", kIncoming);
            if (!WaitUntil([&] { return phone.EndKeySince(&from); }, std::chrono::seconds(60))) {
                std::fprintf(stderr, "%s: the blocked caller was not rejected\n", name);
                Stop(pid);
                return false;
            }
            out->ms.push_back(Ms(Clock::now() - bump));
            phone.SetDword(kHklm, kPhone, "Status", 0);
            phone.SetDword(kHklm, kPhone, "Active Call Count", 0);
            phone.WaitTaken(server);
            std::error_code ignored;
            for (const auto& entry :
                 std::filesystem::directory_iterator(device.Dir() + "/windows", ignored)) {
                if (entry.path().filename().string().rfind("kest_blocklist.dat.damaged", 0) == 0)
                    std::filesystem::remove(entry.path(), ignored);
            }
        }
        out->peakKb = PeakKb(pid);
        Stop(pid);
        return true;
    };

    const std::string small = BlockList(3);
    const std::string large = BlockList(30000);
    Figures smallFigures, largeFigures, bumpFigures;
    if (!measure("small", &small, true, &smallFigures) || !measure("large", &large, true, &largeFigures))
        return 1;
    std::ofstream(list, std::ios::binary) << large;
    if (!measure("bump only", nullptr, false, &bumpFigures))
        return 1;

    std::printf(
        "bench_blocklist: %d runs each; bump of \"Blocklistchanged\" to the blocked caller's End key\n",
        runs);
    std::printf("%-34s %9s %9s %9s %10s\n", "list", "p50 ms", "p90 ms", "max ms", "peak KB");
    auto row = [](const char* name, const Figures& f) {
        std::printf("%-34s %9.2f %9.2f %9.2f %10ld\n", name, Percentile(f.ms, 0.5), Percentile(f.ms, 0.9),
                    Percentile(f.ms, 1.0), f.peakKb);
    };
    row("3 records", smallFigures);
    row("30,000 records, rewritten each run", largeFigures);
    row("30,000 records, bump only", bumpFigures);
    return 0;
}
