/*
 * Encodes the map's picture as a PNG in memory through WIC, and tells a picture format from a
 * path's extension. The pixels become a WIC bitmap, which a frame of the encoder writes into a
 * memory stream, whose bytes are then copied out. Once a call fails, the later ones are skipped,
 * and the error names the step reached.
 */
#include "map/out/map_png.h"
#include "map/out/map_export.h"
#include "win/com.h"
#include <wincodec.h>

namespace {

// wsprintfA does not know the buffer's size: the fixed part takes 20 characters and the terminator
// one, so a step may have at most 75.
std::string Failure(const char* step, HRESULT hr)
{
    char text[96];
    wsprintfA(text, "%s failed (0x%08lX)", step, (DWORD)hr);
    return text;
}

// The bytes an HGLOBAL stream holds: its size comes from the stream, since the memory block
// may be larger.
bool StreamBytes(IStream* stream, std::vector<unsigned char>* bytes)
{
    STATSTG stat = {};
    HGLOBAL memory = nullptr;
    // STATFLAG_NONAME leaves the name out, so there is no string to free. The memory handle still
    // belongs to the stream and must not be freed here.
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || FAILED(GetHGlobalFromStream(stream, &memory)))
        return false;
    const void* data = GlobalLock(memory);
    if (!data)
        return false;
    const unsigned char* first = (const unsigned char*)data;
    bytes->assign(first, first + (size_t)stat.cbSize.QuadPart);
    GlobalUnlock(memory);
    return true;
}

}  // namespace

// Looks for the last dot or slash together, so a dot in a folder name is not taken for an
// extension: "a.png\map" gives MAP_PICTURE_NONE, "a.b\map.PNG" gives MAP_PICTURE_PNG.
MapPictureFormat MapPictureFormatOf(const std::string& path)
{
    size_t dot = path.find_last_of(".\\/");
    if (dot == std::string::npos || path[dot] != '.')
        return MAP_PICTURE_NONE;
    const char* ext = path.c_str() + dot;
    return !lstrcmpiA(ext, ".bmp") ? MAP_PICTURE_BMP : !lstrcmpiA(ext, ".png") ? MAP_PICTURE_PNG : MAP_PICTURE_NONE;
}

// bytes is written only on success and error only on failure.
bool MapPngFile(const HitMapModel& model, MapView view, std::vector<unsigned char>* bytes, std::string* error)
{
    const UINT w = (UINT)model.width, h = (UINT)model.height;
    std::vector<DWORD> pixels = MapPicturePixels(model, view);

    // Declared before the interface pointers, so it is destroyed after them; they must be released
    // while COM is still initialized.
    ScopedComInit com;
    if (!com.ok()) {
        *error = Failure("COM initialization", com.result());
        return false;
    }
    ScopedCom<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  (void**)factory.Out());
    if (FAILED(hr)) {
        *error = Failure("the imaging component (WIC)", hr);
        return false;
    }
    ScopedCom<IWICBitmap> source;
    ScopedCom<IStream> stream;
    ScopedCom<IWICBitmapEncoder> encoder;
    ScopedCom<IWICBitmapFrameEncode> frame;
    // Set ahead of each group of calls, so that the single check at the end can name the one that
    // failed.
    const char* step = "the picture's pixels";
    // A DWORD 0x00RRGGBB lies in memory as B, G, R, 0, which is this format. A row takes w * 4
    // bytes, without padding.
    hr = factory->CreateBitmapFromMemory(w, h, GUID_WICPixelFormat32bppBGR, w * 4, w * h * 4, (BYTE*)pixels.data(),
                                         source.Out());
    if (SUCCEEDED(hr)) {
        step = "a memory stream";
        // TRUE lets the stream free its memory on the last release, so the bytes have to be copied
        // out before this function ends.
        hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.Out());
    }
    if (SUCCEEDED(hr)) {
        step = "the PNG encoder";
        hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out());
    }
    if (SUCCEEDED(hr))
        hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr))
        hr = encoder->CreateNewFrame(frame.Out(), nullptr);
    if (SUCCEEDED(hr))
        hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) {
        step = "encoding the PNG";
        hr = frame->SetSize(w, h);
    }
    // 24-bit colour, no alpha channel: the map is opaque. The encoder may answer with a format
    // of its own; WriteSource converts to whichever it took.
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr))
        hr = frame->SetPixelFormat(&format);
    if (SUCCEEDED(hr))
        hr = frame->WriteSource(source.get(), nullptr);
    // The frame has to be committed before the encoder, and the stream holds a complete PNG only
    // after both.
    if (SUCCEEDED(hr))
        hr = frame->Commit();
    if (SUCCEEDED(hr))
        hr = encoder->Commit();
    if (FAILED(hr)) {
        *error = Failure(step, hr);
        return false;
    }
    if (!StreamBytes(stream.get(), bytes)) {
        *error = "reading the encoded PNG failed";
        return false;
    }
    return true;
}
