/*
 * Keeps a list of class identifiers with their creation functions behind one mutex. Registering an
 * identifier already listed replaces its function, so each identifier appears once, and lookups
 * scan the list in order.
 */
#include "com/ComClasses.h"

#include <mutex>
#include <vector>

namespace hs {
namespace {

struct ComClassEntry {
    CLSID clsid;
    ComCreateFunction create;
};

// Function-local statics: registrations run from other files' static initialisers in any order.
std::mutex& ClassMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<ComClassEntry>& Classes() {
    static std::vector<ComClassEntry> classes;
    return classes;
}

}  // namespace

void RegisterComClass(const CLSID& clsid, ComCreateFunction create) {
    std::lock_guard<std::mutex> lock(ClassMutex());
    for (ComClassEntry& entry : Classes()) {
        if (IsEqualGUID(entry.clsid, clsid)) {
            entry.create = create;
            return;
        }
    }
    Classes().push_back({clsid, create});
}

ComCreateFunction FindComClass(const CLSID& clsid) {
    std::lock_guard<std::mutex> lock(ClassMutex());
    for (const ComClassEntry& entry : Classes()) {
        if (IsEqualGUID(entry.clsid, clsid)) {
            return entry.create;
        }
    }
    // A null answer here makes CoCreateInstance return REGDB_E_CLASSNOTREG.
    return nullptr;
}

}  // namespace hs
