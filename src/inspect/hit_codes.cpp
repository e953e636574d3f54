#include "inspect/hit_codes.h"
#include "app/state.h"
#include <windows.h>

// Where the platform has two names for a value: 4 HTGROWBOX, 8 HTMINBUTTON, 9 HTMAXBUTTON.
const char* const HitCodeNames[HIT_CODE_COUNT] = {
    "HTERROR", "HTTRANSPARENT", "HTNOWHERE", "HTCLIENT", "HTCAPTION", "HTSYSMENU",
    "HTGROWBOX", "HTMENU", "HTHSCROLL", "HTVSCROLL", "HTMINBUTTON", "HTMAXBUTTON",
    "HTLEFT", "HTRIGHT", "HTTOP", "HTTOPLEFT", "HTTOPRIGHT", "HTBOTTOM",
    "HTBOTTOMLEFT", "HTBOTTOMRIGHT", "HTBORDER", "HTOBJECT", "HTCLOSE", "HTHELP",
};

void HitCodeName(int code, char* text)
{
    if (IsNamedHitCode(code)) {
        lstrcpyA(text, HitCodeNames[code + 2]);
        return;
    }
    char number[16];
    wsprintfA(number, "%d", code);
    lstrcpyA(text, number);
}

int HitCodeRow(int code, int update)
{
    if (IsNamedHitCode(code))
        return code + 3;
    if (update && code != RareCode)
        RareCode = code;
    return 0;
}
