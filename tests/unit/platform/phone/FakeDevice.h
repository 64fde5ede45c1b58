// A device server as the phone sees it, in memory: posted messages, the journal, timers run by hand,
// the phone's own windows, and a registry.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "PhoneService.h"
#include "RegistryStore.h"

// One message posted to a window, kept for tests to inspect; the lParam is not recorded.
struct Posted {
    uint64_t hwnd;
    uint32_t msg;
    uint64_t wParam;
};

// Implements both server interfaces over public containers that tests seed and read directly.
// Nothing happens on its own: queued timers run only when Advance is called.
class FakeDevice : public hs::server::Device, public hs::server::PhoneWindowHost {
  public:
    explicit FakeDevice(std::string dir) : m_dir(std::move(dir)) {}

    // Every post succeeds and is only recorded.
    bool PostToWindow(uint64_t hwnd, uint32_t msg, uint64_t wParam, int64_t) override {
        posts.push_back({hwnd, msg, wParam});
        return true;
    }
    // The client id is ignored, so posts to any client's window land in the same list.
    bool PostToWindowOf(hs::server::ClientId, uint64_t hwnd, uint32_t msg, uint64_t wParam,
                        int64_t lParam) override {
        return PostToWindow(hwnd, msg, wParam, lParam);
    }
    // The class is ignored. The window with the lowest handle whose title matches exactly is
    // returned, or 0 when none matches.
    uint64_t FindWindow(std::u16string_view, std::u16string_view title) override {
        for (auto& [hwnd, t] : titles)
            if (t == title)
                return hwnd;
        return 0;
    }
    void SetWindowVisible(uint64_t hwnd, bool v) override { visible[hwnd] = v; }
    void InjectKey(uint32_t, bool) override {}
    void Journal(std::string_view kind, std::string_view text) override {
        journal.emplace_back(std::string(kind), std::string(text));
    }
    const std::string& DeviceDir() const override { return m_dir; }
    int64_t NowMs() const override { return now; }
    // The callback is only queued with its due time; it runs later, in Advance.
    void After(int64_t delayMs, std::function<void()> fn) override {
        timers.push_back({now + delayMs, std::move(fn)});
    }

    uint64_t CreateServerWindow(std::u16string_view, std::u16string_view title) override {
        // Handles are even and start above 0x1000: the first window gets 2 * 1 + 0x1000 = 0x1002,
        // the second 0x1004. They stay distinct as long as titles only grows.
        uint64_t hwnd = 2 * (titles.size() + 1) + 0x1000;
        titles[hwnd] = std::u16string(title);
        visible[hwnd] = false;
        return hwnd;
    }
    // Bringing a window to the front also marks it visible.
    void BringToFront(uint64_t hwnd) override {
        visible[hwnd] = true;
        front = hwnd;
    }

    // Moves the clock on and runs what fell due, in order.
    void Advance(int64_t ms) {
        int64_t until = now + ms;
        // Each round takes the earliest due timer. min_element returns the first of equal times,
        // so timers due together run in queue order. Example: with now at 0 and timers due at 5
        // and 3, Advance(10) runs 3, then 5, and leaves now at 10.
        for (;;) {
            auto due = std::min_element(timers.begin(), timers.end(),
                                        [](const auto& a, const auto& b) { return a.first < b.first; });
            if (due == timers.end() || due->first > until)
                break;
            // max keeps the clock from going back for a timer queued with a negative delay.
            now = std::max(now, due->first);
            // The callback is moved out and erased before it runs, so it may queue further timers;
            // those due by until run within this same call.
            auto fn = std::move(due->second);
            timers.erase(due);
            fn();
        }
        // The clock always ends at exactly now + ms, even if no timer ran.
        now = until;
    }
    // Both kind and text must match a journal entry exactly.
    bool Journaled(const std::string& kind, const std::string& text) const {
        return std::find(journal.begin(), journal.end(), std::make_pair(kind, text)) != journal.end();
    }

    std::vector<Posted> posts;
    std::vector<std::pair<std::string, std::string>> journal;
    std::vector<std::pair<int64_t, std::function<void()>>> timers;
    std::map<uint64_t, std::u16string> titles;
    std::map<uint64_t, bool> visible;
    uint64_t front = 0;
    int64_t now = 1'700'000'000'000;  // 14 November 2023

  private:
    std::string m_dir;
};

class FakeRegistry : public hs::server::RegistryStore {
  public:
    // A write replaces any value under the same key and always logs the name as written.
    uint32_t SetValue(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t type,
                      const std::vector<uint8_t>& data) override {
        values[Key(root, path, name)] = {type, data};
        writes.push_back(std::u16string(name));
        return 0;
    }
    uint32_t GetValue(uint32_t root, std::u16string_view path, std::u16string_view name, uint32_t* type,
                      std::vector<uint8_t>* data) override {
        auto it = values.find(Key(root, path, name));
        // Returns 2 when the key is absent and 0 when found; either out pointer may be null to
        // skip that part.
        if (it == values.end())
            return 2;
        if (type)
            *type = it->second.first;
        if (data)
            *data = it->second.second;
        return 0;
    }
    uint32_t DeleteValue(uint32_t root, std::u16string_view path, std::u16string_view name) override {
        // A delete is logged with a leading minus even when nothing was there, so LastWrite never
        // counts it as a write of the name.
        writes.push_back(u"-" + std::u16string(name));
        return values.erase(Key(root, path, name)) ? 0 : 2;
    }
    // Reads through the inherited GetDword; v keeps the fallback only if that call leaves it
    // untouched.
    uint32_t Dword(uint32_t root, std::u16string_view path, std::u16string_view name,
                   uint32_t fallback = 0xDEAD) {
        uint32_t v = fallback;
        GetDword(root, path, name, &v);
        return v;
    }
    std::u16string String(uint32_t root, std::u16string_view path, std::u16string_view name) {
        std::u16string v = u"<absent>";
        GetString(root, path, name, &v);
        return v;
    }
    // Where a name was last written in the order of writes; -1 when never.
    int LastWrite(std::u16string_view name) const {
        // Scans back from the newest write. Names compare exactly, case included, unlike the
        // case-folded keys.
        for (size_t i = writes.size(); i-- > 0;)
            if (writes[i] == name)
                return static_cast<int>(i);
        return -1;
    }

    std::map<std::tuple<uint32_t, std::u16string, std::u16string>, std::pair<uint32_t, std::vector<uint8_t>>>
        values;
    std::vector<std::u16string> writes;

  private:
    // Keys fold ASCII A to Z to lower case in both path and name, so Software\Foo and SOFTWARE\foo
    // reach one value. Other characters and the root compare exactly.
    static std::tuple<uint32_t, std::u16string, std::u16string> Key(uint32_t root, std::u16string_view path,
                                                                    std::u16string_view name) {
        auto lower = [](std::u16string_view s) {
            std::u16string out(s);
            for (auto& c : out)
                if (c >= u'A' && c <= u'Z')
                    c = static_cast<char16_t>(c + 32);
            return out;
        };
        return {root, lower(path), lower(name)};
    }
};
