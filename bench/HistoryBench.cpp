// What Peoplebook's history costs in its own process with 10,000 calls and 40,000 messages in the stores:
// the full load, the refresh after one new message (probes, read marks and the incremental load; also with
// 10,000 and 100,000 messages, which should cost the same), the pane painted, and one frame of a flick.
// Rows are drawn without the main window's icon strip and fonts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchDevice.h"
#include "common/data/StateNotifications.h"
#include "common/data/VekRegistry.h"
#include "common/ui/VekChrome.h"
#include "contacts/history/HistoryPane.h"
#include "platform/Platform.h"
#include "protocol/PhoneProtocol.h"
#include "protocol/PimDatabaseFile.h"
#include "server/PhoneHistoryEvents.h"
#include "server/PhonePimStore.h"

namespace {

constexpr int kCalls = 10000;
constexpr int kMessages = 40000;
constexpr int kWidth = hs::bench::BenchDevice::kWidth;
constexpr int kHeight = hs::bench::BenchDevice::kHeight;

// GetSystemTimeAsFileTime gives 100-nanosecond ticks in two 32-bit halves; they are joined into
// one 64-bit count before conversion to Unix milliseconds.
int64_t NowMs() {
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    const int64_t ticks = (static_cast<int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return proto::phone::FileTimeToUnixMs(ticks);
}

// If the database does not open, nothing is seeded; Make's row-count check then skips the
// benchmarks.
void SeedHistory(const std::string& dir) {
    std::string error;
    sqlite3* db = proto::phone::OpenPimDatabase(dir + "/pim.db", &error);
    if (db == nullptr) {
        return;
    }
    hs::server::FillHistoryStores(db, kCalls, kMessages, NowMs(), &error);
    sqlite3_close(db);
}

// The seed is registered during static initialisation, so the device can run it when it sets up
// its stores; Make checks the returned flag.
const bool kHistorySeeded = hs::bench::BenchDevice::AddSeed(SeedHistory);

// The pane over the device's stores, laid out on the whole display above a tab strip.
struct HistorySetUp {
    CVekChrome chrome;
    CVekSurface backBuffer;
    CVekSurface paneBuffer;
    ContactOptions options{1, 1, 0, 0, 0, 0};
    std::unique_ptr<CHistoryPane> pane;
    // The bottom 80 pixels are left for the tab strip.
    RECT paneRect{0, 0, kWidth, kHeight - 80};

    // Returns false after SkipWithError, and each caller must return at once, without timing
    // anything.
    bool Make(benchmark::State& state) {
        if (!kHistorySeeded || !hs::bench::BenchDevice::Get().Ok()) {
            state.SkipWithError("the benchmark device did not take the history");
            return false;
        }
        HINSTANCE module = GetModuleHandleW(nullptr);
        // The || chain stops at the first failure: the chrome first, then the two 16-bit buffers.
        if (FAILED(chrome.SetWindow(GetDesktopWindow(), module)) || FAILED(chrome.Build()) ||
            FAILED(backBuffer.CreateWithSize(nullptr, kWidth, kHeight, FALSE, TRUE, FALSE, 16)) ||
            FAILED(paneBuffer.CreateWithSize(nullptr, kWidth, kHeight, FALSE, TRUE, FALSE, 16))) {
            state.SkipWithError("the chrome or the buffers could not be made");
            return false;
        }
        pane = std::make_unique<CHistoryPane>();
        pane->SetRect(paneRect.left, paneRect.top, paneRect.right, paneRect.bottom);
        pane->Create(nullptr, module, &backBuffer, &paneBuffer, &chrome, &options, nullptr);
        // With 50,000 records seeded, a count other than 500 means the load did not fill the pane.
        if (pane->GetCount() != 500) {
            state.SkipWithError("the history did not fill to its cap");
            return false;
        }
        return true;
    }
    void Paint() { pane->Paint(backBuffer.m_dc, &paneRect, &paneRect); }
};

void BM_HistoryFullLoad(benchmark::State& state) {
    HistorySetUp setUp;
    if (!setUp.Make(state))
        return;
    for (auto _ : state) {
        setUp.pane->Reload();
    }
    state.counters["rows"] = setUp.pane->GetCount();
}
BENCHMARK(BM_HistoryFullLoad)->Unit(benchmark::kMillisecond);

// The stores holding that many messages while it lives: the oldest seeded ones set aside in folders nobody
// reads, or older ones added, so that the newest rows stay the same; put back at its end.
class MessagesHeld {
  public:
    // The highest seeded id is recorded so that the destructor can delete every row added after
    // construction.
    MessagesHeld(sqlite3* db, int messages) : m_db(db) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT MAX(id) FROM sms", -1, &st, nullptr);
        m_lastSeeded = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        std::string error;
        // With fewer messages wanted, the rows with the highest ids get their folder raised by
        // kAside. For 10000 messages, 30000 rows are moved.
        if (messages < kMessages) {
            const std::string aside = "UPDATE sms SET folder = folder + " + std::to_string(kAside) +
                                      " WHERE id IN (SELECT id FROM sms ORDER BY id DESC LIMIT " +
                                      std::to_string(kMessages - messages) + ")";
            sqlite3_exec(db, aside.c_str(), nullptr, nullptr, nullptr);
        } else if (messages > kMessages) {
            // The int64_t cast keeps 40000 * 97000 = 3,880,000,000 from overflowing int. For
            // 100000 messages, 60000 rows are added.
            hs::server::FillHistoryStores(db, 0, messages - kMessages, NowMs() - int64_t(kMessages) * 97000,
                                          &error);
        }
    }
    // Both the rows added by FillHistoryStores and those added during the run have ids above
    // m_lastSeeded. Moved rows are found by folder >= kAside, so seeded folders must stay below
    // 10.
    ~MessagesHeld() {
        const std::string back = "DELETE FROM sms WHERE id > " + std::to_string(m_lastSeeded) +
                                 "; UPDATE sms SET folder = folder - " + std::to_string(kAside) +
                                 " WHERE folder >= " + std::to_string(kAside);
        sqlite3_exec(m_db, back.c_str(), nullptr, nullptr, nullptr);
    }
    MessagesHeld(const MessagesHeld&) = delete;
    MessagesHeld& operator=(const MessagesHeld&) = delete;

  private:
    static constexpr int kAside = 10;
    sqlite3* m_db;
    int64_t m_lastSeeded = 0;
};

void BM_HistoryRefreshAfterOneMessage(benchmark::State& state) {
    // A separate handle on the device's store, used to add messages during the run.
    hs::server::PhonePimStore pim(hs::bench::BenchDevice::Get().Dir() + "/pim.db");
    if (!pim.Open()) {
        state.SkipWithError("the benchmark device's pim.db did not open");
        return;
    }
    // Constructed before setUp, so the pane loads the adjusted store; it is destroyed after setUp,
    // so the store is put back once the pane is gone.
    const MessagesHeld held(pim.Db(), static_cast<int>(state.range(0)));
    HistorySetUp setUp;
    if (!setUp.Make(state))
        return;
    int sent = 0;
    for (auto _ : state) {
        // Adding the message and updating the unread count are left out of the timing; only the
        // notification handling and the paint are measured.
        state.PauseTiming();
        const std::u16string text = u"new message " + proto::Utf8ToUtf16(std::to_string(sent++));
        pim.AddSms(proto::phone::kSmsInbox, u"+12065550999", u"", text,
                   proto::phone::UnixMsToFileTime(NowMs() + sent), false);
        (void)RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Messages\\SMS\\Unread", u"Count",
                               pim.UnreadSmsCount());
        state.ResumeTiming();
        setUp.pane->OnUserMessage(WM_STATE_UNREADSMS, 0, 0);
        setUp.Paint();
    }
    // These rows also have ids above the recorded one, so the MessagesHeld destructor would remove
    // them as well.
    sqlite3_exec(pim.Db(), "DELETE FROM sms WHERE sender = '+12065550999'", nullptr, nullptr, nullptr);
    state.counters["messages"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_HistoryRefreshAfterOneMessage)
    ->Arg(10000)
    ->Arg(kMessages)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void BM_HistoryPaint(benchmark::State& state) {
    HistorySetUp setUp;
    if (!setUp.Make(state))
        return;
    for (auto _ : state) {
        setUp.Paint();
    }
}
BENCHMARK(BM_HistoryPaint)->Unit(benchmark::kMillisecond);

void BM_HistoryFlickFrame(benchmark::State& state) {
    HistorySetUp setUp;
    if (!setUp.Make(state))
        return;
    const int maximum = setUp.pane->GetMaxOffset();
    // The list reverses direction when the next step would leave 0..maximum: from an offset of
    // maximum - 5, a step of -12 would reach maximum + 7, so step becomes 12.
    int step = -12;  // the list scrolls down by -step
    for (auto _ : state) {
        if (setUp.pane->m_scrollOffset - step > maximum || setUp.pane->m_scrollOffset - step < 0) {
            step = -step;
        }
        setUp.pane->ScrollBy(step);
        setUp.Paint();
    }
}
BENCHMARK(BM_HistoryFlickFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
