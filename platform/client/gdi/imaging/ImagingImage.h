// An IImage: a file kept as it came and decoded at the size each use asks for, or pixels already decoded.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "gdi/imaging/ImageDecoder.h"
#include "platform/Imaging.h"

namespace hs::gdi {

class ImagingImage final : public IImage {
  public:
    explicit ImagingImage(std::shared_ptr<const DecodedImage> pixels);
    // A file whose header has been read and whose decode has been tried once.
    ImagingImage(std::shared_ptr<const std::vector<uint8_t>> file, const ImageHeader& header);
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
    // The pixels at width x height for a file (kept until another size is asked for), else the pixels.
    std::shared_ptr<const DecodedImage> Pixels(int width, int height, HRESULT* result);

    std::shared_ptr<const std::vector<uint8_t>> m_file;
    ImageHeader m_header;
    std::mutex m_mutex;
    std::shared_ptr<const DecodedImage> m_pixels;
    std::atomic<ULONG> m_refs{1};
};

// The picture scaled to another size by averaging (shrinking) or repeating (enlarging) pixels, with
// colour weighted by alpha so that transparent pixels do not bleed into their neighbours.
DecodedImage ResampleImage(const DecodedImage& source, int srcX, int srcY, int srcWidth, int srcHeight,
                           int width, int height);

}  // namespace hs::gdi
