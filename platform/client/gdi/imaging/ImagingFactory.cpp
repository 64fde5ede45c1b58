// The imaging factory class, registered with CoCreateInstance.
#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "com/ComClasses.h"
#include "gdi/imaging/ImageDecoder.h"
#include "gdi/imaging/ImagingImage.h"
#include "platform/Imaging.h"

namespace hs::gdi {
namespace {

// This caps the bytes read from a stream at 64 MiB.
constexpr size_t kMaxEncodedBytes = 64u << 20;

// MakeImage clears the out pointer first, then fails with whatever the header read or the
// one-pixel trial decode returns. On success it copies the bytes into a shared vector owned by the
// new image, so the caller's buffer need not outlive the call.
HRESULT MakeImage(const uint8_t* data, size_t size, IImage** image) {
    if (image == nullptr) {
        return E_POINTER;
    }
    *image = nullptr;
    ImageHeader header;
    HRESULT hr = ReadImageHeader(data, size, &header);
    if (FAILED(hr)) {
        return hr;
    }
    // Decoded once to a single pixel, so that a damaged or truncated file fails here as it always has;
    // the pixels themselves are decoded when a draw or a thumbnail says at what size.
    DecodedImage tried;
    hr = DecodeImageAtSize(data, size, 1, 1, &tried);
    if (FAILED(hr)) {
        return hr;
    }
    // A failed allocation of the copy or of the image becomes E_OUTOFMEMORY, and *image is left
    // null.
    try {
        auto file = std::make_shared<const std::vector<uint8_t>>(data, data + size);
        *image = new ImagingImage(std::move(file), header);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// The factory answers only to IUnknown and IImagingFactory. Its reference count is atomic and
// starts at one for its creator.
class ImagingFactory final : public IImagingFactory {
  public:
    virtual ~ImagingFactory() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == IID_IImagingFactory) {
            *object = static_cast<IImagingFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    // The object deletes itself when the last reference is released; the caller must not touch it
    // after a zero return.
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG refs = --m_refs;
        if (refs == 0) {
            delete this;
        }
        return refs;
    }

    // Reads the stream from its current position to its end.
    HRESULT STDMETHODCALLTYPE CreateImageFromStream(IStream* stream, IImage** image) override {
        if (image == nullptr) {
            return E_POINTER;
        }
        *image = nullptr;
        if (stream == nullptr) {
            return E_INVALIDARG;
        }
        // The whole stream is read into memory in 16 KiB chunks. A short read, including zero
        // bytes, is taken as the end.
        std::vector<uint8_t> bytes;
        uint8_t chunk[16384];
        for (;;) {
            ULONG read = 0;
            HRESULT hr = stream->Read(chunk, sizeof(chunk), &read);
            if (FAILED(hr)) {
                return hr;
            }
            bytes.insert(bytes.end(), chunk, chunk + read);
            // Passing the cap fails at once, even partway through the stream, and nothing is
            // decoded.
            if (bytes.size() > kMaxEncodedBytes) {
                return E_OUTOFMEMORY;
            }
            if (read < sizeof(chunk)) {
                break;
            }
        }
        return MakeImage(bytes.data(), bytes.size(), image);
    }
    // Each unimplemented creator still nulls the out pointer when it is given one, then returns
    // E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE CreateImageFromFile(const WCHAR*, IImage** image) override {
        if (image != nullptr) {
            *image = nullptr;
        }
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag,
                                                    IImage** image) override {
        if (image == nullptr) {
            return E_POINTER;
        }
        *image = nullptr;
        // An empty buffer is rejected before any decoding. The disposal flag is ignored because
        // MakeImage copies the bytes anyway.
        if (buffer == nullptr || size == 0) {
            return E_INVALIDARG;
        }
        return MakeImage(static_cast<const uint8_t*>(buffer), size, image);
    }
    HRESULT STDMETHODCALLTYPE CreateNewBitmap(UINT, UINT, PixelFormatID, IBitmapImage** bitmap) override {
        if (bitmap != nullptr) {
            *bitmap = nullptr;
        }
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromImage(IImage*, UINT, UINT, PixelFormatID, UINT,
                                                    IBitmapImage** bitmap) override {
        if (bitmap != nullptr) {
            *bitmap = nullptr;
        }
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE CreateImageDecoder(IStream*, UINT, IImageDecoder** decoder) override {
        if (decoder != nullptr) {
            *decoder = nullptr;
        }
        return E_NOTIMPL;
    }

  private:
    std::atomic<ULONG> m_refs{1};
};

// QueryInterface adds its own reference, and Release then drops the creator's one. On success the
// caller holds the only reference. On failure the count reaches zero and the factory is deleted,
// so nothing leaks.
HRESULT CreateImagingFactory(REFIID iid, void** object) {
    auto* factory = new (std::nothrow) ImagingFactory();
    if (factory == nullptr) {
        return E_OUTOFMEMORY;
    }
    HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

}  // namespace

// Referenced from the DC calls as well, so that the factory is there even for code that does not
// include the imaging header.
void LinkImaging() {
    // Calling this is enough to register the factory, at most once.
    ImagingFactoryRegistered();
}

}  // namespace hs::gdi

namespace hs {

bool ImagingFactoryRegistered() {
    // A function-local static is initialised exactly once, and thread-safely, so RegisterComClass
    // runs once however many callers ask.
    static const bool registered = [] {
        RegisterComClass(CLSID_ImagingFactory, gdi::CreateImagingFactory);
        return true;
    }();
    return registered;
}

}  // namespace hs
