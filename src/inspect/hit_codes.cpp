/*
 * Turns hit-test codes into names and table rows, and asks a window for its own code. Unnamed
 * codes share row 0, and the latest one can be kept in RareCode.
 */
#include "inspect/hit_codes.h"
#include <windows.h>

// Where the platform has two names for a value: 4 HTGROWBOX, 8 HTMINBUTTON, 9 HTMAXBUTTON.
const char* const HitCodeNames[HIT_CODE_COUNT] = {
    "HTERROR", "HTTRANSPARENT", "HTNOWHERE", "HTCLIENT", "HTCAPTION", "HTSYSMENU",
    "HTGROWBOX", "HTMENU", "HTHSCROLL", "HTVSCROLL", "HTMINBUTTON", "HTMAXBUTTON",
    "HTLEFT", "HTRIGHT", "HTTOP", "HTTOPLEFT", "HTTOPRIGHT", "HTBOTTOM",
    "HTBOTTOMLEFT", "HTBOTTOMRIGHT", "HTBORDER", "HTOBJECT", "HTCLOSE", "HTHELP",
};

int RareCode;

void ResetHitCodes()
{
    RareCode = 0;
}

void HitCodeName(int code, char* text, size_t size)
{
    if (size == 0)
        return;
    char number[16];
    const char* name = number;
    // The names start at code -2: that code reads entry 0, and 21 reads entry 23.
    if (IsNamedHitCode(code))
        name = HitCodeNames[code + 2];
    else
        wsprintfA(number, "%d", code);
    lstrcpynA(text, name, (int)size);
}

int HitCodeRow(int code, int update)
{
    if (IsNamedHitCode(code))
        return code + 3;
    if (update && code != RareCode)
        RareCode = code;
    return 0;
}

bool AskOwnHitTest(HWND w, LPARAM lp, UINT timeoutMs, int* code)
{
    DWORD_PTR answer = 0;
    // Success is told apart from the answer, so a reply of 0 (HTNOWHERE) is not taken for silence.
    if (!SendMessageTimeoutA(w, WM_NCHITTEST, 0, lp, SMTO_ABORTIFHUNG, timeoutMs, &answer))
        return false;
    *code = (int)answer;
    return true;
}
