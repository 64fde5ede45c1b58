// The fixture of every end-to-end test: a fresh device in a temporary directory with its server
// running, driven through the handset command and real program processes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/Protocol.h"

namespace e2e {

struct HandsetResult {
    int code = -1;    // exit code (-1: killed or not run)
    std::string out;  // standard output
    std::string err;  // standard error
};

struct JournalLine {
    uint64_t index = 0;
    std::string time;  // device local time as handset prints it
    std::string kind;
    std::string text;
};

// A PNG read back into 8-bit RGB.
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
    // 0xRRGGBB of a pixel (0 outside the image).
    uint32_t Pixel(uint32_t x, uint32_t y) const;
    // Whether each channel of a pixel is within tolerance of 0xRRGGBB.
    bool Near(uint32_t x, uint32_t y, uint32_t rgbValue, int tolerance = 8) const;
};

// A raw protocol connection, for tests that act as a client of the server themselves.
class RawClient {
  public:
    explicit RawClient(const std::string& deviceDir, bool hello = true);
    ~RawClient();
    bool Connected() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }
    // Sends a request and returns its reply payload (empty when the server does not answer in time).
    std::vector<uint8_t> Call(proto::MsgType type, const proto::Writer& w = proto::Writer(),
                              int timeoutMs = 5000);
    // Waits for a kEventDeliver of message msg; fills what it carried.
    bool WaitDelivery(uint32_t msg, uint64_t* hwnd = nullptr, uint64_t* wParam = nullptr,
                      int64_t* lParam = nullptr, int timeoutMs = 5000);
    // Waits for an event frame of a type; fills its payload.
    bool WaitEvent(proto::MsgType type, std::vector<uint8_t>* payload = nullptr, int timeoutMs = 5000);
    // True when the server closes this connection within the time.
    bool WaitClosed(int timeoutMs = 5000);
    // Creates a top-level window; returns its handle and, if asked, its surface file.
    uint64_t CreateWindow(const std::u16string& cls, const std::u16string& title, bool visible, int x, int y,
                          int cx, int cy, std::string* surfacePath = nullptr);

  private:
    bool ReadOne(proto::FrameHeader* h, std::vector<uint8_t>* payload, int timeoutMs);
    int m_fd = -1;
    uint32_t m_seq = 1;
    std::vector<std::pair<proto::FrameHeader, std::vector<uint8_t>>> m_held;
};

// A window's screen rectangle.
struct ScreenRect {
    int x = 0, y = 0, cx = 0, cy = 0;
};

class DeviceTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Arguments for `handset init` (override for another display: {"--display", "480x640"}).
    virtual std::vector<std::string> InitArgs() const { return {}; }

    const std::string& Device() const { return m_device; }  // the device directory
    static std::string BinDir();                            // where handset and the programs are
    // Runs `handset --device DEVICE ARGS...` and waits for it (at most 60 s).
    HandsetResult Handset(const std::vector<std::string>& args);
    // Starts BinDir()/name on the device and returns once it is ready: a window of its own has answered a
    // message sent to it, which a program does only from a message loop (its own or a modal box's), so
    // every window of its start is made and shown or hidden. A program that ends first (one that does its
    // work and exits) is returned at its end. The fixture stops it in TearDown.
    pid_t StartProgram(const std::string& name, const std::vector<std::string>& args = {});
    // The same without the wait: for a start meant to fail or to hand over to a running instance, and for
    // a test that acts while the program starts.
    pid_t LaunchProgram(const std::string& name, const std::vector<std::string>& args = {});
    // Waits until a program launched is ready as StartProgram has it; false when it ended first or did not
    // answer within the time.
    bool WaitProgramReady(pid_t pid, int timeoutMs = kProgramReadyMs);
    // Starts Callwarden and returns its main window's handle once it is ready (the cheek guard, shown
    // while it is made, hidden again); 0 when it never came.
    uint64_t StartCallwardenReady();
    // How long a program may take to start on a loaded machine under a sanitizer.
    static constexpr int kProgramReadyMs = 60000;
    // Polls pred every 20 ms until it holds or timeoutMs passes.
    static bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 10000);
    // The journal through `handset journal`.
    std::vector<JournalLine> ReadJournal(uint64_t fromIndex = 0);
    // Waits for a journal entry of a kind whose text contains a part.
    bool WaitJournal(const std::string& kind, const std::string& textPart, int timeoutMs = 10000);
    // The same for the entries from an index on (JournalEnd before the action that makes the entry).
    bool WaitJournalFrom(uint64_t from, const std::string& kind, const std::string& textPart,
                         int timeoutMs = 10000);
    // Whether such an entry is there from an index on, now (after a later entry showed it would be).
    bool InJournal(uint64_t from, const std::string& kind, const std::string& textPart);
    // The rest of the first journal line of a kind from an index on whose text starts with a prefix;
    // empty when none came.
    std::string WaitLine(uint64_t from, const std::string& kind, const std::string& prefix);
    // A window's handle through `handset wait-window` (0 when none within the time).
    uint64_t WaitWindow(const std::string& cls, const std::string& title = "", int timeoutMs = 10000);
    // The rectangles of the windows of a class, from the server's list, top of the z-order first.
    std::vector<ScreenRect> WindowsOf(const std::u16string& cls);
    // Whether the first window of a class (and title, when given) in `handset windows` is visible.
    bool WindowShown(const std::string& cls, const std::string& title = "");
    // Waits until it is shown or hidden.
    bool WaitShown(const std::string& cls, bool shown, int timeoutMs = 10000);
    // The class of the visible top-level window at the top of the z-order, and of the foreground window
    // ("" when there is none).
    std::string TopWindowClass();
    std::string ForegroundWindowClass();
    // Registry values through `handset reg get` ("HKCU\\Software\\..."); nullopt when absent.
    std::optional<uint32_t> RegGetDword(const std::string& key, const std::string& name);
    std::optional<std::string> RegGetString(const std::string& key, const std::string& name);
    // Wait until a value is the one given (nullopt: until it is gone), for values another program writes.
    bool WaitRegDword(const std::string& key, const std::string& name, std::optional<uint32_t> want,
                      int timeoutMs = 10000);
    bool WaitRegString(const std::string& key, const std::string& name, std::optional<std::string> want,
                       int timeoutMs = 10000);
    bool RegSetDword(const std::string& key, const std::string& name, uint32_t value);
    bool RegSetString(const std::string& key, const std::string& name, const std::string& value);
    // A text property of a contact straight from the device's pim.db ("<absent>" when it has none).
    std::string ContactProp(uint32_t oid, uint32_t prop);
    // How many contacts of the device's pim.db have this mobile number (-1 when it cannot be read).
    int ContactsWithMobile(const std::string& number);
    // `handset shot path`; false when it fails.
    bool Shot(const std::string& path);
    // Reads a PNG (any libpng-readable kind) as RGB; an empty image on failure.
    static Image ReadPng(const std::string& path);
    // Shot into the device directory and read back.
    Image Screen();
    // Waits until two screens in a row are the same, and stay so until the foreground program has
    // answered a message: a slide or fade has ended. A screen still changing after 10 s fails the test at
    // the caller's line.
    void WaitStill(std::source_location where = std::source_location::current());
    // The same for the screen's rows from top to bottom alone: where the rest ticks on (a call's duration),
    // the rows that show a slide are watched.
    void WaitStillRows(uint32_t top, uint32_t bottom,
                       std::source_location where = std::source_location::current());
    // The same once the screen is no longer the one given: a window that shows the screen beneath it
    // until its first paint (with a slide) is read when it has painted, not before it began.
    bool WaitStillFrom(const Image& before, int timeoutMs = 10000);
    // The modal screens shown (visible windows of the dialog class).
    int Screens();
    // Waits until that many are shown.
    bool WaitScreens(int count, int timeoutMs = 10000);
    // The index the next journal line will have.
    uint64_t JournalEnd();

    // Menus. After a menu closes, a menu refuses to open again and screens ignore the pen for a while:
    // the fixture notes when it first saw a menu gone and waits those rules out here, nowhere else.
    bool MenuShown();
    // Waits out the close guard, presses the key and waits for the menu. A press eaten by a close the
    // fixture never saw is pressed again, a few times at most.
    bool OpenMenu(const std::string& key);
    // The same for any handset input that opens a menu ({"tap", "X", "Y"}, {"key", "enter"}).
    bool OpenMenuBy(const std::vector<std::string>& input);
    // Waits until no menu is shown, noting the close.
    bool WaitMenuClosed(int timeoutMs = 10000);
    // Returns once menus and the pen are taken again after the last menu close seen (at once when no
    // menu was seen).
    void WaitCloseGuard();

    // Peoplebook's tab bar ignores releases for 300 ms after its highlight slid: waits until the screen
    // has stayed the same for longer than that (a slide and the repaint after it keep changing it).
    void WaitTabGuard();

    struct ListedWindow {
        uint64_t hwnd = 0;
        std::u16string cls;
        std::string title;  // UTF-8
        bool visible = false;
        ScreenRect rect;
        uint32_t pid = 0;
    };
    // The server's list of windows, top of the z-order first, and the foreground window.
    std::vector<ListedWindow> ListWindows(uint64_t* foreground = nullptr);

  private:
    // A slide or fade is drawn inside one paint, and a program answers a message sent to it only between
    // messages: a program paused between two frames of a slide answers once the slide is done.
    void AnsweredByForeground();
    // Whether the screen is still the one given once the foreground program has answered.
    bool StillAcrossAnAnswer(const Image& screen, uint32_t top = 0, uint32_t bottom = UINT32_MAX);

    std::string m_device;
    std::vector<pid_t> m_programs;
    int m_shots = 0;
    bool m_menuOpenSeen = false;  // a menu was seen and its close not yet
    std::chrono::steady_clock::time_point m_menuClosedSeen{};
};

}  // namespace e2e
