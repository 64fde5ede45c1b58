// One call decision of the call-rules engine against a block list and calling rules of growing size;
// the caller matches nothing, so every record is looked at.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchDevice.h"
#include "callwarden/CallRules.h"

namespace {

// Records in descending text order, so that loading inserts each at the front.
std::vector<BYTE> BlockRecords(int count) {
    // count fixed-size records laid end to end, the byte form LoadFromMemory is given here.
    std::vector<BYTE> bytes(static_cast<size_t>(count) * sizeof(BlockListItem));
    for (int i = 0; i < count; ++i) {
        BlockListItem item;
        InitBlockListItem(&item);
        item.kind = 1 + i % 3;
        // For i = 12 the text is "+1 (32) 9999987": the area digit cycles with i % 10 and the
        // seven digits fall by one per record, so every text is distinct; record i is stored at
        // slot count - 1 - i.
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
        // Kinds cycle through the five listed ones, and oid 1000 + i gives each record its own id;
        // for i = 30 both hours are 6.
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
    if (!hs::bench::BenchDevice::Get().Ok()) {
        state.SkipWithError(hs::bench::BenchDevice::Get().Error().c_str());
        return;
    }
    auto rules = std::make_unique<CCallRules>();
    std::vector<BYTE> blocks = BlockRecords(static_cast<int>(state.range(0)));
    std::vector<BYTE> options = OptionRecords(static_cast<int>(state.range(1)));
    rules->GetBlockList()->LoadFromMemory(blocks.data(), static_cast<DWORD>(blocks.size()));
    rules->GetCallOptions().LoadFromMemory(options.data(), static_cast<DWORD>(options.size()));
    // Every category lookup answers "Personal, Friends" and 1, whatever oid it is asked about.
    rules->GetCallOptions().SetCategoryReader([](INT, LPWSTR buffer, int chars) {
        CVekString().Copy(buffer, chars, u"Personal, Friends");
        return 1;
    });
    for (auto _ : state) {
        // Caller number and oid are set inside the loop, so their cost is part of each timed
        // decision.
        rules->SetCallerNumber(u"+1 (206) 555-0100");
        rules->SetCallerOid(42);
        int flags = 0;
        benchmark::DoNotOptimize(rules->Evaluate(&flags));
        benchmark::DoNotOptimize(flags);
    }
    // The counters carry the two sizes into the output row.
    state.counters["blocks"] = static_cast<double>(state.range(0));
    state.counters["rules"] = static_cast<double>(state.range(1));
}

// Each pair is {block records, calling rules}: rows vary the block list at 1,000 rules and the
// rules at 10,000 blocks.
BENCHMARK(BM_Decision)
    ->Args({10000, 1000})
    ->Args({100, 1000})
    ->Args({1000, 1000})
    ->Args({10000, 10})
    ->Args({10000, 100})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
