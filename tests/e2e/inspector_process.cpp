#include "e2e/inspector_process.h"
#include "inspect/report_lines.h"
#include "map/window/map_window.h"
#include "model/state.h"
#include <stdlib.h>
#include <stdio.h>

namespace {

// The driver's own small window that takes the foreground while keys are pressed, in the
// screen's bottom-right corner, away from everything the tests point at.
const int kSinkX = 1274, kSinkY = 1018, kSinkSize = 6;
// Where the cursor waits while the inspector starts, beside the sink: under Wine a window that
// appears under the X pointer takes the cursor back there for a moment, and the inspector's
// main window appears where earlier tests pointed at its controls.
const POINT kParkPoint = {1262, 1012};

// How long the driver waits for a program to show its window.
const DWORD kStartMs = 15000;
// A key wait keeps the inspector from answering for as long as the key is held; a refresh
// does not keep it this long, not even on a busy machine (a thread waiting on a question to
// another window still answers the questions sent to it).
const DWORD kBusyProbeMs = 250;

void EndProcess(PROCESS_INFORMATION* pi)
{
    if (!pi->hProcess)
        return;
    if (WaitForSingleObject(pi->hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(pi->hProcess, 1);
        WaitForSingleObject(pi->hProcess, 5000);
    }
    CloseHandle(pi->hProcess);
    CloseHandle(pi->hThread);
    *pi = PROCESS_INFORMATION{};
}

DWORD ProcessOf(HWND w)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    return pid;
}

struct TopLevelSearch {
    DWORD pid;
    const char* cls;  // nullptr: any class
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND w, LPARAM lp)
{
    TopLevelSearch* s = (TopLevelSearch*)lp;
    if (ProcessOf(w) == s->pid && (!s->cls || ClassOf(w) == s->cls))
        s->found.push_back(w);
    return TRUE;
}

std::vector<HWND> TopLevelOf(DWORD pid, const char* cls)
{
    TopLevelSearch s = {pid, cls, {}};
    EnumWindows(CollectTopLevel, (LPARAM)&s);
    return s.found;
}

BOOL CALLBACK CountChild(HWND, LPARAM lp)
{
    ++*(int*)lp;
    return TRUE;
}

void SendMouse(DWORD flag)
{
    MouseButton(flag);
}

// Questions in a row (Await's slices apart) that find the cursor still and the inspector
// answering before it counts as settled.
const int kSettledChecks = 5;

// F8 pressed again where Wine lost the key or the cursor for a moment.
const int kLockAttempts = 3;

// How often Await asks its question.
const DWORD kAwaitSliceMs = 20;

}  // namespace

bool Await(const std::function<bool()>& pred, DWORD ms)
{
    DWORD start = GetTickCount();
    MSG msg;
    for (;;) {
        if (pred())
            return true;
        if (GetTickCount() - start >= ms)
            return pred();
        DWORD slice = GetTickCount();
        while (GetTickCount() - slice < kAwaitSliceMs) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kAwaitSliceMs, QS_ALLINPUT);
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }
}

// ---- the inspector process ----

InspectorProcess::InspectorProcess()
{
    ReleaseAllInput();
    ClipCursor(nullptr);
    MoveCursor(kParkPoint);
    std::string cmd = "\"" + BesideExe("hitscope.exe") + "\"";
    if (!StartProcess(cmd, &pi_)) {
        ADD_FAILURE() << "cannot start " << cmd;
        return;
    }
    Await([this] { return (main_ = FindMain()) != nullptr && IsWindowVisible(main_); }, kStartMs);
    EXPECT_NE(main_, nullptr) << "the inspector's main window did not appear";
    // The first report is there once the first refresh has run.
    if (main_)
        WaitReport([](const std::vector<std::string>& l) { return l.size() == 7; });
}

InspectorProcess::~InspectorProcess()
{
    ReleaseAllInput();
    EndProcess(&pi_);
    if (sink_)
        DestroyWindow(sink_);
}

HWND InspectorProcess::FindMain() const
{
    // FindWindowA("HitTester", NULL) finds the first of any process; walk them all for ours.
    for (HWND w = FindWindowExA(nullptr, nullptr, "HitTester", nullptr); w;
         w = FindWindowExA(nullptr, w, "HitTester", nullptr))
        if (ProcessOf(w) == pi_.dwProcessId)
            return w;
    return nullptr;
}

bool InspectorProcess::WaitNewMain(HWND old, DWORD ms)
{
    bool found = Await([&] {
        HWND w = FindMain();
        if (w && w != old && IsWindowVisible(w)) {
            main_ = w;
            return true;
        }
        return false;
    }, ms);
    return found;
}

std::string InspectorProcess::Report() const
{
    char text[2048] = "";
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(Item(1994), WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG,
                             INSPECTOR_ANSWER_MS, &result))
        return std::string();
    return text;
}

std::vector<std::string> InspectorProcess::ReportLines() const
{
    return ::ReportLines(Report());
}

int InspectorProcess::Check(int id) const
{
    DWORD_PTR result = (DWORD_PTR)-1;
    if (!SendMessageTimeoutA(Item(id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, INSPECTOR_ANSWER_MS, &result))
        return -1;
    return (int)result;
}

std::string InspectorProcess::ComboText() const
{
    char text[256] = "";
    DWORD_PTR result = 0;
    SendMessageTimeoutA(Item(1996), WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG,
                        INSPECTOR_ANSWER_MS, &result);
    return text;
}

std::vector<std::string> InspectorProcess::ComboEntries() const
{
    std::vector<std::string> entries;
    HWND combo = Item(1996);
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutA(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, INSPECTOR_ANSWER_MS, &count))
        return entries;
    for (int i = 0; i < (int)(LONG_PTR)count; ++i) {
        // Wine gives only the first character of an entry to CB_GETLBTEXT sent by the ANSI
        // function to another process's combo box; the wide one gives the whole entry.
        WCHAR wide[256] = L"";
        char text[256] = "";
        DWORD_PTR length = 0;
        SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, i, 0, SMTO_ABORTIFHUNG, INSPECTOR_ANSWER_MS, &length);
        if ((LONG_PTR)length >= 0 && length < ARRAYSIZE(wide))
            SendMessageTimeoutW(combo, CB_GETLBTEXT, i, (LPARAM)wide, SMTO_ABORTIFHUNG, INSPECTOR_ANSWER_MS,
                                &length);
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        entries.push_back(text);
    }
    return entries;
}

HWND InspectorProcess::Focus() const
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(main_, nullptr), &info);
    return info.hwndFocus;
}

bool InspectorProcess::Answers(DWORD ms) const
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(main_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, ms, &result) != 0;
}

LRESULT InspectorProcess::HitTestClient(int x, int y) const
{
    POINT p = Screen(x, y);
    DWORD_PTR result = 0;
    SendMessageTimeoutA(main_, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y), SMTO_ABORTIFHUNG, INSPECTOR_ANSWER_MS,
                        &result);
    return (LRESULT)result;
}

bool InspectorProcess::WaitReport(const std::function<bool(const std::vector<std::string>&)>& pred,
                                  DWORD ms) const
{
    return Await([&] { return pred(ReportLines()); }, ms);
}

bool InspectorProcess::WaitReported(HWND w, DWORD ms) const
{
    return WaitReport([w](const std::vector<std::string>& l) { return SameWindow(ReportedWindow(l), w); }, ms);
}

bool InspectorProcess::ReportsAt(HWND w, POINT p, DWORD ms) const
{
    return Await([&] {
        POINT now = CursorPos();
        if (now.x != p.x || now.y != p.y) {
            PlaceCursor(p.x, p.y);
            return false;
        }
        return SameWindow(ReportedWindow(ReportLines()), w);
    }, ms);
}

bool InspectorProcess::WaitCheck(int id, int state, DWORD ms) const
{
    return Await([&] { return Check(id) == state; }, ms);
}

POINT InspectorProcess::Screen(int x, int y) const
{
    POINT p = {x, y};
    MapWindowPoints(main_, HWND_DESKTOP, &p, 1);
    return p;
}

POINT InspectorProcess::CentreOf(int id) const
{
    return CentreOfWindow(Item(id));
}

void InspectorProcess::FrontSink()
{
    if (!sink_)
        sink_ = ScriptedAt(kSinkX, kSinkY, kSinkSize, kSinkSize, {}, WS_POPUP | WS_VISIBLE);
    if (GetForegroundWindow() == sink_)
        return;
    // A click, as the user clicks into another program; the cursor then goes back.
    POINT back = CursorPos();
    ClickAt(CentreOfWindow(sink_));
    Await([&] { return GetForegroundWindow() == sink_; });
    MoveCursor(back);
}

bool InspectorProcess::PressKey(WORD vk)
{
    // The key is pressed while a window of this driver is in the foreground, as when the user
    // works in another program with the inspector beside it: the inspector then reads the
    // desktop's key state and sees each press once. (With the inspector itself in front,
    // Wine hands it the injected key as stale thread state, seen again in later refreshes.)
    FrontSink();
    // The key goes down once the inspector has refreshed with the cursor where it is.
    POINT c = CursorPos();
    std::string pt = "pt: (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
    WaitReport([&](const std::vector<std::string>& l) { return l.size() == 7 && l[4].find(pt) != std::string::npos; });
    Flush(5);
    // Held, it repeats, as a real key does: under Wine a thread that handles the X events of
    // the pointer or the focus may bring the key state back to the X keyboard's (nothing
    // down) at any moment, and the next repeat puts the key down again. The inspector waits
    // for the release inside its refresh and stops answering then; meanwhile this thread only
    // answers the messages sent to it (as SendMessageTimeoutA does while it waits).
    bool busy = false;
    for (DWORD start = GetTickCount(); !busy && GetTickCount() - start < 3000;) {
        KeyDown(vk);
        busy = !Answers(kBusyProbeMs);
    }
    KeyUp(vk);
    return busy;
}

bool InspectorProcess::HoldKeyUntil(WORD vk, const std::function<bool()>& pred, DWORD ms)
{
    FrontSink();
    bool held = Await([&] {
        KeyDown(vk);
        return pred();
    }, ms);
    KeyUp(vk);
    return held;
}

bool InspectorProcess::HoldKeyHereUntil(WORD vk, const std::function<bool()>& pred, DWORD ms)
{
    POINT at = CursorPos();
    return HoldKeyUntil(vk, [&] {
        // Under Wine the cursor may jump back to where the X pointer last was (the park point)
        // after the sink has come to the front: it is put back, and pred() waits for a report
        // made with the cursor here.
        POINT now = CursorPos();
        if (now.x != at.x || now.y != at.y) {
            PlaceCursor(at.x, at.y);
            return false;
        }
        return pred();
    }, ms);
}

void InspectorProcess::Settle()
{
    POINT last = CursorPos();
    int still = 0;
    Await([&] {
        POINT now = CursorPos();
        still = now.x == last.x && now.y == last.y && Answers(100) ? still + 1 : 0;
        last = now;
        return still >= kSettledChecks;
    }, 10000);
}

bool InspectorProcess::LockOn(HWND w)
{
    POINT p = CentreOfWindow(w);
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // A lock taken elsewhere is undone first: under Wine the inspector may see the cursor
        // for a moment where the X pointer was before (a window had just appeared under it)
        // and take the window there.
        if (Locked() && !SameWindow(ReportedWindow(ReportLines()), w)) {
            ClickAt(CentreOf(2000));
            WaitCheck(2000, BST_UNCHECKED);
        }
        if (!ReportsAt(w, p))
            continue;
        // Locked on it already (the key was seen late): a second F8 would start a search.
        if (!Locked())
            PressKey(VK_F8);
        bool locked = WaitCheck(2000, BST_CHECKED) && WaitReported(w);
        Settle();
        if (locked)
            return true;
    }
    return false;
}

DWORD InspectorProcess::RefreshLag(DWORD ms) const
{
    POINT c = CursorPos();
    POINT next = {c.x + ((c.x & 1) ? -1 : 1), c.y};
    // Where Wine kept the cursor from moving (a window just appeared under it), the point
    // expected is where the cursor is.
    if (!MoveCursor(next))
        next = CursorPos();
    std::string pt = "pt: (" + std::to_string(next.x) + ", " + std::to_string(next.y) + ")";
    DWORD start = GetTickCount();
    int unanswered = 0;
    std::string lastLine;
    Await([&] {
        // Wine now and then puts the cursor back where the X pointer was: placed again.
        POINT now = CursorPos();
        if (now.x != next.x || now.y != next.y)
            PlaceCursor(next.x, next.y);
        std::vector<std::string> l = ReportLines();
        if (l.size() != 7)
            ++unanswered;
        else
            lastLine = l[4];
        return l.size() == 7 && l[4].find(pt) != std::string::npos;
    }, ms);
    DWORD lag = GetTickCount() - start;
    if (lag > 2000)
        printf("[lag] %lu ms for %s: unanswered %d, last line 5 \"%s\", cursor %ld, %ld\n", (unsigned long)lag,
               pt.c_str(), unanswered, lastLine.c_str(), CursorPos().x, CursorPos().y);
    return lag;
}

DWORD InspectorProcess::LongestLag(DWORD durationMs, WORD held) const
{
    DWORD longest = 0;
    for (DWORD start = GetTickCount(); GetTickCount() - start < durationMs;) {
        if (held)
            KeyDown(held);
        DWORD lag = RefreshLag();
        if (lag > longest)
            longest = lag;
    }
    return longest;
}

long InspectorProcess::WaitExit(DWORD ms)
{
    bool ended = Await([&] { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }, ms);
    if (!ended)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return (long)code;
}

bool InspectorProcess::Running() const
{
    return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

std::vector<HWND> InspectorProcess::TopLevelOfClass(const char* cls) const
{
    return TopLevelOf(pi_.dwProcessId, cls);
}

HWND InspectorProcess::WaitVisibleTopLevel(const char* cls, DWORD ms) const
{
    HWND found = nullptr;
    Await([&] {
        std::vector<HWND> windows = TopLevelOfClass(cls);
        found = windows.empty() ? nullptr : windows[0];
        return found && IsWindowVisible(found);
    }, ms);
    return found;
}

HWND InspectorProcess::OpenMapFromReport(DWORD ms) const
{
    MiddleClickAt(CentreOf(ID_REPORT));
    return WaitVisibleTopLevel(kMapClass, ms);
}

int InspectorProcess::WindowCount() const
{
    int count = 0;
    for (HWND w : TopLevelOf(pi_.dwProcessId, nullptr)) {
        ++count;
        EnumChildWindows(w, CountChild, (LPARAM)&count);
    }
    return count;
}

// ---- input ----

bool MoveCursor(POINT p)
{
    return Await([&] { return PlaceCursor(p.x, p.y); }, 2000);
}

void ClickAt(POINT p, DWORD downFlag, DWORD upFlag)
{
    bool placed = MoveCursor(p);
    RECT clip = {};
    GetClipCursor(&clip);
    EXPECT_TRUE(placed) << p.x << ", " << p.y << " gave " << CursorPos().x << ", " << CursorPos().y << "; clip "
                        << clip.left << ", " << clip.top << ", " << clip.right << ", " << clip.bottom << "; capture "
                        << GetCapture();
    SendMouse(downFlag);
    SendMouse(upFlag);
}

void RightClickAt(POINT p)
{
    ClickAt(p, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
}

void MiddleClickAt(POINT p)
{
    ClickAt(p, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
}

void WheelNotches(int count)
{
    for (int i = 0; i < (count < 0 ? -count : count); ++i)
        Wheel(count < 0 ? WHEEL_DELTA : -WHEEL_DELTA);
}

// ---- small readings ----

POINT CentreOfWindow(HWND w)
{
    RECT r = {};
    GetWindowRect(w, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string HandleText(HWND w)
{
    return Hex8((DWORD)(UINT_PTR)w);
}

bool SameWindow(HWND a, HWND b)
{
    return (DWORD)(UINT_PTR)a == (DWORD)(UINT_PTR)b;
}

HWND ReportedWindow(const std::vector<std::string>& lines)
{
    const char prefix[] = "  hw: ";
    if (lines.empty() || lines[0].compare(0, sizeof prefix - 1, prefix) != 0)
        return nullptr;
    DWORD value = strtoul(lines[0].c_str() + sizeof prefix - 1, nullptr, 16);
    return (HWND)(LONG_PTR)(LONG)value;
}

// ---- foreign windows ----

HWND ScriptedAt(int x, int y, int width, int height, const std::vector<HitArea>& areas, DWORD style)
{
    ScriptedWindowDef def;
    def.x = x;
    def.y = y;
    def.width = width;
    def.height = height;
    def.style = style;
    def.areas = areas;
    def.text = "scripted";
    return CreateScripted(def);
}

LRESULT ForeignDefaultAnswer(HWND w, POINT p)
{
    return RunningOnWine() ? HTNOWHERE : DefWindowProcA(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
}

LRESULT SentHitTest(HWND w, POINT p)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y), SMTO_ABORTIFHUNG, 1000, &answer);
    return (LRESULT)answer;
}

bool FindPointAnswering(HWND w, LRESULT code, POINT* found)
{
    RECT r;
    GetWindowRect(w, &r);
    for (int y = r.top; y < r.bottom; ++y) {
        POINT p = {(r.left + r.right) / 2, y};
        if (SentHitTest(w, p) == code) {
            *found = POINT{p.x, y + 2};
            return SentHitTest(w, *found) == code;
        }
    }
    return false;
}

std::string CodeName(LRESULT code)
{
    static const char* const names[] = {
        "HTERROR", "HTTRANSPARENT", "HTNOWHERE", "HTCLIENT", "HTCAPTION", "HTSYSMENU", "HTGROWBOX",
        "HTMENU", "HTHSCROLL", "HTVSCROLL", "HTMINBUTTON", "HTMAXBUTTON", "HTLEFT", "HTRIGHT", "HTTOP",
        "HTTOPLEFT", "HTTOPRIGHT", "HTBOTTOM", "HTBOTTOMLEFT", "HTBOTTOMRIGHT", "HTBORDER", "HTOBJECT",
        "HTCLOSE", "HTHELP"};
    int c = (int)code;
    if (c >= -2 && c <= 21)
        return names[c + 2];
    return std::to_string(c);
}

// ---- notepad ----

Notepad::Notepad(int x, int y, int width, int height)
{
    if (!StartProcess("notepad.exe", &pi_)) {
        ADD_FAILURE() << "cannot start notepad.exe";
        return;
    }
    Await([&] {
        std::vector<HWND> w = TopLevelOf(pi_.dwProcessId, "Notepad");
        window_ = w.empty() ? nullptr : w[0];
        return window_ && IsWindowVisible(window_);
    }, kStartMs);
    EXPECT_NE(window_, nullptr) << "notepad's window did not appear";
    if (!window_)
        return;
    SetWindowPos(window_, HWND_TOP, x, y, width, height, SWP_NOACTIVATE);
    edit_ = FindWindowExA(window_, nullptr, "Edit", nullptr);
    Await([&] {
        RECT r;
        GetWindowRect(window_, &r);
        return r.left == x && r.top == y;
    });
}

Notepad::~Notepad()
{
    EndProcess(&pi_);
}

std::vector<HWND> VisibleZOrder()
{
    std::vector<HWND> order;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w))
            order.push_back(w);
    return order;
}
