// GetDeviceCaps and EnumDisplaySettingsW: the display as the server describes it.
#include "gdi/DisplayInfo.h"

#include <cstring>

#include "gdi/DeviceContext.h"
#include "platform/WinGdi.h"

namespace hs::gdi {

// Without a server link, this returns a default-constructed DisplayInfo.
DisplayInfo CurrentDisplay() {
    if (ServerLink* link = ServerLink::Get(); link != nullptr) {
        return link->Display();
    }
    return DisplayInfo{};
}

}  // namespace hs::gdi

using namespace hs::gdi;

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    hs::DisplayInfo display = CurrentDisplay();
    DeviceContext* dc = LookupDC(hdc);
    int bits = int(display.depth);
    int width = int(display.width);
    int height = int(display.height);
    // A memory DC answers for the bitmap it holds, as the device does.
    if (dc != nullptr && dc->Type() == DcKind::kMemory && dc->Bitmap() != nullptr &&
        dc->Bitmap() != DefaultBitmap()) {
        bits = BitsPerPixel(dc->Bitmap()->Pixels().format);
    }
    // The DPI comes from the icon size: icons of 64 pixels or more mean 192, smaller ones mean 96.
    int dpi = display.iconSize >= 64 ? 192 : 96;
    switch (index) {
        case BITSPIXEL:
            return bits;
        case PLANES:
            return 1;
        case HORZRES:
            return width;
        case VERTRES:
            return height;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return dpi;
        case HORZSIZE:
            // The size in millimetres is pixels / dpi inches times 25.4. For example, 240 pixels
            // at 96 dpi gives 60960 / 960 = 63.
            return width * 254 / (dpi * 10);
        case VERTSIZE:
            return height * 254 / (dpi * 10);
        case NUMCOLORS:
            // In Win32, -1 means the device has more than 256 colours.
            return -1;
        case RASTERCAPS:
            return RC_BITBLT | RC_STRETCHBLT;
        default:
            return 0;
    }
}

BOOL WINAPI EnumDisplaySettingsW(LPCWSTR /*deviceName*/, DWORD modeNum, DEVMODEW* devMode) {
    // Only mode 0 and the current and registry settings are answered, and all three describe the
    // same single mode.
    if (devMode == nullptr ||
        (modeNum != ENUM_CURRENT_SETTINGS && modeNum != ENUM_REGISTRY_SETTINGS && modeNum != 0)) {
        return FALSE;
    }
    hs::DisplayInfo display = CurrentDisplay();
    // dmSize and dmDriverExtra are caller inputs, so they are saved before the memset and
    // restored; a zero dmSize becomes sizeof(DEVMODEW).
    WORD size = devMode->dmSize;
    WORD extra = devMode->dmDriverExtra;
    std::memset(devMode, 0, sizeof(*devMode));
    devMode->dmSize = size != 0 ? size : WORD(sizeof(DEVMODEW));
    devMode->dmDriverExtra = extra;
    const char16_t name[] = u"DISPLAY";
    // sizeof(name) includes the terminating null, so the device name ends up null-terminated.
    std::memcpy(devMode->dmDeviceName, name, sizeof(name));
    devMode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYORIENTATION;
    devMode->dmBitsPerPel = display.depth;
    devMode->dmPelsWidth = display.width;
    devMode->dmPelsHeight = display.height;
    devMode->dmLogPixels = WORD(display.iconSize >= 64 ? 192 : 96);
    // A display wider than it is tall is reported as rotated by 90 degrees.
    devMode->dmDisplayOrientation = display.width > display.height ? DMDO_90 : DMDO_0;
    return TRUE;
}
