// The map window's caption: how much is asked, the zoom, and over the picture the point under
// the cursor with its answer in the view shown.
#include "map/window/map_window_parts.h"
#include "inspect/hit_codes.h"
#include "win/caption_text.h"
#include "win/wide_text.h"

namespace {

using namespace mapwin;

std::wstring AnswerName(int code, bool answered)
{
    if (!answered)
        return L"(no answer)";
    char name[16];
    HitCodeName(code, name, sizeof name);
    return Utf8ToWide(name);  // the names are ASCII
}

// The point under the cursor and its answer in the view shown: "(312, 4) HTCLOSE"; the press
// view adds the window that takes it when that is not the mapped one, the differ view gives
// both answers.
std::wstring PointText(const MapState& s, POINT p)
{
    // The band is the maximized window's own answers.
    const HitMapModel& m = s.bandShown ? s.findings.states.maximized.band : s.model;
    const MapView view = s.bandShown ? MAP_VIEW_OWN : s.view;
    const size_t i = (size_t)p.y * m.width + p.x;
    wchar_t text[320];
    int n = wsprintfW(text, L"(%d, %d) ", p.x, p.y);
    std::wstring line(text, (size_t)n);
    if (!m.covered[i])
        return line + L"not asked yet";
    const bool answered = m.answered[i] != 0;
    switch (view) {
    case MAP_VIEW_DEFAULT:
        return line + AnswerName(m.dwp[i], true);
    case MAP_VIEW_DIFFER:
        return line + L"own " + AnswerName(m.own[i], answered) + L", default " + AnswerName(m.dwp[i], true);
    case MAP_VIEW_PRESS:
        if (HWND taker = m.receivers[m.taker[i]]) {
            const std::wstring cls = ClassNameWide(taker);
            wsprintfW(text, L", taken by 0x%08lX ", (DWORD)(UINT_PTR)taker);
            return line + AnswerName(m.press[i], m.pressAnswered[i] != 0) + text + (cls.empty() ? L"(gone)" : cls);
        }
        return line + AnswerName(m.own[i], answered);
    default:
        return line + AnswerName(m.own[i], answered);
    }
}

// How much of the map has its presses routed, while a pass routes them ("press 37%"); -1
// otherwise.
int PressPercent(const MapState& s)
{
    const int total = s.model.Total();
    if (s.pressEnd != MAP_RUNNING || !total)
        return -1;
    return (int)((long long)(s.model.probed - s.model.pendingPresses) * 100 / total);
}

}  // namespace

namespace mapwin {

// "map 37%" while asking, then "map 100%"; a window that stopped answering says so after the
// percentage; a press pass running adds its own ("press 37%"); a states check running shows its
// step and progress instead ("states: maximized 37%"); then the zoom where it is not
// 1x ("×4"), then over the picture the point under the cursor ("— (312, 4) HTCLOSE").
void UpdateCaption(HWND map, MapState& s)
{
    int total = s.model.Total();
    int percent = total ? (int)((long long)s.model.probed * 100 / total) : 100;
    const int press = PressPercent(s);
    wchar_t head[96];
    int n = wsprintfW(head, s.end == MAP_TARGET_SILENT ? L"map %d%%, no answer" : L"map %d%%", percent);
    if (press >= 0)
        n += wsprintfW(head + n, L", press %d%%", press);
    const int checking = CheckPercent(s);
    if (checking >= 0)
        n += wsprintfW(head + n, L", checking %d%%", checking);
    if (!s.model.mismatches.empty())
        n += wsprintfW(head + n, L", %d differ", (int)s.model.mismatches.size());
    // The states check, while it runs, says how far it is instead.
    if (s.states)
        n = wsprintfW(head, L"%ls", StatesCaptionHead(s).c_str());
    if (s.viewport.zoom != 1)
        n += wsprintfW(head + n, L" \u00D7%d", s.viewport.zoom);
    std::wstring caption(head, (size_t)n);
    POINT p;
    if (s.mouseInside && PointAtClient(s.viewport, s.mouse, &p))
        caption += L" \u2014 " + PointText(s, p);
    if (caption == s.caption)
        return;
    s.caption = caption;
    SetCaptionText(map, caption.c_str());
}

}  // namespace mapwin
