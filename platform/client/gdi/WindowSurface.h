// The meeting point of the window side (user/) and the renderer (gdi/) of the client library.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

namespace hs {

// Where a window's pixels live: its top-level window's mapped surface.
struct SurfaceView {
    uint8_t* pixels = nullptr;
    int width = 0;   // surface size in pixels
    int height = 0;
    int stride = 0;  // bytes per row, top row first
    int depth = 16;  // 16 RGB565, 24 BGR, 32 BGRX
    int originX = 0;  // the window's client (0, 0) inside the surface
    int originY = 0;
    RECT clip{};      // the window's visible client area, in client coordinates
};

// Window side: the surface of a window (false for an unknown window) and the report that something
// was drawn on it (the server then shows it on the composed screen).
bool GetWindowSurface(HWND hwnd, SurfaceView* view);
void WindowSurfacePainted(HWND hwnd);

// Renderer side: a DC that draws on a window (GetDC, BeginPaint) or reads the composed screen
// (GetDC(NULL), GetDC(GetDesktopWindow())). ReleaseWindowDC frees it and reports the paint.
HDC CreateWindowDC(HWND hwnd, const SurfaceView& view);
HDC CreateScreenDC();
void ReleaseWindowDC(HDC hdc);
// Restricts a window DC to a rectangle in client coordinates (BeginPaint's update box).
void SetWindowDCClip(HDC hdc, const RECT& clip);

}  // namespace hs
