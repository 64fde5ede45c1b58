// Fuzzes the image loading path the programs use: decode a buffer, read its info, draw it over a
// surface, make a thumbnail. Any input must give an error or a drawable image, never a fault.
#include <cstddef>
#include <cstdint>

#include "platform/Com.h"
#include "platform/Imaging.h"
#include "platform/WinGdi.h"

namespace {

IImagingFactory* Factory() {
    static IImagingFactory* factory = [] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        IImagingFactory* f = nullptr;
        CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                         reinterpret_cast<void**>(&f));
        return f;
    }();
    return factory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    IImagingFactory* factory = Factory();
    if (factory == nullptr || size == 0 || size > (1u << 20)) {
        return 0;
    }
    IImage* image = nullptr;
    if (FAILED(factory->CreateImageFromBuffer(data, UINT(size), BufferDisposalFlagNone, &image))) {
        return 0;
    }
    ImageInfo info{};
    image->GetImageInfo(&info);
    HDC dc = CreateCompatibleDC(nullptr);
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } bmi{{sizeof(BITMAPINFOHEADER), 32, 32, 1, 16, BI_BITFIELDS, 0, 0, 0, 3, 3}, {0xF800, 0x07E0, 0x001F}};
    void* bits = nullptr;
    HBITMAP bitmap =
        CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT whole{0, 0, 32, 32};
    RECT shifted{-5, 7, 20, 40};
    image->Draw(dc, &whole, nullptr);
    image->Draw(dc, &shifted, nullptr);
    IImage* thumb = nullptr;
    if (SUCCEEDED(image->GetThumbnail(7, 5, &thumb))) {
        thumb->Draw(dc, &whole, nullptr);
        thumb->Release();
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    image->Release();
    return 0;
}
