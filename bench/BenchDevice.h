// The one device of a benchmark run. The platform client connects to the first device the process
// reaches, so every benchmark that needs a server uses this one: made on first use (480 x 640, depth 16,
// icon 64), its server on a thread of this process, removed at exit.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace hs::bench {

// Polls done every half millisecond until it holds (true) or the limit passes (false).
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

class BenchDevice {
  public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 640;
    static constexpr int kIcon = 64;

    // Fills the device directory (a database, say) before the server opens and before any client use.
    using Seed = std::function<void(const std::string& dir)>;

    static BenchDevice& Get();
    // For a static initialiser: seeds added after the device is made are not run.
    static bool AddSeed(Seed seed);

    ~BenchDevice();
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;

    const std::string& Dir() const { return m_dir; }
    bool ServerOpen() const { return m_open; }
    // The server is open and the client's display is this device's.
    bool Ok() const;
    // Why Ok() is false.
    std::string Error() const;

  private:
    BenchDevice();
    struct Running;

    std::string m_dir;
    std::unique_ptr<Running> m_running;
    bool m_open = false;
};

}  // namespace hs::bench
