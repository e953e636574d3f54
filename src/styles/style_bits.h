// The bits behind the 56 style boxes (ids 2001..2056): entry j belongs to box 2000 + j.
#pragma once
#include <windows.h>

enum { STYLE_BOX_COUNT = 56, STYLE_LAST = 20, EXSTYLE_LAST = 41 };

// Box j is the control STYLE_BOX_ID_BASE + j; these two are the only way between the two.
enum { STYLE_BOX_ID_BASE = 2000 };
constexpr int StyleBoxId(int j)
{
    return STYLE_BOX_ID_BASE + j;
}
constexpr int StyleBoxIndex(int id)
{
    return id - STYLE_BOX_ID_BASE;
}

// The entries that the code treats apart from the others.
enum StyleEntry {
    J_WS_DISABLED = 1,
    J_WS_CHILD = 3,
    J_WS_POPUP = 4,
    J_WS_OVERLAPPED = 5,
    J_WS_VISIBLE = 16,
    J_WS_MAXIMIZE = 17,
    J_WS_MINIMIZE = 18,
    J_WS_OVERLAPPEDWINDOW = 19,
    J_WS_EX_TOPMOST = 21,
    J_WS_EX_TOOLWINDOW = 22,
    J_WS_EX_DLGMODALFRAME = 27,
    J_WS_EX_LAYERED = 35,
    J_CS_DROPSHADOW = 53,
    J_CS_IME = 54,
};
// Index 0 is unused.
extern const DWORD StyleBits[STYLE_BOX_COUNT + 1];

// Which of a window's three words entry j describes.
enum StyleWord { STYLE_WORD, EXSTYLE_WORD, CLASS_STYLE_WORD };
inline StyleWord StyleWordOf(int j)
{
    return j <= STYLE_LAST ? STYLE_WORD : j <= EXSTYLE_LAST ? EXSTYLE_WORD : CLASS_STYLE_WORD;
}
