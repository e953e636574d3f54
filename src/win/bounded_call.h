// Calls into windows of other threads with a bound, so that a hung or dying window costs the
// inspector about a second at most, never a freeze. Two tools: a liveness probe right before a
// call, and a short-lived worker thread that carries the call out while this thread waits a
// bounded time. A window of the calling thread is always called directly: a worker would wait
// for the very thread that waits for it.
#pragma once
#include <windows.h>
#include <functional>

// How long an action waits for another thread's window before it is given up, and how long
// the liveness probe waits for an answer. A responsive window takes an action in a few
// milliseconds; 500 ms keeps the refresh within about a second of the cursor even while the
// locked window, not yet judged hung, costs each refresh its two 300 ms questions.
enum { ACTION_WAIT_MS = 500, PROBE_WAIT_MS = 300 };

// The window belongs to the calling thread.
bool OwnThreadWindow(HWND w);

// SendMessageTimeoutA(WM_NULL, SMTO_ABORTIFHUNG, PROBE_WAIT_MS): the window's thread takes
// sent messages now.
bool WindowAnswers(HWND w);

// Runs call on a worker thread and waits at most ms for it, handling the messages other
// threads send to this one meanwhile (the call may make the window manager send to this
// thread's windows). Returns whether the call finished. A call that is given up runs on to
// its end when the window wakes, so the callable owns everything it uses (captured by value
// or shared), never the caller's stack. While a call given up for `key` is still running, a
// new one for the same key is given up at once: a hung window gathers no threads.
bool RunBounded(HWND key, std::function<void()> call, DWORD ms = ACTION_WAIT_MS);

// As RunBounded, but after each ms the wait goes on while stillWorth() holds (a drag that
// lasts while the window keeps answering).
bool RunBoundedWhile(HWND key, std::function<void()> call, DWORD ms, const std::function<bool()>& stillWorth);

// A user's action on a window: carried out directly on a window of this thread, otherwise on
// a worker (RunBounded). An action given up beeps once. Returns whether it was carried out.
bool ActOnWindow(HWND w, std::function<void()> call);

// Workers given up and not yet ended (tests and the soak watch that none is left behind).
int PendingWorkers();
