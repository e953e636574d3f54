// Text between UTF-16 and UTF-8, whole window titles and class names, the wide command line.
#include "win/wide_text.h"
#include <shellapi.h>

// Each conversion asks the system for the length first, then converts into a string of exactly
// that size. Lengths are passed explicitly, so zeros inside a string are converted like other
// characters and no terminator is counted. ANSI text is reached from UTF-8 by way of UTF-16, and
// the title, class name and argument readers get their UTF-8 from the same conversion. A failed
// call shows up as an empty result, not as an error.
std::string WideToUtf8(const wchar_t* text, int length)
{
    // WideCharToMultiByte fails on length 0 and takes -1 as "up to the zero"; neither reaches it.
    if (length <= 0)
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, &utf8[0], n, nullptr, nullptr);
    return utf8;
}

std::string WideToUtf8(const std::wstring& text)
{
    return WideToUtf8(text.data(), (int)text.size());
}

std::wstring Utf8ToWide(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0);
    std::wstring wide(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &wide[0], n);
    return wide;
}

std::string Utf8ToAnsi(const std::string& text)
{
    const std::wstring wide = Utf8ToWide(text);
    if (wide.empty())
        return std::string();
    int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)wide.size(), nullptr, 0, nullptr, nullptr);
    std::string ansi(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), (int)wide.size(), &ansi[0], n, nullptr, nullptr);
    return ansi;
}

std::wstring WindowTitleWide(HWND w)
{
    // InternalGetWindowText says only how much it copied: a title that fills the buffer may go
    // on, so the buffer grows until the title ends inside it.
    enum { FIRST_CHARS = 512, MOST_CHARS = 1 << 20 };
    // With room 512, a result of 510 ends inside the buffer, while 511 may be cut and is read
    // again with 1024. At MOST_CHARS the text is taken as it is, which bounds the loop.
    for (int room = FIRST_CHARS;; room *= 2) {
        std::vector<wchar_t> text(room, L'\0');
        int n = InternalGetWindowText(w, text.data(), room);
        if (n < room - 1 || room >= MOST_CHARS)
            return std::wstring(text.data(), n > 0 ? n : 0);
    }
}

std::string WindowTitleUtf8(HWND w)
{
    return WideToUtf8(WindowTitleWide(w));
}

std::wstring ClassNameWide(HWND w)
{
    wchar_t name[257] = L"";  // a class name has at most 256 characters
    int n = GetClassNameW(w, name, sizeof name / sizeof name[0]);
    return std::wstring(name, n > 0 ? n : 0);
}

std::string ClassNameUtf8(HWND w)
{
    return WideToUtf8(ClassNameWide(w));
}

bool SameFileName(const std::string& a, const std::string& b)
{
    // Invalid bytes become U+FFFD on both sides, so names differing only in those compare equal.
    const std::wstring wa = Utf8ToWide(a), wb = Utf8ToWide(b);
    return CompareStringOrdinal(wa.data(), (int)wa.size(), wb.data(), (int)wb.size(), TRUE) == CSTR_EQUAL;
}

std::vector<std::string> CommandLineArgsUtf8()
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return args;
    for (int i = 1; i < count; ++i)
        args.push_back(WideToUtf8(argv[i], lstrlenW(argv[i])));
    // The array and its strings are one block, freed once the copies are made.
    LocalFree(argv);
    return args;
}
