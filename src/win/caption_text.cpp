#include "win/caption_text.h"
#include <vector>

void SetCaptionText(HWND w, const wchar_t* text)
{
    const UINT codePage = GetACP();
    // A UTF-8 code page holds every character; it takes no flags and no default character.
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lossy = FALSE;
    int n = WideCharToMultiByte(codePage, flags, text, -1, nullptr, 0, nullptr, codePage == CP_UTF8 ? nullptr : &lossy);
    if (n > 0 && !lossy) {
        std::vector<char> ansi((size_t)n);
        WideCharToMultiByte(codePage, flags, text, -1, ansi.data(), n, nullptr, nullptr);
        SetWindowTextA(w, ansi.data());
        return;
    }
    DefWindowProcW(w, WM_SETTEXT, 0, (LPARAM)text);
}
