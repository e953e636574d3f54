/*
 * Turns a hit-test model into text and pixels, and compares two grid texts. The grid and the
 * picture both walk the model row by row; the per-point arrays are indexed y * width + x.
 * MapBitmapFile takes its pixels from MapPicturePixels, so outlines drawn there reach the file as
 * well. CompareGrids works on text alone and needs no model for either side.
 */
#include "map/out/map_export.h"
#include "inspect/hit_codes.h"
#include "map/ask/hit_map.h"
#include "map/checks/press_legend.h"
#include "win/gdi.h"
#include "map/checks/map_findings.h"

const char* const kGridTimes = "\xC3\x97";

std::vector<std::string> MapCheckLines(const CaptionButtons* buttons, const HitMapModel& model, DWORD style,
                                       MapView view, HWND target)
{
    return MapFindingLines(GatherMapFindings(buttons, model, style, view, target));
}

std::string MapLegendText(HWND target, const HitMapModel& model, MapView view, const std::vector<std::string>& checks)
{
    std::string text = LegendText(target, model, view);
    for (const std::string& line : checks)
        text += "\r\n" + line;
    return text;
}

// The word for one point. The tests go from weakest knowledge to strongest: not asked, then not
// answered, then the code itself, so a leftover value in a code array is not printed for a point
// that has none.
static std::string GridToken(const HitMapModel& model, MapView view, int x, int y)
{
    size_t i = (size_t)y * model.width + x;
    if (!model.covered[i] || (view == MAP_VIEW_PRESS && model.pending[i]))
        return "unasked";
    int code = model.own[i];
    bool answered = model.answered[i] != 0;
    // The default answer is there for every covered point, whether or not the window gave its own;
    // answered must be forced, or such a point would read "noanswer" in this view.
    if (view == MAP_VIEW_DEFAULT) {
        code = model.dwp[i];
        // In the press view a point with no taker keeps the window's own code and its own answered
        // flag.
        answered = true;
    } else if (view == MAP_VIEW_PRESS && model.taker[i]) {
        code = model.press[i];
        answered = model.pressAnswered[i] != 0;
    }
    if (!answered)
        return "noanswer";
    // Comes after the answered test, so a point without an own answer reads "noanswer" here,
    // neither "differ" nor "same".
    if (view == MAP_VIEW_DIFFER)
        return model.own[i] != model.dwp[i] ? "differ" : "same";
    char name[16];
    HitCodeName(code, name, sizeof name);
    return name;
}

std::string MapGridText(const HitMapModel& model, MapView view)
{
    std::string text;
    for (int y = 0; y < model.height; ++y) {
        std::string run;
        int count = 0;
        // Goes one step past the last column: the empty token there matches no run and so writes
        // out the row's last one. Tokens A A B give "A×2 B×1"; a row of width 0 gives only its
        // line end.
        for (int x = 0; x <= model.width; ++x) {
            std::string token = x < model.width ? GridToken(model, view, x, y) : std::string();
            if (count && token == run) {
                ++count;
                continue;
            }
            if (count) {
                char n[16];
                wsprintfA(n, "%d", count);
                // The space separates pairs within a row; at the start of the text or right after
                // a line end there is none.
                if (text.size() && text.back() != '\n')
                    text += ' ';
                text += run + kGridTimes + n;
            }
            run = token;
            count = 1;
        }
        text += "\r\n";
    }
    return text;
}

std::vector<DWORD> MapPicturePixels(const HitMapModel& model, MapView view)
{
    const int w = model.width, h = model.height;
    std::vector<DWORD> pixels((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[(size_t)y * w + x] = model.PixelAt(view, x, y);
    // Fewer than two receivers means nothing to outline, and a picture without area has no bitmap
    // to draw into.
    if (view != MAP_VIEW_PRESS || model.receivers.size() < 2 || !w || !h)
        return pixels;
    // The outlines through GDI, as the window draws them: a top-down DIB over the pixels.
    DWORD* bits = nullptr;
    ScopedBitmap picture(CreateTopDownDib(w, h, &bits));
    ScopedMemDC dc(nullptr);
    // When GDI gives no bitmap or no DC, the plain picture is still returned, without outlines.
    if (!picture || !bits || !dc)
        return pixels;
    memcpy(bits, pixels.data(), pixels.size() * sizeof(DWORD));
    {
        ScopedSelect select(dc, picture);
        PaintReceiverOutlines(dc, PressReceivers(model, nullptr), [](const RECT& r) { return r; });
        // GDI may batch drawing calls; the bits must not be read before they have been carried
        // out.
        GdiFlush();
    }
    memcpy(pixels.data(), bits, pixels.size() * sizeof(DWORD));
    return pixels;
}

std::vector<unsigned char> MapBitmapFile(const HitMapModel& model, MapView view)
{
    const int w = model.width, h = model.height;
    // Rows of 4-byte pixels need no padding. A 3 by 2 picture has 24 bytes of pixels, which start
    // at 14 + 40 = 54, so the file is 78 bytes long.
    const DWORD pixels = (DWORD)w * h * 4;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + pixels;
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;  // bottom-up
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    info.biSizeImage = pixels;
    std::vector<unsigned char> bytes(file.bfSize);
    memcpy(bytes.data(), &file, sizeof file);
    memcpy(bytes.data() + sizeof file, &info, sizeof info);
    DWORD* rows = (DWORD*)(bytes.data() + file.bfOffBits);
    const std::vector<DWORD> picture = MapPicturePixels(model, view);
    // The picture is top row first and the file bottom row first: with h = 2, row 0 goes to row 1
    // and row 1 to row 0.
    for (int y = 0; y < h; ++y)
        memcpy(rows + (size_t)(h - 1 - y) * w, picture.data() + (size_t)y * w, (size_t)w * 4);
    return bytes;
}

// A line end at the very end adds no empty line, while blank lines in between are kept:
// "a\r\n\r\nb\r\n" gives "a", "" and "b".
static std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

GridDifference CompareGrids(const std::string& stored, const std::string& now, int shown)
{
    GridDifference d;
    std::vector<std::string> before = SplitLines(stored), after = SplitLines(now);
    size_t rows = before.size() > after.size() ? before.size() : after.size();
    for (size_t y = 0; y < rows; ++y) {
        // Stands in for a row that only one grid has, so each extra row counts as a difference.
        const char* missing = "(no such row)";
        std::string a = y < before.size() ? before[y] : missing;
        std::string b = y < after.size() ? after[y] : missing;
        if (a == b)
            continue;
        // Counts before it compares, so rows goes on past the limit: 25 differing rows with shown
        // = 20 give rows = 25 and 40 lines.
        if (d.rows++ >= shown)
            continue;
        char label[48];
        wsprintfA(label, "row %d expected: ", (int)y);
        d.lines.push_back(label + a);
        wsprintfA(label, "row %d now:      ", (int)y);
        d.lines.push_back(label + b);
    }
    return d;
}
