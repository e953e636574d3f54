// The hit-test code vocabulary: the 24 named codes -2..21, their table rows, and the rule by
// which an unnamed code becomes RareCode (row 0 of the table).
#pragma once

enum { HIT_CODE_FIRST = -2, HIT_CODE_LAST = 21, HIT_CODE_COUNT = 24, HIT_TABLE_ROWS = 25 };

extern const char* const HitCodeNames[HIT_CODE_COUNT];

// True for -2..21; every other 32-bit value, both extremes included, is unnamed.
inline bool IsNamedHitCode(int code)
{
    return (unsigned)code + 2u <= 23u;
}

// Writes the code's name, or its signed decimal value, into text (at least 16 bytes).
void HitCodeName(int code, char* text);

// Row of the code: code + 3 for a named code, else 0. With update set, an unnamed code that
// differs from RareCode becomes RareCode.
int HitCodeRow(int code, int update);
