/*
 * Surface files are created with their blocks taken and zero-filled through truncation; the
 * composer maps the screen file writable and each window's surface read-only, clears the screen
 * and copies the windows over it in the order given, clipping each with Blit. MappedFile closes
 * its descriptor once mapped, the mapping outliving it, and unmaps on destruction; a null Data()
 * is how any failure shows.
 */
#include "ScreenComposer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace hs::server {

namespace {

// Takes the blocks of the file's first bytes now. Pages of a sparse file that are first written through a
// shared mapping on a full store end the writer with SIGBUS; taken here, they fail with an answer.
int Reserve(int fd, uint64_t bytes) {
    // posix_fallocate returns the error number instead of setting errno, which is why callers pass
    // its result to strerror; zero bytes needs no call.
    return bytes ? ::posix_fallocate(fd, 0, off_t(bytes)) : 0;
}

class MappedFile {
  public:
    MappedFile(const std::string& path, uint64_t size, bool writable) : m_size(size) {
        int fd = ::open(path.c_str(), (writable ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        struct stat st {};
        bool ok = ::fstat(fd, &st) == 0;
        // st holds the size and blocks from before any truncation; blocks are taken whenever fewer
        // than size bytes' worth are allocated.
        if (ok && writable && uint64_t(st.st_size) != size)
            ok = ::ftruncate(fd, off_t(size)) == 0;
        if (ok && writable && uint64_t(st.st_blocks) * 512 < size)
            ok = Reserve(fd, size) == 0;
        // A reader refuses a file shorter than the size it would map, so reading the mapping never
        // touches pages past the end.
        if (ok && !writable && uint64_t(st.st_size) < size)
            ok = false;
        // A zero size maps nothing and leaves Data() null.
        if (ok && size) {
            void* p = ::mmap(nullptr, size, writable ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
            if (p != MAP_FAILED)
                m_data = static_cast<uint8_t*>(p);
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (m_data)
            ::munmap(m_data, m_size);
    }
    uint8_t* Data() const { return m_data; }

  private:
    uint8_t* m_data = nullptr;
    uint64_t m_size;
};

}  // namespace

std::string ScreenComposer::CreateSurface(const std::string& runDir, uint64_t hwnd,
                                          const proto::SurfaceFormat& format, std::string* error) {
    char name[64];
    // hwnd 0x1a2b gives "/surface-1a2b"; WindowsDestroyed and TakeReservedSurface build the same
    // name.
    std::snprintf(name, sizeof name, "/surface-%" PRIx64, hwnd);
    std::string path = runDir + name;
    return CreateSurfaceFile(path, format, error) ? path : std::string();
}

bool ScreenComposer::CreateSurfaceFile(const std::string& path, const proto::SurfaceFormat& format,
                                       std::string* error) {
    // O_TRUNC empties any earlier file, so the reserved blocks read as zeros.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    int failed = Reserve(fd, format.Bytes());
    ::close(fd);
    if (failed) {
        *error = std::strerror(failed);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

void ScreenComposer::Blit(uint8_t* screenPixels, const proto::SurfaceFormat& screen,
                          const uint8_t* surfacePixels, const proto::SurfaceFormat& surface,
                          const WindowRect& rect) {
    int64_t bpp = screen.depth / 8;
    // Example: screen 240 wide, rect x of -10 and cx of 100, surface 240 wide: left is 0, right is
    // 90, and each row copies 90 pixels starting at surface column 10.
    int64_t cx = std::min<int64_t>(rect.cx, surface.width);
    int64_t cy = std::min<int64_t>(rect.cy, surface.height);
    int64_t left = std::max<int64_t>(0, rect.x);
    int64_t top = std::max<int64_t>(0, rect.y);
    int64_t right = std::min<int64_t>(int64_t(screen.width), int64_t(rect.x) + cx);
    int64_t bottom = std::min<int64_t>(int64_t(screen.height), int64_t(rect.y) + cy);
    // Nothing to copy when the rect lies wholly off screen or is empty.
    if (left >= right || top >= bottom)
        return;
    for (int64_t y = top; y < bottom; ++y) {
        const uint8_t* src = surfacePixels + (y - rect.y) * int64_t(surface.Stride()) + (left - rect.x) * bpp;
        uint8_t* dst = screenPixels + y * int64_t(screen.Stride()) + left * bpp;
        std::memcpy(dst, src, size_t((right - left) * bpp));
    }
}

bool ScreenComposer::Compose(const std::string& screenPath, const proto::SurfaceFormat& screen,
                             const std::vector<const WindowRecord*>& bottomFirst,
                             const proto::SurfaceFormat& surface) {
    MappedFile out(screenPath, screen.Bytes(), true);
    if (!out.Data())
        return false;
    // Zero bytes are black in the screen format, the background under every window.
    std::memset(out.Data(), 0, screen.Bytes());
    for (const WindowRecord* w : bottomFirst) {
        if (w->surfacePath.empty())
            continue;
        // Every surface is mapped with the one surface format, so each is read at the same size
        // and stride.
        MappedFile in(w->surfacePath, surface.Bytes(), false);
        if (in.Data())
            Blit(out.Data(), screen, in.Data(), surface, w->rect);
    }
    return true;
}

}  // namespace hs::server
