// hitscope.exe /map from a script's side: another process's window (ht_target) mapped into a
// BMP, a legend and a grid; a custom maximize button's share of the system's one and a planted
// gap in the legend; the grid stable across runs and compared by /expect (0, then 1 after one
// answer changes); every failure exits 2 with one line on the standard error and leaves no
// file; a hung window ends the run within a bound; no window is opened; a window named in any
// script is found and named whole.
#include "e2e/inspector_process.h"
#include "support/started_program.h"
#include "app/map_command.h"
#include "map/checks/border_check.h"
#include "map/checks/caption_buttons.h"
#include "map/out/map_export.h"
#include "map/ask/hit_map.h"
#include "map/ask/map_askers.h"
#include "win/geometry.h"
#include "win/wide_text.h"
#include <nlohmann/json.hpp>
#include <stdio.h>
#include <stdlib.h>
#include <thread>

namespace {

struct CommandResult {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out, err;
    DWORD ms = 0;
    bool windowSeen = false;  // a top-level window of the process showed up while it ran
};

struct WindowOfProcess {
    DWORD pid;
    bool found;
};
BOOL CALLBACK FindWindowOfProcess(HWND w, LPARAM lp)
{
    WindowOfProcess* s = (WindowOfProcess*)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == s->pid)
        s->found = true;
    return !s->found;
}

void ReadAll(HANDLE pipe, std::string* into)
{
    char chunk[4096];
    DWORD got;
    while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got)
        into->append(chunk, got);
}

// Runs hitscope.exe with the arguments (UTF-8, handed over as a wide command line, as a
// script's shell does), its standard output and error caught, and waits for its end while this
// thread's windows keep answering.
CommandResult RunHitScope(const std::string& args)
{
    CommandResult r;
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    CreatePipe(&outRead, &outWrite, &inherit, 0);
    CreatePipe(&errRead, &errWrite, &inherit, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = outWrite;
    si.hStdError = errWrite;
    std::string line = "\"" + BesideExe("hitscope.exe") + "\" " + args;
    std::wstring text = Utf8ToWide(line);
    text.push_back(0);
    PROCESS_INFORMATION pi = {};
    DWORD start = GetTickCount();
    BOOL started = CreateProcessW(nullptr, &text[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (!started) {
        ADD_FAILURE() << "cannot start " << line;
        CloseHandle(outRead);
        CloseHandle(errRead);
        return r;
    }
    std::thread outReader(ReadAll, outRead, &r.out), errReader(ReadAll, errRead, &r.err);
    Await([&] {
        WindowOfProcess search = {pi.dwProcessId, false};
        EnumWindows(FindWindowOfProcess, (LPARAM)&search);
        r.windowSeen = r.windowSeen || search.found;
        return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0;
    }, 120000);
    r.ms = GetTickCount() - start;
    GetExitCodeProcess(pi.hProcess, &r.exitCode);
    outReader.join();
    errReader.join();
    CloseHandle(outRead);
    CloseHandle(errRead);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return r;
}

std::string Hex(HWND w)
{
    char text[24];
    wsprintfA(text, "0x%08lX", (DWORD)(UINT_PTR)w);
    return text;
}

// Adds an answer area to ht_target while it runs.
void PlantArea(HWND target, RECT r, int code)
{
    int v[5] = {(int)r.left, (int)r.top, (int)r.right, (int)r.bottom, code};
    COPYDATASTRUCT data = {0x41524541, sizeof v, v};
    DWORD_PTR result = 0;
    SendMessageTimeoutA(target, WM_COPYDATA, 0, (LPARAM)&data, SMTO_ABORTIFHUNG, 2000, &result);
    EXPECT_EQ(result, 1u);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

bool HasLine(const std::string& text, const std::string& line)
{
    std::vector<std::string> lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The folder a case writes its JSON into: HITSCOPE_JSON_DIR where tests/e2e/jq_reads_map_json.sh
// sets it (the document and what was planted stay there for jq to read outside Wine), else a
// temporary one.
std::string JsonDir()
{
    const char* kept = getenv("HITSCOPE_JSON_DIR");
    if (!kept || !*kept)
        return MakeTempDir("hitscope-map-json");
    CreateDirectoryA(kept, nullptr);
    return kept;
}

// Leaves the document (name, in dir) and what was planted ("planted-" + name) for jq where
// HITSCOPE_JSON_DIR names dir; else removes dir.
void KeepForJq(const std::string& dir, const std::string& name, const nlohmann::json& planted)
{
    const char* kept = getenv("HITSCOPE_JSON_DIR");
    if (!kept || !*kept) {
        RemoveTempDir(dir);
        return;
    }
    if (dir != kept)
        CopyFileA((dir + "\\" + name).c_str(), (std::string(kept) + "\\" + name).c_str(), FALSE);
    std::string text = planted.dump(2) + "\n";
    HANDLE file = CreateFileA((std::string(kept) + "\\planted-" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr));
    CloseHandle(file);
    if (dir != kept)
        RemoveTempDir(dir);
}

}  // namespace

// A window of another process with a custom maximize button over the left half of the system's
// one and a one-pixel gap in its top border: the BMP holds its answers' colours, the legend the
// button's share, the snap layouts sentence and the gap; the grid is the same on a second run
// and /expect finds it so, then finds the rows an added answer moved.
TEST(E2eMapCommand, MapOfAnotherProcessesWindowAndExpect)
{
    const int w = 200, h = 150;
    ForeignTarget target("--rect 640 400 200 150");
    HWND win = target.window();
    ASSERT_NE(win, nullptr);
    CaptionButtons system = ReadCaptionButtons(win);
    ASSERT_TRUE(system.present[CAPTION_MAXIMIZE]);
    if (RunningOnWine()) {
        EXPECT_EQ(system.source, CAPTION_COMPUTED) << WineDifference::kForeignTitleBarInfo;
    }
    const RECT max = system.rect[CAPTION_MAXIMIZE];
    const int half = (max.right - max.left) / 2, rows = max.bottom - max.top;
    PlantArea(win, RECT{max.left + half, max.top, max.right, max.bottom}, HTCAPTION);
    PlantArea(win, RECT{max.left, max.top, max.left + half, max.bottom}, HTMAXBUTTON);
    PlantArea(win, RECT{50, 0, 51, 1}, HTCLIENT);

    std::string dir = MakeTempDir("hitscope-map-e2e");
    const std::string bmp = dir + "\\map.bmp", legend = dir + "\\legend.txt", grid = dir + "\\grid.txt";
    CommandResult r = RunHitScope("/map " + Hex(win) + " /out \"" + bmp + "\" /legend \"" + legend + "\" /grid \"" +
                                  grid + "\"");
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, "mapped " + Hex(win) + " (200 x 150) into \"" + bmp + "\"\r\n");
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(r.windowSeen);

    std::string text = ReadWholeFile(legend);
    char maxLine[160];
    wsprintfA(maxLine, "  maximize [%ld, %ld, %ld, %ld]  HTMAXBUTTON on %d of %d points (50%%), outside it on 0",
              max.left, max.top, max.right, max.bottom, half * rows, 2 * half * rows);
    EXPECT_TRUE(HasLine(text, maxLine)) << text;
    EXPECT_TRUE(HasLine(text, "snap layouts: reachable on 50% of the maximize button")) << text;
    EXPECT_TRUE(HasLine(text, std::string("caption buttons, ") + kCaptionSourceNames[system.source] + ":")) << text;
    bool gap = false;
    for (const std::string& line : Lines(text))
        gap = gap || (line.find("  top ") == 0 && line.find("gaps 1: (50, 0)") != std::string::npos);
    EXPECT_TRUE(gap) << text;

    // The picture and the grid's rows against the window's answers, asked from here.
    RECT wr;
    GetWindowRect(win, &wr);
    std::string picture = ReadWholeFile(bmp);
    ASSERT_EQ(picture.size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + (size_t)w * h * 4);
    const DWORD* pixels = (const DWORD*)(picture.data() + sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
    std::vector<std::string> gridRows = Lines(ReadWholeFile(grid));
    ASSERT_EQ(gridRows.size(), (size_t)h);
    for (int y : {0, (int)max.top + 2, 75, h - 1}) {
        HitMapModel row;
        row.Reset(w, 1);
        int wrong = 0;
        for (int x = 0; x < w; ++x) {
            int code = (int)SentHitTest(win, POINT{wr.left + x, wr.top + y});
            row.Apply(MapProbe{x, 0, 1, code, 0, true});
            wrong += pixels[(size_t)(h - 1 - y) * w + x] != MapSlotPixel(MapCodeSlot(code));
        }
        EXPECT_EQ(wrong, 0) << "row " << y;
        std::string expectedRow = MapGridText(row);
        EXPECT_EQ(gridRows[y] + "\r\n", expectedRow) << "row " << y;
    }

    const std::string again = dir + "\\again.txt";
    r = RunHitScope("/map " + Hex(win) + " /out \"" + bmp + "\" /grid \"" + again + "\" /expect \"" + grid + "\"");
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(ReadWholeFile(again), ReadWholeFile(grid));
    EXPECT_EQ(r.out, "mapped " + Hex(win) + " (200 x 150): the grid equals \"" + grid + "\"\r\n");

    PlantArea(win, RECT{60, 60, 80, 80}, HTCAPTION);
    r = RunHitScope("/map " + Hex(win) + " /out \"" + bmp + "\" /expect \"" + grid + "\"");
    EXPECT_EQ(r.exitCode, 1u) << r.err;
    std::vector<std::string> out = Lines(r.out);
    ASSERT_EQ(out.size(), 41u) << r.out;
    EXPECT_EQ(out[0].find("row 60 expected: "), 0u);
    EXPECT_EQ(out[1].find("row 60 now:      "), 0u);
    EXPECT_NE(out[1].find("HTCAPTION" + std::string(kGridTimes) + "20"), std::string::npos);
    EXPECT_EQ(out[40], "20 rows differ from \"" + grid + "\"");
    RemoveTempDir(dir);
}

// The map as a PNG and a JSON document, as a CI step asks for them: the PNG decodes (WIC) to
// the pixels of the BMP of the same window, and the document holds what was planted in the
// window: its handle and size, the points of a code answered nowhere else, a gap in the top
// border, the maximize button's share. With HITSCOPE_JSON_DIR set (tests/e2e/jq_reads_map_json.sh
// sets it), the document and what was planted stay in that folder for jq to read outside Wine.
TEST(E2eMapCommand, PngAndJsonForScripts)
{
    ForeignTarget target("--rect 660 380 220 160", "ht_target_map_json");
    HWND win = target.window();
    ASSERT_NE(win, nullptr);
    CaptionButtons system = ReadCaptionButtons(win);
    ASSERT_TRUE(system.present[CAPTION_MAXIMIZE]);
    const RECT max = system.rect[CAPTION_MAXIMIZE];
    const int half = (max.right - max.left) / 2;
    PlantArea(win, RECT{max.left + half, max.top, max.right, max.bottom}, HTCAPTION);
    PlantArea(win, RECT{max.left, max.top, max.left + half, max.bottom}, HTMAXBUTTON);
    const RECT help = {30, 70, 55, 78};  // HTHELP on 25 x 8 points, answered nowhere else
    PlantArea(win, help, HTHELP);
    const POINT gap = {70, 0};
    PlantArea(win, RECT{gap.x, gap.y, gap.x + 1, gap.y + 1}, HTCLIENT);

    const std::string dir = JsonDir();
    const std::string bmp = dir + "\\map.bmp", png = dir + "\\map.png", json = dir + "\\map.json";
    CommandResult r = RunHitScope("/map " + Hex(win) + " /out \"" + bmp + "\"");
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    r = RunHitScope("/map class=HtTarget /json \"" + json + "\" /out \"" + png + "\"");
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, "mapped " + Hex(win) + " (220 x 160) into \"" + png + "\"\r\n");

    int w = 0, h = 0, bw = 0, bh = 0;
    std::vector<DWORD> decoded;
    std::string error;
    ASSERT_TRUE(DecodePicture(ReadWholeFile(png), &w, &h, &decoded, &error)) << error;
    std::vector<DWORD> expected = BitmapFilePixels(ReadWholeFile(bmp), &bw, &bh);
    EXPECT_EQ(w, 220);
    EXPECT_EQ(h, 160);
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
    EXPECT_TRUE(decoded == expected) << "the PNG's pixels differ from the BMP's";
    EXPECT_LT(ReadWholeFile(png).size() * 10, ReadWholeFile(bmp).size());

    using Json = nlohmann::json;
    const Json doc = Json::parse(ReadWholeFile(json));
    RECT wr;
    GetWindowRect(win, &wr);
    EXPECT_EQ(doc["window"]["handle"], Hex(win));
    EXPECT_EQ(doc["window"]["class"], "HtTarget");
    EXPECT_EQ(doc["window"]["title"], "ht_target_map_json");
    EXPECT_EQ(doc["window"]["rect"], Json::array({wr.left, wr.top, wr.right, wr.bottom}));
    EXPECT_EQ(doc["width"], 220);
    EXPECT_EQ(doc["height"], 160);
    const Json planted = {{"handle", Hex(win)},
                          {"width", 220},
                          {"height", 160},
                          {"code", HTHELP},
                          {"points", 25 * 8},
                          {"rect", Json::array({help.left, help.top, help.right, help.bottom})},
                          {"gap", Json::array({gap.x, gap.y})},
                          {"reachable_percent", 50}};
    int found = 0;
    for (const Json& row : doc["codes"])
        if (row["code"] == HTHELP) {
            ++found;
            EXPECT_EQ(row["points"], planted["points"]);
            EXPECT_EQ(row["rect"], planted["rect"]);
        }
    EXPECT_EQ(found, 1) << doc["codes"].dump();
    EXPECT_EQ(doc["snap_layouts"]["reachable_percent"], 50);
    const Json& top = doc["borders"]["zones"][ZONE_TOP];
    EXPECT_EQ(top["name"], "top");
    EXPECT_EQ(top["gaps"], 1);
    EXPECT_EQ(top["first_gaps"], Json::array({planted["gap"]}));

    KeepForJq(dir, "map.json", planted);
}

// A window of another process named in three scripts and an emoji (a Unicode window whose
// title ht_target sets with SetWindowTextW), found by title= from a wide command line: exit 0,
// the JSON's title and class equal to its names in UTF-8, the legend file's first line naming
// it in UTF-8. Its class, with Cyrillic and German letters, is found by class= in another
// case. A title that matches no window: exit 2 with one line, in UTF-8. With HITSCOPE_JSON_DIR
// set, the document stays for jq, which compares the names with its own spelling of them.
TEST(E2eMapCommand, WindowNamedInAnyScript)
{
    const std::string title = "設定 Настройки 🙂", cls = "HtTargetКлючÄrger";
    ForeignTarget target("--rect 660 380 160 120 --wide", title.c_str(), cls.c_str());
    HWND win = target.window();
    ASSERT_NE(win, nullptr);
    const std::string dir = JsonDir();
    const std::string png = dir + "\\unicode.png", json = dir + "\\unicode.json", legend = dir + "\\unicode-legend.txt";
    CommandResult r = RunHitScope("/map \"title=" + title + "\" /out \"" + png + "\" /json \"" + json + "\" /legend \"" +
                                  legend + "\"");
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, "mapped " + Hex(win) + " (160 x 120) into \"" + png + "\"\r\n");
    using Json = nlohmann::json;
    const Json doc = Json::parse(ReadWholeFile(json));
    EXPECT_EQ(doc["window"]["handle"], Hex(win));
    EXPECT_EQ(doc["window"]["title"], title);
    EXPECT_EQ(doc["window"]["class"], cls);
    const std::string text = ReadWholeFile(legend);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "window " + Hex(win) + " \"" + title + "\", class \"" + cls + "\"");

    const std::string bmp = dir + "\\by-class.bmp";
    r = RunHitScope("/map \"class=HTTARGETключäRGER\" /out \"" + bmp + "\"");
    EXPECT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_EQ(r.out, "mapped " + Hex(win) + " (160 x 120) into \"" + bmp + "\"\r\n");

    r = RunHitScope("/map \"title=設定 Настройки\" /out \"" + dir + "\\none.bmp\"");
    EXPECT_EQ(r.exitCode, 2u);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "hitscope: no visible top-level window has the title \"設定 Настройки\"\r\n");
    KeepForJq(dir, "unicode.json", Json{{"handle", Hex(win)}});
}

// Each failure: exit 2, one line on the standard error naming what is wrong, nothing on the
// standard output, no file left in the folder (a map whose legend cannot be written leaves
// no picture either).
TEST(E2eMapCommand, FailuresExitTwoWithOneLineAndNoFile)
{
    ForeignTarget target("--rect 700 420 60 40", "ht_target_map_small");
    ASSERT_NE(target.window(), nullptr);
    std::string dir = MakeTempDir("hitscope-map-e2e");
    const std::string out = dir + "\\map.bmp", missing = dir + "\\missing\\legend.txt";
    const struct {
        std::string args, error;
    } cases[] = {
        {"/map", "hitscope: /map needs a value (usage: " + std::string(kMapUsage) + ")"},
        {"/map 0x1 /out a.bmp /colour red", "hitscope: unknown argument \"/colour\" (usage: " + std::string(kMapUsage) + ")"},
        {"/map 0x1 /out a.bmp /view sideways",
         "hitscope: unknown view \"sideways\": /view takes own, default, differ or press"},
        {"/map 0xFFFFFFF0 /out \"" + out + "\"", "hitscope: no window has the handle 0xFFFFFFF0"},
        {"/map class=NoSuchClassAnywhere /out \"" + out + "\"",
         "hitscope: no visible top-level window has the class \"NoSuchClassAnywhere\""},
        {"/map title=ht_target_map_small /out \"" + out + "\" /expect \"" + dir + "\\none.txt\"",
         "hitscope: cannot read \"" + dir + "\\none.txt\": "},
        {"/map title=ht_target_map_small /out \"" + out + "\" /legend \"" + missing + "\"",
         "hitscope: cannot write \"" + missing + "\": "},
        {"/map title=ht_target_map_small /out \"" + dir + "\\map.gif\" /json \"" + dir + "\\map.json\"",
         "hitscope: /out \"" + dir + "\\map.gif\": the picture is written as .bmp or .png"},
        {"/map title=ht_target_map_small /out \"" + dir + "\\map.png\" /json \"" + missing + "\"",
         "hitscope: cannot write \"" + missing + "\": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        CommandResult r = RunHitScope(c.args);
        EXPECT_EQ(r.exitCode, 2u);
        EXPECT_EQ(r.out, "");
        std::vector<std::string> err = Lines(r.err);
        ASSERT_EQ(err.size(), 1u) << r.err;
        EXPECT_EQ(err[0].substr(0, c.error.size()), c.error);
        EXPECT_TRUE(FilesIn(dir).empty());
        EXPECT_FALSE(r.windowSeen);
    }
    RemoveTempDir(dir);
}

// A window that stops answering ends the run with exit 2 within about a second, without a
// window of HitScope's own showing up meanwhile.
TEST(E2eMapCommand, HungWindowEndsTheRunWithinABound)
{
    ForeignTarget target("--rect 700 420 120 90", "ht_target_map_hung");
    ASSERT_NE(target.window(), nullptr);
    target.Hang();
    std::string dir = MakeTempDir("hitscope-map-e2e");
    CommandResult r = RunHitScope("/map title=ht_target_map_hung /out \"" + dir + "\\map.bmp\"");
    EXPECT_EQ(r.exitCode, 2u);
    EXPECT_EQ(r.err, "hitscope: window " + Hex(target.window()) + " does not answer WM_NCHITTEST\r\n");
    EXPECT_LT(r.ms, 3000u) << "process start included";
    EXPECT_FALSE(r.windowSeen);
    EXPECT_TRUE(FilesIn(dir).empty());
    RemoveTempDir(dir);
}

namespace {

// ht_target drawn as a custom title bar, 200 x 120: its whole window is its client area, it
// answers HTMAXBUTTON over the system's maximize button, 6-pixel borders and HTCAPTION in its
// top 40 rows; a child made by a second thread of that process covers those rows.
const int kBarW = 200, kBarH = 120;
std::string CoveredTitleBarArgs(RECT* max)
{
    *max = ComputeCaptionButtons(WS_OVERLAPPEDWINDOW, 0, kBarW, kBarH).rect[CAPTION_MAXIMIZE];
    char args[400];
    wsprintfA(args,
              "--rect 640 400 %d %d --custom-frame --child 0 0 %d 40 1 --child-thread --area %ld %ld %ld %ld 9 "
              "--area 0 0 200 6 12 --area 0 0 6 120 10 --area 194 0 200 120 11 --area 0 114 200 120 15 "
              "--area 0 0 200 40 2",
              kBarW, kBarH, kBarW, max->left, max->top, max->right, max->bottom);
    return args;
}

HWND ChildOf(HWND w)
{
    HWND child = nullptr;
    PumpUntil([&] { return (child = FindWindowExA(w, nullptr, "HtTargetChild", nullptr)) != nullptr; }, 5000);
    return child;
}

}  // namespace

// The press view from the command line, against another process's custom title bar whose
// covering child lives in a third thread: the legend and the JSON document name the child as
// the receiver of the caption's and the maximize button's points, snap layouts say 0% covered
// by it, the grid shows the child's answers over the caption band; the own view still shows
// the window's own caption. With HITSCOPE_JSON_DIR set, the document stays for jq.
TEST(E2eMapCommand, PressViewNamesTheChildOfAThirdThread)
{
    RECT max;
    ForeignTarget target(CoveredTitleBarArgs(&max), "ht_target_press");
    HWND win = target.window();
    ASSERT_NE(win, nullptr);
    HWND child = ChildOf(win);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(GetWindowThreadProcessId(child, nullptr), GetWindowThreadProcessId(win, nullptr));
    std::string dir = MakeTempDir("hitscope-map-e2e");
    const std::string bmp = dir + "\\map.bmp", legend = dir + "\\legend.txt", grid = dir + "\\grid.txt",
                      json = dir + "\\press.json";
    CommandResult r = RunHitScope("/map " + Hex(win) + " /out \"" + bmp + "\" /legend \"" + legend + "\" /grid \"" +
                                  grid + "\" /json \"" + json + "\" /view press");
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    std::string text = ReadWholeFile(legend);
    const std::string name = Hex(child) + " HtTargetChild";
    // What the window answers under the child, from the areas in their order.
    int caption = 0, button = 0, border = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < kBarW; ++x) {
            if (PointInRect(max, x, y))
                ++button;
            else if (y < 6 || x < 6 || x >= kBarW - 6)
                ++border;
            else
                ++caption;
        }
    char takes[200];
    wsprintfA(takes, "  %s (hatched /) takes %d points [0, 0, %d, 40]: %d where the window answers HTCAPTION, %d "
                     "HTMAXBUTTON, %d border codes", name.c_str(), kBarW * 40, kBarW, caption, button, border);
    EXPECT_TRUE(HasLine(text, takes)) << text;
    EXPECT_TRUE(HasLine(text, "snap layouts: reachable on 0% of the maximize button (covered by " + name + ")")) << text;
    std::vector<std::string> rows = Lines(ReadWholeFile(grid));
    ASSERT_EQ(rows.size(), (size_t)kBarH);
    const std::string t = kGridTimes;
    EXPECT_EQ(rows[0], "HTCLIENT" + t + "200");
    EXPECT_EQ(rows[(max.top + max.bottom) / 2], "HTCLIENT" + t + "200");
    EXPECT_EQ(rows[60], "HTLEFT" + t + "6 HTCLIENT" + t + "188 HTRIGHT" + t + "6");

    // The document says the same: the child among the receivers with what it takes, snap
    // layouts 0 covered by it.
    using Json = nlohmann::json;
    const Json doc = Json::parse(ReadWholeFile(json));
    EXPECT_EQ(doc["view"], "press");
    const Json planted = {
        {"child", Hex(child)},
        {"points", kBarW * 40},
        {"rect", Json::array({0, 0, kBarW, 40})},
        {"takes", Json::array({Json{{"code", HTCAPTION}, {"name", "HTCAPTION"}, {"points", caption}},
                               Json{{"code", HTMAXBUTTON}, {"name", "HTMAXBUTTON"}, {"points", button}}})},
        {"border", border}};
    const Json* taker = nullptr;
    for (const Json& receiver : doc["receivers"])
        if (receiver["handle"] == Hex(child))
            taker = &receiver;
    ASSERT_NE(taker, nullptr) << doc["receivers"].dump();
    EXPECT_EQ((*taker)["class"], "HtTargetChild");
    EXPECT_EQ((*taker)["mark"], "/");
    EXPECT_EQ((*taker)["points"], planted["points"]);
    EXPECT_EQ((*taker)["rect"], planted["rect"]);
    int borderTaken = 0;
    Json named = Json::array();
    for (const Json& c : (*taker)["takes"])
        if (c["code"] == HTCAPTION || c["code"] == HTMAXBUTTON)
            named.push_back(c);
        else
            borderTaken += c["points"].get<int>();
    EXPECT_EQ(named, planted["takes"]);
    EXPECT_EQ(borderTaken, border);
    EXPECT_EQ(doc["snap_layouts"]["reachable_percent"], 0);
    EXPECT_EQ(doc["snap_layouts"]["covered_by"], Hex(child));

    r = RunHitScope("/map " + Hex(win) + " /out \"" + bmp + "\" /legend \"" + legend + "\" /view own");
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_TRUE(HasLine(ReadWholeFile(legend), "snap layouts: reachable on 100% of the maximize button"));
    KeepForJq(dir, "press.json", planted);
}

// A child whose thread hangs: its points show no answer, the rest of the map is asked, and
// the run ends with exit 0 within a bound (the child is asked no more once silent).
TEST(E2eMapCommand, HungChildEndsNothing)
{
    RECT max;
    ForeignTarget target(CoveredTitleBarArgs(&max), "ht_target_press_hung");
    HWND win = target.window();
    ASSERT_NE(win, nullptr);
    HWND child = ChildOf(win);
    ASSERT_NE(child, nullptr);
    target.Hang(child);
    std::string dir = MakeTempDir("hitscope-map-e2e");
    const std::string legend = dir + "\\legend.txt", grid = dir + "\\grid.txt";
    CommandResult r = RunHitScope("/map " + Hex(win) + " /out \"" + dir + "\\map.bmp\" /legend \"" + legend +
                                  "\" /grid \"" + grid + "\" /view press");
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    EXPECT_LT(r.ms, 30000u);
    std::string text = ReadWholeFile(legend);
    char noAnswer[96];
    wsprintfA(noAnswer, "%-14s %8d  [0, 0, %d, 40]", "(no answer)", kBarW * 40, kBarW);
    EXPECT_TRUE(HasLine(text, noAnswer)) << text;
    std::vector<std::string> rows = Lines(ReadWholeFile(grid));
    ASSERT_EQ(rows.size(), (size_t)kBarH);
    EXPECT_EQ(rows[20], "noanswer" + std::string(kGridTimes) + "200");
    EXPECT_EQ(rows[60].find("HTLEFT"), 0u);
    RemoveTempDir(dir);
}

// A covering child (of a second thread) that keeps handling its messages but answers each
// WM_NCHITTEST after the 300 ms bound: not hung by the system's measure, so SMTO_ABORTIFHUNG
// does not cut the waits short. The map asks it no more after two bounds without an answer
// and ends with its points unanswered; the child, which counts the questions it took in its
// window text, has taken a few (at most three per question in flight), not one per point.
TEST(E2eMapCommand, SlowChildIsAskedNoMoreAfterTwoBounds)
{
    RECT max;
    ForeignTarget target(CoveredTitleBarArgs(&max) + " --child-slow 400", "ht_target_press_slow");
    HWND win = target.window();
    ASSERT_NE(win, nullptr);
    HWND child = ChildOf(win);
    ASSERT_NE(child, nullptr);
    std::string dir = MakeTempDir("hitscope-map-e2e");
    const std::string legend = dir + "\\legend.txt";
    CommandResult r = RunHitScope("/map " + Hex(win) + " /out \"" + dir + "\\map.bmp\" /legend \"" + legend +
                                  "\" /view press");
    ASSERT_EQ(r.exitCode, 0u) << r.err;
    char noAnswer[96];
    wsprintfA(noAnswer, "%-14s %8d  [0, 0, %d, 40]", "(no answer)", kBarW * 40, kBarW);
    EXPECT_TRUE(HasLine(ReadWholeFile(legend), noAnswer)) << ReadWholeFile(legend);
    // The questions given up wait in the child's queue: it takes them all, then no more come.
    std::string last;
    DWORD still = GetTickCount();
    PumpUntil([&] {
        char text[32] = "";
        GetWindowTextA(child, text, sizeof text);
        if (text != last) {
            last = text;
            still = GetTickCount();
        }
        return GetTickCount() - still > 1500;
    }, 60000);
    int asked = 0;
    ASSERT_EQ(sscanf(last.c_str(), "asked %d", &asked), 1) << last;
    EXPECT_GE(asked, 1);
    EXPECT_LE(asked, 3 * MAP_ASKERS);
    RemoveTempDir(dir);
}
namespace {

// ht_target as a 160 x 40 custom title bar (the whole window its client area, the title bar
// drawn from the window's edges: 6-pixel sizing bands, an 8-row caption band with the buttons
// reaching the top edge). Small, for the maximized band runs the screen's width.
const int kStatesW = 160, kStatesH = 40, kStatesCaption = 8, kStatesBorder = 6;
const char kTitleBarArgs[] = "--rect 500 360 160 40 --custom-frame --titlebar 6 --caption 8 ";

struct PlacementNow {
    RECT rect, normal;
    bool zoomed;
};
PlacementNow PlacementOf(HWND w)
{
    PlacementNow p = {};
    GetWindowRect(w, &p.rect);
    WINDOWPLACEMENT wp = {};
    wp.length = sizeof wp;
    GetWindowPlacement(w, &wp);
    p.normal = wp.rcNormalPosition;
    p.zoomed = IsZoomed(w) != 0;
    return p;
}
std::string PlacementText(const PlacementNow& p)
{
    char text[128];
    wsprintfA(text, "[%ld, %ld, %ld, %ld] normal [%ld, %ld, %ld, %ld]%s", p.rect.left, p.rect.top, p.rect.right,
              p.rect.bottom, p.normal.left, p.normal.top, p.normal.right, p.normal.bottom, p.zoomed ? " maximized" : "");
    return text;
}
bool SamePlacement(const PlacementNow& a, const PlacementNow& b)
{
    return EqualRect(&a.rect, &b.rect) && EqualRect(&a.normal, &b.normal) && a.zoomed == b.zoomed;
}

bool HasLineStarting(const std::string& text, const std::string& start)
{
    for (const std::string& line : Lines(text))
        if (line.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

// One frame checked by /map WINDOW /out DIR\NAME.png /legend /json /states: the run, its
// document, legend and band picture, and the window's placement before and after.
struct StatesRun {
    CommandResult result;
    nlohmann::json doc;
    std::string legend;
    std::string band;  // the maximized band's picture, "" where none was written
    PlacementNow before, after;
    RECT rect, work;   // the maximized rectangle and work area the document gives
};

StatesRun RunStatesOn(HWND win, const std::string& dir, const std::string& name)
{
    StatesRun s;
    s.before = PlacementOf(win);
    const std::string png = dir + "\\" + name + ".png", json = dir + "\\" + name + ".json";
    const std::string legend = dir + "\\" + name + ".txt";
    s.result = RunHitScope("/map " + Hex(win) + " /out \"" + png + "\" /legend \"" + legend + "\" /json \"" + json +
                           "\" /states");
    s.after = PlacementOf(win);
    std::string text = ReadWholeFile(json);
    s.doc = text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
    s.legend = ReadWholeFile(legend);
    s.band = ReadWholeFile(dir + "\\" + name + ".maximized.png");
    const nlohmann::json& max = s.doc["states"]["maximized"];
    s.rect = s.work = RECT{};
    if (max.is_object() && max["rect"].is_array()) {
        s.rect = RECT{max["rect"][0], max["rect"][1], max["rect"][2], max["rect"][3]};
        s.work = RECT{max["work_area"][0], max["work_area"][1], max["work_area"][2], max["work_area"][3]};
    }
    return s;
}

// The folder of the states cases' documents, removed after unless jq and the schema read them.
void DoneWithJsonDir(const std::string& dir)
{
    const char* kept = getenv("HITSCOPE_JSON_DIR");
    if (!kept || !*kept)
        RemoveTempDir(dir);
}

const char kNegativeLine[] = "at negative coordinates (a monitor left of or above the main one): ";

}  // namespace

// A frame that reads the point with LOWORD/HIWORD and insets its client area to the work area
// when maximized: at negative coordinates its points answer HTNOWHERE where they answered
// otherwise (the legend names the first and asks about LOWORD/HIWORD); maximized, its client
// area overhangs nothing, the screen's corner answers HTCLOSE, no edge point sizes. It ends
// where it started. With HITSCOPE_JSON_DIR set, the document stays for jq and the schema.
TEST(E2eMapCommand, StatesOfALowordFrameInsetWhenMaximized)
{
    ForeignTarget target(kTitleBarArgs + std::string("--loword --sound-maximized"), "states-loword");
    ASSERT_NE(target.window(), nullptr);
    const std::string dir = JsonDir();
    StatesRun s = RunStatesOn(target.window(), dir, "states-loword");
    ASSERT_EQ(s.result.exitCode, 0u) << s.result.err;
    EXPECT_FALSE(s.result.windowSeen);
    EXPECT_TRUE(SamePlacement(s.after, s.before));
    using Json = nlohmann::json;
    const Json& neg = s.doc["states"]["negative"];
    EXPECT_LE(neg["rect"][2].get<int>(), 0);
    EXPECT_LE(neg["rect"][3].get<int>(), 0);
    EXPECT_EQ(neg["points"], kStatesW * kStatesH);
    // Every point reads as outside the window.
    EXPECT_EQ(neg["differ"], kStatesW * kStatesH);
    ASSERT_TRUE(neg["first"].is_object());
    EXPECT_EQ(neg["first"], (Json{{"x", 0}, {"y", 0}, {"code", HTNOWHERE}, {"was", HTTOPLEFT}}));
    char line[320];
    wsprintfA(line, "%s%d of %d points answer differently (first at (0, 0): HTNOWHERE there, HTTOPLEFT here) "
                    "\xE2\x80\x94 is the point read with LOWORD/HIWORD instead of GET_X_LPARAM/GET_Y_LPARAM?",
              kNegativeLine, kStatesW * kStatesH, kStatesW * kStatesH);
    EXPECT_TRUE(HasLine(s.legend, line)) << s.legend;
    const Json& max = s.doc["states"]["maximized"];
    EXPECT_EQ(max["overhang"], (Json{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}));
    EXPECT_EQ(max["corner"]["name"], "HTCLOSE");
    EXPECT_EQ(max["edges_sizing"], (Json{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}));
    EXPECT_EQ(max["top_row"]["caption"], max["top_row"]["points"]);
    EXPECT_TRUE(HasLine(s.legend, "  the screen's top-right pixel answers HTCLOSE")) << s.legend;
    EXPECT_TRUE(HasLine(s.legend, "  client area past the screen: 0 left, 0 top, 0 right, 0 bottom")) << s.legend;
    EXPECT_EQ(s.doc["states"]["restored"], true);
    DoneWithJsonDir(dir);
}

// A frame that reads the point signed and keeps its whole window as its client area when
// maximized: the same answers at negative coordinates; maximized, its client area overhangs the
// work area by what the window manager gave, its close button's top rows lie off the screen,
// the screen's corner answers HTTOPRIGHT, the edges' points size. The band's picture is the
// maximized window's width and the band's rows; the legend says where the window went back.
TEST(E2eMapCommand, StatesOfAFrameThatSpillsWhenMaximized)
{
    ForeignTarget target(kTitleBarArgs, "states-spill");
    ASSERT_NE(target.window(), nullptr);
    const std::string dir = JsonDir();
    StatesRun s = RunStatesOn(target.window(), dir, "states-spill");
    ASSERT_EQ(s.result.exitCode, 0u) << s.result.err;
    EXPECT_TRUE(SamePlacement(s.after, s.before));
    using Json = nlohmann::json;
    EXPECT_EQ(s.doc["states"]["negative"]["differ"], 0);
    EXPECT_TRUE(s.doc["states"]["negative"]["first"].is_null());
    char line[320];
    wsprintfA(line, "%sthe same answers on all %d points", kNegativeLine, kStatesW * kStatesH);
    EXPECT_TRUE(HasLine(s.legend, line)) << s.legend;
    const Json& max = s.doc["states"]["maximized"];
    ASSERT_EQ(max["checked"], true);
    // The window manager's own overhang: the client area is the whole window.
    const int above = s.work.top - s.rect.top;
    EXPECT_GT(above, 0) << "a maximized frame overhangs its monitor";
    EXPECT_EQ(max["overhang"], (Json{{"left", s.work.left - s.rect.left}, {"top", above},
                                     {"right", s.rect.right - s.work.right}, {"bottom", s.rect.bottom - s.work.bottom}}));
    wsprintfA(line, "  client area past the screen: %ld left, %d top, %ld right, %ld bottom \xE2\x80\x94 the top %d rows "
                    "of the title bar are off the screen", s.work.left - s.rect.left, above, s.rect.right - s.work.right,
              s.rect.bottom - s.work.bottom, above);
    EXPECT_TRUE(HasLine(s.legend, line)) << s.legend;
    EXPECT_EQ(max["corner"], (Json{{"x", s.work.right - 1}, {"y", s.work.top}, {"code", HTTOPRIGHT}, {"name", "HTTOPRIGHT"}}));
    EXPECT_TRUE(HasLine(s.legend, "  the screen's top-right pixel answers HTTOPRIGHT: a press there does nothing, a "
                                  "maximized window is not sized")) << s.legend;
    int closeOff = -1;
    for (const Json& b : max["buttons"])
        if (b["name"] == "HTCLOSE")
            closeOff = b["offscreen"];
    // The close button's columns left of the right sizing band, in the rows above the screen.
    EXPECT_EQ(closeOff, (46 - kStatesBorder) * above);
    EXPECT_GT(max["top_row"]["sizing"].get<int>(), 0);
    EXPECT_EQ(max["edges_sizing"]["left"], s.work.bottom - s.work.top);
    int w = 0, h = 0;
    std::vector<DWORD> pixels;
    std::string error;
    ASSERT_TRUE(DecodePicture(s.band, &w, &h, &pixels, &error)) << error;
    EXPECT_EQ(w, s.rect.right - s.rect.left);
    EXPECT_EQ(h, above + kStatesCaption);
    wsprintfA(line, "restored to [%ld, %ld, %ld, %ld], normal", s.before.rect.left, s.before.rect.top,
              s.before.rect.right, s.before.rect.bottom);
    EXPECT_TRUE(HasLine(s.legend, line)) << s.legend;
    DoneWithJsonDir(dir);
}

// A frame without WS_MAXIMIZEBOX is not maximized: one line says why, the JSON has nulls, and
// no band's picture is written.
TEST(E2eMapCommand, StatesOfAFrameWithoutMaximizeBox)
{
    ForeignTarget target(kTitleBarArgs + std::string("--style 10CE0000"), "states-nomaxbox");
    ASSERT_NE(target.window(), nullptr);
    const std::string dir = JsonDir();
    StatesRun s = RunStatesOn(target.window(), dir, "states-nomaxbox");
    ASSERT_EQ(s.result.exitCode, 0u) << s.result.err;
    EXPECT_TRUE(SamePlacement(s.after, s.before));
    const nlohmann::json& max = s.doc["states"]["maximized"];
    EXPECT_EQ(max["checked"], false);
    EXPECT_EQ(max["reason"], "the window has no WS_MAXIMIZEBOX: the user cannot maximize it");
    EXPECT_TRUE(max["rect"].is_null());
    EXPECT_TRUE(max["corner"].is_null());
    EXPECT_TRUE(HasLine(s.legend, "maximized: not checked: the window has no WS_MAXIMIZEBOX: the user cannot "
                                  "maximize it")) << s.legend;
    EXPECT_EQ(s.band, "");
    EXPECT_EQ(s.doc["states"]["restored"], true);
    DoneWithJsonDir(dir);
}

// A frame maximized at the start is mapped in its normal place and ends maximized again with
// the same normal rectangle. Its maximized size is kept small (WM_GETMINMAXINFO): the command
// line maps it first as it stands.
TEST(E2eMapCommand, StatesOfAFrameMaximizedAtStart)
{
    ForeignTarget target(kTitleBarArgs + std::string("--sound-maximized --max-size 300 60"), "states-maximized");
    HWND win = target.window();
    ASSERT_NE(win, nullptr);
    RECT normal = {};
    GetWindowRect(win, &normal);
    ShowWindowAsync(win, SW_MAXIMIZE);
    // The style says maximized before the window has moved: wait for the move too, or the
    // run may start (and the placement be read) halfway through the maximize.
    ASSERT_TRUE(PumpUntil([&] {
        RECT now = {};
        return IsZoomed(win) && GetWindowRect(win, &now) && !EqualRect(&now, &normal);
    }, 5000));
    const std::string dir = JsonDir();
    StatesRun s = RunStatesOn(win, dir, "states-maximized");
    ASSERT_EQ(s.result.exitCode, 0u) << s.result.err;
    EXPECT_TRUE(SamePlacement(s.after, s.before)) << PlacementText(s.before) << " -> " << PlacementText(s.after);
    EXPECT_TRUE(s.after.zoomed);
    EXPECT_EQ(s.doc["states"]["negative"]["points"], kStatesW * kStatesH);
    EXPECT_EQ(s.doc["states"]["maximized"]["rect"], nlohmann::json::array({s.rect.left, s.rect.top,
                                                                          s.rect.left + 300, s.rect.top + 60}));
    EXPECT_TRUE(HasLine(s.legend, "  the screen's top-right pixel lies outside the maximized window")) << s.legend;
    // The normal rectangle ht_target was made with (--rect): under Wine, GetWindowPlacement
    // reads another process's maximized window as its current rectangle.
    EXPECT_TRUE(HasLine(s.legend, "restored to [500, 360, 660, 400], maximized")) << s.legend
        << (RunningOnWine() ? WineDifference::kForeignWindowPlacement : "");
    DoneWithJsonDir(dir);
}

// A frame whose thread stops for 5 seconds in its first WM_SIZE as a maximized window: the run
// ends while it still sleeps (no wait on it without a bound), the maximized state says
// "(no answer)", restored is false; once it wakes it takes the queued way back by itself.
TEST(E2eMapCommand, StatesOfAFrameThatHangsWhenMaximized)
{
    ForeignTarget target(kTitleBarArgs + std::string("--hang-on-max-size 5000"), "states-hang");
    HWND win = target.window();
    ASSERT_NE(win, nullptr);
    std::string dir = MakeTempDir("hitscope-states");
    StatesRun s = RunStatesOn(win, dir, "states-hang");
    ASSERT_EQ(s.result.exitCode, 0u) << s.result.err;
    EXPECT_TRUE(s.after.zoomed) << "the run waited for the hung window";
    EXPECT_TRUE(HasLine(s.legend, "maximized: (no answer)")) << s.legend;
    EXPECT_EQ(s.doc["states"]["restored"], false);
    EXPECT_TRUE(s.doc["states"]["maximized"]["corner"].is_null());
    EXPECT_TRUE(PumpUntil([&] { return SamePlacement(PlacementOf(win), s.before); }, 10000));
    RemoveTempDir(dir);
}

// A frame that closes itself once maximized (its process ends): the run says the window went
// away and in which state, exits 2 with that one line, and writes no file.
TEST(E2eMapCommand, StatesOfAFrameThatClosesWhenMaximized)
{
    ForeignTarget target(kTitleBarArgs + std::string("--die-when-maximized"), "states-dies");
    HWND win = target.window();
    ASSERT_NE(win, nullptr);
    std::string dir = MakeTempDir("hitscope-states");
    StatesRun s = RunStatesOn(win, dir, "states-dies");
    EXPECT_EQ(s.result.exitCode, 2u);
    EXPECT_EQ(s.result.out, "");
    std::vector<std::string> err = Lines(s.result.err);
    ASSERT_EQ(err.size(), 1u) << s.result.err;
    EXPECT_EQ(err[0], "hitscope: window " + Hex(win) +
                          " went away during the states check, while maximized (destroyed, or its process ended)");
    EXPECT_TRUE(FilesIn(dir).empty());
    EXPECT_FALSE(IsWindow(win));
    RemoveTempDir(dir);
}

// Windows that do not go where they are asked: one that keeps itself whole on the screen is
// not compared at negative coordinates (no "same answers" line, differ null) and the line says
// where it stayed; one that will not be maximized is measured where it stands, and said so.
// Both end where they started, the z-order and the active window as they were.
TEST(E2eMapCommand, StatesOfFramesThatKeepTheirPlace)
{
    const struct {
        const char* what;
        const char* args;
        std::string line;
    } cases[] = {
        {"stays on the screen", "--stay-put",
         std::string(kNegativeLine) + "the window did not move there: it stays at [0, 0]"},
        {"will not maximize", "--refuse-maximize",
         "maximized: the window did not maximize: it stays at [500, 360, 660, 400], work area "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForeignTarget target(kTitleBarArgs + std::string(c.args), "states-keeps");
        HWND win = target.window();
        ASSERT_NE(win, nullptr);
        // The frame active, as the window a user runs the command line about.
        SetForegroundWindow(win);
        ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == win; }, 3000));
        const std::vector<HWND> order = VisibleZOrder();
        const HWND active = GetForegroundWindow();
        std::string dir = MakeTempDir("hitscope-states");
        StatesRun s = RunStatesOn(win, dir, "states-keeps");
        ASSERT_EQ(s.result.exitCode, 0u) << s.result.err;
        EXPECT_TRUE(HasLineStarting(s.legend, c.line)) << s.legend;
        EXPECT_TRUE(SamePlacement(s.after, s.before));
        EXPECT_EQ(VisibleZOrder(), order);
        EXPECT_EQ(GetForegroundWindow(), active) << "target " << Hex(win) << "\n" << s.legend;
        EXPECT_EQ(s.doc["states"]["restored"], true);
        RemoveTempDir(dir);
    }
}

// A tool window (whose normal rectangle the window manager keeps in screen coordinates), a
// window standing at negative coordinates and a popup without a caption (full screen once
// maximized) are back exactly where they stood.
TEST(E2eMapCommand, StatesOfAToolWindowAndAWindowAtNegativeCoordinates)
{
    const struct {
        const char* what;
        const char* args;
    } cases[] = {
        {"tool window", "--rect 500 360 160 40 --custom-frame --titlebar 6 --caption 8 --exstyle 80"},
        {"at negative coordinates", "--rect -60 -10 160 40 --custom-frame --titlebar 6 --caption 8"},
        // Full screen when maximized: under Wine 10 without XInput2 its thread loops until it
        // is no longer the active window (WineDifference::kFullScreenClipLoop).
        {"without a caption", "--rect 500 360 160 40 --style 900D0000 --titlebar 6 --caption 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForeignTarget target(c.args, "states-where");
        HWND win = target.window();
        ASSERT_NE(win, nullptr);
        // A window of this driver is the active one, as the terminal the command is typed in:
        // maximizing the frame activates it, and the check hands the activation back.
        HWND terminal = ScriptedAt(900, 700, 120, 80, {}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        // Activated until it stays so: under Wine 10 the desktop was seen to become active within
        // half a second after the terminal had, with no HitScope running (the frame just started,
        // or the last case's ending, still settling).
        bool steady = false;
        for (int tries = 0; tries < 5 && !steady; ++tries) {
            SetForegroundWindow(terminal);
            if (PumpUntil([&] { return GetForegroundWindow() == terminal; }, 3000)) {
                PumpFor(500);
                steady = GetForegroundWindow() == terminal;
            }
        }
        ASSERT_TRUE(steady) << "the terminal did not stay active";
        const std::vector<HWND> order = VisibleZOrder();
        std::string dir = MakeTempDir("hitscope-states");
        StatesRun s = RunStatesOn(win, dir, "states-where");
        ASSERT_EQ(s.result.exitCode, 0u) << s.result.err;
        EXPECT_TRUE(SamePlacement(s.after, s.before)) << PlacementText(s.before) << " -> " << PlacementText(s.after);
        EXPECT_EQ(VisibleZOrder(), order);
        EXPECT_EQ(GetForegroundWindow(), terminal) << "target " << Hex(win) << "\n" << s.legend;
        DestroyWindow(terminal);
        EXPECT_EQ(s.doc["states"]["restored"], true);
        RemoveTempDir(dir);
    }
}

// /? prints the usage, one line per switch, and exits 0.
TEST(E2eMapCommand, UsageNamesEverySwitch)
{
    CommandResult r = RunHitScope("/?");
    EXPECT_EQ(r.exitCode, 0u);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Lines(r.out), MapUsageLines());
    for (const char* option : {"/map", "/out", "/legend", "/grid", "/json", "/expect", "/view", "/states", "/?"})
        EXPECT_TRUE(HasLineStarting(r.out, std::string("  ") + option + " ")) << option;
    EXPECT_FALSE(r.windowSeen);
}

namespace {

// A program of the system's (Wine's own), started for one case and ended after it together with
// the programs it started: the first visible top-level window of any of them, moved and sized so
// that an exact map of it stays short. The window may belong to a program it started: a 32-bit
// registry editor on a 64-bit system starts the 64-bit one, which shows the window, and waits.
class SystemProgram {
public:
    SystemProgram(const char* commandLine, int width, int height) : program_(commandLine)
    {
        window_ = program_.Window();
        if (!window_)
            return;
        // A width of 0 keeps the program's own size (a game board sizes its window itself).
        SetWindowPos(window_, HWND_TOP, 600, 380, width, height, SWP_NOACTIVATE | (width ? 0 : SWP_NOSIZE));
        RECT r = {};
        Await([&] { return GetWindowRect(window_, &r) && (!width || r.right - r.left == width) && r.left == 600; },
              5000);
        Flush();
    }
    HWND window() const { return window_; }

private:
    StartedProgram program_;
    HWND window_ = nullptr;
};

// The exact map's grid and the fast map's grid, legend and JSON of one window in one view.
struct FastAndExact {
    std::string exactGrid, fastGrid, fastLegend;
    nlohmann::json fastDoc;
    DWORD exactMs = 0, fastMs = 0;
};
FastAndExact MapFastAndExact(HWND win, const std::string& view)
{
    FastAndExact m;
    std::string dir = MakeTempDir("hitscope-fast-e2e");
    const std::string viewArg = view.empty() ? "" : " /view " + view;
    CommandResult exact = RunHitScope("/map " + Hex(win) + " /out \"" + dir + "\\exact.bmp\" /grid \"" + dir +
                                      "\\exact.txt\"" + viewArg);
    EXPECT_EQ(exact.exitCode, 0u) << exact.err;
    CommandResult fast = RunHitScope("/map " + Hex(win) + " /fast /out \"" + dir + "\\fast.bmp\" /grid \"" + dir +
                                     "\\fast.txt\" /legend \"" + dir + "\\fast-legend.txt\" /json \"" + dir +
                                     "\\fast.json\"" + viewArg);
    EXPECT_EQ(fast.exitCode, 0u) << fast.err;
    m.exactGrid = ReadWholeFile(dir + "\\exact.txt");
    m.fastGrid = ReadWholeFile(dir + "\\fast.txt");
    m.fastLegend = ReadWholeFile(dir + "\\fast-legend.txt");
    m.fastDoc = nlohmann::json::parse(ReadWholeFile(dir + "\\fast.json"), nullptr, false);
    m.exactMs = exact.ms;
    m.fastMs = fast.ms;
    RemoveTempDir(dir);
    return m;
}

// The fast map equals the exact one; it asked fewer points and says how many, in the legend's
// first line after the window's and in the JSON.
void ExpectFastEqualsExact(HWND win, const std::string& view, const char* name)
{
    SCOPED_TRACE(name);
    // A program just started may be busy past a map's first bound (it ends a map that never
    // gets an answer): asked once, patiently, first.
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutA(win, WM_NCHITTEST, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer));
    RECT r;
    GetWindowRect(win, &r);
    const int total = (r.right - r.left) * (r.bottom - r.top);
    FastAndExact m = MapFastAndExact(win, view);
    ASSERT_FALSE(m.exactGrid.empty());
    GridDifference d = CompareGrids(m.exactGrid, m.fastGrid);
    EXPECT_EQ(d.rows, 0) << (d.lines.empty() ? "" : d.lines[0] + "\n" + d.lines[1]);
    ASSERT_TRUE(m.fastDoc.is_object());
    const int asked = m.fastDoc["asked"], inferred = m.fastDoc["inferred"];
    EXPECT_EQ(asked + inferred, total);
    EXPECT_GT(inferred, 0);
    std::vector<std::string> legend = Lines(m.fastLegend);
    ASSERT_GE(legend.size(), 2u);
    EXPECT_EQ(legend[1].substr(0, 6), "asked ");
    EXPECT_NE(legend[1].find(" points ("), std::string::npos) << legend[1];
    EXPECT_NE(legend[1].find("; the rest agree with every neighbour asked"), std::string::npos) << legend[1];
    printf("[fast map] %s (%s view): %d of %d asked; exact %lu ms, fast %lu ms (processes included)\n", name,
           view.empty() ? "own" : view.c_str(), asked, total, (unsigned long)m.exactMs, (unsigned long)m.fastMs);
}

}  // namespace

// Frames of another process (ht_target): the system's frame, a menu bar, a dialog frame,
// custom title bars drawn from the window's edges, a custom maximize button over half of the
// system's, children of a third thread over the title bar in the press view: the fast map's
// grid equals the exact map's row for row.
TEST(E2eMapCommand, FastEqualsExactOnFramesOfAnotherProcess)
{
    RECT max;
    const struct {
        const char* name;
        std::string args;
        const char* view;
    } cases[] = {
        {"the system's frame", "--rect 640 400 200 150", ""},
        {"the system's frame, default view", "--rect 640 400 200 150", "default"},
        {"a menu bar", "--rect 640 400 200 150 --menu", ""},
        {"a dialog frame", "--rect 640 400 200 150 --style 90C80000", ""},
        {"custom title bar", "--rect 640 400 240 160 --custom-frame --titlebar 6 --caption 30", ""},
        {"custom title bar read as unsigned", "--rect 640 400 240 160 --custom-frame --titlebar 6 --loword", ""},
        {"half a maximize button", "--rect 640 400 200 150 --half-max --custom-frame", ""},
        {"a child of a third thread over the title bar", CoveredTitleBarArgs(&max), "press"},
    };
    for (const auto& c : cases) {
        ForeignTarget target(c.args, "ht_target_fast");
        ASSERT_NE(target.window(), nullptr) << c.name;
        // The covering child comes from a thread of its own a moment after the frame: both maps
        // are asked once it is there and answers.
        if (std::string(c.view) == "press") {
            HWND child = ChildOf(target.window());
            ASSERT_NE(child, nullptr) << c.name;
            DWORD_PTR answer = 0;
            ASSERT_TRUE(SendMessageTimeoutA(child, WM_NCHITTEST, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer)) << c.name;
        }
        ExpectFastEqualsExact(target.window(), c.view, c.name);
    }
}

// The window manager's own programs that run here, each with a standard frame (a menu bar,
// children that take presses): the fast map's grid equals the exact map's, own and press views.
TEST(E2eMapCommand, FastEqualsExactOnTheSystemsOwnPrograms)
{
    const struct {
        const char* commandLine;
        int width, height;
    } programs[] = {
        {"notepad.exe", 300, 220},
        {"regedit.exe", 320, 240},
        {"winemine.exe", 0, 0},
    };
    for (const auto& p : programs) {
        SystemProgram program(p.commandLine, p.width, p.height);
        if (!program.window() && !RunningOnWine())
            continue;  // Windows has no winemine
        ASSERT_NE(program.window(), nullptr) << p.commandLine;
        ExpectFastEqualsExact(program.window(), "", p.commandLine);
        ExpectFastEqualsExact(program.window(), "press", p.commandLine);
    }
}

// The stated limit, from the command line: a 6 x 6 square answering HTOBJECT inside the client
// area, clear of every point the lattice asks, is in the exact map and missed by /fast; the
// legend says what the fast map asked.
TEST(E2eMapCommand, FastMissesAPlantedFeatureSmallerThanTheLattice)
{
    ForeignTarget target("--rect 640 400 240 180", "ht_target_planted");
    HWND win = target.window();
    ASSERT_NE(win, nullptr);
    PlantArea(win, RECT{100, 100, 106, 106}, HTOBJECT);
    FastAndExact m = MapFastAndExact(win, "");
    std::vector<std::string> exact = Lines(m.exactGrid), fast = Lines(m.fastGrid);
    ASSERT_EQ(exact.size(), 180u);
    ASSERT_EQ(fast.size(), 180u);
    EXPECT_NE(exact[103].find("HTOBJECT"), std::string::npos) << exact[103];
    EXPECT_EQ(fast[103].find("HTOBJECT"), std::string::npos) << fast[103];
    GridDifference d = CompareGrids(m.exactGrid, m.fastGrid);
    EXPECT_EQ(d.rows, 6) << "the square's rows, and no others";
    EXPECT_EQ(m.fastLegend.find("HTOBJECT"), std::string::npos);
}
