/*
 * Keeps each watch by id in an ordered map, and a second index from root, folded key path and
 * folded name to the ids on that value, so a write finds its watches with one lookup while removal
 * by client or window scans the map. Add fills both, and every removal goes through Erase, which
 * keeps them in step: each id in the index names a live watch, which On relies on when it calls
 * at().
 */
#include "RegistryWatches.h"

#include <algorithm>

#include "RegistryNames.h"

namespace hs::server {

std::u16string RegistryWatches::IndexOf(uint32_t root, std::u16string_view foldedPath,
                                        std::u16string_view name) {
    // Only the low 16 bits of the root go in the first character; 0x80000001 and 0x80000002 differ
    // there. The zero character between path and name keeps path "a" with name "bc" apart from
    // path "ab" with name "c".
    std::u16string index(1, static_cast<char16_t>(root & 0xFFFF));
    index += foldedPath;
    index += u'\0';
    index += FoldName(name);
    return index;
}

uint64_t RegistryWatches::Add(RegistryWatch watch) {
    // Ids count up from 1, so 0 is never given out and can mean no watch.
    watch.id = m_nextId++;
    Entry entry;
    entry.foldedPath = FoldKeyPath(watch.path);
    entry.index = IndexOf(watch.root, entry.foldedPath, watch.name);
    entry.watch = std::move(watch);
    uint64_t id = entry.watch.id;
    m_byValue[entry.index].push_back(id);
    m_watches.emplace(id, std::move(entry));
    return id;
}

void RegistryWatches::Erase(std::map<uint64_t, Entry>::iterator it) {
    auto list = m_byValue.find(it->second.index);
    if (list != m_byValue.end()) {
        // The list is removed once it empties, so Any reports no watch rather than finding an
        // empty list.
        std::erase(list->second, it->first);
        if (list->second.empty())
            m_byValue.erase(list);
    }
    m_watches.erase(it);
}

bool RegistryWatches::Remove(uint64_t id, ClientId client) {
    auto it = m_watches.find(id);
    if (it == m_watches.end() || it->second.watch.client != client)
        return false;
    Erase(it);
    return true;
}

void RegistryWatches::RemoveId(uint64_t id) {
    auto it = m_watches.find(id);
    if (it != m_watches.end())
        Erase(it);
}

void RegistryWatches::RemoveWindow(uint64_t hwnd) {
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        // The next position is taken before Erase, which invalidates only the erased iterator.
        auto next = std::next(it);
        if (it->second.watch.hwnd == hwnd)
            Erase(it);
        it = next;
    }
}

void RegistryWatches::RemoveClient(ClientId client) {
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        auto next = std::next(it);
        if (it->second.watch.client == client)
            Erase(it);
        it = next;
    }
}

bool RegistryWatches::Brings(ClientId client, uint32_t msg) const {
    return std::any_of(m_watches.begin(), m_watches.end(), [&](const auto& entry) {
        const RegistryWatch& w = entry.second.watch;
        return w.msg == msg && w.client == client;
    });
}

bool RegistryWatches::Any(uint32_t root, std::u16string_view path, std::u16string_view name) const {
    return m_byValue.count(IndexOf(root, FoldKeyPath(path), name)) != 0;
}

std::vector<RegistryWatch> RegistryWatches::On(uint32_t root, std::u16string_view path,
                                               std::u16string_view name) const {
    std::vector<RegistryWatch> found;
    auto list = m_byValue.find(IndexOf(root, FoldKeyPath(path), name));
    if (list == m_byValue.end())
        return found;
    for (uint64_t id : list->second)
        found.push_back(m_watches.at(id).watch);
    return found;
}

std::vector<RegistryWatch> RegistryWatches::Under(uint32_t root, std::u16string_view path) const {
    std::u16string folded = FoldKeyPath(path);
    std::vector<RegistryWatch> found;
    for (const auto& [id, entry] : m_watches) {
        if (entry.watch.root != root)
            continue;
        const std::u16string& p = entry.foldedPath;
        // The key itself, or a key whose folded path starts with it followed by a backslash: "a\b"
        // is under "a" but "ab" is not; an empty path takes every watch of the root.
        bool below = folded.empty() || p == folded ||
                     (p.size() > folded.size() && p.compare(0, folded.size(), folded) == 0 &&
                      p[folded.size()] == u'\\');
        if (below)
            found.push_back(entry.watch);
    }
    return found;
}

}  // namespace hs::server
