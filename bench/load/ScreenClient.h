// What the whole-run benchmarks share: running handset, a raw connection to the device server that
// injects pen events and reads the composed screen, timing figures and a program's peak memory.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "protocol/Protocol.h"

namespace benchload {

using Clock = std::chrono::steady_clock;

// Converts any steady_clock duration to fractional milliseconds, e.g. 1500 µs gives 1.5.
inline double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The vector is taken by value, so sorting leaves the caller's figures in their order. The index
// is share × (size − 1) rounded down: with 100 values, 0.99 picks index 98 and 1.0 the largest;
// 0.5 of 4 values picks index 1. Empty input gives 0.
inline double Percentile(std::vector<double> v, double share) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(share * double(v.size() - 1))];
}

// Runs argv[0] in a child and waits for it; execv does no PATH search, so it must be a path.
// Returns the exit code, or -1 when the child ended by a signal.
inline int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
    pid_t pid = ::fork();
    if (pid == 0) {
        // putenv runs in the child only, so the parent's environment is untouched; execv passes
        // the child's environ on, and the strings stay valid until the exec.
        for (const std::string& e : env)
            ::putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execv needs the argument array to end with a null pointer.
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A raw connection to the device server.
class ScreenClient {
  public:
    // Connects to the socket under dir and greets the server with this process id, the given name
    // and an empty string; when the connect fails, m_fd stays -1 and Ok() is false.
    explicit ScreenClient(const std::string& dir, const char* name) {
        std::string path = proto::SocketPath(dir);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), std::min(path.size() + 1, sizeof addr.sun_path - 1));
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        proto::Writer w;
        w.U32(uint32_t(::getpid())).Str8(name).Str8("");
        Call(proto::MsgType::kHello, w);
    }
    ~ScreenClient() {
        if (m_screen)
            ::munmap(m_screen, m_bytes);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Ok() const { return m_fd >= 0; }

    // Sends one request with a fresh sequence number and reads frames until the kReply carrying
    // that number; frames of other types or numbers are dropped. An empty vector means a failed
    // write or read, but it is also what an empty reply looks like.
    std::vector<uint8_t> Call(proto::MsgType type, const proto::Writer& w = proto::Writer()) {
        // Post-increment, so the hello sent by the constructor gets 1.
        uint32_t seq = m_seq++;
        if (!proto::WriteFrame(m_fd, type, seq, w.Data()))
            return {};
        proto::FrameHeader h{};
        std::vector<uint8_t> reply;
        while (proto::ReadFrame(m_fd, h, reply)) {
            if (h.type == uint16_t(proto::MsgType::kReply) && h.seq == seq)
                return reply;
        }
        return {};
    }

    void Pen(uint32_t kind, int x, int y) {
        proto::Writer w;
        w.U32(kind).I32(x).I32(y);
        Call(proto::MsgType::kPenEvent, w);
    }

    // Composes the screen; false when the server could not.
    bool Compose() {
        // The reply carries the path of a file holding the screen, then width, height, bits per
        // pixel and row stride in bytes.
        std::vector<uint8_t> reply = Call(proto::MsgType::kComposeScreen);
        proto::Reader r(reply);
        std::string path = r.Str8();
        m_width = r.U32();
        m_height = r.U32();
        m_depth = r.U32();
        m_stride = r.U32();
        if (!r.Ok() || path.empty())
            return false;
        // Only the first successful compose maps the file; later calls reuse that mapping and
        // refresh only the dimensions.
        if (!m_screen) {
            int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            // The mapped size is stride × height, e.g. 1920 × 640 = 1,228,800 bytes for 480 pixels
            // of 4 bytes.
            m_bytes = size_t(m_stride) * m_height;
            void* map = fd >= 0 ? ::mmap(nullptr, m_bytes, PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
            // Closing the descriptor does not undo a mapping already made.
            if (fd >= 0)
                ::close(fd);
            if (map == MAP_FAILED)
                return false;
            m_screen = static_cast<uint8_t*>(map);
        }
        return true;
    }
    // 0xRRGGBB of the last composed screen (16 or 32 bits a pixel).
    uint32_t Pixel(int x, int y) const {
        // Needs a successful Compose first, since m_screen is null until then.
        const uint8_t* row = m_screen + size_t(y) * m_stride;
        if (m_depth == 16) {
            // 16-bit pixels are read little-endian as 5-6-5, and each channel is moved to the top
            // of its byte: 0xFFFF gives 0xF8FCF8.
            uint16_t p = uint16_t(row[x * 2] | row[x * 2 + 1] << 8);
            return uint32_t((p >> 11) << 19 | ((p >> 5) & 63) << 10 | (p & 31) << 3);
        }
        const uint8_t* p = row + x * 4;
        // 32-bit pixels hold blue, green, red in byte order; the fourth byte is ignored.
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    // The bytes of the screen's rows top to bottom - 1, to tell frames apart.
    std::string Rows(int top, int bottom) const {
        // Whole strides are copied, padding included; comparing two results tells whether those
        // rows changed.
        std::string out;
        for (int y = top; y < bottom; ++y)
            out.append(reinterpret_cast<const char*>(m_screen + size_t(y) * m_stride), m_stride);
        return out;
    }

  private:
    int m_fd = -1;
    // Sequence numbers start at 1 and rise by one with each Call.
    uint32_t m_seq = 1;
    uint8_t* m_screen = nullptr;
    size_t m_bytes = 0;
    uint32_t m_width = 0, m_height = 0, m_depth = 0, m_stride = 0;
};

// Reads the VmHWM line (peak resident set, in kB) from /proc; strtol skips the spaces after the
// six-character key. Returns -1 when the line or the process is missing.
inline long PeakKb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Calls done in a tight loop with no sleep until it holds. done is checked before the deadline, so
// a true on the last try still counts; the result is false once the limit has passed.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > end)
            return false;
    }
    return true;
}

// One whole run: its options (PROGRAM [--runs N]), the binaries and a temporary device directory.
struct WholeRun {
    // Only the exact form PROGRAM --runs N changes runs; a non-number or a value below 1 gives 1.
    WholeRun(int argc, char** argv, const char* name, int defaultRuns = 5)
        : runs(defaultRuns), bin(HANDSET_BIN_DIR), handset(bin + "/handset") {
        if (argc == 3 && std::string(argv[1]) == "--runs")
            runs = std::max(1, std::atoi(argv[2]));
        // mkdtemp replaces the X's in place, so pattern's own buffer is passed. On failure root
        // stays empty and Ok() is false.
        std::string pattern = std::string("/tmp/bench-") + name + "-XXXXXX";
        if (::mkdtemp(pattern.data())) {
            root = pattern;
            dir = root + "/device";
        }
    }
    bool Ok() const { return !root.empty(); }
    // handset --device DIR ARGS...; its exit code.
    int Handset(std::vector<std::string> args) const {
        // Prepends the binary, --device and dir to the caller's copy of args.
        args.insert(args.begin(), {handset, "--device", dir});
        return Run(args);
    }

    int runs;
    std::string bin, handset, root, dir;
};

}  // namespace benchload
