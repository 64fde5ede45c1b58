// What the registry tests share: a temporary device directory and a device that records posts.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Service.h"
#include "support/TempDir.h"

namespace hs::test {

// Makes a fresh directory when constructed and removes it when destroyed, so each test object owns
// one directory for its whole lifetime.
class TempDir {
  public:
    TempDir() : m_path(testsupport::MakeTempDir("hs-registry")) {}
    // Tells RemoveTempDir whether the running test has failed.
    ~TempDir() { testsupport::RemoveTempDir(m_path, ::testing::Test::HasFailure()); }
    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
};

// One recorded post; the defaulted equality lets a test compare the whole posts vector with an
// expected list at once.
struct Posted {
    uint64_t hwnd;
    uint32_t msg;
    uint64_t wParam;
    int64_t lParam;
    bool operator==(const Posted&) const = default;
};

class FakeDevice : public server::Device {
  public:
    explicit FakeDevice(std::string dir) : m_dir(std::move(dir)) {}

    // Records the post and reports success, except for the handle in goneWindow, which is refused
    // and not recorded; as goneWindow starts at 0, posts to handle 0 fail until a test sets it.
    bool PostToWindow(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t lParam) override {
        if (hwnd == goneWindow)
            return false;
        posts.push_back({hwnd, msg, wParam, lParam});
        return true;
    }
    // Ignores the client and behaves exactly as PostToWindow, so both paths land in posts.
    bool PostToWindowOf(server::ClientId, uint64_t hwnd, uint32_t msg, uint64_t wParam,
                        int64_t lParam) override {
        return PostToWindow(hwnd, msg, wParam, lParam);
    }
    // The remaining overrides are inert: no window is ever found, the clock stays at 0 and
    // callbacks given to After never run.
    uint64_t FindWindow(std::u16string_view, std::u16string_view) override { return 0; }
    void SetWindowVisible(uint64_t, bool) override {}
    void InjectKey(uint32_t, bool) override {}
    void Journal(std::string_view, std::string_view) override {}
    const std::string& DeviceDir() const override { return m_dir; }
    int64_t NowMs() const override { return 0; }
    void After(int64_t, std::function<void()>) override {}

    std::vector<Posted> posts;
    uint64_t goneWindow = 0;  // posts to it fail, as to a window that has gone

  private:
    std::string m_dir;
};

}  // namespace hs::test
