/*
 * Support for the cases: waits that keep this thread's messages flowing, windows with scripted hit
 * areas, injected input, pixel captures, a target process, fixtures and small counters and file
 * helpers. Most waits end in PumpUntil, which tests a condition between rounds of dispatching.
 * Scripted windows keep their state in a window property, so the window procedure and the
 * functions taking an HWND share it without a global table, and it goes with the window. The pixel
 * grabs differ only in what they draw into CaptureWith's bitmap. Fixture helpers need the main
 * window that SetUp creates, and TargetTest removes its own windows before the base fixture tears
 * down.
 */
#include "support/support.h"
#include "win/wide_text.h"
#include "app/startup.h"
#include "model/state.h"
#include "win/com.h"
#include <wincodec.h>
#include <stdio.h>
#include <stdlib.h>
#include <algorithm>

// Returns once no message has come for idleMs, or after about 5 s. A timer faster than idleMs
// would keep the queue from ever falling quiet; the deadline ends that case.
void Flush(DWORD idleMs)
{
    MSG msg;
    DWORD deadline = GetTickCount() + 5000;
    for (;;) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // The signed difference stays right when the tick count wraps: now 0xFFFFFFF0 against a
        // deadline of 0x10 gives -32, still to come, where a plain comparison would call it
        // passed.
        if ((LONG)(GetTickCount() - deadline) >= 0)
            return;
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, idleMs, QS_ALLINPUT) == WAIT_TIMEOUT)
            return;
    }
}

// The condition is tested before any wait, so one that already holds costs no pumping. It may run
// many times and may act as well as look, as CursorOver's does.
bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    MSG msg;
    while (!pred()) {
        DWORD elapsed = GetTickCount() - start;
        // A last look once the time is up, so even a timeout of 0 gives the condition two looks.
        if (elapsed >= timeoutMs)
            return pred();
        // Waits of at most 10 ms, because the condition may hang on something that sends no
        // message here, such as the clock or another process's window. Near the end only the rest
        // is waited: 96 of 100 ms gone leaves 4.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - elapsed < 10 ? timeoutMs - elapsed : 10,
                                  QS_ALLINPUT);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

void PumpFor(DWORD ms)
{
    DWORD start = GetTickCount();
    // The condition itself ends the wait after ms; the 50 ms on top keep PumpUntil's own timeout
    // from coming first.
    PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 50);
}

bool WaitWindowAt(HWND w, POINT p, DWORD ms)
{
    // Being visible is not enough: WindowFromPoint must name w itself, so a child at p or another
    // window covering it keeps the wait going.
    return PumpUntil([&] { return IsWindowVisible(w) && WindowFromPoint(p) == w; }, ms);
}

bool CursorOver(HWND w, POINT p, DWORD ms)
{
    // Takes at least two looks: the first puts the pointer at p and answers false, a later one
    // finds it there and tests the window. A pointer moved away in between is put back and the
    // check starts over.
    return PumpUntil([&] {
        POINT now = {};
        GetCursorPos(&now);
        if (now.x != p.x || now.y != p.y) {
            // Placed now; it counts once it is still there at the next look.
            PlaceCursor(p.x, p.y);
            return false;
        }
        return IsWindowVisible(w) && WindowFromPoint(p) == w;
    }, ms);
}

// ---- periods ----

namespace {
// Windows of at least a second, or of twenty periods; a few of them, so that a busy machine
// gives the program its time in one.
const DWORD kPeriodWindowMs = 1000, kPeriodsPerWindow = 20;
const int kPeriodWindows = 6;
}  // namespace

::testing::AssertionResult RunsEvery(DWORD periodMs, const std::function<int()>& count)
{
    // A 30 ms period gets the 1000 ms minimum, since twenty periods are only 600 ms; a 100 ms
    // period gets 2000 ms.
    const DWORD windowMs = std::max(kPeriodWindowMs, kPeriodsPerWindow * periodMs);
    std::string seen;
    for (int i = 0; i < kPeriodWindows; ++i) {
        // The clock is read outside both counts, so the measured time is no shorter than the
        // counted one. A pump that runs late raises the limits below and does not turn into a
        // false failure.
        DWORD start = GetTickCount();
        int before = count();
        PumpFor(windowMs);
        int events = count() - before;
        DWORD spent = GetTickCount() - start;
        // For a 100 ms period and 2000 ms spent, most is 22 and twiceAsLong is 12: 23 events fail,
        // 13 to 22 pass, and 12 or fewer lead to another window. The two spare events allow for
        // those at the window's edges.
        int most = (int)(spent / periodMs) + 2;
        int twiceAsLong = (int)(spent / (2 * periodMs)) + 2;
        seen += " " + std::to_string(events) + " in " + std::to_string(spent) + " ms;";
        // Too many events fail at once, while too few only lead to the next window: load can hold
        // events back, but it does not make a longer period look this short.
        if (events > most)
            return ::testing::AssertionFailure()
                   << events << " events in " << spent << " ms, more than a period of " << periodMs
                   << " ms gives (" << most << "): the period is shorter";
        if (events > twiceAsLong) {
            printf("[period] every %lu ms:%s\n", (unsigned long)periodMs, seen.c_str());
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "no window held more events than a period of " << 2 * periodMs
                                         << " ms gives: the period is longer than " << periodMs << " ms;" << seen;
}

::testing::AssertionResult StaysStill(DWORD ms, const std::function<int()>& count)
{
    // Only the difference counts, so earlier events do no harm. The wait pumps, because an event
    // carried by a message would otherwise sit in the queue unseen.
    int before = count();
    PumpFor(ms);
    int events = count() - before;
    if (events == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << events << " events in " << ms << " ms, none expected";
}

// ---- scripted windows ----

namespace {
// State of one scripted window, owned by that window: CreateScripted attaches it as the "scripted"
// property and WM_NCDESTROY deletes it. Pointers to it must not outlive the window.
struct ScriptedData {
    // Relative to the window's top left corner, frame included, not to the client area. Where
    // areas overlap, the earlier one wins.
    std::vector<HitArea> areas;
    COLORREF fill;
    // Message and how often it came, in order of first arrival. Messages sent during creation are
    // missing, as the state is attached only afterwards.
    std::vector<std::pair<UINT, int>> counts;
};
const char* kScriptedClass = "HitScopeTestScripted";

// Answers hit tests and erases the background from the attached state and leaves the rest to
// DefWindowProcA. Without state, as during creation, it behaves like a plain window.
LRESULT CALLBACK ScriptedProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    ScriptedData* d = (ScriptedData*)GetPropA(w, "scripted");
    if (d) {
        bool found = false;
        // Counted before the message is handled, so those answered here and those passed on both
        // appear in ScriptedMessageCount.
        for (auto& c : d->counts)
            if (c.first == msg) { ++c.second; found = true; }
        if (!found)
            d->counts.push_back({msg, 1});
    }
    switch (msg) {
    case WM_NCHITTEST:
        if (d) {
            RECT wr;
            GetWindowRect(w, &wr);
            // The words are signed: left of the primary monitor x = -100 arrives as 0xFF9C, which
            // read unsigned would be 65436. With the window's left edge at -120 it becomes 20.
            int x = (short)LOWORD(lp) - wr.left, y = (short)HIWORD(lp) - wr.top;
            // Right and bottom edges are outside, so an area from 0 to 10 covers 0 to 9. A point
            // in none of the areas gets the default answer.
            for (const HitArea& a : d->areas)
                if (x >= a.rect.left && x < a.rect.right && y >= a.rect.top && y < a.rect.bottom)
                    return a.code;
        }
        break;
    case WM_ERASEBKGND:
        if (d) {
            RECT rc;
            GetClientRect(w, &rc);
            // A brush for each erase, because the fill belongs to the window while the class is
            // shared and has no background brush.
            HBRUSH b = CreateSolidBrush(d->fill);
            FillRect((HDC)wp, &rc, b);
            DeleteObject(b);
            return 1;
        }
        break;
    // The last message a window gets, so nothing looks the state up afterwards. If creation failed
    // before the property was set, d is null and the delete does nothing.
    case WM_NCDESTROY:
        delete d;
        RemovePropA(w, "scripted");
        break;
    }
    return DefWindowProcA(w, msg, wp, lp);
}
}  // namespace

HWND CreateScripted(const ScriptedWindowDef& def)
{
    // Set only when registration succeeds, so after a failure the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ScriptedProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        wc.lpszClassName = kScriptedClass;
        registered = RegisterClassA(&wc) != 0;
    }
    // For a child window the menu argument is read as its control id, which is how def.id gets
    // there.
    HWND w = CreateWindowExA(def.exStyle, kScriptedClass, def.text, def.style, def.x, def.y,
                             def.width, def.height, def.parent, (HMENU)(INT_PTR)def.id,
                             GetModuleHandleA(nullptr), nullptr);
    EXPECT_NE(w, nullptr) << "CreateScripted failed, error " << GetLastError();
    if (w) {
        ScriptedData* d = new ScriptedData{def.areas, def.fill, {}};
        SetPropA(w, "scripted", d);
        // A window created visible may have been erased before its fill was attached, so it is
        // erased again here and painted before the call returns.
        InvalidateRect(w, nullptr, TRUE);
        UpdateWindow(w);
    }
    return w;
}

// Replaces the whole list; the next WM_NCHITTEST uses it. A window without scripted state is left
// alone.
void SetScriptedAreas(HWND w, const std::vector<HitArea>& areas)
{
    ScriptedData* d = (ScriptedData*)GetPropA(w, "scripted");
    if (d)
        d->areas = areas;
}

// Gives 0 both for a message that never came and for a window without scripted state, so a zero
// alone does not prove the window was there.
int ScriptedMessageCount(HWND w, UINT msg)
{
    ScriptedData* d = (ScriptedData*)GetPropA(w, "scripted");
    if (!d)
        return 0;
    for (auto& c : d->counts)
        if (c.first == msg)
            return c.second;
    return 0;
}

// ---- input ----

bool PlaceCursor(int x, int y)
{
    // The position is read back because the system confines the pointer to the screen and to a
    // clipping rectangle: a point outside moves it elsewhere and gives false.
    SetCursorPos(x, y);
    POINT p;
    GetCursorPos(&p);
    return p.x == x && p.y == y;
}

// Queues the event for whichever window has the keyboard focus and returns before it is handled,
// so a case has to pump before it looks for the effect.
static void SendKey(WORD vk, DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    // The virtual key decides, as KEYEVENTF_SCANCODE is not set; the scan code is filled in for
    // receivers that read it from the message.
    in.ki.wScan = (WORD)MapVirtualKeyA(vk, 0);
    in.ki.dwFlags = flags;
    SendInput(1, &in, sizeof in);
}

// The key stays down for the whole desktop until KeyUp. ReleaseAllInput lifts only the keys in its
// own list.
void KeyDown(WORD vk) { SendKey(vk, 0); }
void KeyUp(WORD vk) { SendKey(vk, KEYEVENTF_KEYUP); }
void TapKey(WORD vk)
{
    KeyDown(vk);
    KeyUp(vk);
}

// Takes one MOUSEEVENTF_ button flag, down or up. No movement is given, so it acts where the
// pointer is: place the cursor first.
void MouseButton(DWORD flag)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flag;
    SendInput(1, &in, sizeof in);
}

void Wheel(int delta)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_WHEEL;
    // The cast keeps the bits of a negative delta: -120, one notch towards the user, goes out as
    // 0xFFFFFF88.
    in.mi.mouseData = (DWORD)delta;
    SendInput(1, &in, sizeof in);
}

// Key and button state belongs to the desktop, not to a case, so one left down would reach the
// next. Only those really down get an up event, which spares windows a stray release.
void ReleaseAllInput()
{
    // A case that holds any other key has to release it itself or have it added here.
    static const WORD keys[] = {VK_F8, VK_F9, VK_CONTROL, VK_SHIFT, VK_MENU, VK_LEFT, VK_DOWN, VK_ESCAPE, VK_SPACE, VK_TAB};
    for (WORD k : keys)
        if (GetAsyncKeyState(k) & 0x8000)
            KeyUp(k);
    if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) MouseButton(MOUSEEVENTF_LEFTUP);
    if (GetAsyncKeyState(VK_RBUTTON) & 0x8000) MouseButton(MOUSEEVENTF_RIGHTUP);
    if (GetAsyncKeyState(VK_MBUTTON) & 0x8000) MouseButton(MOUSEEVENTF_MIDDLEUP);
}

// ---- pixels ----

COLORREF ScreenPixel(int x, int y)
{
    HDC dc = GetDC(nullptr);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

// Outside the capture it gives CLR_INVALID, which no real pixel equals, so a wrong coordinate does
// not pass for black.
COLORREF Capture::at(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return CLR_INVALID;
    // Bitmap pixels are 0x00RRGGBB and a COLORREF is 0x00BBGGRR: 0x00112233 comes back as
    // 0x00332211. At width 10, the point (3, 2) is element 23.
    DWORD p = pixels[(size_t)y * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// Runs paint on a memory DC over a 32-bit bitmap and copies the result out. The DC is valid only
// during paint, and (0, 0) is the capture's top left.
static Capture CaptureWith(int w, int h, const std::function<void(HDC)>& paint)
{
    Capture c;
    c.width = w;
    c.height = h;
    c.pixels.assign((size_t)w * h, 0);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    // A negative height puts the top row first, as Capture::at expects. Rows of 32-bit pixels have
    // no padding, so one memcpy takes the whole picture.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all = {0, 0, w, h};
    // Pixels that paint leaves untouched come out white, not the black of fresh bitmap memory.
    FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    paint(mem);
    // GDI may still hold drawing calls in a batch; without the flush the bits read next could lack
    // the last of them.
    GdiFlush();
    memcpy(c.pixels.data(), bits, c.pixels.size() * 4);
    // The old bitmap goes back in first, as a bitmap still selected into a DC cannot be deleted.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return c;
}

// Has the window draw itself into the capture, so it works while the window is covered or hidden,
// but shows only what its WM_PRINTCLIENT handling draws.
Capture PrintClient(HWND w)
{
    RECT rc;
    GetClientRect(w, &rc);
    return CaptureWith(rc.right, rc.bottom, [&](HDC dc) {
        SendMessageA(w, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT | PRF_ERASEBKGND);
    });
}

// Takes what is on the screen in r, in screen coordinates, including any other window lying over
// it.
Capture GrabScreen(const RECT& r)
{
    return CaptureWith(r.right - r.left, r.bottom - r.top, [&](HDC dc) {
        HDC screen = GetDC(nullptr);
        BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, screen, r.left, r.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    });
}

// Copies what has already been drawn in the client area and asks for no repaint, so unlike
// PrintClient it can show that a paint is still missing.
Capture GrabClientDc(HWND w)
{
    RECT rc;
    GetClientRect(w, &rc);
    return CaptureWith(rc.right, rc.bottom, [&](HDC dc) {
        HDC src = GetDC(w);
        BitBlt(dc, 0, 0, rc.right, rc.bottom, src, 0, 0, SRCCOPY);
        ReleaseDC(w, src);
    });
}

HWND CreateUnicodeWindow(const std::string& cls, const std::string& title, DWORD style, int x, int y, int width,
                         int height)
{
    const std::wstring name = Utf8ToWide(cls);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name.c_str();
    // The result is not looked at: a second call with the same class name fails to register, and
    // the class from the first one serves.
    RegisterClassW(&wc);
    return CreateWindowExW(0, name.c_str(), Utf8ToWide(title).c_str(), style, x, y, width, height, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

std::string WindowText(HWND w)
{
    char buf[2048] = {};
    // Sent as a message because GetWindowText does not fetch the text of a control in another
    // process. Longer text is cut at 2047 characters, and a target that does not answer blocks the
    // call.
    SendMessageA(w, WM_GETTEXT, sizeof buf, (LPARAM)buf);
    return buf;
}

std::string ClassOf(HWND w)
{
    char buf[256] = {};
    GetClassNameA(w, buf, sizeof buf);
    return buf;
}

std::string BesideExe(const char* name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s = path;
    size_t slash = s.find_last_of("\\/");
    return s.substr(0, slash + 1) + name;
}

// ---- inspector fixture ----

void InspectorTest::SetUp()
{
    // A key left down by an earlier case would otherwise act on this one's window. The classes are
    // registered before CreateMainWindow, which needs them.
    ReleaseAllInput();
    ResetInspectorState();
    AppInstance = GetModuleHandleA(nullptr);
    CreateSharedFont();
    RegisterInspectorClasses(AppInstance);
    main_ = CreateMainWindow(AppInstance);
    ASSERT_NE(main_, nullptr);
    // Before the window is shown and Flush pumps, so that cases without the timer do not get
    // refreshes from it during setup.
    if (!startTimer_)
        StopTimer();
    ShowWindow(main_, SW_SHOWNORMAL);
    UpdateWindow(main_);
    Flush();
}

void InspectorTest::StopTimer()
{
    KillTimer(main_, REFRESH_TIMER);
}

void InspectorTest::TearDown()
{
    ReleaseAllInput();
    if (IsWindow(main_))
        DestroyWindow(main_);
    // Drop the quit message that WM_DESTROY posts.
    MSG msg;
    // A WM_QUIT left in the queue would end the next GetMessage loop on this thread. The other
    // messages are still delivered, so pending work finishes.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message != WM_QUIT)
            DispatchMessageA(&msg);
    // Comes after the window is destroyed, since a class with a living window cannot be
    // unregistered.
    UnregisterInspectorClasses(AppInstance);
}

// Gives the BST_ value; a missing control also yields 0, the same as unchecked.
int InspectorTest::Check(int id) const
{
    return (int)SendDlgItemMessageA(main_, id, BM_GETCHECK, 0, 0);
}

// Plays a button press over a control through WM_SETCURSOR alone: the pointer really moves to the
// control's centre, but no button goes down. The outcome holds the message's result and whether
// default processing took place.
PressOutcome InspectorTest::Press(UINT button, int id)
{
    HWND control = Item(id);
    RECT r;
    GetWindowRect(control, &r);
    EXPECT_TRUE(PlaceCursor((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // A disabled window gets no mouse input, so the system would name its parent; ID_REPORT is
    // treated the same way.
    HWND named = (id == ID_REPORT || !IsWindowEnabled(control)) ? main_ : control;
    // Cleared first, so that finding the class cursor below shows that this message set it and not
    // an earlier one.
    SetCursor(nullptr);
    PressOutcome o;
    // The low word is the hit code and the high word the mouse message, so WM_LBUTTONDOWN over the
    // client area is 0x02010001.
    o.result = SendMessageA(main_, WM_SETCURSOR, (WPARAM)named, MAKELPARAM(HTCLIENT, button));
    // Default handling in the client area sets the class cursor, so its presence tells that the
    // message was passed on. A class without a cursor cannot show this and counts as not passed
    // on.
    HCURSOR classCursor = (HCURSOR)GetClassLongPtrA(named, GCLP_HCURSOR);
    o.defaultProcessing = classCursor && GetCursor() == classCursor;
    return o;
}

RECT InspectorTest::ClientRectOf(HWND child) const
{
    RECT r;
    GetWindowRect(child, &r);
    // A RECT is laid out as two POINTs, so a count of 2 converts both corners in one call.
    MapWindowPoints(HWND_DESKTOP, main_, (POINT*)&r, 2);
    return r;
}

std::string InspectorTest::Report() const
{
    return WindowText(Item(1994));
}

// Polls until the given thread is in the system's modal move or size loop. That loop holds its own
// thread, so the wait has to run on another one.
bool WaitForMoveLoop(DWORD threadId, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (GetGUIThreadInfo(threadId, &info) && (info.flags & GUI_INMOVESIZE))
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(5);  // another thread's state: nothing to pump here
    }
}

// ---- foreign target process ----

bool StartProcess(const std::string& commandLine, PROCESS_INFORMATION* pi)
{
    std::wstring line = Utf8ToWide(commandLine);
    // CreateProcessW may write into the command line, so it gets a writable buffer with its own
    // terminator.
    line.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    // On success the caller owns both handles in pi and has to close them.
    return CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, pi) != 0;
}

// Starts the target and waits until its window can be pointed at. Failures are recorded, not
// thrown: window_ may then be null, and a process that did start is still ended by the destructor.
ForeignTarget::ForeignTarget(const std::string& args, const char* title, const char* className)
{
    // Path and title are quoted here, args goes in as it is, so the caller quotes what needs it.
    std::string cmd = "\"" + BesideExe("ht_target.exe") + "\" --title \"" + title + "\" " + args;
    if (lstrcmpA(className, "HtTarget"))
        cmd += std::string(" --class \"") + className + "\"";
    if (!StartProcess(cmd, &pi_)) {
        ADD_FAILURE() << "cannot start " << cmd;
        return;
    }
    const std::wstring cls = Utf8ToWide(className), text = Utf8ToWide(title);
    // Class and title are all that picks the window out, so a title shared with another window of
    // that class could find the wrong one. Each look stores its result in window_.
    PumpUntil([&] { return (window_ = FindWindowW(cls.c_str(), text.c_str())) != nullptr; }, 10000);
    EXPECT_NE(window_, nullptr) << "ht_target window did not appear";
    if (!window_)
        return;
    // Found while it is being created; the cases point at it once the window manager has it
    // on the screen.
    RECT r = {};
    GetWindowRect(window_, &r);
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    EXPECT_TRUE(WaitWindowAt(window_, centre, 10000)) << "ht_target window not shown at " << centre.x << ", "
                                                      << centre.y;
}

ForeignTarget::~ForeignTarget() { Kill(); }

// Stops the thread of the given window, or of the main one for null, and returns once the target
// has confirmed it. Messages sent to its windows block from then on; Kill still works, as it needs
// no answer.
void ForeignTarget::Hang(HWND which)
{
    char name[64];
    // The process id keeps targets running side by side apart. The event exists before the message
    // goes out, so the target finds it by name.
    wsprintfA(name, "HtTargetHung-%lu", pi_.dwProcessId);
    HANDLE hung = CreateEventA(nullptr, TRUE, FALSE, name);
    // Both processes get the same number for the same registered string. Posted, because a send
    // would wait for a thread that is about to stop.
    PostMessageA(which ? which : window_, RegisterWindowMessageA("HtTargetHang"), 0, 0);
    // The target signals once its thread has taken the message and stopped.
    EXPECT_EQ(WaitForSingleObject(hung, 5000), WAIT_OBJECT_0) << "the target did not hang";
    CloseHandle(hung);
}

// May be called more than once: clearing pi_ keeps the destructor from closing the handles again
// after an explicit Kill. Termination is only begun by the call, hence the wait.
void ForeignTarget::Kill()
{
    if (pi_.hProcess) {
        TerminateProcess(pi_.hProcess, 0);
        WaitForSingleObject(pi_.hProcess, 5000);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
        pi_ = PROCESS_INFORMATION{};
    }
    window_ = nullptr;
}

// ---- windows by class ----

namespace {
struct ClassSearch {
    const char* cls;
    std::vector<HWND> found;
};
BOOL CALLBACK CollectOfClass(HWND w, LPARAM lp)
{
    ClassSearch* s = (ClassSearch*)lp;
    if (ClassOf(w) == s->cls)
        s->found.push_back(w);
    return TRUE;
}
}  // namespace

// Finds only this thread's top-level windows, with the class name matching in case. The list is
// complete before it is returned, so a caller may destroy the windows while walking it.
std::vector<HWND> ThreadWindowsOfClass(const char* cls)
{
    ClassSearch search = {cls, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectOfClass, (LPARAM)&search);
    return search.found;
}

// ---- input shield ----

InputShield::InputShield(const RECT& r)
    : rect_(r), ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr)), done_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    // The window lives on a thread of its own. Waiting for ready_, up to 10 s, means it has
    // normally been created by the time the constructor returns.
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    WaitForSingleObject(ready_, 10000);
}

InputShield::~InputShield()
{
    // The order matters: the thread has to be told to stop and has to end before the events it
    // waits on are closed.
    SetEvent(done_);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(ready_);
    CloseHandle(done_);
}

// Creates and destroys the window on this one thread, because Windows lets only the creating
// thread destroy a window.
DWORD WINAPI InputShield::Run(void* param)
{
    InputShield* self = (InputShield*)param;
    ScriptedWindowDef def;
    def.x = self->rect_.left;
    def.y = self->rect_.top;
    def.width = self->rect_.right - self->rect_.left;
    def.height = self->rect_.bottom - self->rect_.top;
    // On top of the windows it is to cover, without taking the activation from them and without a
    // taskbar button.
    def.exStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW;
    self->window_ = CreateScripted(def);
    Flush();
    SetEvent(self->ready_);
    // Nothing is pumped from here on: input that lands on the shield stays in this thread's queue,
    // and a message sent from another thread would wait.
    WaitForSingleObject(self->done_, INFINITE);
    DestroyWindow(self->window_);
    return 0;
}

// ---- popups that die on a probe ----

HWND CreatePopup(int x, int y, int width, int height, const std::vector<HitArea>& areas)
{
    ScriptedWindowDef def;
    def.x = x;
    def.y = y;
    def.width = width;
    def.height = height;
    def.areas = areas;
    return CreateScripted(def);
}

namespace {
const char* kDeathPointProp = "deathPoint";
const char* kDeathProcProp = "deathProc";

// Stands in front of the window's own procedure and destroys the window when a hit test asks about
// one chosen point, so a caller meets a window that vanishes during its probe.
LRESULT CALLBACK DiesOnProbe(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    // Read before anything else: WM_NCDESTROY removes the property below and still has to be
    // passed on to the former procedure.
    WNDPROC next = (WNDPROC)GetPropA(w, kDeathProcProp);
    if (msg == WM_NCHITTEST) {
        RECT r;
        GetWindowRect(w, &r);
        LPARAM at = (LPARAM)(INT_PTR)GetPropA(w, kDeathPointProp);
        // The point is relative to the window: with (5, 7) stored and the window at (100, 200),
        // only a probe at (105, 207) matches.
        if ((short)LOWORD(lp) - r.left == (short)LOWORD(at) && (short)HIWORD(lp) - r.top == (short)HIWORD(at)) {
            DestroyWindow(w);
            // DestroyWindow has already run WM_NCDESTROY through this procedure, so w is no longer
            // valid and must not be passed on.
            return HTNOWHERE;
        }
    }
    if (msg == WM_NCDESTROY) {
        RemovePropA(w, kDeathPointProp);
        RemovePropA(w, kDeathProcProp);
    }
    return CallWindowProcA(next, w, msg, wp, lp);
}
}  // namespace

void DestroyAtProbe(HWND w, int x, int y)
{
    SetPropA(w, kDeathPointProp, (HANDLE)(INT_PTR)MAKELPARAM(x, y));
    // The swap takes effect before the former procedure is stored, so call this on the window's
    // own thread, where no message is dispatched in between. A point of (0, 0) is stored as null
    // and reads back as (0, 0).
    SetPropA(w, kDeathProcProp, (HANDLE)SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)DiesOnProbe));
}

// ---- target windows ----

void TargetTest::TearDown()
{
    // A case may have destroyed some of them already, and a null from a failed creation fails
    // IsWindow too.
    for (HWND w : made_)
        if (IsWindow(w))
            DestroyWindow(w);
    for (HWND s : ThreadWindowsOfClass("HTShape"))
        DestroyWindow(s);
    // Last, so that the base's draining of the queue also takes messages left by the windows
    // destroyed above.
    InspectorTest::TearDown();
}

// Hands the window back, so a creation call can be wrapped in place and TearDown still gets to
// know of it.
HWND TargetTest::Made(HWND w)
{
    made_.push_back(w);
    return w;
}

POINT CursorPos()
{
    POINT p = {};
    GetCursorPos(&p);
    return p;
}

std::string RegionSummary(const char* label, int code, int l, int t, int w, int h, const char* type)
{
    char text[160];
    // Label A, code 2, place 10, 20, size 30 by 40 and type caption give "A  HT 2 :  [10, 20, 30 *
    // 40]    [caption region]". Text past 159 characters is cut.
    snprintf(text, sizeof text, "%s  HT %d :  [%d, %d, %d * %d]    [%s region]", label, code, l, t, w, h, type);
    return text;
}

// ---- where the platform differs ----

bool RunningOnWine()
{
    // Wine's ntdll exports this function and Windows' does not, so its presence is the test.
    HMODULE ntdll = GetModuleHandleA("ntdll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

int WineMajorVersion()
{
    typedef const char*(__cdecl * WineGetVersionFn)();
    HMODULE ntdll = GetModuleHandleA("ntdll");
    WineGetVersionFn version = ntdll ? (WineGetVersionFn)(void*)GetProcAddress(ntdll, "wine_get_version") : nullptr;
    // atoi stops at the first dot, so "10.0" gives 10. Off Wine the answer is 0, which also passes
    // a test such as below 10: rule out 0 first.
    return version ? atoi(version()) : 0;
}

namespace WineDifference {
const char* const kRealClassOfSuperclass =
    "Wine 8.0 and 10.0: RealGetWindowClassA of a window superclassed from a system class returns the "
    "superclass's own name; Windows returns the system class it was built on (\"Button\")";
const char* const kForeignGetIcon =
    "Wine 8.0 and 10.0 fail WM_GETICON sent to another process's window; Windows answers it with the icon";
const char* const kNoPerMonitorV2 =
    "Wine 8.0 has no PerMonitorV2 and does not go on to the manifest's PerMonitor; Windows 10 before 1703 "
    "takes the next entry of the dpiAwareness list";
const char* const kDpiUnscaled =
    "Wine 8.0 without DPI scaling makes every process per-monitor aware without a manifest; Windows makes "
    "a program without one DPI-unaware";
const char* const kPerMonitorV2NotTaken =
    "Wine 10.0 has PerMonitorV2 but gives a manifest asking \"PerMonitorV2, PerMonitor\" the PerMonitor "
    "context; Windows 10 1703 and later take the list's first entry that they know, PerMonitorV2";
const char* const kWindowRegionKept =
    "Wine 10.0 keeps the region handed to SetWindowRgn alive after its window is destroyed; on Windows the "
    "system owns that region and deletes it";
const char* const kArrowChordLoopIdle =
    "Wine 10.0: the modal loop that the lab's arrow chords start (DefWindowProcA with WM_SYSCOMMAND SC_SIZE + 9 "
    "or SC_SIZE + WMSZ_BOTTOMRIGHT) runs, but a pointer move injected during it moves nothing before Enter ends "
    "it, on a box, the strip or the lab alike (cause not found); on Windows the system command moves or sizes "
    "the window with the mouse";
const char* const kClassicCaptionLayout =
    "Windows places themed caption buttons where the classic layout does not; Wine's DefWindowProcA keeps the classic one";
const char* const kForeignTitleBarInfo =
    "Wine passes WM_GETTITLEBARINFOEX's pointer to another process unmarshalled, so the map computes the buttons there";
const char* const kTransparentAcrossThreads =
    "Wine's WindowFromPoint hands a press past a child answering HTTRANSPARENT to a parent of another thread; "
    "WM_NCHITTEST's documentation hands it on within one thread only";
const char* const kForeignWindowPlacement =
    "Wine 8's GetWindowPlacement gives another process's maximized window its current rectangle as the normal one; "
    "Windows gives the rectangle it returns to";
const char* const kFullScreenClipLoop =
    "Wine 10.0 without XInput2 (no libXi): once a window without a caption, maximized over the whole screen, is "
    "activated, its thread's PeekMessage loops for good on WM_WINE_CLIPCURSOR (the full-screen clip refused, "
    "reset, asked again); one thread and one ShowWindow(SW_MAXIMIZE) do it. Windows clips nothing";
}  // namespace WineDifference

// ---- GDI objects ----

namespace {
typedef LONG(WINAPI* QueryInformationProcessFn)(HANDLE, int, void*, ULONG, ULONG*);

// Has to match the layout the system fills in: six pointer-sized fields, 48 bytes in a 64-bit
// build and 24 in a 32-bit one. Only pebBase is used.
struct BasicInformation {
    LONG_PTR exitStatus;
    void* pebBase;
    ULONG_PTR affinity, priority, processId, parentId;
};

// Wine's handle table: 65,536 entries of 24 bytes whatever the width; an entry is live when
// its type byte (offset 14) is non-zero. The PEB holds the table's address at 0xF8 (64-bit)
// or 0x94 (32-bit).
const size_t kTableEntries = 65536, kEntryBytes = 24, kTypeOffset = 14;
const size_t kTableOffsetInPeb = sizeof(void*) == 8 ? 0xF8 : 0x94;
const size_t kTableOffsetInPeb64 = 0xF8, kWow64PebBelow = 0x1000;

// Counts live entries in another process's table by copying it here. Any step that fails gives -1,
// which keeps failure apart from a table with no live entry.
long CountHandleTable(HANDLE process)
{
    auto query = (QueryInformationProcessFn)GetProcAddress(GetModuleHandleA("ntdll"), "NtQueryInformationProcess");
    BasicInformation info = {};
    if (!query || query(process, 0, &info, sizeof info, nullptr) != 0 || !info.pebBase)
        return -1;
    // An address in the other process: it may only be handed to ReadProcessMemory, never followed
    // here.
    char* table = nullptr;
    SIZE_T got = 0;
    if (!ReadProcessMemory(process, (char*)info.pebBase + kTableOffsetInPeb, &table, sizeof table, &got))
        return -1;
#ifndef _WIN64
    // A 32-bit process under Wine's WoW64 mode (Wine 10): the 32-bit PEB names no table; the
    // 64-bit PEB, a page below it, does, at an address a 32-bit pointer reaches.
    BOOL wow64 = FALSE;
    if (!table && IsWow64Process(process, &wow64) && wow64) {
        // Read at full 64-bit width, then accepted only below 4 GB, where the cast to a 32-bit
        // pointer loses nothing.
        unsigned long long wide = 0;
        if (ReadProcessMemory(process, (char*)info.pebBase - kWow64PebBelow + kTableOffsetInPeb64, &wide, sizeof wide,
                              &got) &&
            wide < 0x100000000ULL)
            table = (char*)(ULONG_PTR)wide;
    }
#endif
    if (!table)
        return -1;
    // 65,536 times 24 is 1,572,864 bytes, taken in one read so that the count runs over a local
    // copy. A partial read is refused, as it would count too few.
    std::vector<unsigned char> entries(kTableEntries * kEntryBytes);
    if (!ReadProcessMemory(process, table, entries.data(), entries.size(), &got) || got != entries.size())
        return -1;
    long live = 0;
    // The type byte of entry 2, for example, is byte 2 * 24 + 14 = 62.
    for (size_t i = 0; i < kTableEntries; ++i)
        live += entries[i * kEntryBytes + kTypeOffset] != 0;
    return live;
}
}  // namespace

// On Windows a 0 is returned as it stands; under Wine it leads to counting the handle table, which
// also needs the right to read the process's memory and may give -1.
long GdiObjectCount(HANDLE process)
{
    DWORD counted = GetGuiResources(process, GR_GDIOBJECTS);
    if (counted != 0 || !RunningOnWine())
        return (long)counted;
    return CountHandleTable(process);
}

long ObjectsLeftPerWindowRegion()
{
    auto regionWindow = [] {
        HWND w = CreatePopup(1100, 900, 30, 20);
        // A successful call hands the region to the system, so it is not deleted here; whether it
        // goes with the window is what gets measured.
        SetWindowRgn(w, CreateRectRgn(0, 0, 10, 10), TRUE);
        DestroyWindow(w);
    };
    regionWindow();  // whatever a first window caches
    const int kWindows = 4;
    long before = GdiObjectCount(GetCurrentProcess());
    for (int i = 0; i < kWindows; ++i)
        regionWindow();
    long after = GdiObjectCount(GetCurrentProcess());
    // Half of kWindows is added to round to the nearest: 4 objects more give 1 per window, a
    // single stray one gives 0. A failed count, being -1, also ends as 0.
    return before < 0 || after < before ? 0 : (after - before + kWindows / 2) / kWindows;
}

// ---- files ----

std::string MakeTempDir(const char* tag)
{
    char base[MAX_PATH];
    GetTempPathA(sizeof base, base);
    char dir[MAX_PATH + 96];
    // The temp path already ends in a backslash. Process id and tick count set runs apart; two
    // directories made within the same tick need different tags.
    wsprintfA(dir, "%s%s-%lu-%lu", base, tag, GetCurrentProcessId(), GetTickCount());
    CreateDirectoryA(dir, nullptr);
    return dir;
}

// Names only, in UTF-8 and without the path, subdirectories included. A missing directory gives
// the same empty list as an empty one.
std::vector<std::string> FilesIn(const std::string& dir)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(Utf8ToWide(dir + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    // FindFirstFileW has already filled in the first entry, so it is used before the next is asked
    // for.
    do {
        std::string name = WideToUtf8(found.cFileName, lstrlenW(found.cFileName));
        if (name != "." && name != "..")
            names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    // Sharing is for reading only, so a file that someone still has open for writing cannot be
    // opened and comes back empty, like a missing or an empty one.
    HANDLE f = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return bytes;
    char chunk[4096];
    DWORD got;
    // At the end of the file ReadFile succeeds with 0 bytes, so both the result and the count are
    // tested.
    while (ReadFile(f, chunk, sizeof chunk, &got, nullptr) && got)
        bytes.append(chunk, got);
    CloseHandle(f);
    return bytes;
}

// Meant for a flat directory: a subdirectory is not deleted by DeleteFileW, and RemoveDirectoryW
// then fails and leaves the directory standing.
void RemoveTempDir(const std::string& dir)
{
    for (const std::string& name : FilesIn(dir))
        DeleteFileW(Utf8ToWide(dir + "\\" + name).c_str());
    RemoveDirectoryW(Utf8ToWide(dir).c_str());
}

// ---- pictures ----

bool DecodePicture(const std::string& bytes, int* width, int* height, std::vector<DWORD>* pixels, std::string* error)
{
    // Declared before the interface pointers, so it is destroyed after them and they are released
    // while COM is still up.
    ScopedComInit com;
    ScopedCom<IWICImagingFactory> factory;
    ScopedCom<IWICStream> stream;
    ScopedCom<IWICBitmapDecoder> decoder;
    ScopedCom<IWICBitmapFrameDecode> frame;
    ScopedCom<IWICBitmapSource> converted;
    UINT w = 0, h = 0;
    // Names the stage for the error text; each call below runs only if those before it succeeded,
    // so the first failure is the one reported.
    const char* step = "COM";
    HRESULT hr = com.ok() ? S_OK : com.result();
    if (SUCCEEDED(hr)) {
        step = "the imaging factory";
        hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              (void**)factory.Out());
    }
    if (SUCCEEDED(hr))
        hr = factory->CreateStream(stream.Out());
    // The stream reads the caller's bytes in place without a copy, so they have to stay unchanged
    // until the pixels are out.
    if (SUCCEEDED(hr))
        hr = stream->InitializeFromMemory((BYTE*)bytes.data(), (DWORD)bytes.size());
    if (SUCCEEDED(hr)) {
        step = "decoding";
        hr = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Out());
    }
    if (SUCCEEDED(hr))
        hr = decoder->GetFrame(0, frame.Out());
    if (SUCCEEDED(hr))
        hr = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGR, frame.get(), converted.Out());
    if (SUCCEEDED(hr))
        hr = converted->GetSize(&w, &h);
    if (SUCCEEDED(hr)) {
        pixels->assign((size_t)w * h, 0);
        // The null rectangle means the whole picture; a row takes w * 4 bytes. Decoding may be put
        // off until this call, so damaged data can fail as late as here.
        hr = converted->CopyPixels(nullptr, w * 4, w * h * 4, (BYTE*)pixels->data());
    }
    // Width and height are not written on failure, and pixels may already have been resized.
    if (FAILED(hr)) {
        char text[96];
        wsprintfA(text, "%s failed (0x%08lX)", step, (DWORD)hr);
        *error = text;
        return false;
    }
    // 32bppBGR leaves the fourth byte undefined.
    for (DWORD& p : *pixels)
        p &= 0xFFFFFF;
    *width = (int)w;
    *height = (int)h;
    return true;
}

// Reads a 32-bit bitmap file with its rows stored bottom up. Anything else gives an empty result
// with width and height 0.
std::vector<DWORD> BitmapFilePixels(const std::string& bytes, int* width, int* height)
{
    std::vector<DWORD> pixels;
    *width = *height = 0;
    if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER))
        return pixels;
    const BITMAPFILEHEADER* head = (const BITMAPFILEHEADER*)bytes.data();
    const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)(bytes.data() + sizeof *head);
    const int w = info->biWidth, h = info->biHeight;
    // A negative height, which marks rows stored top down, is refused along with empty sizes, and
    // the last pixel has to lie within the bytes before any is read.
    if (info->biBitCount != 32 || w <= 0 || h <= 0 || head->bfOffBits + (size_t)w * h * 4 > bytes.size())
        return pixels;
    const DWORD* rows = (const DWORD*)(bytes.data() + head->bfOffBits);
    pixels.resize((size_t)w * h);
    // Turns the rows over so that the top one comes first: at a height of 3, row 0 is read from
    // stored row 2. Dropping the fourth byte makes the values comparable with DecodePicture's.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[(size_t)y * w + x] = rows[(size_t)(h - 1 - y) * w + x] & 0xFFFFFF;
    *width = w;
    *height = h;
    return pixels;
}
