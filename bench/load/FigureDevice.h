// What the whole-run figures of Peoplebook share: a raw connection to the device server that injects pen
// and key events and reads the composed screen, a device seeded with 5,000 contacts, and the clock,
// percentile and peak-memory helpers.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "protocol/Protocol.h"

namespace figures {

using Clock = std::chrono::steady_clock;

constexpr int kContacts = 5000;

double Ms(Clock::duration d);
double Percentile(std::vector<double> v, double share);
// Runs a program and waits for it: its exit code, -1 when it did not exit. quiet: its output is dropped.
int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}, bool quiet = false);
// The sample contacts (some with pictures), then plain ones up to 5,000.
bool SeedContacts(const std::string& dir);
// The process's peak memory (VmHWM) in KB, -1 when unknown.
long PeakKb(pid_t pid);
// The user and system CPU time of a process so far, in ms.
double CpuMs(pid_t pid);
// Ends a program started for a figure and waits for it.
void Stop(pid_t pid);
// Spins until done holds; false after the limit.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

// handset commands that place the first contacts in oid order as favourites on the 4 x 4 grid of 240 x 320,
// cell by cell: the first 16 on Personal, the next 16 on Business.
std::vector<std::vector<std::string>> FavouritePlacementCommands(const std::string& dir, int count);

// Sets a contact's picture (empty: none) in the device's pim.db as the measured build keeps it: in a table
// of its own when that build's server made one, else among the contact's other properties.
bool SetContactPicture(const std::string& dir, int64_t oid, const std::vector<uint8_t>& bytes);

// "--runs N" from the command line, else the default.
int RunsFromArguments(int argc, char** argv, int runs);
// The number after an option ("--seconds N") from the command line, else the default.
int NumberFromArguments(int argc, char** argv, const char* option, int number);

// A device in a temporary folder, seeded with the sample data and 5,000 contacts, its server running;
// stopped and removed at the end.
class FigureDevice {
  public:
    FigureDevice(const std::string& name, const std::vector<std::string>& initArgs);
    ~FigureDevice();
    bool Ok() const { return m_ok; }
    const std::string& Dir() const { return m_dir; }
    // handset --device DIR ARGS...: its exit code. quiet: its output is dropped.
    int Handset(std::vector<std::string> args, bool quiet = false) const;
    // Starts Peoplebook on the device with one argument; its pid.
    pid_t StartPeoplebook(const char* argument) const;
    // Starts a program of the suite with one argument (null: none); its pid.
    pid_t Start(const char* program, const char* argument) const;

  private:
    std::string m_bin;
    std::string m_root;
    std::string m_dir;
    bool m_ok = false;
};

class Client {
  public:
    explicit Client(const std::string& dir);
    ~Client();
    bool Ok() const { return m_fd >= 0; }

    std::vector<uint8_t> Call(proto::MsgType type, const proto::Writer& w = proto::Writer());
    // kind 0 down, 1 move, 2 up.
    void Pen(uint32_t kind, int x, int y);
    void Key(uint32_t vk, bool up);
    // Composes the screen; false when the server could not.
    bool Compose();
    // 0xRRGGBB of the last composed screen (16 or 32 bits a pixel).
    uint32_t Pixel(int x, int y) const;
    // The raw rows [top, bottom) of the last composed screen.
    std::string Rows(int top, int bottom) const;
    // The mean cost of one compose request, over a hundred.
    double ComposeCostMs();
    int Width() const { return int(m_width); }
    int Height() const { return int(m_height); }

  private:
    int m_fd = -1;
    uint32_t m_seq = 1;
    uint8_t* m_screen = nullptr;
    size_t m_bytes = 0;
    uint32_t m_width = 0, m_height = 0, m_depth = 0, m_stride = 0;
};

// Peoplebook's contact list at 480 x 640: the A-Z strip's grey top at the right edge (composes the screen).
bool ContactListShown(Client& c);

// The favourites page at 240 x 320 with its slider and every tile of the 4 x 4 grid painted (no cell's
// centre shows the add mark's white).
bool FullFavouritesPageShown(const Client& c);

}  // namespace figures
