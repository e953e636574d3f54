/*
 * Tallies which window takes each point of the press view, and shows the tally as legend lines,
 * outlines on the map and hatch swatches. An index into the model's receivers ties the counting
 * together: TakerAt returns it, the per-receiver tables are indexed by it, and 0 is the mapped
 * window. PressReceivers keeps that window first in its result, and PressReceiverLines relies on
 * the position to label it.
 */
#include "map/checks/press_legend.h"
#include "inspect/hit_codes.h"
#include "win/wide_text.h"
#include <algorithm>

namespace {

bool BorderCode(int code)
{
    return (code >= HTLEFT && code <= HTBOTTOMRIGHT) || code == HTBORDER;
}

std::string ReceiverLine(const PressReceiver& r, bool mapped)
{
    // The class (up to 256 characters, in UTF-8) goes between the numbers, outside the buffers.
    char handle[24], mark[24] = "", takes[96];
    // Window handles carry only 32 significant bits, even in a 64-bit process, so the cast loses
    // nothing.
    wsprintfA(handle, "  0x%08lX ", (DWORD)(UINT_PTR)r.window);
    if (r.mark >= 0)
        wsprintfA(mark, " (hatched %s)", kPressMarks[r.mark].name);
    wsprintfA(takes, " takes %d points [%d, %d, %d, %d]", r.points, r.bounds.left, r.bounds.top, r.bounds.right,
              r.bounds.bottom);
    std::string line = handle + (r.className.empty() ? std::string("(gone)") : r.className) + mark + takes;
    if (mapped) {
        line += " (the mapped window)";
        return line;
    }
    // Named codes one by one, the border codes together.
    int border = 0;
    std::string parts;
    // With 40 points of HTCAPTION, 12 of HTLEFT and 8 of HTTOP the line ends "40 where the window
    // answers HTCAPTION, 20 border codes"; whichever part comes first carries the longer wording.
    for (const CodeCount& c : r.takes) {
        if (BorderCode(c.code)) {
            border += c.count;
            continue;
        }
        char name[16], part[48];
        HitCodeName(c.code, name, sizeof name);
        wsprintfA(part, parts.empty() ? "%d where the window answers %s" : ", %d %s", c.count, name);
        parts += part;
    }
    if (border) {
        char part[64];
        wsprintfA(part, parts.empty() ? "%d where the window answers border codes" : ", %d border codes", border);
        parts += part;
    }
    if (!parts.empty())
        line += ": " + parts;
    return line;
}

}  // namespace

std::vector<PressReceiver> PressReceivers(const HitMapModel& model, HWND mapped)
{
    std::vector<PressReceiver> all;
    std::vector<std::vector<int>> perCode(model.receivers.size(), std::vector<int>(MAP_SLOT_COUNT, 0));
    std::vector<std::vector<int>> otherCodes(model.receivers.size());
    for (size_t i = 0; i < model.receivers.size(); ++i) {
        HWND w = i ? model.receivers[i] : mapped;
        all.push_back(PressReceiver{w, ClassNameUtf8(w), 0, RECT{0, 0, 0, 0}, {}, i ? PressMarkOf((int)i) : -1});
    }
    for (int y = 0; y < model.height; ++y)
        for (int x = 0; x < model.width; ++x) {
            if (!model.covered[(size_t)y * model.width + x] || model.PressPendingAt(x, y))
                continue;
            const int who = model.TakerAt(x, y);
            PressReceiver& r = all[who];
            if (r.points++ == 0) {
                r.bounds = RECT{x, y, x + 1, y + 1};
            } else {
                // Rows are visited top down, so top stays as first set and bottom simply follows
                // y: points (5, 2) and (3, 4) give [3, 2, 6, 5].
                if (x < r.bounds.left) r.bounds.left = x;
                if (x >= r.bounds.right) r.bounds.right = x + 1;
                r.bounds.bottom = y + 1;
            }
            const int own = model.OwnAt(x, y);
            // Such points stay in points and bounds but get no code entry, so the listed counts
            // can add up to less than points.
            if (own == NO_OWN_ANSWER || own == HTCLIENT)
                continue;
            if (IsNamedHitCode(own))
                ++perCode[who][own - HIT_CODE_FIRST];
            else
                otherCodes[who].push_back(own);
        }
    std::vector<PressReceiver> present;
    for (size_t i = 0; i < all.size(); ++i) {
        PressReceiver& r = all[i];
        for (int s = 0; s < MAP_SLOT_OTHER; ++s)
            if (perCode[i][s])
                r.takes.push_back(CodeCount{s + HIT_CODE_FIRST, perCode[i][s]});
        for (int code : otherCodes[i]) {
            auto found = std::find_if(r.takes.begin(), r.takes.end(), [&](const CodeCount& c) { return c.code == code; });
            if (found == r.takes.end())
                r.takes.push_back(CodeCount{code, 1});
            else
                ++found->count;
        }
        // The mapped window stays even with no points, because its place at index 0 identifies it.
        if (r.points || i == 0)
            present.push_back(r);
    }
    return present;
}

std::vector<std::string> PressReceiverLines(const std::vector<PressReceiver>& receivers)
{
    std::vector<std::string> lines;
    lines.push_back("receivers of a press (window, class, points, bounds):");
    for (size_t i = 0; i < receivers.size(); ++i)
        lines.push_back(ReceiverLine(receivers[i], i == 0));
    return lines;
}

void PaintReceiverOutlines(HDC dc, const std::vector<PressReceiver>& receivers, const MapToDevice& toDevice)
{
    for (const PressReceiver& r : receivers) {
        if (r.mark < 0 || !r.points)
            continue;
        RECT outer = toDevice(r.bounds);
        FrameRect(dc, &outer, (HBRUSH)GetStockObject(BLACK_BRUSH));
        // White just inside black keeps the outline visible on dark and light colours alike;
        // bounds too small for a second frame get the black one alone.
        RECT inner = {outer.left + 1, outer.top + 1, outer.right - 1, outer.bottom - 1};
        if (inner.right > inner.left && inner.bottom > inner.top)
            FrameRect(dc, &inner, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
}

void PaintPressMarkSwatch(HDC dc, const RECT& swatch, int mark)
{
    FillRect(dc, &swatch, (HBRUSH)GetStockObject(WHITE_BRUSH));
    // A negative mark skips the loop and leaves the square white. The hatch is measured from the
    // swatch's own corner, so it looks the same wherever the swatch lies.
    for (int y = swatch.top; mark >= 0 && y < swatch.bottom; ++y)
        for (int x = swatch.left; x < swatch.right; ++x)
            if (PressMarkCovers(mark, x - swatch.left, y - swatch.top))
                SetPixelV(dc, x, y, RGB(0, 0, 0));
    FrameRect(dc, &swatch, (HBRUSH)GetStockObject(BLACK_BRUSH));
}
