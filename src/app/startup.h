// Start and end of the inspector: shared objects, class registration, the main window and
// the one message loop, run again after a restart.
#pragma once
#include <windows.h>

// The process entry: RunInspector, then ExitProcess with its code.
[[noreturn]] void StartInspector();

// Runs the main window again and again while a restart was asked for; returns the last run's
// code. Shared objects are created at the start and deleted at the end.
int RunInspector();

// One run: register, create, show, loop, unregister. Returns the quit message's wParam.
int RunMainWindow(HINSTANCE instance, int show);

// The steps of a run, for tests that pump messages themselves.
void CreateSharedFont();
void RegisterInspectorClasses(HINSTANCE instance);   // sets RefreshMessage, WarningIcon
HWND CreateMainWindow(HINSTANCE instance);
int RunMessageLoop(HWND main);
void UnregisterInspectorClasses(HINSTANCE instance);
void DeleteSharedObjects();
