// The seven-line window report: the facts of a window are gathered from the window manager
// into a plain WindowFacts, then FormatReport turns them into text without asking anyone.
#pragma once
#include <windows.h>

// Texts read from other windows: 62 characters and the terminating zero.
enum { FOREIGN_TEXT_BYTES = 63 };
// wsprintfA writes at most 1024 bytes; the report is always far shorter.
enum { REPORT_BYTES = 1024 };
// "gdi: %d    user: %d" with the widest two numbers.
enum { GUI_TEXT_BYTES = 48 };
// An executable name: cut after 63 characters.
enum { EXE_NAME_BYTES = 64 };

struct WindowFacts {
    HWND window;
    DWORD controlId;     // low 16 bits of GWL_ID
    DWORD processId;     // the ids shown on line 1: those of the window chosen under the
    DWORD threadId;      // cursor, even when Ctrl reports another one
    char className[FOREIGN_TEXT_BYTES];
    char realClass[FOREIGN_TEXT_BYTES];
    char exeName[EXE_NAME_BYTES];          // without directory; "?" when not found
    char guiText[GUI_TEXT_BYTES];
    char text1[FOREIGN_TEXT_BYTES];        // WM_GETTEXT answer; empty when the question failed
    char text2[FOREIGN_TEXT_BYTES];        // GetWindowTextA
    RECT windowRect;                       // screen
    RECT clientRect;                       // screen
    int regionKind;                        // GetWindowRgn: 0 none, 1 null, 2 simple, 3 complex
    char rectVisible, ptVisible, inRect, inRegion;   // '+', '-', or '.' (inRegion, no region)
    POINT cursor;                          // screen
    LPARAM packedCursor;
    POINT dcOrigin;                        // screen origin of the client DC
    bool disabled;                         // DisabledInChain
    int dwp;                               // DefWindowProcA's WM_NCHITTEST answer
    bool smAnswered;                       // false: the window gave no answer in time
    int sm;                                // the window's own answer, when smAnswered
};

// What line 6 shows for a window that did not answer WM_NCHITTEST in time.
extern const char* const kNoAnswerText;   // "(no answer)"

// Fills every field but dwp, sm and smAnswered, in the order the report lists them, for the
// window w with the cursor at P; processId and threadId are the ids line 1 shows.
// "none", "null", "simple", "complex" for GetWindowRgn's and GetRgnBox's results; any other
// value (ERROR) reads "none".
const char* RegionKindName(int kind);

void GatherWindowFacts(HWND w, POINT P, DWORD processId, DWORD threadId, WindowFacts* facts);

// Asks both hit-test questions at the packed point: DefWindowProcA directly, then the window
// itself with SendMessageTimeoutA (300 ms, nothing for a hung window).
void AskHitTest(HWND w, LPARAM lp, WindowFacts* facts);

// The seven lines, with regionText as the last. report holds REPORT_BYTES.
void FormatReport(const WindowFacts& facts, const char* regionText, char* report);

// Replaces every byte below 0x20 before the terminating zero with 0x7F, so tabs and line
// breaks of a foreign text cannot break the report's lines.
void MaskControlBytes(char* text);

// The executable of a process, without its directory, from a process snapshot; "?" when the
// process is not found (cut to the size bytes of name; EXE_NAME_BYTES hold every name).
void ExecutableNameOf(DWORD processId, char* name, size_t size);
// A snapshot's path cut after 63 characters, then only the part after its last "\" or "/".
void ExecutableBaseName(const char* path, char* name, size_t size);
// ExecutableNameOf, looked up again only when the window or its process id differ from the
// last call.
void CachedExecutableName(HWND window, DWORD processId, char* name, size_t size);
// Snapshots taken by ExecutableNameOf since the process started.
long ExecutableLookupCount();

// Writes "gdi: %d    user: %d" for the process, or an empty text when that cannot be read.
void GuiResourceText(DWORD processId, char* text, size_t size);
