// The registrations of RegistryNotifyWindow: which window hears of which value, in registration order.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "RegistryCondition.h"
#include "Service.h"

namespace hs::server {

struct RegistryWatch {
    uint64_t id = 0;
    ClientId client = 0;
    uint32_t root = 0;
    std::u16string path;  // as registered; compared in folded form
    std::u16string name;
    uint64_t hwnd = 0;
    uint32_t msg = 0;
    uint32_t userData = 0;
    RegistryCondition condition;
};

class RegistryWatches {
  public:
    // Keeps the watch and returns its id (never 0).
    uint64_t Add(RegistryWatch watch);
    // Only the client that registered a watch may close it.
    bool Remove(uint64_t id, ClientId client);
    void RemoveWindow(uint64_t hwnd);
    void RemoveClient(ClientId client);
    void RemoveId(uint64_t id);

    bool Any(uint32_t root, std::u16string_view path, std::u16string_view name) const;
    // Copies, so that the caller may remove watches while it posts.
    std::vector<RegistryWatch> On(uint32_t root, std::u16string_view path, std::u16string_view name) const;
    // The watches on values of the key and of every key below it.
    std::vector<RegistryWatch> Under(uint32_t root, std::u16string_view path) const;
    size_t Count() const { return m_watches.size(); }
    // Whether the client watches a value with that message, for any of its windows.
    bool Brings(ClientId client, uint32_t msg) const;

  private:
    struct Entry {
        RegistryWatch watch;
        std::u16string foldedPath;
        std::u16string index;
    };
    static std::u16string IndexOf(uint32_t root, std::u16string_view foldedPath, std::u16string_view name);
    void Erase(std::map<uint64_t, Entry>::iterator it);

    uint64_t m_nextId = 1;
    std::map<uint64_t, Entry> m_watches;
    std::unordered_map<std::u16string, std::vector<uint64_t>> m_byValue;
};

}  // namespace hs::server
