/*
 * Makes and tears down the one benchmark device: a temporary directory holding device.conf and the
 * windows and run folders, handed to every registered seed and then to a server run on its own
 * thread. Seeds live in a function-local static list that AddSeed fills until the constructor sets
 * g_made, so seeds must be added from static initialisers before the first Get. The destructor
 * stops and joins the server thread before the directory is removed. Ok and Error judge readiness
 * by the platform's screen metrics against the device's constants.
 */
#include "bench/BenchDevice.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "server/Server.h"
#include "tests/support/TempDir.h"

namespace hs::bench {

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // The deadline is checked only after done() fails, so done runs at least once; with a zero
        // limit it still returns true when done already holds.
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

namespace {

// A function-local static is built on its first call, so AddSeed works from any file's static
// initialiser whatever the order of initialisation.
std::vector<BenchDevice::Seed>& Seeds() {
    static std::vector<BenchDevice::Seed> seeds;
    return seeds;
}

bool g_made = false;

}  // namespace

struct BenchDevice::Running {
    hs::server::Server server;
    std::thread thread;
};

BenchDevice& BenchDevice::Get() {
    static BenchDevice device;
    return device;
}

bool BenchDevice::AddSeed(Seed seed) {
    if (g_made) {
        return false;
    }
    Seeds().push_back(std::move(seed));
    return true;
}

BenchDevice::BenchDevice() : m_running(std::make_unique<Running>()) {
    g_made = true;
    m_dir = testsupport::MakeTempDir("hs-bench");
    if (m_dir.empty()) {
        return;
    }
    std::ofstream(m_dir + "/device.conf")
        << "width=" << kWidth << "\nheight=" << kHeight << "\ndepth=16\nicon=" << kIcon << "\ntz_bias=0\n";
    std::filesystem::create_directories(m_dir + "/windows");
    std::filesystem::create_directories(m_dir + "/run");
    ::chmod((m_dir + "/run").c_str(), 0700);
    ::setenv("HANDSET_DEVICE", m_dir.c_str(), 1);
    for (const Seed& seed : Seeds()) {
        seed(m_dir);
    }
    m_open = m_running->server.Open(m_dir);
    if (m_open) {
        m_running->thread = std::thread([this] { m_running->server.Run(); });
    }
}

BenchDevice::~BenchDevice() {
    if (m_running->thread.joinable()) {
        m_running->server.Stop();
        m_running->thread.join();
    }
    if (!m_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
}

bool BenchDevice::Ok() const {
    return m_open && GetSystemMetrics(SM_CXSCREEN) == kWidth && GetSystemMetrics(SM_CYSCREEN) == kHeight &&
           GetSystemMetrics(SM_CXICON) == kIcon;
}

std::string BenchDevice::Error() const {
    if (m_dir.empty()) {
        return "no device directory could be made";
    }
    if (!m_open) {
        return "the device server did not open: " + m_running->server.Error();
    }
    if (!Ok()) {
        return "the client's display is not the benchmark device's 480 x 640, icon 64 (another benchmark "
               "replaced the window system?)";
    }
    return {};
}

}  // namespace hs::bench
