/*
 * Keeps registered window classes in a vector and hands each one an atom counting up from
 * m_nextAtom. Classes are found by atom or by a name compared without regard to ASCII case.
 * Register checks for a taken name through Find, so a name that differs from an existing one only
 * in ASCII case counts as taken.
 */
#include "user/WindowClass.h"

#include "platform/WinError.h"
#include "protocol/TextCase.h"

namespace hs::user {

ATOM ClassTable::Register(const WNDCLASSW& info, DWORD* error) {
    // A class name must be a real, non-empty string. An atom passed where a name belongs is
    // refused with ERROR_INVALID_PARAMETER.
    if (!info.lpszClassName || IS_INTRESOURCE(info.lpszClassName) || !info.lpszClassName[0]) {
        *error = ERROR_INVALID_PARAMETER;
        return 0;
    }
    if (Find(info.lpszClassName)) {
        *error = ERROR_CLASS_ALREADY_EXISTS;
        return 0;
    }
    auto cls = std::make_unique<WindowClass>();
    // Atoms only ever count up for the life of the table, so unregistering a class does not free
    // its number for reuse.
    cls->atom = m_nextAtom++;
    cls->name = info.lpszClassName;
    cls->info = info;
    // The caller's string pointers are not kept. The name lives on in name, and the menu name is
    // dropped, so nothing points into memory the caller may free.
    cls->info.lpszClassName = nullptr;
    cls->info.lpszMenuName = nullptr;
    m_classes.push_back(std::move(cls));
    return m_classes.back()->atom;
}

bool ClassTable::Unregister(LPCWSTR nameOrAtom, DWORD* error) {
    for (auto it = m_classes.begin(); it != m_classes.end(); ++it) {
        // A value that passes IS_INTRESOURCE is matched as an atom by its low word. Anything else
        // is matched as a name, ignoring ASCII case, just as Find does.
        bool match = IS_INTRESOURCE(nameOrAtom) ? (*it)->atom == LOWORD(nameOrAtom)
                                                : SameIgnoringAsciiCase((*it)->name, nameOrAtom);
        if (!match)
            continue;
        if ((*it)->windowCount > 0) {
            *error = ERROR_CLASS_HAS_WINDOWS;
            return false;
        }
        m_classes.erase(it);
        return true;
    }
    *error = ERROR_CLASS_DOES_NOT_EXIST;
    return false;
}

WindowClass* ClassTable::Find(LPCWSTR nameOrAtom) {
    if (!nameOrAtom)
        return nullptr;
    for (auto& cls : m_classes) {
        if (IS_INTRESOURCE(nameOrAtom) ? cls->atom == LOWORD(nameOrAtom)
                                       : SameIgnoringAsciiCase(cls->name, nameOrAtom))
            return cls.get();
    }
    return nullptr;
}

}  // namespace hs::user
