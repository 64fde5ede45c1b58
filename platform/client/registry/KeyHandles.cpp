/*
 * Turns registry key handles into the root and path they stand for, and back. A predefined root is
 * its own handle, and its numeric value becomes the root number with an empty path. Every other
 * handle is the address of a heap OpenKey that is listed in a shared set under g_lock, so
 * ResolveKey accepts only handles that OpenKeyHandle made and CloseKeyHandle has not yet freed.
 */
#include "KeyHandles.h"

#include <mutex>
#include <unordered_set>

namespace hs::registry {
namespace {

struct OpenKey {
    KeyPath path;
};

std::mutex g_lock;
// The set is allocated and never destroyed, so handle calls made during static destruction still
// find it.
std::unordered_set<const OpenKey*>& OpenKeys() {
    static auto* keys = new std::unordered_set<const OpenKey*>;
    return *keys;
}

uintptr_t HandleValue(HKEY key) {
    return reinterpret_cast<uintptr_t>(key);
}

}  // namespace

bool IsPredefinedKey(HKEY key) {
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
}

bool ResolveKey(HKEY key, KeyPath* out) {
    if (IsPredefinedKey(key)) {
        out->root = static_cast<uint32_t>(HandleValue(key));
        out->path.clear();
        return true;
    }
    // The lock stays held through the copy of the path, so a CloseKeyHandle on another thread
    // cannot delete the object while it is being read.
    std::lock_guard lock(g_lock);
    auto* open = reinterpret_cast<const OpenKey*>(key);
    if (!OpenKeys().count(open))
        return false;
    *out = open->path;
    return true;
}

HKEY OpenKeyHandle(KeyPath path) {
    auto* open = new OpenKey{std::move(path)};
    std::lock_guard lock(g_lock);
    OpenKeys().insert(open);
    return reinterpret_cast<HKEY>(open);
}

bool CloseKeyHandle(HKEY key) {
    if (IsPredefinedKey(key))
        return true;
    std::lock_guard lock(g_lock);
    auto* open = reinterpret_cast<const OpenKey*>(key);
    if (!OpenKeys().erase(open))
        return false;
    // It is removed from the set before it is deleted, so a second close of the same handle
    // returns false.
    delete open;
    return true;
}

std::u16string JoinKeyPath(const std::u16string& base, LPCWSTR sub) {
    if (!sub || !*sub)
        return base;
    if (base.empty())
        return sub;
    // For example, base "Software" and sub "App" give "Software\App".
    return base + u'\\' + sub;
}

std::u16string ValueName(LPCWSTR name) {
    return name ? std::u16string(name) : std::u16string();
}

}  // namespace hs::registry
