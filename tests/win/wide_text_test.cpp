// Text between UTF-16 and UTF-8: conversions byte for byte, window titles and class names read
// whole and without a message, and the ANSI text HitScope's own windows show, as the system
// itself gives it.
#include "win/wide_text.h"
#include "support/support.h"

// Each script both ways, the bytes spelled out; a lone surrogate, which UTF-8 cannot carry,
// becomes U+FFFD.
TEST(WideText, Utf8AndUtf16BothWays)
{
    const struct {
        const char* utf8;
        std::wstring wide;
    } cases[] = {
        {"plain", L"plain"},
        {"Caf\xC3\xA9", L"Caf\x00E9"},
        {"\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", L"\x041A\x043B\x044E\x0447"},  // Ключ
        {"\xE8\xA8\xAD\xE5\xAE\x9A", L"\x8A2D\x5B9A"},                      // 設定
        {"\xF0\x9F\x99\x82", L"\xD83D\xDE42"},                              // an emoji, a surrogate pair
        {"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WideToUtf8(c.wide), c.utf8);
        EXPECT_TRUE(Utf8ToWide(c.utf8) == c.wide) << c.utf8;
    }
    EXPECT_EQ(WideToUtf8(std::wstring(L"a\xD800z")), "a\xEF\xBF\xBDz");
}

// Read wide, a title and a class that no code page holds come back whole; the ANSI text the
// inspector's own windows show is what the system's ANSI calls give for the same window.
TEST(WideText, TitleAndClassWholeAndTheirAnsiAsTheSystemGivesIt)
{
    const std::wstring cls = L"HitScopeWide\x00C4rger \x041A\x043B\x044E\x0447";
    const std::wstring title = L"\x8A2D\x5B9A \x041D\x0430\x0441\x0442\x0440\x043E\x0439\x043A\x0438 \xD83D\xDE42";
    HWND w = CreateUnicodeWindow(WideToUtf8(cls), WideToUtf8(title), WS_POPUP | WS_VISIBLE, 700, 500, 40, 30);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(WindowTitleWide(w) == title);
    EXPECT_EQ(WindowTitleUtf8(w), WideToUtf8(title));
    EXPECT_TRUE(ClassNameWide(w) == cls);
    EXPECT_EQ(ClassNameUtf8(w), WideToUtf8(cls));
    char ansiTitle[256] = "", ansiClass[256] = "";
    GetWindowTextA(w, ansiTitle, sizeof ansiTitle);
    GetClassNameA(w, ansiClass, sizeof ansiClass);
    EXPECT_EQ(Utf8ToAnsi(WindowTitleUtf8(w)), ansiTitle);
    EXPECT_EQ(Utf8ToAnsi(ClassNameUtf8(w)), ansiClass);

    // Longer than any buffer of a fixed size.
    std::wstring longTitle(5000, L'\x0416');
    longTitle += L" end";
    SetWindowTextW(w, longTitle.c_str());
    EXPECT_TRUE(WindowTitleWide(w) == longTitle) << WindowTitleWide(w).size() << " characters";

    DestroyWindow(w);
    EXPECT_EQ(WindowTitleUtf8(w), "");
    EXPECT_EQ(ClassNameUtf8(w), "");
}

// Names of files compare as the file system compares them: without regard to case in any
// script, but letter by letter, not by the user's locale (whose comparison may take "ß" for
// "ss": two names NTFS keeps apart).
TEST(WideText, SameFileNameByTheSystemsUppercase)
{
    EXPECT_TRUE(SameFileName("map.json", "MAP.JSON"));
    EXPECT_TRUE(SameFileName("Карта.png", "КАРТА.PNG"));
    EXPECT_TRUE(SameFileName("Ärger", "äRGER"));
    EXPECT_FALSE(SameFileName("Ärger", "Arger"));
    EXPECT_FALSE(SameFileName("straße.txt", "strasse.txt"));
    EXPECT_FALSE(SameFileName("map.json", "map.json "));
}
