// shot and rotate: the screen.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "Command.h"
#include "DeviceClient.h"
#include "PngFile.h"

namespace handset {

// Reads "file name", checks that nothing follows and that a device is set, and only then connects.
// The server composes the screen and replies with a file path and the frame's width, height, depth
// and stride. The first stride*height bytes of that file are mapped, converted by ToRgb and
// written to the named file by WritePng.
int CmdShot(Context& ctx) {
    std::string file = ctx.TakeArg("file name");
    ctx.ExpectNoMoreArgs();
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    proto::Reader r = c.Call(proto::MsgType::kComposeScreen);
    std::string path = r.Str8();
    uint32_t width = r.U32(), height = r.U32(), depth = r.U32(), stride = r.U32();
    if (!r.Ok() || path.empty())
        throw Failure("the server could not compose the screen");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Failure("cannot open " + path);
    struct stat st {};
    // The size is widened to size_t before multiplying, so stride 4096 and height 2000 give
    // 8192000 and do not wrap in 32 bits. A zero size is refused because a zero-length mapping
    // cannot be made.
    size_t bytes = size_t(stride) * height;
    if (::fstat(fd, &st) != 0 || size_t(st.st_size) < bytes || bytes == 0) {
        ::close(fd);
        throw Failure("the screen file is too short");
    }
    // The descriptor is closed right after mmap, because under POSIX the mapping stays valid
    // without it.
    void* map = ::mmap(nullptr, bytes, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        throw Failure("cannot map " + path);
    std::vector<uint8_t> rgb = ToRgb(static_cast<const uint8_t*>(map), width, height, depth, stride);
    ::munmap(map, bytes);
    if (!WritePng(file, rgb, width, height))
        throw Failure("cannot write " + file);
    std::printf("%s %ux%u\n", file.c_str(), width, height);
    return 0;
}

int CmdRotate(Context& ctx) {
    ctx.ExpectNoMoreArgs();
    ctx.RequireDevice();
    DeviceClient c = DeviceClient::ConnectOrFail(ctx.deviceDir);
    proto::Writer w;
    // Sends the display size from Hello with its two sides swapped and the height first, so a
    // 240x320 display goes as 320, 240. The line printed is that swapped size.
    w.U32(c.Hello().height).U32(c.Hello().width);
    c.Call(proto::MsgType::kSetDisplay, w);
    std::printf("%ux%u\n", c.Hello().height, c.Hello().width);
    return 0;
}

}  // namespace handset
