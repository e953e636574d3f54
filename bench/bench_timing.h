// Timing shared by the benchmark programs: a millisecond clock, a queue pump, and two runs timed
// in turns.
#pragma once
#include <windows.h>
#include <algorithm>
#include <functional>
#include "app/startup.h"
#include "model/state.h"

inline double NowMs()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

// Dispatches whatever is queued, so that a measured call starts with an empty queue.
inline void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Best of `rounds` timed runs of a and of b, in milliseconds. The two take turns, so that a
// change in the machine's load falls on both; after runs untimed after each run of b.
struct TurnTimes {
    double a, b;
};
inline TurnTimes BestOfTurns(int rounds, const std::function<void()>& a, const std::function<void()>& b,
                             const std::function<void()>& after = nullptr)
{
    TurnTimes best = {1e300, 1e300};
    for (int i = 0; i < rounds; ++i) {
        double start = NowMs();
        a();
        best.a = std::min(best.a, NowMs() - start);
        start = NowMs();
        b();
        best.b = std::min(best.b, NowMs() - start);
        if (after)
            after();
    }
    return best;
}

// The inspector's main window, as a run creates it, with the refresh timer stopped so that
// no refresh runs between the measured calls. nullptr when it cannot be created.
inline HWND StartBenchMainWindow()
{
    AppInstance = GetModuleHandleA(nullptr);
    CreateSharedFont();
    RegisterInspectorClasses(AppInstance);
    HWND main = CreateMainWindow(AppInstance);
    if (main)
        KillTimer(main, REFRESH_TIMER);
    return main;
}
