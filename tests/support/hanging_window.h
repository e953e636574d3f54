// A target window owned by a second thread of the test process, which hangs on command: at
// once, or inside the next message of a chosen number, or answers WM_NCHITTEST slowly. A hung
// thread handles nothing, sent messages included, until it is resumed or the hang's limit
// passes (so that code that waits for it without a bound is seen to take that long, not to
// freeze the test for good).
#pragma once
#include <windows.h>

class HangingWindow {
public:
    struct Def {
        DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        DWORD exStyle = 0;
        int x = 760, y = 320, width = 200, height = 150;
        bool withChild = false;   // a child (id 5) at (10, 10), 60 x 30
        bool withCombo = false;   // a drop-down list combo box child
        DWORD answerDelayMs = 0;  // WM_NCHITTEST answered after this long
    };
    HangingWindow();
    explicit HangingWindow(const Def& def);
    ~HangingWindow();
    HangingWindow(const HangingWindow&) = delete;
    HangingWindow& operator=(const HangingWindow&) = delete;

    HWND window() const { return window_; }
    HWND child() const { return child_; }
    HWND combo() const { return combo_; }
    // The thread stops handling messages now (returns once it has stopped).
    void Hang(DWORD limitMs = kHangLimitMs);
    // The thread stops inside the next message msg it handles, which it then swallows.
    void HangInside(UINT msg, DWORD limitMs = kHangLimitMs);
    // Lets the thread run again and waits until it has taken every message sent meanwhile.
    void Resume();
    bool Hung() const;
    // The window's next WM_NCHITTEST is answered after ms (a busy moment), the ones after it
    // at once again.
    void DelayNextAnswer(DWORD ms) { InterlockedExchange(&delayNextMs_, (LONG)ms); }
    // WM_SHOWWINDOW messages the window has taken.
    long Shows() const { return InterlockedCompareExchange(const_cast<volatile LONG*>(&shows_), 0, 0); }

    enum : DWORD { kHangLimitMs = 4000 };

private:
    static DWORD WINAPI Run(void* self);
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
    void Stop(DWORD limitMs);
    Def def_;
    HWND window_ = nullptr, child_ = nullptr, combo_ = nullptr;
    HANDLE ready_, resume_, stopped_, thread_;
    volatile LONG hangInside_ = 0;
    volatile LONG hung_ = 0;
    volatile LONG shows_ = 0;
    volatile LONG delayNextMs_ = 0;
    DWORD limitMs_ = kHangLimitMs;
};
