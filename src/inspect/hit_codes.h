// The hit-test code vocabulary: the 24 named codes -2..21, their table rows, and the rule by
// which an unnamed code becomes RareCode (row 0 of the table).
#pragma once
#include <windows.h>
#include <stddef.h>

enum { HIT_CODE_FIRST = -2, HIT_CODE_LAST = 21, HIT_CODE_COUNT = 24, HIT_TABLE_ROWS = 25 };

extern const char* const HitCodeNames[HIT_CODE_COUNT];

// The code of the table's row 0: the latest unnamed code seen (or found, or stepped by the wheel).
extern int RareCode;
// Back to its value at process start.
void ResetHitCodes();

// True for -2..21; every other 32-bit value, both extremes included, is unnamed.
inline bool IsNamedHitCode(int code)
{
    return (unsigned)code + 2u <= 23u;
}

// Writes the code's name, or its signed decimal value, into text (16 bytes hold any of them).
void HitCodeName(int code, char* text, size_t size);

// Row of the code: code + 3 for a named code, else 0. With update set, an unnamed code that
// differs from RareCode becomes RareCode.
int HitCodeRow(int code, int update);

// The code of a painted row 1..25 (the bottom frame line, row 25, gives 22: one past the named
// codes); row 0 stands for RareCode and has no fixed code.
inline int CodeOfRow(int row)
{
    return row - 3;
}

// Asks the window for its own answer at the packed screen point lp, with SMTO_ABORTIFHUNG and
// the given time-out. False when it gave none (hung, too slow, gone): *code is then left alone,
// since the message's result would hold nothing meaningful.
bool AskOwnHitTest(HWND w, LPARAM lp, UINT timeoutMs, int* code);
