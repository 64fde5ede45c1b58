// What the contacts interfaces cost: 5,000 contacts (with last, first and mobile) enumerated in file-as order
// and a file-as lookup, through the platform's object model and as the same queries run directly on SQLite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "bench/BenchDevice.h"
#include "phone/PimDatabase.h"
#include "platform/Platform.h"
#include "protocol/PhoneProtocol.h"

namespace {

// The count seeded, and the count the interface enumeration demands before it times anything.
constexpr int kContacts = 5000;

// For i = 1 this gives 'A' + 7 = 'H' and 7919 % 5000 = 2919, so "Hname2919, First"; since 7919
// shares no factor with 5000, the number part differs for every i from 0 to 4,999 and all names
// are unique.
std::u16string FileAsOf(int i) {
    // Spread over the alphabet so that the file-as order differs from the insertion order.
    std::u16string name(1, static_cast<char16_t>(u'A' + (i * 7) % 26));
    std::string rest = "name" + std::to_string((i * 7919) % kContacts);
    return name + std::u16string(rest.begin(), rest.end()) + u", First";
}

// The 5,000 contacts go into the shared device's database before any client opens it.
void SeedContacts(const std::string& dir) {
    // One transaction holds all 20,000 inserts and each statement is prepared once and reset after
    // each step; text lengths are in bytes, two per UTF-16 unit, and SQLITE_TRANSIENT has SQLite
    // copy the strings, which are locals of the loop.
    sqlite3* db = nullptr;
    sqlite3_open((dir + "/pim.db").c_str(), &db);
    sqlite3_exec(db, proto::phone::kPimSchema, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* contact = nullptr;
    sqlite3_stmt* prop = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO contacts(oid, file_as) VALUES (?, ?)", -1, &contact, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO contact_props(oid, prop, value) VALUES (?, ?, ?)", -1, &prop,
                       nullptr);
    for (int i = 0; i < kContacts; ++i) {
        std::u16string name = FileAsOf(i);
        // The same oid ties the contact row to its three property rows.
        sqlite3_bind_int(contact, 1, 0x10001 + i);
        sqlite3_bind_text16(contact, 2, name.data(), static_cast<int>(name.size() * 2), SQLITE_TRANSIENT);
        sqlite3_step(contact);
        sqlite3_reset(contact);
        // Last and first name as the file-as name has them, so that pickers list display names.
        const size_t comma = name.find(u',');
        // comma + 2 skips ", ", so "Hname2919, First" splits into "Hname2919" and "First".
        const std::u16string last = name.substr(0, comma), first = name.substr(comma + 2);
        // i = 0 gives "+1 425 555 1000" and i = 4,999 gives "+1 425 555 5999".
        std::string number = "+1 425 555 " + std::to_string(1000 + i);
        const std::pair<CEPROPID, std::u16string> props[] = {
            {PIMPR_MOBILE_TELEPHONE_NUMBER, std::u16string(number.begin(), number.end())},
            {PIMPR_LAST_NAME, last},
            {PIMPR_FIRST_NAME, first},
        };
        for (const auto& [id, value] : props) {
            sqlite3_bind_int(prop, 1, 0x10001 + i);
            sqlite3_bind_int64(prop, 2, id);
            sqlite3_bind_text16(prop, 3, value.data(), static_cast<int>(value.size() * 2), SQLITE_TRANSIENT);
            sqlite3_step(prop);
            sqlite3_reset(prop);
        }
    }
    sqlite3_finalize(contact);
    sqlite3_finalize(prop);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    hs::phone::PimDatabase::CloseForTesting();
}

// A namespace-scope initialiser, so the seed is added during static initialisation, before any
// benchmark calls Get; false means the device was already made and the seed will not run.
const bool kContactsSeeded = hs::bench::BenchDevice::AddSeed(SeedContacts);

std::string Db() {
    return hs::bench::BenchDevice::Get().Dir() + "/pim.db";
}

// Opens COM, logs on, and takes the contacts folder and its items through IPOlItems2, each step
// using the last one's result; the destructor releases them in reverse and closes COM.
struct Poom {
    Poom() {
        CoInitializeEx(nullptr, 0);
        CoCreateInstance(CLSID_Application, nullptr, CLSCTX_INPROC_SERVER, IID_IPOutlookApp2,
                         reinterpret_cast<void**>(&app));
        app->Logon(0);
        app->GetDefaultFolder(olFolderContacts, &folder);
        IPOutlookItemCollection* collection = nullptr;
        folder->get_Items(&collection);
        collection->QueryInterface(IID_IPOlItems2, reinterpret_cast<void**>(&items));
        // items holds its own reference from QueryInterface, so the collection can be released at
        // once.
        collection->Release();
    }
    ~Poom() {
        items->Release();
        folder->Release();
        app->Release();
        CoUninitialize();
    }
    IPOutlookApp2* app = nullptr;
    IFolder* folder = nullptr;
    IPOlItems2* items = nullptr;
};

void BM_EnumerateThroughInterfaces(benchmark::State& state) {
    // Only the server is required open here, not the display check Ok makes.
    if (!kContactsSeeded || !hs::bench::BenchDevice::Get().ServerOpen()) {
        state.SkipWithError("the benchmark device did not take the contacts");
        return;
    }
    Poom poom;
    for (auto _ : state) {
        int count = 0;
        poom.items->get_Count(&count);
        if (count != kContacts) {
            // Another benchmark's device took over the contacts database: the figure would be meaningless.
            state.SkipWithError("the benchmark's contacts are not visible");
            break;
        }
        size_t chars = 0;
        // Items are numbered from 1 to count.
        for (int i = 1; i <= count; ++i) {
            IContact* c = nullptr;
            poom.items->Item(i, &c);
            BSTR fileAs = nullptr;
            c->get_FileAs(&fileAs);
            // The summed lengths go to DoNotOptimize so the reads cannot be dropped.
            chars += SysStringLen(fileAs);
            SysFreeString(fileAs);
            c->Release();
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_EnumerateThroughInterfaces)->Unit(benchmark::kMillisecond);

void BM_EnumerateDirectlyOnSqlite(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(Db().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // Preparing inside the loop puts the statement's compile into every timed iteration.
        sqlite3_prepare_v2(db, "SELECT file_as FROM contacts ORDER BY file_as COLLATE NOCASE, oid", -1, &st,
                           nullptr);
        size_t chars = 0;
        // sqlite3_column_bytes16 counts bytes, so this total is twice the character count.
        while (sqlite3_step(st) == SQLITE_ROW)
            chars += static_cast<size_t>(sqlite3_column_bytes16(st, 0));
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(chars);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_EnumerateDirectlyOnSqlite)->Unit(benchmark::kMillisecond);

void BM_FindMatchingContactThroughInterfaces(benchmark::State& state) {
    // 4321 x 7 % 26 = 9 and 4321 x 7919 % 5000 = 2999, so the name sought is "Jname2999, First".
    std::u16string name = FileAsOf(4321);
    Poom poom;
    for (auto _ : state) {
        IItem* item = nullptr;
        poom.items->FindMatchingContact(name.c_str(), FMCF_FINDFILEAS, &item, nullptr);
        CEOID oid = 0;
        // Nothing found leaves item null and oid 0.
        if (item) {
            item->get_Oid(&oid);
            item->Release();
        }
        benchmark::DoNotOptimize(oid);
    }
}
BENCHMARK(BM_FindMatchingContactThroughInterfaces)->Unit(benchmark::kMicrosecond);

void BM_FindByFileAsDirectlyOnSqlite(benchmark::State& state) {
    std::u16string name = FileAsOf(4321);
    sqlite3* db = nullptr;
    sqlite3_open_v2(Db().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT oid FROM contacts WHERE file_as = ? COLLATE NOCASE LIMIT 1", -1, &st,
                           nullptr);
        // SQLITE_STATIC is enough because name outlives the statement, which is finalised each
        // iteration.
        sqlite3_bind_text16(st, 1, name.data(), static_cast<int>(name.size() * 2), SQLITE_STATIC);
        int64_t oid = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(oid);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_FindByFileAsDirectlyOnSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace
