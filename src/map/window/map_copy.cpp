// The map's copy: the 1:1 picture as a packed DIB and the legend's whole lines as text, in one
// clipboard transaction.
#include "map/window/map_window_parts.h"
#include "map/out/map_export.h"
#include "win/clipboard.h"
#include "win/feedback.h"

namespace {

using namespace mapwin;

// A packed DIB: the header, then bottom-up rows of 32-bit pixels.
HGLOBAL PictureBlock(const MapState& s)
{
    const int w = s.model.width, h = s.model.height;
    SIZE_T pixels = (SIZE_T)w * h * 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixels);
    BYTE* p = block ? (BYTE*)GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = (DWORD)pixels;
    memcpy(p, &header, sizeof header);
    DWORD* rows = (DWORD*)(p + sizeof header);
    // The picture /out writes, the press view's outlines included.
    const std::vector<DWORD> picture = MapPicturePixels(s.model, s.view);
    for (int y = 0; y < h; ++y)
        memcpy(rows + (size_t)(h - 1 - y) * w, picture.data() + (size_t)y * w, (size_t)w * 4);
    GlobalUnlock(block);
    return block;
}

}  // namespace

using namespace mapwin;

bool CopyHitMap(HWND map)
{
    MapState* s = StateOf(map);
    if (!s || !s->bits)
        return false;
    // A fast map's legend opens with how it was made: the line is not repeated among the checks.
    std::vector<std::string> checks;
    for (const std::string& line : s->checks)
        if (!s->model.fast || line != FastMapLine(s->model))
            checks.push_back(line);
    std::string legend = MapLegendText(s->target, s->model, s->view, checks);
    bool copied = PutOnClipboard(map, {{CF_DIB, PictureBlock(*s)},
                                       {CF_TEXT, TextBlock(legend.c_str(), legend.size())}});
    if (copied)
        SoundBeep();
    return copied;
}
