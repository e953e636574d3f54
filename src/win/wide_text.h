// Text between the system's UTF-16 and the UTF-8 that HitScope writes for scripts and people
// (the map's files, its JSON, the command line's messages), and the reads of window text that
// keep every character. HitScope's own windows stay ANSI: they take such text through
// Utf8ToAnsi.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// UTF-16 as UTF-8. A lone surrogate, which UTF-8 cannot carry, becomes U+FFFD.
std::string WideToUtf8(const wchar_t* text, int length);
std::string WideToUtf8(const std::wstring& text);
// UTF-8 as UTF-16; a byte that is not UTF-8 becomes U+FFFD.
std::wstring Utf8ToWide(const std::string& text);
// UTF-8 in the ANSI code page, for HitScope's own windows: what the page cannot hold becomes
// its default character, as GetWindowTextA and GetClassNameA give it.
std::string Utf8ToAnsi(const std::string& text);

// The window's title whole, as the system stores it. No message is sent (InternalGetWindowText):
// a hung window, of this process or another, costs nothing, and another process's window gives
// the text GetWindowTextW gives there. "" for a window without a title or one that has gone.
std::wstring WindowTitleWide(HWND w);
std::string WindowTitleUtf8(HWND w);
// The window's class name (no message either); "" once the window has gone.
std::wstring ClassNameWide(HWND w);
std::string ClassNameUtf8(HWND w);

// The same file-system name: compared without regard to case by the system's own uppercase
// table, as NTFS compares names (CompareStringOrdinal), not by the user's locale.
bool SameFileName(const std::string& a, const std::string& b);

// The program's arguments after its own name, read from the wide command line
// (CommandLineToArgvW), each in UTF-8.
std::vector<std::string> CommandLineArgsUtf8();
