// Test support: pumping, scripted windows, input injection, pixel capture, and a fixture with
// the inspector's classes registered and its main window shown.
#pragma once
#include <windows.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

// Dispatches every queued message of this thread until the queue stays empty for idleMs.
void Flush(DWORD idleMs = 30);
// Pumps until pred() holds or timeoutMs passes; returns pred().
bool PumpUntil(const std::function<bool()>& pred, DWORD timeoutMs = 2000);
// Pumps for exactly ms milliseconds.
void PumpFor(DWORD ms);

// Pumps until the window manager puts w at the screen point p (WindowFromPoint gives it): a
// window of another process is found (FindWindow) before it is shown, and a busy machine
// shows it later still. False after ms.
bool WaitWindowAt(HWND w, POINT p, DWORD ms = 5000);
// The cursor placed at p, and placed again whenever Wine puts it back (it holds the cursor
// for a moment after a window appeared under it), until it stays there with w under it.
bool CursorOver(HWND w, POINT p, DWORD ms = 5000);

// A period seen from behaviour: count() gives a running total of events (refreshes, the
// questions they send). A busy machine delays a periodic event and drops the ticks it missed,
// but never adds any: within t ms a period P gives at most t / P + 2 events (a late one, then
// one on time), whatever the load. The events are counted over a few windows of at least a
// second (pumping): no window may hold more than the period allows, and one window (a moment
// the machine gave the program its time) must hold more than a period twice as long allows.
// So a faster period fails, and so does a slower one of 2 P or more.
::testing::AssertionResult RunsEvery(DWORD periodMs, const std::function<int()>& count);
// No event at all for ms (pumping).
::testing::AssertionResult StaysStill(DWORD ms, const std::function<int()>& count);

// A top-level or child window whose WM_NCHITTEST answers from a table of screen-relative
// rectangles (in window coordinates), falling back to DefWindowProcA.
struct HitArea {
    RECT rect;  // relative to the window's top-left corner
    int code;
};
struct ScriptedWindowDef {
    DWORD style = WS_POPUP | WS_VISIBLE;
    DWORD exStyle = 0;
    int x = 300, y = 300, width = 200, height = 150;
    HWND parent = nullptr;  // parent (WS_CHILD in style) or owner
    const char* text = "";
    std::vector<HitArea> areas;
    int id = 0;
    // Client pixels are filled with this colour (CLR_INVALID: white).
    COLORREF fill = RGB(255, 255, 255);
};
HWND CreateScripted(const ScriptedWindowDef& def);
// Replaces the answers of a scripted window.
void SetScriptedAreas(HWND w, const std::vector<HitArea>& areas);
// Counts messages of a given number that reached the scripted window procedure.
int ScriptedMessageCount(HWND w, UINT msg);

// Waits until the thread runs the system's modal move or size loop (its GUI thread info says
// GUI_INMOVESIZE): a second thread then plays the user inside the loop. False after timeoutMs.
bool WaitForMoveLoop(DWORD threadId, DWORD timeoutMs = 5000);

// Input.
bool PlaceCursor(int x, int y);  // SetCursorPos, verified with GetCursorPos
void KeyDown(WORD vk);
void KeyUp(WORD vk);
void TapKey(WORD vk);
void MouseButton(DWORD downOrUpFlag);  // MOUSEEVENTF_LEFTDOWN, ...
void Wheel(int delta);                 // at the cursor
// Releases every key and button the tests use, so that a failing case leaves nothing held.
void ReleaseAllInput();

// Pixels.
COLORREF ScreenPixel(int x, int y);
// Paints the window through WM_PRINT / WM_PRINTCLIENT into a 32-bit memory bitmap.
struct Capture {
    int width = 0, height = 0;
    std::vector<DWORD> pixels;  // 0x00RRGGBB
    COLORREF at(int x, int y) const;
};
Capture PrintClient(HWND w);
Capture GrabScreen(const RECT& screenRect);
// Copies the client area from the window's own client DC: what was drawn there outside
// WM_PAINT, without a print path.
Capture GrabClientDc(HWND w);

// A top-level window of this thread made with the wide API (its class registered once, answering
// through DefWindowProcW), named in UTF-8: a class or title in any script stays whole.
HWND CreateUnicodeWindow(const std::string& cls, const std::string& title, DWORD style, int x, int y, int width,
                         int height);

std::string WindowText(HWND w);
std::string ClassOf(HWND w);
// Path of a file beside the running test exe (helpers, hitscope.exe).
std::string BesideExe(const char* name);
// Starts a program (hitscope.exe, a helper) with its command line, in UTF-8, handed over wide
// (CreateProcessW); false when it cannot.
bool StartProcess(const std::string& commandLine, PROCESS_INFORMATION* pi);

// What a press over a control of the main window did.
struct PressOutcome {
    LRESULT result;
    // DefWindowProcA set the class cursor of the window named in wParam.
    bool defaultProcessing;
};

// Registers the inspector's classes and creates the main window (shown, not activated
// elsewhere); the refresh timer is stopped unless startTimer. Resets every global first.
class InspectorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void StopTimer();
    HWND Item(int id) const { return GetDlgItem(main_, id); }
    int Check(int id) const;
    std::string Report() const;
    // A press as the window manager reports it: the cursor over the control's centre; the
    // window named in wParam is the control, or the main window where the control lets
    // hit-tests through (disabled boxes, the report static).
    PressOutcome Press(UINT button, int id);
    // A child's rectangle in the main window's client coordinates.
    RECT ClientRectOf(HWND child) const;
    HWND main_ = nullptr;
    bool startTimer_ = false;
};

// Another process with a scripted window (tests/helpers/ht_target.cpp). Started with the
// given arguments (a --title is added, and a --class when the class is not "HtTarget"; both
// UTF-8); waits until its window is shown and lies at its own centre (WaitWindowAt). Killed on
// destruction.
class ForeignTarget {
public:
    explicit ForeignTarget(const std::string& args, const char* title = "ht_target_window",
                           const char* className = "HtTarget");
    ~ForeignTarget();
    ForeignTarget(const ForeignTarget&) = delete;
    ForeignTarget& operator=(const ForeignTarget&) = delete;
    HWND window() const { return window_; }
    DWORD pid() const { return pi_.dwProcessId; }
    // The target's thread stops pumping; given a window of the target's (its child of
    // another thread), that window's thread.
    void Hang(HWND which = nullptr);
    void Kill();
private:
    PROCESS_INFORMATION pi_ = {};
    HWND window_ = nullptr;
};

// Top-level windows of the calling thread whose class is cls (shape windows, lab windows).
std::vector<HWND> ThreadWindowsOfClass(const char* cls);

// A topmost window laid over a screen rectangle by a thread that then stops pumping. Under
// Wine, SetCursorPos onto a window whose thread handles its X events resynchronises the key
// state with the X keyboard, which drops keys injected with SendInput; with the cursor moving
// over the shield instead, an injected key (Esc during a walk of the cursor) stays down.
class InputShield {
public:
    explicit InputShield(const RECT& screenRect);
    ~InputShield();
    InputShield(const InputShield&) = delete;
    InputShield& operator=(const InputShield&) = delete;
    HWND window() const { return window_; }
private:
    static DWORD WINAPI Run(void* self);
    RECT rect_;
    HWND window_ = nullptr;
    HANDLE ready_, done_, thread_;
};

// A visible borderless popup of this thread answering from areas (CreateScripted).
HWND CreatePopup(int x, int y, int width, int height, const std::vector<HitArea>& areas = {});
// Makes a window destroy itself when it is asked WM_NCHITTEST for the point (x, y) of its
// window rectangle; it answers HTNOWHERE to that probe.
void DestroyAtProbe(HWND w, int x, int y);

// The inspector fixture for cases with target windows: windows passed to Made and every shape
// window of this thread are destroyed after the case (several cases may share a process).
class TargetTest : public InspectorTest {
protected:
    void TearDown() override;
    HWND Made(HWND w);
    std::vector<HWND> made_;
};

POINT CursorPos();
// RegionText after a scan: "label  HT code :  [l, t, w * h]    [type region]".
std::string RegionSummary(const char* label, int code, int l, int t, int w, int h, const char* type);

// ---- where the platform differs ----

// Wine's ntdll exports its version; Windows' does not.
bool RunningOnWine();
// Wine's major version (8, 10...); 0 on Windows.
int WineMajorVersion();

// Why a case cannot run here: each names a measured Wine difference, and the cases that skip
// cover the same logic another way.
namespace WineDifference {
extern const char* const kRealClassOfSuperclass;
extern const char* const kForeignGetIcon;
extern const char* const kNoPerMonitorV2;
extern const char* const kDpiUnscaled;
extern const char* const kPerMonitorV2NotTaken;
extern const char* const kWindowRegionKept;
extern const char* const kArrowChordLoopIdle;
extern const char* const kClassicCaptionLayout;
extern const char* const kForeignTitleBarInfo;
extern const char* const kTransparentAcrossThreads;
extern const char* const kForeignWindowPlacement;
extern const char* const kFullScreenClipLoop;
}  // namespace WineDifference

// ---- GDI objects ----

// The live GDI objects of a process: GetGuiResources where the system counts them. Under Wine,
// where it returns 0, the live entries of the process's own GDI handle table (the PEB's
// GdiSharedHandleTable, type byte non-zero). -1 when neither can be read. The first memory DC
// of a process leaves a few objects cached: count after a warm-up.
long GdiObjectCount(HANDLE process);
// GDI objects that one region handed to SetWindowRgn leaves in this process once its window is
// destroyed, measured: 0 on Windows, where the system owns and deletes the region; 1 under
// Wine 10 (WineDifference::kWindowRegionKept). Tests that count objects allow that many per
// window region they caused.
long ObjectsLeftPerWindowRegion();

// ---- files ----
// Names and paths in UTF-8.

// A new empty folder under the temporary folder, named after tag, this process and the time.
std::string MakeTempDir(const char* tag);
// The names of the files in a folder.
std::vector<std::string> FilesIn(const std::string& dir);
// A file's bytes ("" when it cannot be read).
std::string ReadWholeFile(const std::string& path);
// Deletes the folder's files, then the folder.
void RemoveTempDir(const std::string& dir);

// ---- pictures ----

// A picture file's pixels decoded by the Windows Imaging Component, top row first, each as
// 0x00RRGGBB; false (with the failing step in *error) when WIC cannot read it.
bool DecodePicture(const std::string& bytes, int* width, int* height, std::vector<DWORD>* pixels, std::string* error);
// A 32-bit bottom-up BMP file's pixels (as map_export writes it), top row first, 0x00RRGGBB.
std::vector<DWORD> BitmapFilePixels(const std::string& bytes, int* width, int* height);
