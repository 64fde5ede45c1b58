// Skin images: PNG resources of type "GIF" decoded by the imaging factory, with the alpha mask derived
// from two renderings of the picture, over black and over white.
#include "common/gfx/VekDraw.h"
#include "common/gfx/VekSurface.h"

#include <platform/WinUser.h>

namespace {

// Created on first use and kept for the life of the process.
IImagingFactory* g_imagingFactory = nullptr;

// COM is initialized on the calling thread before the factory is created. Once g_imagingFactory is
// set, later calls return at once. The result of CoCreateInstance is not checked; a null pointer
// is what becomes E_OUTOFMEMORY.
HRESULT EnsureImagingFactory() {
    if (g_imagingFactory != nullptr) {
        return S_OK;
    }
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (FAILED(hr)) {
        return hr;
    }
    void* factory = nullptr;
    CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory, &factory);
    g_imagingFactory = static_cast<IImagingFactory*>(factory);
    return g_imagingFactory != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// Looks up the resource under the type string "GIF" and hands its raw bytes to the factory without
// disposal. It then builds this surface from the decoded width, height and pixel format. The image
// is released on every path after a non-null one is returned.
HRESULT CVekSurface::LoadImageResource(UINT resourceId, HWND window, HINSTANCE module, BOOL keepPixels) {
    if (window == nullptr || module == nullptr || resourceId == 0) {
        return E_INVALIDARG;
    }
    HRESULT hr = EnsureImagingFactory();
    if (FAILED(hr)) {
        return hr;
    }
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), u"GIF");
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    DWORD size = found != nullptr ? SizeofResource(module, found) : 0;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    // A missing resource, a failed load or lock, and a zero-size resource all come out as
    // E_OUTOFMEMORY.
    if (bytes == nullptr || size == 0) {
        return E_OUTOFMEMORY;
    }
    IImage* image = nullptr;
    hr = g_imagingFactory->CreateImageFromBuffer(bytes, UINT(size), BufferDisposalFlagNone, &image);
    if (FAILED(hr)) {
        return hr;
    }
    if (image == nullptr) {
        return E_FAIL;
    }
    ImageInfo info{};
    hr = image->GetImageInfo(&info);
    if (SUCCEEDED(hr)) {
        hr = CreateFromImage(window, keepPixels, int(info.Width), int(info.Height), info.PixelFormat, image);
    }
    image->Release();
    return hr;
}

HRESULT CVekSurface::CreateFromImage(HWND window, BOOL keepPixels, int width, int height, PixelFormat format,
                                     IImage* image) {
    if (image == nullptr) {
        return E_INVALIDARG;
    }
    bool hasAlpha = (format & PixelFormatAlpha) != 0;
    HDC windowDc = GetDC(window);
    // The fifth argument is set when keepPixels is set or the format has alpha. DeriveAlpha
    // returns E_INVALIDARG unless this surface has pixel memory.
    HRESULT hr = CreateWithSize(windowDc, width, height, FALSE, keepPixels || hasAlpha, FALSE, 24);
    ReleaseDC(window, windowDc);
    if (FAILED(hr)) {
        return hr;
    }
    RECT all{0, 0, width, height};
    // The black fill leaves this surface holding the picture composited over black. With alpha, a
    // second rendering over white is compared against it.
    hr = FillSolidRect(m_dc, &all, RGB(0, 0, 0));
    if (SUCCEEDED(hr)) {
        hr = image->Draw(m_dc, &all, nullptr);
    }
    if (FAILED(hr)) {
        return hr;
    }
    if (hasAlpha) {
        CVekSurface overWhite;
        hr = overWhite.Create(m_dc, &all, FALSE, TRUE, FALSE, 24);
        if (SUCCEEDED(hr)) {
            hr = FillSolidRect(overWhite.m_dc, &all, RGB(255, 255, 255));
        }
        if (SUCCEEDED(hr)) {
            hr = image->Draw(overWhite.m_dc, &all, nullptr);
        }
        if (SUCCEEDED(hr)) {
            hr = DeriveAlpha(&overWhite);
        }
        if (FAILED(hr)) {
            return hr;
        }
    }
    // The conversion to 16 bits comes after the mask was derived from the 24-bit pixels.
    if (GetDisplayBitsPerPixel() == 16) {
        return ConvertToDepth(16);
    }
    return S_OK;
}

// A colour c at alpha a renders as c x a / 255 over black and as that plus 255 - a over white, so
// black - white + 255 recovers a. The green channel's result becomes the mask. Example: colour 200
// at half opacity gives 100 and 227, so d = 128.
HRESULT CVekSurface::DeriveAlpha(CVekSurface* overWhite) {
    if (overWhite == nullptr || m_pixels == nullptr || overWhite->m_pixels == nullptr ||
        overWhite->Width() != Width() || overWhite->Height() != Height() ||
        overWhite->BitsPerPixel() != BitsPerPixel() || BitsPerPixel() != 24) {
        return E_INVALIDARG;
    }
    HRESULT hr = CreateAlpha(FALSE);
    if (FAILED(hr)) {
        return hr;
    }
    for (int y = 0; y < Height(); ++y) {
        BYTE* black = PixelRow(y);
        const BYTE* white = overWhite->PixelRow(y);
        BYTE* alpha = AlphaRow(y);
        for (int x = 0; x < Width(); ++x, black += 3, white += 3) {
            // Pixels that render the same over both backgrounds are skipped, so their mask byte
            // keeps whatever CreateAlpha(FALSE) left there.
            if (black[0] == white[0] && black[1] == white[1] && black[2] == white[2]) {
                continue;
            }
            int d[3];
            for (int ch = 0; ch < 3; ++ch) {
                d[ch] = int(black[ch]) - int(white[ch]) + 255;
            }
            alpha[x] = BYTE(d[1]);
            // Dividing by the alpha undoes the darkening from the black background: 100 x 255 /
            // 128 = 199, close to the original 200. A channel whose d is zero is skipped, which
            // avoids dividing by zero.
            for (int ch = 0; ch < 3; ++ch) {
                if (d[ch] != 0) {
                    black[ch] = BYTE(int(black[ch]) * 255 / d[ch]);
                }
            }
        }
    }
    return S_OK;
}
