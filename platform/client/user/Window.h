// One window of this program, as the window side keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/WinUser.h"
#include "protocol/Surface.h"

namespace hs::user {

struct WindowClass;

// The pixels of a top-level window: a mapping of the server's surface file, or memory of our own.
struct WindowPixels {
    uint8_t* data = nullptr;
    size_t mappedBytes = 0;  // non-zero: data is a mapping to unmap
    std::vector<uint8_t> local;
    proto::SurfaceFormat format{};
};

struct DialogState {
    DLGPROC proc = nullptr;
    bool ended = false;
    INT_PTR result = 0;
    LONG_PTR msgResult = 0;
    LONG_PTR user = 0;
};

struct Window {
    HWND handle = nullptr;
    WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;       // children only
    HWND owner = nullptr;        // top-level windows only
    std::vector<HWND> children;  // bottom first
    std::u16string title;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;  // a child's identifier (the menu argument)
    RECT rect{};      // top-level: screen coordinates; child: in the parent's client coordinates
    LONG_PTR userData = 0;
    bool destroying = false;
    bool created = false;
    // Painting: the bounding box of what needs painting, in client coordinates.
    bool hasUpdate = false;
    bool eraseUpdate = false;
    RECT update{};
    WindowPixels pixels;
    DWORD shellState = 0;  // SHFullScreen flags
    bool isDialog = false;
    DialogState dialog;

    bool IsChild() const { return parent != nullptr; }
    bool Visible() const { return (style & WS_VISIBLE) != 0; }
    bool Enabled() const { return (style & WS_DISABLED) == 0; }
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
};

}  // namespace hs::user
