// Dialogs: the dialog procedure with the dialog manager's defaults, the in-memory template, and the
// keys the dialog manager turns into commands.
#pragma once

#include <cstddef>
#include <string>

#include "platform/WinUser.h"

namespace hs::user {

// The standard template layout: header, menu, class, title and (DS_SETFONT) point size and face.
struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    WORD controlCount = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::u16string className;  // empty: the dialog class
    std::u16string title;
    WORD pointSize = 0;
    std::u16string faceName;
};

// False when the template is cut short (size 0: no bound known, the header alone is checked).
bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out);

// The dialog class's window procedure: the dialog's own procedure, then the defaults.
LRESULT CallDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Enter and Escape pressed in a dialog become WM_COMMAND IDOK and IDCANCEL; true when the key was taken.
bool HandleDialogKey(HWND dialog, const MSG& msg);

// Runs a modal loop until the dialog ends (EndDialog) or a quit arrives; returns the end code.
INT_PTR RunModalLoop(HWND dialog);

// Dialog units to pixels for the dialog font of this display.
POINT DialogUnitsToPixels(int x, int y);

}  // namespace hs::user
