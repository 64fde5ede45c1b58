// Placing dialled numbers in the shipped dialling-code table (embedded through bench.manifest): a
// million numbers of the kinds a phone sees, from a home in a North American area.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "common/data/LocationTable.h"

namespace {

constexpr int kNumbers = 1000000;

std::u16string Digits(std::mt19937& random, int count) {
    std::u16string out;
    for (int i = 0; i < count; ++i) {
        out += char16_t(u'0' + random() % 10);
    }
    return out;
}

std::u16string Widen(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// Area numbers (11 digits), numbers abroad after the exit code, Caribbean numbers, short and local ones.
std::vector<std::u16string> MakeNumbers(const CLocationTable& table) {
    std::mt19937 random(20261215);
    std::vector<std::u16string> numbers;
    numbers.reserve(kNumbers);
    for (int i = 0; i < kNumbers; ++i) {
        switch (i % 5) {
            case 0: {
                const LocationEntry* area =
                    table.GetAreaEntry(int(random() % unsigned(table.GetAreaCount())));
                numbers.push_back(u"1" + Widen(std::to_string(area->areaNumber)) + Digits(random, 7));
                break;
            }
            case 1: {
                const LocationEntry* country =
                    table.GetCountryEntry(int(random() % unsigned(table.GetCountryCount())));
                numbers.push_back(u"011" + Widen(std::to_string(country->countryCode)) + Digits(random, 8));
                break;
            }
            case 2:
                numbers.push_back(u"1242" + Digits(random, 7));
                break;
            case 3:
                numbers.push_back(Digits(random, 10));
                break;
            default:
                numbers.push_back(Digits(random, 4));
                break;
        }
    }
    return numbers;
}

// The shipped table with a home in Seattle; false, with the benchmark skipped, when it is missing.
bool LoadTable(CLocationTable* table, benchmark::State& state) {
    if (!table->Load()) {
        state.SkipWithError("the dialling-code table resource is missing");
        return false;
    }
    table->SetHome(u"14255550100");
    return true;
}

void BM_ClassifyMillionNumbers(benchmark::State& state) {
    CLocationTable table;
    if (!LoadTable(&table, state))
        return;
    std::vector<std::u16string> numbers = MakeNumbers(table);
    for (auto _ : state) {
        int found = 0;
        for (const std::u16string& number : numbers) {
            int code = 0;
            BOOL isCountry = 0;
            found += table.Classify(number.c_str(), &code, &isCountry);
            benchmark::DoNotOptimize(code);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(numbers.size()));
}
BENCHMARK(BM_ClassifyMillionNumbers)->Unit(benchmark::kMillisecond);

// Classify and select together: what an incoming call does to find the caller's place.
void BM_ClassifyAndSelect(benchmark::State& state) {
    CLocationTable table;
    if (!LoadTable(&table, state))
        return;
    std::vector<std::u16string> numbers = MakeNumbers(table);
    numbers.resize(100000);
    for (auto _ : state) {
        int selected = 0;
        for (const std::u16string& number : numbers) {
            int code = 0;
            BOOL isCountry = 0;
            if (table.Classify(number.c_str(), &code, &isCountry)) {
                selected += table.Select(code, isCountry);
            }
        }
        benchmark::DoNotOptimize(selected);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(numbers.size()));
}
BENCHMARK(BM_ClassifyAndSelect)->Unit(benchmark::kMillisecond);

}  // namespace
