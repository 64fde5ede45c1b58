// One call decision of the call-rules engine against a block list and calling rules of growing size;
// the caller matches nothing, so every record is looked at.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "callwarden/CallRules.h"
#include "server/Server.h"

namespace {

// A device of its own, with its server in this process, for the engine's registry reads.
class BenchDevice {
  public:
    BenchDevice() {
        char pattern[] = "/tmp/hs-bench-XXXXXX";
        m_dir = mkdtemp(pattern);
        std::ofstream(m_dir + "/device.conf") << "width=480\nheight=640\ndepth=16\nicon=64\ntz_bias=0\n";
        std::filesystem::create_directories(m_dir + "/windows");
        std::filesystem::create_directories(m_dir + "/run");
        chmod((m_dir + "/run").c_str(), 0700);
        setenv("HANDSET_DEVICE", m_dir.c_str(), 1);
        m_ok = m_server.Open(m_dir);
        if (m_ok) {
            m_thread = std::thread([this] { m_server.Run(); });
        }
    }
    ~BenchDevice() {
        m_server.Stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    bool Ok() const { return m_ok; }

  private:
    std::string m_dir;
    hs::server::Server m_server;
    std::thread m_thread;
    bool m_ok = false;
};

BenchDevice& Device() {
    static BenchDevice device;
    return device;
}

// Records in descending text order, so that loading inserts each at the front.
std::vector<BYTE> BlockRecords(int count) {
    std::vector<BYTE> bytes(static_cast<size_t>(count) * sizeof(BlockListItem));
    for (int i = 0; i < count; ++i) {
        BlockListItem item;
        InitBlockListItem(&item);
        item.kind = 1 + i % 3;
        std::u16string text = u"+1 (3" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u") ";
        std::string digits = std::to_string(9999999 - i);
        text += std::u16string(digits.begin(), digits.end());
        CVekString().Copy(item.text, text.c_str());
        memcpy(bytes.data() + (count - 1 - i) * sizeof(BlockListItem), &item, sizeof(item));
    }
    return bytes;
}

std::vector<BYTE> OptionRecords(int count) {
    std::vector<BYTE> bytes(static_cast<size_t>(count) * sizeof(CallOption));
    for (int i = 0; i < count; ++i) {
        CallOption option;
        InitCallOption(&option);
        const int kinds[] = {CO_RingerOffTime, CO_AllowContactNever, CO_AllowCategoryNever,
                             CO_AllowContactAlways, CO_AllowCategoryAlways};
        option.kind = kinds[i % 5];
        option.oid = 1000 + i;
        option.startHour = i % 24;
        option.endHour = i % 24;
        CVekString().Copy(option.text, u"Category");
        memcpy(bytes.data() + i * sizeof(CallOption), &option, sizeof(option));
    }
    return bytes;
}

void BM_Decision(benchmark::State& state) {
    if (!Device().Ok()) {
        state.SkipWithError("no device server");
        return;
    }
    auto rules = std::make_unique<CCallRules>();
    std::vector<BYTE> blocks = BlockRecords(static_cast<int>(state.range(0)));
    std::vector<BYTE> options = OptionRecords(static_cast<int>(state.range(1)));
    rules->GetBlockList()->LoadFromMemory(blocks.data(), static_cast<DWORD>(blocks.size()));
    rules->GetCallOptions().LoadFromMemory(options.data(), static_cast<DWORD>(options.size()));
    rules->GetCallOptions().SetCategoryReader([](INT, LPWSTR buffer, int chars) {
        CVekString().Copy(buffer, chars, u"Personal, Friends");
        return 1;
    });
    for (auto _ : state) {
        rules->SetCallerNumber(u"+1 (206) 555-0100");
        rules->SetCallerOid(42);
        int flags = 0;
        benchmark::DoNotOptimize(rules->Evaluate(&flags));
        benchmark::DoNotOptimize(flags);
    }
    state.counters["blocks"] = static_cast<double>(state.range(0));
    state.counters["rules"] = static_cast<double>(state.range(1));
}

BENCHMARK(BM_Decision)
    ->Args({10000, 1000})
    ->Args({100, 1000})
    ->Args({1000, 1000})
    ->Args({10000, 10})
    ->Args({10000, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
