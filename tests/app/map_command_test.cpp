// The map command line inside the process: its arguments, the ways to name a window, files
// written whole or not at all, and a run against a window of this thread (the grid stable,
// /expect equal and then different after one answer changes, a hung window ending the run).
#include "support/support.h"
#include "support/hanging_window.h"
#include "app/map_command.h"
#include "map/map_export.h"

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

    const std::string usage = std::string(" (usage: ") + kMapUsage + ")";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } bad[] = {
        {{"/map", "0x1"}, "/out is missing" + usage},
        {{"/out", "a.bmp"}, "/map is missing" + usage},
        {{"/map"}, "/map needs a value" + usage},
        {{"/map", "0x1", "/out", ""}, "/out needs a value" + usage},
        {{"/map", "0x1", "/out", "a.bmp", "/fast"}, "unknown argument \"/fast\"" + usage},
        {{"map", "0x1"}, "unknown argument \"map\"" + usage},
        {{"/map", "0x1", "/map", "0x2", "/out", "a"}, "/map is given twice"},
        {{"/map", "0x1", "/out", "a.bmp", "/grid", "A.BMP"}, "/out and /grid name the same file \"a.bmp\""},
        {{"/map", "0x1", "/out", "a.gif"}, "/out \"a.gif\": the picture is written as .bmp or .png"},
        {{"/map", "0x1", "/out", "m.png", "/legend", "x.json", "/json", "X.JSON"},
         "/legend and /json name the same file \"x.json\""},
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
                                               Hex(two) + ", " + Hex(one)},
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
    MapCommand c;
    c.window = Hex(hanging.window());
    c.out = dir + "\\map.bmp";
    DWORD start = GetTickCount();
    MapRun run = RunMapCommand(c);
    DWORD took = GetTickCount() - start;
    EXPECT_EQ(run.exitCode, MAP_RUN_FAILED);
    EXPECT_EQ(run.error, "window " + Hex(hanging.window()) + " does not answer WM_NCHITTEST");
    EXPECT_LT(took, 2000u) << "a hung window bounds the run";
    EXPECT_TRUE(FilesIn(dir).empty());
    hanging.Resume();
    RemoveTempDir(dir);
}
