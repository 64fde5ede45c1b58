// An IImage over decoded pixels.
#pragma once

#include <atomic>
#include <memory>

#include "gdi/imaging/ImageDecoder.h"
#include "platform/Imaging.h"

namespace hs::gdi {

class ImagingImage final : public IImage {
  public:
    explicit ImagingImage(std::shared_ptr<const DecodedImage> pixels) : m_pixels(std::move(pixels)) {}
    virtual ~ImagingImage() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetPhysicalDimension(SIZE* size) override;
    HRESULT STDMETHODCALLTYPE GetImageInfo(ImageInfo* info) override;
    HRESULT STDMETHODCALLTYPE SetImageFlags(UINT flags) override;
    HRESULT STDMETHODCALLTYPE Draw(HDC hdc, const RECT* dstRect, const RECT* srcRect) override;
    HRESULT STDMETHODCALLTYPE PushIntoSink(IImageSink* sink) override;
    HRESULT STDMETHODCALLTYPE GetThumbnail(UINT width, UINT height, IImage** thumbnail) override;

  private:
    std::shared_ptr<const DecodedImage> m_pixels;
    std::atomic<ULONG> m_refs{1};
};

// The picture scaled to another size by averaging (shrinking) or repeating (enlarging) pixels, with
// colour weighted by alpha so that transparent pixels do not bleed into their neighbours.
DecodedImage ResampleImage(const DecodedImage& source, int srcX, int srcY, int srcWidth, int srcHeight,
                           int width, int height);

}  // namespace hs::gdi
