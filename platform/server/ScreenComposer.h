// Window surface files and the composed screen, all in the display's pixel format (protocol/Surface.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WindowTable.h"
#include "protocol/Surface.h"

namespace hs::server {

class ScreenComposer {
  public:
    // Creates an owner-only, zero-filled surface file of the given format with its blocks taken, so that
    // drawing into it never needs room the store may not have; empty on failure, with the reason.
    static std::string CreateSurface(const std::string& runDir, uint64_t hwnd,
                                     const proto::SurfaceFormat& format, std::string* error);
    // The same at a path of the caller's.
    static bool CreateSurfaceFile(const std::string& path, const proto::SurfaceFormat& format,
                                  std::string* error);
    // Writes the screen file (its blocks taken as a surface's): black, then each window (bottom first) at its
    // rect, clipped to the screen. Windows whose surface cannot be read are skipped.
    static bool Compose(const std::string& screenPath, const proto::SurfaceFormat& screen,
                        const std::vector<const WindowRecord*>& bottomFirst,
                        const proto::SurfaceFormat& surface);
    // Copies the visible part of one window's pixels into a screen buffer (both in the same depth).
    static void Blit(uint8_t* screenPixels, const proto::SurfaceFormat& screen, const uint8_t* surfacePixels,
                     const proto::SurfaceFormat& surface, const WindowRect& rect);
};

}  // namespace hs::server
