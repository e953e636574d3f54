/*
 * Runs a window on a thread of its own and makes that thread stop handling messages on request.
 * The constructor starts Run, which creates the window and pumps its messages, while the test
 * thread steers it through posted messages, interlocked fields and events. Proc finds its object
 * through a window property and enters Stop, which blocks the window's thread until Resume signals
 * it or the limit passes.
 */
#include "support/hanging_window.h"
#include <initializer_list>

namespace {
const char kClass[] = "HitScopeTestHanging";
const UINT kHangNow = WM_APP + 7;
}  // namespace

HangingWindow::HangingWindow() : HangingWindow(Def()) {}

HangingWindow::HangingWindow(const Def& def)
    : def_(def),
      ready_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      resume_(CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      stopped_(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
    // Started only once the three events exist, since the new thread uses them. The wait makes the
    // window handles readable when the constructor returns.
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    WaitForSingleObject(ready_, 5000);
}

HangingWindow::~HangingWindow()
{
    // A stopped thread could not take the WM_CLOSE that ends its message loop, and the events may
    // be closed only after the thread has finished with them.
    Resume();
    if (window_)
        PostMessageA(window_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, 5000);
    for (HANDLE h : {ready_, resume_, stopped_, thread_})
        CloseHandle(h);
}

LRESULT CALLBACK HangingWindow::Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    HangingWindow* self = (HangingWindow*)GetPropA(w, "hanging");
    if (self) {
        if (msg == kHangNow) {
            self->Stop(self->limitMs_);
            return 0;
        }
        if (self->hangInside_ && (UINT)self->hangInside_ == msg) {
            // Cleared before stopping, so one request stops the thread once. Zero means no
            // request, so message 0 cannot be chosen.
            self->hangInside_ = 0;
            self->Stop(self->limitMs_);
            return 0;
        }
        if (msg == WM_SHOWWINDOW && w == self->window_)
            InterlockedIncrement(&self->shows_);
        if (msg == WM_NCHITTEST && self->def_.answerDelayMs)
            Sleep(self->def_.answerDelayMs);
        // The exchange takes the delay and clears it in one step. It adds to the fixed delay: 50
        // ms fixed and 200 ms here make 250 ms for this one answer.
        if (msg == WM_NCHITTEST && self->delayNextMs_)
            Sleep((DWORD)InterlockedExchange(&self->delayNextMs_, 0));
    }
    if (msg == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcA(w, msg, wp, lp);
}

// Waits without pumping: nothing reaches the thread, not even sent messages.
void HangingWindow::Stop(DWORD limitMs)
{
    // Set before the event, so Hung() is already true when Hang returns.
    InterlockedExchange(&hung_, 1);
    SetEvent(stopped_);
    WaitForSingleObject(resume_, limitMs);
    InterlockedExchange(&hung_, 0);
}

DWORD WINAPI HangingWindow::Run(void* param)
{
    HangingWindow* self = (HangingWindow*)param;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kClass;
    RegisterClassA(&wc);
    const Def& d = self->def_;
    HWND w = CreateWindowExA(d.exStyle, kClass, "hanging", d.style, d.x, d.y, d.width, d.height, nullptr, nullptr,
                             wc.hInstance, nullptr);
    if (w) {
        SetPropA(w, "hanging", self);
        if (d.withChild)
            self->child_ = CreateWindowExA(0, kClass, "child", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 60, 30, w,
                                           (HMENU)5, wc.hInstance, nullptr);
        if (d.withCombo)
            self->combo_ = CreateWindowExA(0, "ComboBox", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 50,
                                           100, 120, w, (HMENU)6, wc.hInstance, nullptr);
        if (self->child_)
            SetPropA(self->child_, "hanging", self);
    }
    self->window_ = w;
    // Signalled even when creation failed, so the constructor does not sit out its timeout.
    SetEvent(self->ready_);
    MSG msg;
    while (w && GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

void HangingWindow::Hang(DWORD limitMs)
{
    limitMs_ = limitMs;
    // HangInside never waits for this event, so a signal left from it would let Hang return too
    // early.
    ResetEvent(stopped_);
    PostMessageA(window_, kHangNow, 0, 0);
    WaitForSingleObject(stopped_, 5000);
}

void HangingWindow::HangInside(UINT msg, DWORD limitMs)
{
    limitMs_ = limitMs;
    ResetEvent(stopped_);
    InterlockedExchange(&hangInside_, (LONG)msg);
}

void HangingWindow::Resume()
{
    InterlockedExchange(&hangInside_, 0);
    SetEvent(resume_);
    // Answered once the thread takes messages again, after everything sent before.
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
    // If no stop consumed the signal, it would end the next one at once.
    ResetEvent(resume_);
}

bool HangingWindow::Hung() const
{
    return InterlockedCompareExchange(const_cast<volatile LONG*>(&hung_), 0, 0) != 0;
}
