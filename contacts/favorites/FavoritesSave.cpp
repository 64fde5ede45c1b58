/*
 * Builds an ordered list of registry steps for one favourites key when the object is constructed.
 * There is one write per placement, named "c" plus the oid in hex. After the writes comes one
 * removal for each existing value whose name matches no written name, compared without case. Run
 * then replays a prefix of that list under HKEY_CURRENT_USER and creates the key on first use.
 */
#include "contacts/favorites/FavoritesSave.h"

#include "common/data/VekRegistry.h"
#include "common/data/VekString.h"

CFavoritesSave::CFavoritesSave(LPCWSTR keyPath, const std::vector<FavoritePlacement>& placements)
    : m_keyPath(keyPath) {
    // The new values first, over the old ones of the same name, then the removal of what is gone: a kill
    // between two steps leaves every tile stored, in its old cell or its new one.
    CVekString* strings = CVekString::Instance();
    for (const FavoritePlacement& placement : placements) {
        WCHAR name[16];
        // The value name is the oid in hex, e.g. oid 255 gives "cFF". Sixteen characters hold the
        // 'c', the eight hex digits a DWORD can need, and the terminator.
        strings->Format(name, 16, u"c%X", placement.oid);
        m_steps.push_back({kWrite, name, placement});
    }
    HKEY key = nullptr;
    // When the key can't be opened there are no old values to compare against, so the list holds
    // only writes.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    const size_t written = m_steps.size();
    for (DWORD index = 0;; ++index) {
        WCHAR name[256];
        DWORD nameChars = 256;
        const LONG found = RegEnumValueW(key, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
        // A name longer than the 255-character buffer is skipped. It gets no removal step and
        // stays in the key.
        if (found == ERROR_MORE_DATA) {
            continue;
        }
        if (found != ERROR_SUCCESS) {
            break;
        }
        BOOL kept = FALSE;
        // Only the first `written` steps are compared, which are the writes, so removals added by
        // this loop are never matched against.
        for (size_t i = 0; i < written && !kept; ++i) {
            kept = strings->CompareNoCase(m_steps[i].name.c_str(), name) == 0;
        }
        if (!kept) {
            m_steps.push_back({kRemove, name, {}});
        }
    }
    RegCloseKey(key);
}

LONG CFavoritesSave::Run(int steps) {
    // A negative count or one past the end runs every step, e.g. Run(2) on five steps runs steps 0
    // and 1 only.
    const int count = steps < 0 || steps > GetStepCount() ? GetStepCount() : steps;
    HKEY key = nullptr;
    LONG result = ERROR_SUCCESS;
    for (int i = 0; i < count; ++i) {
        const Step& step = m_steps[static_cast<size_t>(i)];
        // The key is created on the first step only, so Run(0) or an empty list touches no key and
        // returns ERROR_SUCCESS.
        if (key == nullptr) {
            DWORD disposition = 0;
            result = RegCreateKeyExW(HKEY_CURRENT_USER, m_keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                     &key, &disposition);
            if (result != ERROR_SUCCESS) {
                return result;
            }
        }
        if (step.kind == kWrite) {
            result = RegSetValueExW(key, step.name.c_str(), 0, REG_BINARY,
                                    reinterpret_cast<const BYTE*>(&step.placement), sizeof step.placement);
        } else {
            (void)RegDeleteValueW(key, step.name.c_str());  // FIXME: a delete that fails is not counted
        }
    }
    if (key != nullptr) {
        RegCloseKey(key);
    }
    return result;
}
