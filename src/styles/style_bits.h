// The bits behind the 56 style boxes (ids 2001..2056): entry j belongs to box 2000 + j.
#pragma once
#include <windows.h>

enum { STYLE_BOX_COUNT = 56, STYLE_LAST = 20, EXSTYLE_LAST = 41 };
// Index 0 is unused.
extern const DWORD StyleBits[STYLE_BOX_COUNT + 1];

// Which of a window's three words entry j describes.
enum StyleWord { STYLE_WORD, EXSTYLE_WORD, CLASS_STYLE_WORD };
inline StyleWord StyleWordOf(int j)
{
    return j <= STYLE_LAST ? STYLE_WORD : j <= EXSTYLE_LAST ? EXSTYLE_WORD : CLASS_STYLE_WORD;
}
