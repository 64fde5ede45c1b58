// The window classes a program registered (RegisterClassW), found by atom or by name without regard to case.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/WinUser.h"

namespace hs::user {

struct WindowClass {
    ATOM atom = 0;
    std::u16string name;
    WNDCLASSW info{};
    int windowCount = 0;
};

class ClassTable {
  public:
    // The new class's atom; 0 with ERROR_CLASS_ALREADY_EXISTS when the name is taken.
    ATOM Register(const WNDCLASSW& info, DWORD* error);
    // FALSE with ERROR_CLASS_HAS_WINDOWS while windows of the class live, ERROR_CLASS_DOES_NOT_EXIST when
    // unknown.
    bool Unregister(LPCWSTR nameOrAtom, DWORD* error);
    WindowClass* Find(LPCWSTR nameOrAtom);

  private:
    std::vector<std::unique_ptr<WindowClass>> m_classes;
    ATOM m_nextAtom = 0xC000;
};

}  // namespace hs::user
