// The map command line inside the process: its arguments, the ways to name a window (in any
// script), files written whole or not at all (under names in any script), a run against a
// window of this thread (the grid stable, /expect equal and then different after one answer
// changes, a hung window ending the run), and lines shown whole on a console.
#include "support/support.h"
#include "support/hanging_window.h"
#include "app/map_command.h"
#include "map/out/map_export.h"
#include "win/wide_text.h"

namespace {

std::string Hex(HWND w)
{
    char text[24];
    wsprintfA(text, "0x%08lX", (DWORD)(UINT_PTR)w);
    return text;
}

}  // namespace

TEST(MapCommandLine, ArgumentsInAnyOrderEachOnce)
{
    MapCommand c;
    std::string error;
    ASSERT_TRUE(ParseMapCommand({"/out", "a.bmp", "-MAP", "0x1234", "/Grid", "g.txt", "/expect", "e.txt"}, &c, &error))
        << error;
    EXPECT_EQ(c.window, "0x1234");
    EXPECT_EQ(c.out, "a.bmp");
    EXPECT_EQ(c.grid, "g.txt");
    EXPECT_EQ(c.expect, "e.txt");
    EXPECT_EQ(c.legend, "");
    EXPECT_EQ(c.json, "");
    ASSERT_TRUE(ParseMapCommand({"/JSON", "m.json", "/map", "class=F", "/out", "m.PNG"}, &c, &error)) << error;
    EXPECT_EQ(c.json, "m.json");
    EXPECT_EQ(c.out, "m.PNG");
    EXPECT_FALSE(c.fast) << "the exact map unless asked";
    ASSERT_TRUE(ParseMapCommand({"/map", "0x1", "/FAST", "/out", "m.bmp", "/states"}, &c, &error)) << error;
    EXPECT_TRUE(c.fast);
    EXPECT_TRUE(c.states);

    const std::string usage = std::string(" (usage: ") + kMapUsage + ")";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } bad[] = {
        {{"/map", "0x1"}, "/out is missing" + usage},
        {{"/out", "a.bmp"}, "/map is missing" + usage},
        {{"/map"}, "/map needs a value" + usage},
        {{"/map", "0x1", "/out", ""}, "/out needs a value" + usage},
        {{"/map", "0x1", "/out", "a.bmp", "/quick"}, "unknown argument \"/quick\"" + usage},
        {{"/map", "0x1", "/out", "a.bmp", "/fast", "/fast"}, "/fast is given twice"},
        {{"map", "0x1"}, "unknown argument \"map\"" + usage},
        {{"/map", "0x1", "/map", "0x2", "/out", "a"}, "/map is given twice"},
        {{"/map", "0x1", "/out", "a.bmp", "/grid", "A.BMP"}, "/out and /grid name the same file \"a.bmp\""},
        {{"/map", "0x1", "/out", "a.gif"}, "/out \"a.gif\": the picture is written as .bmp or .png"},
        {{"/map", "0x1", "/out", "m.png", "/legend", "x.json", "/json", "X.JSON"},
         "/legend and /json name the same file \"x.json\""},
        // File names compare as the file system compares them, in any script.
        {{"/map", "0x1", "/out", "Карта.png", "/grid", "КАРТА.PNG"}, "/out and /grid name the same file \"Карта.png\""},
    };
    for (const auto& b : bad) {
        error.clear();
        EXPECT_FALSE(ParseMapCommand(b.args, &c, &error));
        EXPECT_EQ(error, b.error);
    }
}

// A handle, a class or a title; none or several are errors, and several are listed.
TEST(MapCommandLine, WindowByHandleClassOrTitle)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HitScopeMapCommandTarget";
    RegisterClassA(&wc);
    HWND one = CreateWindowExA(0, wc.lpszClassName, "map command one", WS_POPUP | WS_VISIBLE, 700, 500, 40, 30,
                               nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(one, nullptr);
    std::string error;
    EXPECT_EQ(FindMapTarget(Hex(one), &error), one);
    EXPECT_EQ(FindMapTarget("class=hitscopemapcommandtarget", &error), one);
    EXPECT_EQ(FindMapTarget("title=map command one", &error), one);

    HWND two = CreateWindowExA(0, wc.lpszClassName, "map command two", WS_POPUP | WS_VISIBLE, 750, 500, 40, 30,
                               nullptr, nullptr, wc.hInstance, nullptr);
    const struct {
        std::string named, error;
    } bad[] = {
        {"class=HitScopeMapCommandTarget", "2 visible top-level windows have the class \"HitScopeMapCommandTarget\": " +
                                               Hex(two) + " \"map command two\", " + Hex(one) + " \"map command one\""},
        {"title=map command three", "no visible top-level window has the title \"map command three\""},
        {"title=Map Command One", "no visible top-level window has the title \"Map Command One\""},
        {"0x12G4", "\"0x12G4\" is not a window handle (hexadecimal digits after 0x)"},
        {"0x", "\"0x\" is not a window handle (hexadecimal digits after 0x)"},
        {"class=", "class= needs a class name"},
        {"notepad", "window \"notepad\": give a handle (0x...), class=NAME or title=TEXT"},
    };
    for (const auto& b : bad) {
        error.clear();
        EXPECT_EQ(FindMapTarget(b.named, &error), nullptr) << b.named;
        // Windows are listed in the order the system keeps them, the newest first.
        EXPECT_EQ(error, b.error);
    }
    DestroyWindow(two);
    DestroyWindow(one);
    error.clear();
    EXPECT_EQ(FindMapTarget(Hex(one), &error), nullptr);
    EXPECT_EQ(error, "no window has the handle " + Hex(one));
}

// Titles and classes that no ANSI code page holds: title= finds a title exactly, class= a class
// in another case as the system compares class names (Cyrillic, Latin with umlauts); several
// windows are listed with their whole titles, one longer than any fixed buffer; errors name
// what was asked in UTF-8.
TEST(MapCommandLine, TitlesAndClassesInAnyScript)
{
    const std::string title = "設定 Настройки 🙂", longTitle = std::string(300, 'x') + std::string(300, 'y') + " Ärger";
    const DWORD popup = WS_POPUP | WS_VISIBLE;
    HWND key = CreateUnicodeWindow("HitScopeКлюч", title, popup, 700, 500, 40, 30);
    HWND first = CreateUnicodeWindow("HitScopeÄrger", "Ärger eins", popup, 750, 500, 40, 30);
    HWND second = CreateUnicodeWindow("HitScopeÄrger", longTitle, popup, 800, 500, 40, 30);
    ASSERT_NE(key, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(WindowTitleUtf8(second), longTitle);
    const struct {
        std::string named;
        HWND found;
        std::string error;
    } cases[] = {
        {"title=" + title, key, ""},
        {"class=HITSCOPEКЛЮЧ", key, ""},
        {"class=hitscopeключ", key, ""},
        {"title=設定 настройки 🙂", nullptr, "no visible top-level window has the title \"設定 настройки 🙂\""},
        {"class=HitScopeArger", nullptr, "no visible top-level window has the class \"HitScopeArger\""},
        {"class=hitscopeäRGER", nullptr,
         "2 visible top-level windows have the class \"hitscopeäRGER\": " + Hex(second) + " \"" + longTitle + "\", " +
             Hex(first) + " \"Ärger eins\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(FindMapTarget(c.named, &error), c.found) << c.named;
        EXPECT_EQ(error, c.error);
    }
    DestroyWindow(second);
    DestroyWindow(first);
    DestroyWindow(key);
}

// Files are written whole: when one of them cannot be written, none is, and no temporary
// file stays behind.
TEST(MapCommandLine, FilesWrittenWholeOrNotAtAll)
{
    std::string dir = MakeTempDir("hitscope-map-test");
    std::string error;
    ASSERT_TRUE(WriteFilesWhole({{dir + "\\a.txt", "first"}, {dir + "\\b.bin", std::string("x\0y", 3)}}, &error))
        << error;
    EXPECT_EQ(ReadWholeFile(dir + "\\a.txt"), "first");
    EXPECT_EQ(ReadWholeFile(dir + "\\b.bin"), std::string("x\0y", 3));
    EXPECT_EQ(FilesIn(dir).size(), 2u);

    // A name in any script is the file's name.
    const std::string named = dir + "\\Карта 設定 🙂.txt";
    ASSERT_TRUE(WriteFilesWhole({{named, "any script"}}, &error)) << error;
    EXPECT_EQ(ReadWholeFile(named), "any script");
    EXPECT_EQ(FilesIn(dir).size(), 3u);
    EXPECT_TRUE(DeleteFileW(Utf8ToWide(named).c_str()));

    std::string missing = dir + "\\no such folder\\c.txt";
    EXPECT_FALSE(WriteFilesWhole({{dir + "\\a.txt", "second"}, {dir + "\\new.txt", "new"}, {missing, "c"}}, &error));
    EXPECT_EQ(error.find("cannot write \"" + missing + "\": "), 0u) << error;
    EXPECT_GT(error.size(), ("cannot write \"" + missing + "\": ").size()) << "the system's reason follows";
    EXPECT_EQ(ReadWholeFile(dir + "\\a.txt"), "first");
    EXPECT_EQ(FilesIn(dir).size(), 2u) << "no new file and no temporary file";
    RemoveTempDir(dir);
}

// Against a window of this thread: the grid is the same on a second run and /expect finds it
// equal; after one answer changes, /expect reports the rows that moved and their count.
TEST(MapCommandLine, ExpectEqualThenDifferentAfterOneAnswerChanges)
{
    const int w = 48, h = 36;
    HWND target = CreatePopup(640, 480, w, h, {{{40, 0, 48, 8}, HTCLOSE}, {{0, 0, 48, 8}, HTCAPTION}});
    ASSERT_NE(target, nullptr);
    std::string dir = MakeTempDir("hitscope-map-test");
    MapCommand c;
    c.window = Hex(target);
    c.out = dir + "\\map.bmp";
    c.legend = dir + "\\legend.txt";
    c.grid = dir + "\\grid.txt";
    MapRun run = RunMapCommand(c);
    ASSERT_EQ(run.exitCode, MAP_RUN_DONE) << run.error;
    EXPECT_EQ(run.lines, std::vector<std::string>{"mapped " + Hex(target) + " (48 x 36) into \"" + c.out + "\""});
    std::string grid = ReadWholeFile(c.grid);
    const std::string t = kGridTimes;
    EXPECT_EQ(grid.substr(0, grid.find("\r\n")), "HTCAPTION" + t + "40 HTCLOSE" + t + "8");
    std::string legend = ReadWholeFile(c.legend);
    EXPECT_EQ(legend.substr(0, legend.find("\r\n")), "window " + Hex(target) + " \"\", class \"" + ClassOf(target) + "\"");
    EXPECT_NE(legend.find("\r\nresize borders: none: no point answers a sizing code\r\n"), std::string::npos) << legend;
    EXPECT_NE(legend.find("\r\nsnap layouts: none: no point answers HTMAXBUTTON\r\n"), std::string::npos);

    c.grid = dir + "\\again.txt";
    c.expect = dir + "\\grid.txt";
    run = RunMapCommand(c);
    EXPECT_EQ(run.exitCode, MAP_RUN_DONE) << run.error;
    EXPECT_EQ(ReadWholeFile(c.grid), grid);
    EXPECT_EQ(run.lines.back(), "mapped " + Hex(target) + " (48 x 36): the grid equals \"" + c.expect + "\"");

    SetScriptedAreas(target, {{{40, 0, 48, 8}, HTCLOSE}, {{0, 0, 48, 8}, HTCAPTION}, {{0, 20, 10, 22}, HTLEFT}});
    run = RunMapCommand(c);
    EXPECT_EQ(run.exitCode, MAP_RUN_DIFFERS) << run.error;
    ASSERT_EQ(run.lines.size(), 5u);
    EXPECT_EQ(run.lines[0], "row 20 expected: HTCLIENT" + t + "48");
    EXPECT_EQ(run.lines[1], "row 20 now:      HTLEFT" + t + "10 HTCLIENT" + t + "38");
    EXPECT_EQ(run.lines[4], "2 rows differ from \"" + c.expect + "\"");
    DestroyWindow(target);
    RemoveTempDir(dir);
}

// A window whose thread stops taking messages ends the run with exit 2 within about a second
// (two unanswered time-outs), and no file is written.
TEST(MapCommandLine, HungWindowFailsWithinABound)
{
    HangingWindow hanging;
    ASSERT_NE(hanging.window(), nullptr);
    hanging.Hang();
    std::string dir = MakeTempDir("hitscope-map-test");
    // Found by its title, read without a message to it.
    std::string error;
    DWORD start = GetTickCount();
    EXPECT_EQ(FindMapTarget("title=hanging", &error), hanging.window()) << error;
    EXPECT_LT(GetTickCount() - start, 500u) << "the title of a hung window of this process is read without a message";
    MapCommand c;
    c.window = Hex(hanging.window());
    c.out = dir + "\\map.bmp";
    start = GetTickCount();
    MapRun run = RunMapCommand(c);
    DWORD took = GetTickCount() - start;
    EXPECT_EQ(run.exitCode, MAP_RUN_FAILED);
    EXPECT_EQ(run.error, "window " + Hex(hanging.window()) + " does not answer WM_NCHITTEST");
    EXPECT_LT(took, 2000u) << "a hung window bounds the run";
    EXPECT_TRUE(FilesIn(dir).empty());
    hanging.Resume();
    RemoveTempDir(dir);
}

// A console takes the lines as characters, whatever its code page: the one error line, naming
// a title in three scripts and an emoji, reads back from the console's screen whole.
TEST(MapCommandLine, ConsoleShowsLinesWhole)
{
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE);
    HANDLE before = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, console);
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &info));
    const std::string title = "Ключ 設定 🙂";
    EXPECT_EQ(RunCommandLine({"/map", "title=" + title, "/out", "none.bmp"}), MAP_RUN_FAILED);
    SetStdHandle(STD_ERROR_HANDLE, before);

    std::vector<wchar_t> cells((size_t)info.dwSize.X * 2);
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(console, cells.data(), (DWORD)cells.size(),
                                            COORD{0, info.dwCursorPosition.Y}, &read));
    std::wstring shown(cells.data(), read);
    shown.erase(shown.find_last_not_of(L' ') + 1);
    EXPECT_EQ(WideToUtf8(shown), "hitscope: no visible top-level window has the title \"" + title + "\"");
    CloseHandle(console);
    FreeConsole();
}
