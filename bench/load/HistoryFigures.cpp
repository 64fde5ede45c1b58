// bench_history: Peoplebook's History page on a device with 10,000 calls and 40,000 messages, timed as
// the user sees it on the composed screen (240 x 320):
//   start       the program started with -h until the history's first row is painted (the full load);
//   tab tap     from a tap on the History tab (the favourites shown) to the history's first frame;
//               the tab highlight's slide comes first, so its length and the time from its last
//               frame to the history are printed beside it;
//   new message from the store holding a new message (handset sms returned) to the frame that shows it;
//   flick frame a pen move on the list until the screen shows it;
//   peak        the program's peak memory (VmHWM) over the run.
// With --long-name the device holds no filled history but one call whose caller's name has 100,000
// characters, the newest row: each frame then shortens that name to its row.
// With --damaged-count the start alone is timed, with the inbox's stored count right and then set to each
// of the counts a damaged store may leave (-1, 2^31, 2, 0), its peak memory beside it.
// With --new-message the new message alone is timed, N messages to one start at each of 10,000, 40,000 and
// 100,000 messages in the stores (the device filled up to each in turn): it should not grow with them.
//   bench_history [--long-name | --damaged-count | --new-message] [--runs N]
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "FigureDevice.h"

namespace {

using namespace figures;

constexpr int kCalls = 10000, kMessages = 40000;
constexpr int kLongName = 100000;
// The portrait layout at 240 x 320: the list from (6, 3), icons of 16, the tab strip from y = 280.
constexpr int kIconLeft = 6, kIconTop = 3, kIcon = 16;
constexpr int kListBottom = 280;
constexpr int kHistoryTabX = 150, kFavouritesTabX = 30, kTabY = 300;
constexpr int kSliderProbeX = 5, kSliderProbeY = 5;

int Brightness(uint32_t rgb) {
    return int(((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
}

// The first row's icon is painted: its cell holds the mark's strong colour.
bool HistoryShown(const Client& c) {
    int marked = 0;
    for (int y = kIconTop; y < kIconTop + kIcon; ++y) {
        for (int x = kIconLeft; x < kIconLeft + kIcon; ++x) {
            const uint32_t p = c.Pixel(x, y);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            marked += std::max({r, g, b}) - std::min({r, g, b}) > 90 ? 1 : 0;
        }
    }
    return marked > 3;
}

bool FavouritesShown(const Client& c) {
    return Brightness(c.Pixel(kSliderProbeX, kSliderProbeY)) > 150 && !HistoryShown(c);
}

// Runs one statement on the device's pim.db; false when it fails.
bool OnPim(const std::string& dir, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open((dir + "/pim.db").c_str(), &db) == SQLITE_OK;
    sqlite3_busy_timeout(db, 5000);
    ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The start to the first history frame with the inbox's stored count right, then damaged in each way.
int DamagedCounts(FigureDevice& device, Client& client, int runs) {
    struct Count {
        const char* name = "";
        std::string sql;
        std::vector<double> startMs;
        long peakKb = 0;
    };
    const std::string right = "(SELECT COUNT(*) FROM sms WHERE folder = 0)";
    std::vector<Count> counts(5);
    const char* const names[] = {"right", "-1", "2^31", "2", "0"};
    const std::string values[] = {right, "-1", "2147483648", "2", "0"};
    for (size_t i = 0; i < counts.size(); ++i) {
        counts[i].name = names[i];
        counts[i].sql = values[i];
    }
    for (int run = 0; run < runs; ++run) {
        for (Count& count : counts) {
            if (!OnPim(device.Dir(), "UPDATE sms_counts SET count = " + count.sql + " WHERE folder = 0")) {
                std::fprintf(stderr, "the count could not be set\n");
                return 1;
            }
            const Clock::time_point start = Clock::now();
            const pid_t pid = device.StartPeoplebook("-h");
            const bool shown =
                WaitUntil([&] { return client.Compose() && HistoryShown(client); }, std::chrono::seconds(30));
            const double ms = Ms(Clock::now() - start);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            count.peakKb = std::max(count.peakKb, PeakKb(pid));
            Stop(pid);
            if (!shown) {
                std::fprintf(stderr, "the history never showed with the count %s\n", count.name);
                return 1;
            }
            count.startMs.push_back(ms);
        }
    }
    std::printf("Peoplebook's history start, %d calls and %d messages, 240x320, %d runs\n", kCalls, kMessages,
                runs);
    for (const Count& count : counts) {
        std::printf(
            "  inbox count %-6s start -h to first history frame  p50 %8.1f ms   max %8.1f ms   peak %7.1f "
            "MB\n",
            count.name, Percentile(count.startMs, 0.5), Percentile(count.startMs, 1.0),
            double(count.peakKb) / 1024.0);
    }
    return 0;
}

// Sends one message while the history is shown: the time from the store holding it to the frame that shows
// it, or a negative time when it never showed.
double NewMessageMs(FigureDevice& device, Client& client, const std::string& text) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client.Compose();
    const std::string before = client.Rows(0, kListBottom);
    if (device.Handset({"sms", "+12065550999", text}) != 0)
        return -1;
    const Clock::time_point stored = Clock::now();
    if (!WaitUntil([&] { return client.Compose() && client.Rows(0, kListBottom) != before; },
                   std::chrono::seconds(10)))
        return -1;
    return Ms(Clock::now() - stored);
}

// The new message to its frame with the stores filled up to each size in turn, one start a size.
int NewMessages(FigureDevice& device, Client& client, int runs) {
    const int sizes[] = {10000, 40000, 100000};
    std::vector<std::vector<double>> messageMs(std::size(sizes));
    int held = 0;
    for (size_t k = 0; k < std::size(sizes); ++k) {
        std::vector<std::string> fill = {"phone", "fill", "--messages", std::to_string(sizes[k] - held)};
        if (k == 0) {
            fill.insert(fill.end(), {"--calls", std::to_string(kCalls)});
        }
        if (device.Handset(fill) != 0) {
            std::fprintf(stderr, "the device could not be filled in %s\n", device.Dir().c_str());
            return 1;
        }
        held = sizes[k];
        const pid_t pid = device.StartPeoplebook("-h");
        if (!WaitUntil([&] { return client.Compose() && HistoryShown(client); }, std::chrono::seconds(60))) {
            std::fprintf(stderr, "the history never showed with %d messages\n", held);
            Stop(pid);
            return 1;
        }
        for (int run = 0; run < runs; ++run) {
            const double ms = NewMessageMs(device, client, "A new message " + std::to_string(run));
            if (ms < 0) {
                std::fprintf(stderr, "the new message never showed with %d messages\n", held);
                Stop(pid);
                return 1;
            }
            messageMs[k].push_back(ms);
        }
        Stop(pid);
    }
    std::printf("Peoplebook's history, a new message to its frame, %d calls, 240x320, %d messages a size\n",
                kCalls, runs);
    for (size_t k = 0; k < std::size(sizes); ++k) {
        std::printf("  %6d messages   p50 %8.1f ms   p90 %8.1f ms   max %8.1f ms\n", sizes[k],
                    Percentile(messageMs[k], 0.5), Percentile(messageMs[k], 0.9),
                    Percentile(messageMs[k], 1.0));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest(argv, argv + argc);
    auto longName =
        std::find_if(rest.begin(), rest.end(), [](char* a) { return std::string(a) == "--long-name"; });
    const bool oneLongName = longName != rest.end();
    if (oneLongName)
        rest.erase(longName);
    auto damagedCount =
        std::find_if(rest.begin(), rest.end(), [](char* a) { return std::string(a) == "--damaged-count"; });
    const bool damagedCounts = damagedCount != rest.end();
    if (damagedCounts)
        rest.erase(damagedCount);
    auto newMessage =
        std::find_if(rest.begin(), rest.end(), [](char* a) { return std::string(a) == "--new-message"; });
    const bool newMessages = newMessage != rest.end();
    if (newMessages)
        rest.erase(newMessage);
    const int runs = RunsFromArguments(int(rest.size()), rest.data(), newMessages ? 20 : 5);
    FigureDevice device("bench-history", {});
    if (!device.Ok())
        return 1;
    if (newMessages) {
        Client client(device.Dir());
        if (!client.Ok() || !client.Compose())
            return 1;
        return NewMessages(device, client, runs);
    }
    auto hs = [&](std::vector<std::string> args) { return device.Handset(std::move(args)); };
    const int filled =
        oneLongName ? hs({"calllog", "incoming", "+12065550142", "--name", std::string(kLongName, 'W')})
                    : hs({"phone", "fill", "--calls", std::to_string(kCalls), "--messages",
                          std::to_string(kMessages)});
    if (filled != 0) {
        std::fprintf(stderr, "the device could not be filled in %s\n", device.Dir().c_str());
        return 1;
    }
    Client client(device.Dir());
    if (!client.Ok() || !client.Compose())
        return 1;
    if (damagedCounts)
        return DamagedCounts(device, client, runs);

    std::vector<double> startMs, tapMs, slideMs, afterSlideMs, messageMs, flickMs;
    long peakKb = 0;
    auto fail = [&](const char* what, pid_t pid) {
        std::fprintf(stderr, "%s\n", what);
        Stop(pid);
        return 1;
    };
    for (int run = 0; run < runs; ++run) {
        // The full load at start.
        Clock::time_point start = Clock::now();
        pid_t pid = device.StartPeoplebook("-h");
        if (!WaitUntil([&] { return client.Compose() && HistoryShown(client); }, std::chrono::seconds(30)))
            return fail("the history never showed", pid);
        startMs.push_back(Ms(Clock::now() - start));

        // To the favourites and back by the tabs.
        client.Pen(0, kFavouritesTabX, kTabY);
        client.Pen(2, kFavouritesTabX, kTabY);
        if (!WaitUntil([&] { return client.Compose() && FavouritesShown(client); }, std::chrono::seconds(10)))
            return fail("the favourites never showed", pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        client.Compose();
        std::string tabs = client.Rows(kListBottom, kListBottom + 40);
        const Clock::time_point tap = Clock::now();
        client.Pen(0, kHistoryTabX, kTabY);
        client.Pen(2, kHistoryTabX, kTabY);
        // The highlight slides first (its length is the tab bar's); the page follows its last frame.
        Clock::time_point slideLast = tap;
        while (!(client.Compose() && HistoryShown(client))) {
            std::string now = client.Rows(kListBottom, kListBottom + 40);
            if (now != tabs) {
                slideLast = Clock::now();
                tabs = std::move(now);
            }
            if (Clock::now() - tap > std::chrono::seconds(10))
                return fail("the history never came back", pid);
        }
        const Clock::time_point shown = Clock::now();
        tapMs.push_back(Ms(shown - tap));
        slideMs.push_back(Ms(slideLast - tap));
        afterSlideMs.push_back(Ms(shown - slideLast));

        // One new message while the page is shown.
        const double ms = NewMessageMs(device, client, "A new message " + std::to_string(run));
        if (ms < 0)
            return fail("the new message never showed", pid);
        messageMs.push_back(ms);

        // A slow drag up the list: each move until the screen shows it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        int y = 240;
        client.Pen(0, 120, y);
        for (int step = 0; step < 40; ++step) {
            client.Compose();
            const std::string was = client.Rows(0, kListBottom);
            y -= 4;
            const Clock::time_point move = Clock::now();
            client.Pen(1, 120, y);
            if (WaitUntil([&] { return client.Compose() && client.Rows(0, kListBottom) != was; },
                          std::chrono::seconds(1)) &&
                step > 1)
                flickMs.push_back(Ms(Clock::now() - move));
        }
        client.Pen(2, 120, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        peakKb = std::max(peakKb, PeakKb(pid));
        Stop(pid);
    }

    if (oneLongName)
        std::printf("Peoplebook's history, the newest call's name %d characters long, 240x320, %d runs\n",
                    kLongName, runs);
    else
        std::printf("Peoplebook's history, %d calls and %d messages, 240x320, %d runs\n", kCalls, kMessages,
                    runs);
    std::printf("  start -h to first history frame    p50 %8.1f ms   max %8.1f ms\n",
                Percentile(startMs, 0.5), Percentile(startMs, 1.0));
    std::printf("  tab tap to first history frame     p50 %8.1f ms   max %8.1f ms\n", Percentile(tapMs, 0.5),
                Percentile(tapMs, 1.0));
    std::printf("    the tab highlight's slide        p50 %8.1f ms\n", Percentile(slideMs, 0.5));
    std::printf("    its last frame to the history    p50 %8.1f ms   max %8.1f ms\n",
                Percentile(afterSlideMs, 0.5), Percentile(afterSlideMs, 1.0));
    std::printf("  new message to its frame           p50 %8.1f ms   max %8.1f ms\n",
                Percentile(messageMs, 0.5), Percentile(messageMs, 1.0));
    std::printf(
        "  flick frame (move to screen)       p50 %8.2f ms   p90 %8.2f ms   max %8.2f ms (%zu frames)\n",
        Percentile(flickMs, 0.5), Percentile(flickMs, 0.9), Percentile(flickMs, 1.0), flickMs.size());
    std::printf("  peak memory (VmHWM)                %8.1f MB\n", double(peakKb) / 1024.0);
    return 0;
}
