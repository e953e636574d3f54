// Start and end of the inspector: shared objects, class registration, the main window and
// the one message loop, run again after a restart.
#pragma once
#include <windows.h>

// The process entry: RunInspector, then ExitProcess with its code.
[[noreturn]] void StartInspector();

// Runs the main window again and again while a restart was asked for; returns the last run's
// code. Shared objects are created at the start and deleted at the end.
int RunInspector();

// The exit code of a run whose main window could be made neither from StoredGeometry nor
// from the initial geometry.
enum { NO_MAIN_WINDOW_EXIT = 3 };

// One run: register, create, show, loop, unregister. Returns the quit message's wParam, or
// NO_MAIN_WINDOW_EXIT.
int RunMainWindow(HINSTANCE instance, int show);

// Puts every global of the inspector back to its value at process start, through each owning
// module's reset (tests start each case from here). Shared GDI objects are left alone.
void ResetInspectorState();

// The steps of a run, for tests that pump messages themselves.
void CreateSharedFont();
void RegisterInspectorClasses(HINSTANCE instance);   // sets RefreshMessage, WarningIcon
HWND CreateMainWindow(HINSTANCE instance);   // from StoredGeometry, else the initial one
int RunMessageLoop(HWND main);
void UnregisterInspectorClasses(HINSTANCE instance);
void DeleteSharedObjects();
