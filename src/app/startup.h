// Start and end of the inspector: shared objects, class registration, the main window and
// the one message loop, run again after a restart.
#pragma once
#include <windows.h>

// The process entry: runs the main window until a run ends without a restart, then
// ExitProcess with the last run's code.
[[noreturn]] void StartInspector();

// One run: register, create, show, loop, unregister. Returns the quit message's wParam.
int RunMainWindow(HINSTANCE instance, int show);

// The steps of a run, for tests that pump messages themselves.
void CreateSharedFont();
void RegisterInspectorClasses(HINSTANCE instance);   // sets RefreshMessage, WarningIcon
HWND CreateMainWindow(HINSTANCE instance);
int RunMessageLoop(HWND main);
void UnregisterInspectorClasses(HINSTANCE instance);
void DeleteSharedObjects();
