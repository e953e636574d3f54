// The end-to-end driver: hitscope.exe started as a process of its own and driven only from
// outside, as a user drives it. Input goes in through SendInput and SetCursorPos; what comes
// back is what a user sees: the report static's text, check marks, the combo's entries,
// window rectangles and regions, class styles and screen pixels.
//
// Every wait polls with a deadline and pumps this thread's messages, so that the driver's own
// scripted windows answer the questions the inspector sends them meanwhile.
#pragma once
#include "support/support.h"
#include <functional>
#include <string>
#include <vector>

// Questions to the inspector's windows wait at most this long.
enum { INSPECTOR_ANSWER_MS = 1000 };

// The watchdog's figures: how far the refresh may lag behind the cursor (RefreshLag). When all
// is well it lags a period or two, and a busy machine adds tens or hundreds of milliseconds:
// NORMAL_LAG_MS. A window that keeps the inspector waiting on its bounded questions (300 ms
// each, two a refresh) and actions (500 ms) adds up to about a second and a half, a busy
// machine somewhat more: BOUNDED_LAG_MS. A freeze lasts as long as the window hangs, which the
// tests make 5 s or more, so it stays well above both.
enum { NORMAL_LAG_MS = 1000, BOUNDED_LAG_MS = 3000 };

// Pumps this thread's messages until pred() holds or ms pass; returns pred(). pred is asked
// only every few milliseconds: the questions the driver asks cost far more than the messages
// the inspector sends it meanwhile (a region scan sends one per pixel).
bool Await(const std::function<bool()>& pred, DWORD ms = 3000);

class InspectorProcess {
public:
    InspectorProcess();
    ~InspectorProcess();
    InspectorProcess(const InspectorProcess&) = delete;
    InspectorProcess& operator=(const InspectorProcess&) = delete;

    bool started() const { return main_ != nullptr; }
    DWORD pid() const { return pi_.dwProcessId; }
    HWND main() const { return main_; }
    // Looks the main window up again (after a restart it is a new window).
    HWND FindMain() const;
    bool WaitNewMain(HWND old, DWORD ms = 5000);
    HWND Item(int id) const { return GetDlgItem(main_, id); }
    // The store combo's edit field.
    HWND ComboEdit() const { return FindWindowExA(Item(1996), nullptr, "Edit", nullptr); }

    // What the user sees.
    std::string Report() const;
    std::vector<std::string> ReportLines() const;
    int Check(int id) const;
    bool Locked() const { return Check(2000) == BST_CHECKED; }
    std::string ComboText() const;
    std::vector<std::string> ComboEntries() const;
    // The window with the keyboard focus in the inspector's thread.
    HWND Focus() const;
    // The main window answers a message from this process within ms.
    bool Answers(DWORD ms = INSPECTOR_ANSWER_MS) const;
    // What the main window answers to WM_NCHITTEST at a client point.
    LRESULT HitTestClient(int x, int y) const;

    // Pumps until the report satisfies pred (or ms pass); returns whether it did.
    bool WaitReport(const std::function<bool(const std::vector<std::string>&)>& pred, DWORD ms = 3000) const;
    // Pumps until line 1 names the window.
    bool WaitReported(HWND w, DWORD ms = 3000) const;
    // The cursor kept at p (placed again where Wine puts it back) until line 1 names the
    // window: a window just shown may reach the window manager's view a little later on a
    // busy machine, and Wine may put the cursor back right after a window appeared under it.
    bool ReportsAt(HWND w, POINT p, DWORD ms = 5000) const;
    bool WaitCheck(int id, int state, DWORD ms = 3000) const;

    // The screen point of a client point of the main window, and of a control's centre.
    POINT Screen(int x, int y) const;
    POINT CentreOf(int id) const;

    // Holds the key down until the inspector is seen waiting for its release (the refresh
    // sampled it), then releases it. A small window of this driver is in the foreground
    // meanwhile. Returns whether the wait was seen; a command that is over before the next
    // question (a quick scan) may not be, so callers check what the key did.
    bool PressKey(WORD vk);
    // Holds the key (repeating, as a held key does) until pred() holds; then releases it.
    bool HoldKeyUntil(WORD vk, const std::function<bool()>& pred, DWORD ms = 3000);
    // The same for a key that acts where the cursor is (Ctrl): the cursor is kept where it was.
    bool HoldKeyHereUntil(WORD vk, const std::function<bool()>& pred, DWORD ms = 3000);
    // Waits until the inspector answers and the cursor has stayed put for a few refreshes:
    // under Wine an injected F8 is now and then seen once more in the refresh after the one
    // that took it, and the command it starts then (a rare code search that walks the cursor)
    // must be over before the next step.
    void Settle();
    // F8 with the cursor on the window: the lock box checked and the window reported. Tried
    // again (a wrong lock undone with a click on the lock box) where Wine lost the key or put
    // the cursor back for a moment.
    bool LockOn(HWND w);
    // Puts the small window of this driver in the foreground, as PressKey does.
    void FrontSink();

    // The watchdog: how far the refresh lags behind the cursor. The cursor moves one pixel
    // (right, or back left) and the lag is the time until the report's line 5 shows the new
    // point, ms when it never does. A thread blocked inside SendMessage still answers the
    // sent questions that read the report, but refreshes only once it takes its queued
    // messages again: this sees a freeze where a sent WM_NULL does not.
    DWORD RefreshLag(DWORD ms = 8000) const;
    // Lags measured one after another for durationMs; the longest. A key given as held is
    // pressed again before each measurement, as a held key repeats.
    DWORD LongestLag(DWORD durationMs, WORD held = 0) const;

    // The process's exit code once it has ended within ms, else -1.
    long WaitExit(DWORD ms = 10000);
    bool Running() const;

    // Top-level windows of the inspector process of one class (shape windows, lab windows).
    std::vector<HWND> TopLevelOfClass(const char* cls) const;
    // The first visible one of them, waited for at most ms; nullptr when none shows by then.
    HWND WaitVisibleTopLevel(const char* cls, DWORD ms = 5000) const;
    // The map window of the locked target, opened as a user does (a middle click on the
    // report); nullptr when none shows within ms.
    HWND OpenMapFromReport(DWORD ms = 5000) const;
    // Every window of the inspector process: top-level windows and all their descendants.
    int WindowCount() const;

private:
    PROCESS_INFORMATION pi_ = {};
    HWND main_ = nullptr;
    HWND sink_ = nullptr;
};

// The cursor placed, verified; placed again while Wine holds it for a moment (right after a
// window appeared under it).
bool MoveCursor(POINT p);
// Input as a user gives it: the cursor placed, then a button pressed and released.
void ClickAt(POINT p, DWORD downFlag = MOUSEEVENTF_LEFTDOWN, DWORD upFlag = MOUSEEVENTF_LEFTUP);
void RightClickAt(POINT p);
void MiddleClickAt(POINT p);
// Wheel notches at the cursor, toward the user (positive count) or away (negative).
void WheelNotches(int count);

// The visible top-level windows from the top of the z-order down: the desktop as the user sees
// it stacked (compared before and after an action on a window).
std::vector<HWND> VisibleZOrder();

// The centre of a window's rectangle, in screen coordinates.
POINT CentreOfWindow(HWND w);
// "%8.8lX" of a handle, as the inspector prints it.
std::string HandleText(HWND w);
// Handles of windows of another process compare as 32-bit values.
bool SameWindow(HWND a, HWND b);
// Line 1's handle as a window.
HWND ReportedWindow(const std::vector<std::string>& lines);

// A visible popup of this thread with a one-pixel border, answering from areas.
HWND ScriptedAt(int x, int y, int width, int height, const std::vector<HitArea>& areas = {},
                DWORD style = WS_POPUP | WS_VISIBLE | WS_BORDER);
// Under Wine, DefWindowProcA on another process's window returns 0 (HTNOWHERE); on Windows
// it answers for any window as it does in the window's own process. This is the default
// answer the inspector gets for a window of this driver.
LRESULT ForeignDefaultAnswer(HWND w, POINT p);
// A window's own answer at a screen point, asked from this process.
LRESULT SentHitTest(HWND w, POINT p);
// A point down the middle of a window whose own answer is code (two pixels inside the band).
bool FindPointAnswering(HWND w, LRESULT code, POINT* found);
// The report's text for a code: its name for -2..21, otherwise its decimal value.
std::string CodeName(LRESULT code);

// A real program shipped with Wine: notepad, with a menu bar, an edit control and a caption.
class Notepad {
public:
    Notepad(int x, int y, int width, int height);
    ~Notepad();
    Notepad(const Notepad&) = delete;
    Notepad& operator=(const Notepad&) = delete;
    HWND window() const { return window_; }
    HWND edit() const { return edit_; }
    DWORD pid() const { return pi_.dwProcessId; }
private:
    PROCESS_INFORMATION pi_ = {};
    HWND window_ = nullptr;
    HWND edit_ = nullptr;
};
