// DCs over a window's surface and over the composed screen.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "gdi/DeviceContext.h"
#include "gdi/Rects.h"
#include "gdi/WindowSurface.h"
#include "ipc/ServerLink.h"

using namespace hs::gdi;

namespace hs {

// The DC draws straight into the surface's pixels, offset by the window's client origin and
// clipped to its visible client area. hwnd is kept so that ReleaseWindowDC can report the paint.
HDC CreateWindowDC(HWND hwnd, const SurfaceView& view) {
    PixelBuffer pixels{view.pixels, view.width, view.height, view.stride, FormatForDepth(view.depth), false};
    DeviceContext* dc =
        DeviceContext::CreateOver(DcKind::kWindow, pixels, view.originX, view.originY, &view.clip);
    dc->window = hwnd;
    return static_cast<HDC>(static_cast<HANDLE>(dc));
}

HDC CreateScreenDC() {
    ServerLink* link = ServerLink::Get();
    if (link == nullptr) {
        return nullptr;
    }
    std::vector<uint8_t> reply;
    if (!link->Call(proto::MsgType::kComposeScreen, proto::Writer(), &reply)) {
        return nullptr;
    }
    proto::Reader reader(reply);
    std::string path;
    uint32_t width = 0, height = 0, depth = 0, stride = 0;
    reader.Str8(path);
    reader.U32(width);
    reader.U32(height);
    reader.U32(depth);
    reader.U32(stride);
    // With width at most 8192 and at most four bytes a pixel, width * (depth / 8) cannot overflow
    // uint32, and the stride must hold a full row.
    if (!reader.Ok() || width == 0 || height == 0 || width > 8192 || height > 8192 ||
        (depth != 16 && depth != 24 && depth != 32) || stride < width * (depth / 8)) {
        return nullptr;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    size_t bytes = size_t(stride) * height;
    off_t fileSize = ::lseek(fd, 0, SEEK_END);
    // Touching mapped pages past the end of the file faults, so a file shorter than stride *
    // height is refused. The mapping stays valid after the descriptor is closed.
    if (fileSize < off_t(bytes)) {
        ::close(fd);
        return nullptr;
    }
    // A private mapping: drawing on the screen DC changes this DC's copy, never the server's picture.
    void* map = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) {
        return nullptr;
    }
    PixelBuffer pixels{static_cast<uint8_t*>(map), int(width), int(height), int(stride),
                       FormatForDepth(int(depth)), false};
    DeviceContext* dc = DeviceContext::CreateOver(DcKind::kScreen, pixels, 0, 0, nullptr);
    dc->mapping = map;
    dc->mappingBytes = bytes;
    return static_cast<HDC>(static_cast<HANDLE>(dc));
}

void ReleaseWindowDC(HDC hdc) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || dc->Type() == DcKind::kMemory) {
        return;
    }
    // These are copied out first because dc is not read after Destroy. The screen mapping is
    // unmapped only once the DC over it is gone.
    HWND hwnd = dc->window;
    void* map = dc->mapping;
    size_t bytes = dc->mappingBytes;
    bool window = dc->Type() == DcKind::kWindow;
    Destroy(dc);
    if (map != nullptr) {
        ::munmap(map, bytes);
    }
    // Only a window DC reports a paint. A screen DC's private copy changes nothing the server
    // shows.
    if (window && hwnd != nullptr) {
        WindowSurfacePainted(hwnd);
    }
}

void SetWindowDCClip(HDC hdc, const RECT& clip) {
    DeviceContext* dc = LookupDC(hdc);
    if (dc == nullptr || dc->Type() != DcKind::kWindow) {
        return;
    }
    // Intersecting with the current clip box means this call can only narrow the DC, never widen
    // it.
    RECT current = dc->ClipBox();
    dc->SetBaseClip(Intersect(current, clip));
}

}  // namespace hs
