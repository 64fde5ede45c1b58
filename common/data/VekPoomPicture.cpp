// The picture property of a contact: reading it into a fitted surface, writing it from a file.
#include <new>

#include "common/data/VekPoom.h"

#include "common/gfx/VekSurface.h"

// Scales width and height to the box, keeping their ratio, and leaves them untouched when either
// pointer is null or either side is not positive. With fill, the width is set to the box width
// when the picture is taller than wide, and the height to the box height otherwise, so the result
// covers the box. Without fill, the picture fits inside the box. For example, 300x400 with fill in
// a 100x100 box becomes 100x133.
void FitSize(int boxWidth, int boxHeight, int* width, int* height, int fill) {
    if (!width || !height || *width <= 0 || *height <= 0)
        return;
    int w = *width, h = *height;
    if (fill) {
        if (w < h) {
            *width = boxWidth;
            *height = static_cast<int>(static_cast<unsigned>(h) * static_cast<unsigned>(boxWidth) /
                                       static_cast<unsigned>(w));
        } else {
            *width = static_cast<int>(static_cast<unsigned>(w) * static_cast<unsigned>(boxHeight) /
                                      static_cast<unsigned>(h));
            *height = boxHeight;
        }
        return;
    }
    // MulDiv rounds, and it gives -1 when the result overflows, which fails the >= 0 test. When
    // the height-bound width is too wide, the width is bound instead: 400x300 into 100x100 gives
    // 133, over 100, so the result is 100 by MulDiv(300,100,400)=75.
    int fitted = MulDiv(w, boxHeight, h);
    if (fitted >= 0 && fitted <= boxWidth) {
        *width = fitted;
        *height = boxHeight;
    } else {
        *width = boxWidth;
        *height = MulDiv(h, boxWidth, w);
    }
}

// Looks the item up by oid and opens its picture property for reading. It gives null when there is
// no app, no item or no openable property. The item is released here, and the returned stream is
// the caller's to release.
IStream* CVekPoom::OpenPictureStream(DWORD oid) {
    IItem* item = nullptr;
    if (!m_app || FAILED(m_app->GetItemFromOidEx(oid, 0, &item)) || !item)
        return nullptr;
    IStream* stream = nullptr;
    if (FAILED(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &stream)))
        stream = nullptr;
    item->Release();
    return stream;
}

// Decodes only a stream whose size is not zero. GetStreamSize also seeks back to the start, where
// the decoder begins reading. The surface returned belongs to the caller, and DeleteContactPicture
// deletes it.
CVekSurface* CVekPoom::GetPicture(DWORD oid, int boxWidth, int boxHeight, COLORREF background, int fill) {
    IStream* stream = OpenPictureStream(oid);
    if (!stream)
        return nullptr;
    CVekSurface* picture = nullptr;
    ULONG size = 0;
    if (GetStreamSize(stream, &size) && size != 0)
        picture = DecodePicture(stream, boxWidth, boxHeight, background, fill);
    stream->Release();
    return picture;
}

namespace {
// The size and change of the stream (Stat: its size and modification time).
int StreamIdentity(IStream* stream, uint64_t* size, uint64_t* changed) {
    STATSTG stat = {};
    // A null stream or a failing Stat gives 0 with both outputs untouched. STATFLAG_NONAME asks
    // for no name, so there is nothing to free afterwards.
    if (!stream || FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return 0;
    if (size)
        *size = stat.cbSize.QuadPart;
    if (changed)
        *changed = uint64_t(stat.mtime.dwHighDateTime) << 32 | stat.mtime.dwLowDateTime;
    return 1;
}
}  // namespace

// size is written even on failure, and it is 0 when there is no stream. changed is written only
// when Stat succeeds. Success needs a picture that is not empty.
int CVekPoom::GetPictureIdentity(DWORD oid, uint64_t* size, uint64_t* changed) {
    IStream* stream = OpenPictureStream(oid);
    uint64_t bytes = 0;
    const int ok = StreamIdentity(stream, &bytes, changed) && bytes != 0;
    if (stream)
        stream->Release();
    if (size)
        *size = bytes;
    return ok;
}

// Returns 1 with the whole picture in bytes, or 0 with bytes empty. A picture of 0 bytes, or of
// more than kMaxPictureBytes, is not read at all.
int CVekPoom::ReadPictureBytes(DWORD oid, std::vector<uint8_t>* bytes, uint64_t* size, uint64_t* changed) {
    bytes->clear();
    IStream* stream = OpenPictureStream(oid);
    if (!stream)
        return 0;
    // Identity and bytes from one stream, so that they name the same version. The bytes go straight
    // into the caller's block: the stream holds none of them.
    uint64_t stored = 0;
    if (StreamIdentity(stream, &stored, changed) && stored != 0 && stored <= kMaxPictureBytes) {
        bytes->resize(static_cast<size_t>(stored));
        ULONG read = 0;
        // A single Read must deliver every byte. A short or failed read drops the partial block,
        // and the swap with an empty vector also gives its memory back.
        if (FAILED(stream->Read(bytes->data(), static_cast<ULONG>(stored), &read)) || read != stored)
            std::vector<uint8_t>().swap(*bytes);
    }
    stream->Release();
    // size reports the bytes delivered, which is 0 on failure, even though changed may already
    // hold the stream's stamp.
    if (size)
        *size = bytes->size();
    return bytes->empty() ? 0 : 1;
}

CVekSurface* CVekPoom::GetContactPicture(IContact* contact, int boxWidth, int boxHeight, COLORREF background,
                                         int fill) {
    // A zero box side is refused here; DecodePicture refuses a negative one.
    if (!contact || boxWidth == 0 || boxHeight == 0)
        return nullptr;
    CEOID oid = 0;
    if (FAILED(contact->get_Oid(&oid)))
        return nullptr;
    return GetPicture(oid, boxWidth, boxHeight, background, fill);
}

CVekSurface* CVekPoom::DecodePicture(IStream* stream, int boxWidth, int boxHeight, COLORREF background,
                                     int fill) {
    // An empty box would ask the factory for a thumbnail of size 0, which it answers at a size of its own.
    if (!stream || boxWidth <= 0 || boxHeight <= 0)
        return nullptr;
    IImagingFactory* factory = nullptr;
    // The factory is created for each call and released before returning. CoCreateInstance fails
    // unless COM is initialized on the calling thread.
    if (FAILED(CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IImagingFactory,
                                reinterpret_cast<void**>(&factory))) ||
        !factory)
        return nullptr;
    CVekSurface* picture = nullptr;
    IImage* image = nullptr;
    IImage* thumbnail = nullptr;
    // Each step runs only when the one before it succeeded. The thumbnail and the image are
    // released whichever step stopped, so only the surface outlives the call.
    if (SUCCEEDED(factory->CreateImageFromStream(stream, &image)) && image &&
        (thumbnail = FitImage(image, boxWidth, boxHeight, fill)) != nullptr)
        picture = RenderThumbnail(thumbnail, background);
    if (thumbnail)
        thumbnail->Release();
    if (image)
        image->Release();
    factory->Release();
    return picture;
}

// Returns GetThumbnail's own image at the fitted size, and the caller must release it. The source
// image stays the caller's.
IImage* FitImage(IImage* image, int boxWidth, int boxHeight, int fill) {
    ImageInfo info = {};
    if (!image || boxWidth <= 0 || boxHeight <= 0 || FAILED(image->GetImageInfo(&info)) || info.Width == 0 ||
        info.Height == 0)
        return nullptr;
    int width = static_cast<int>(info.Width), height = static_cast<int>(info.Height);
    FitSize(boxWidth, boxHeight, &width, &height, fill);
    // A sliver of a picture keeps one pixel across rather than none.
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    IImage* thumbnail = nullptr;
    if (FAILED(image->GetThumbnail(static_cast<UINT>(width), static_cast<UINT>(height), &thumbnail)))
        return nullptr;
    return thumbnail;
}

CVekSurface* CVekPoom::RenderThumbnail(IImage* image, COLORREF background) {
    return RenderPicture(image, background);
}

// Makes a surface the image's size, paints all of it with background, then draws the image over
// it, so any area the image leaves undrawn shows that color. Any failure deletes the surface and
// returns null.
CVekSurface* RenderPicture(IImage* image, COLORREF background) {
    ImageInfo info = {};
    if (!image || FAILED(image->GetImageInfo(&info)) || info.Width == 0 || info.Height == 0)
        return nullptr;
    CVekSurface* surface = new (std::nothrow) CVekSurface;
    if (!surface)
        return nullptr;
    int width = static_cast<int>(info.Width), height = static_cast<int>(info.Height);
    RECT all = {0, 0, width, height};
    HRESULT hr = surface->CreateWithSize(nullptr, width, height, FALSE, TRUE, FALSE, 0);
    if (SUCCEEDED(hr)) {
        HBRUSH brush = CreateSolidBrush(background);
        // A brush that cannot be made, or a failed fill, counts as failure. The brush is deleted
        // either way, before the draw.
        if (!brush || !::FillRect(surface->m_dc, &all, brush))
            hr = E_FAIL;
        if (brush)
            DeleteObject(brush);
    }
    if (SUCCEEDED(hr))
        hr = image->Draw(surface->m_dc, &all, nullptr);
    if (FAILED(hr)) {
        delete surface;
        return nullptr;
    }
    return surface;
}

// Frees a surface from GetPicture or GetContactPicture; deleting null does nothing.
void DeleteContactPicture(CVekSurface* picture) {
    delete picture;
}

// Measures the stream by seeking to its end, keeping the low 32 bits of that offset. It then seeks
// back to the start for the next reader, and a failed rewind fails the call even though size was
// set.
int CVekPoom::GetStreamSize(IStream* stream, ULONG* size) {
    if (!stream || !size)
        return 0;
    LARGE_INTEGER zero = {};
    ULARGE_INTEGER end = {};
    if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end)))
        return 0;
    *size = static_cast<ULONG>(end.QuadPart & 0xFFFFFFFFu);
    if (FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return 0;
    return 1;
}

// Reads the whole file into one block, writes it to the stream at the stream's current position,
// and commits. With setSize, the stream is first resized to the file's length, so a shorter new
// picture leaves no tail of the old one.
HRESULT CVekPoom::CopyFileToStream(LPCWSTR filePath, IStream* stream, int setSize) {
    if (!filePath || !stream)
        return E_INVALIDARG;
    // Share mode 0 opens the file exclusively, so no other handle can write it during the copy.
    HANDLE file =
        CreateFileW(filePath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return E_INVALIDARG;
    HRESULT hr = S_OK;
    DWORD size = GetFileSize(file, nullptr);
    BYTE* block = nullptr;
    if (size == INVALID_FILE_SIZE) {
        hr = E_FAIL;
    } else if (setSize) {
        ULARGE_INTEGER newSize = {};
        newSize.QuadPart = size;
        hr = stream->SetSize(newSize);
    }
    if (SUCCEEDED(hr)) {
        // An empty file still gets a one-byte block, so the allocation is never of size 0 and the
        // read and write get a real pointer.
        block = new (std::nothrow) BYTE[size ? size : 1];
        if (!block)
            hr = E_INVALIDARG;
    }
    DWORD read = 0;
    if (SUCCEEDED(hr) && (!ReadFile(file, block, size, &read, nullptr) || read != size))
        hr = E_FAIL;
    if (SUCCEEDED(hr)) {
        ULONG written = 0;
        hr = stream->Write(block, size, &written);
        // A short write leaves part of the picture behind: the contact must not be saved with it.
        if (SUCCEEDED(hr) && written != size)
            hr = STG_E_MEDIUMFULL;
        if (SUCCEEDED(hr))
            hr = stream->Commit(0);
        // Commit may succeed with a code other than S_OK. It is folded into S_OK because
        // SetPictureFromFile compares against S_OK exactly.
        if (SUCCEEDED(hr))
            hr = S_OK;
    }
    delete[] block;
    CloseHandle(file);
    return hr;
}

// Replaces the item's picture property with the file's bytes and saves the item only after the
// copy has committed, so a failed copy leaves the item unsaved. A null path gives E_INVALIDARG.
HRESULT CVekPoom::SetPicture(DWORD oid, LPCWSTR filePath) {
    IItem* item = nullptr;
    // A failed lookup is a failure: reporting it as 0 (S_OK) would tell the caller the picture was set.
    if (!m_app || FAILED(m_app->GetItemFromOidEx(oid, 0, &item)) || !item)
        return E_INVALIDARG;
    HRESULT hr = E_INVALIDARG;
    IStream* stream = nullptr;
    if (filePath && SUCCEEDED(item->OpenProperty(PIMPR_PICTURE, GENERIC_READ | GENERIC_WRITE, &stream)) &&
        stream) {
        hr = CopyFileToStream(filePath, stream, 1);
        if (SUCCEEDED(hr))
            hr = item->Save();
        stream->Release();
    }
    item->Release();
    return hr;
}

// buffer must hold kPicturePathChars characters. It is emptied first so that the dialog starts
// with no name in it. A failure that leaves no last error gives E_FAIL rather than a success code.
HRESULT PickPictureFile(LPWSTR buffer) {
    if (!buffer)
        return E_OUTOFMEMORY;
    buffer[0] = 0;
    OPENFILENAMEEX ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = CVekPoom::kPicturePathChars;
    ofn.ExFlags = OFN_EXFLAG_THUMBNAILVIEW;
    if (GetOpenFileNameEx(&ofn))
        return S_OK;
    DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// Returns 1 only when a file was picked and stored. stored receives S_FALSE when nothing was
// picked, and SetPicture's result otherwise.
int CVekPoom::SetPictureFromFile(DWORD oid, HRESULT* stored) {
    WCHAR path[kPicturePathChars] = {};
    HRESULT result = S_FALSE;
    if (PickPictureFile(path) == S_OK)
        result = SetPicture(oid, path);
    if (stored != nullptr)
        *stored = result;
    return result == S_OK ? 1 : 0;
}
