// The ring-tone choice for one caller against a rule list of growing size, on the benchmark device's
// 5,000 contacts: the caller has no category and no rule of its own, so every rule is looked at before
// the contact's own ring tone and then the default rule are.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchDevice.h"
#include "common/data/RingtoneRuleList.h"
#include "common/data/VekPoom.h"

namespace {

std::vector<BYTE> RuleRecords(int count) {
    std::vector<BYTE> bytes(static_cast<size_t>(count) * sizeof(RingtoneRule));
    for (int i = 0; i < count; ++i) {
        RingtoneRule rule = {};
        rule.kind = static_cast<DWORD>(i == 0 ? RULE_DEFAULT : i % 2 ? RULE_CATEGORY : RULE_CONTACT);
        rule.ringType = RING_VIBRATE_AND_RING;
        rule.oid = rule.kind == RULE_CONTACT ? 0x20000u + static_cast<DWORD>(i) : 0;
        std::string name = "Category " + std::to_string(i);
        for (size_t c = 0; c < name.size(); ++c)
            rule.name[c] = static_cast<WCHAR>(name[c]);
        CVekString().Copy(rule.sound.szPathName, 260, u"\\windows\\Ring Classic.wav");
        rule.sound.sstType = SND_SOUNDTYPE_FILE;
        memcpy(bytes.data() + static_cast<size_t>(i) * sizeof(rule), &rule, sizeof(rule));
    }
    return bytes;
}

void BM_RingtoneChoice(benchmark::State& state) {
    if (!hs::bench::BenchDevice::Get().Ok() || CVekPoom::GetInstance() == nullptr) {
        state.SkipWithError("no benchmark device or no contacts access");
        return;
    }
    CRingtoneRuleList rules;
    std::vector<BYTE> records = RuleRecords(static_cast<int>(state.range(0)));
    rules.LoadFromMemory(records.data(), static_cast<DWORD>(records.size()));
    const INT caller = 0x10001 + 2500;
    for (auto _ : state) {
        RingtoneRule chosen;
        benchmark::DoNotOptimize(rules.FindRule(caller, &chosen));
        benchmark::DoNotOptimize(chosen.kind);
    }
    state.counters["rules"] = static_cast<double>(state.range(0));
}

BENCHMARK(BM_RingtoneChoice)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
