// The report's text from known facts, without any window.
#include "inspect/report.h"
#include "report_lines.h"
#include <gtest/gtest.h>
#include <climits>
#include <functional>
#include <string>

namespace {

// Baseline facts that the tests below copy and then change. The two class names, the two texts and
// the two hit answers are equal in pairs, and for an equal pair the report prints the first value
// and leaves the place after the slash blank.
WindowFacts KnownFacts()
{
    WindowFacts f = {};
    f.window = (HWND)(UINT_PTR)0x0001002A;
    f.controlId = 1234;
    f.processId = 32;
    f.threadId = 40;
    lstrcpyA(f.className, "Button");
    lstrcpyA(f.realClass, "Button");
    lstrcpyA(f.exeName, "target.exe");
    lstrcpyA(f.guiText, "gdi: 3    user: 5");
    lstrcpyA(f.text1, "OK");
    lstrcpyA(f.text2, "OK");
    f.windowRect = RECT{100, 200, 300, 350};
    // The report prints the size from the window rectangle, 300 - 100 = 200 by 350 - 200 = 150,
    // and then how far each client edge lies from the window edge: 103 - 100 = 3, 225 - 200 = 25,
    // 297 - 300 = -3, 347 - 350 = -3.
    f.clientRect = RECT{103, 225, 297, 347};
    f.regionKind = 0;
    f.rectVisible = '+';
    f.ptVisible = '+';
    f.inRect = '+';
    f.inRegion = '.';
    f.cursor = POINT{150, 260};
    // The packed point holds y in the high word and x in the low word: 260 is 0x0104 and 150 is
    // 0x0096. It is a fact of its own here, so a test that moves the cursor must set both fields.
    f.packedCursor = (LPARAM)0x01040096;
    f.dcOrigin = POINT{103, 225};
    f.dwp = HTCLIENT;
    f.smAnswered = true;
    f.sm = HTCLIENT;
    return f;
}

std::string Format(const WindowFacts& f, const char* regionText = "")
{
    char report[REPORT_BYTES];
    // The fill leaves no zero byte in the buffer, so the returned string ends where FormatReport
    // itself put the terminator and not at a zero that happened to be there.
    memset(report, 'x', sizeof report);
    FormatReport(f, regionText, report);
    return report;
}

}  // namespace

TEST(ReportFormat, WholeTextOfKnownFacts)
{
    EXPECT_EQ(Format(KnownFacts()),
              "  hw: 0001002A    id /hm: 1234 /04D2    pid: 32    tid: 40\r\n\r\n"
              "  \"Button\" /     <target.exe>    gdi: 3    user: 5\r\n\r\n"
              "  \"OK\" / \r\n\r\n"
              "  + rt: [100, 200, 200 * 150]    w-cl: [3,25,-3,-3]    [none region]\r\n\r\n"
              "  ++. pt: (150, 260) / lp: 01040096    dco: (103, 225)\r\n\r\n"
              "  dwp /sm:  HTCLIENT / \r\n\r\n"
              "  ");
}

// Each case changes a fresh copy of the known facts and compares a single line of the report, so a
// side effect on another line goes unnoticed unless it changes the number of lines.
TEST(ReportFormat, OneLineOfEachVariant)
{
    struct Case {
        const char* what;
        std::function<void(WindowFacts&)> change;
        int line;  // 1..7
        const char* expected;
    } cases[] = {
        {"real class differs (a superclassed control on Windows)",
         [](WindowFacts& f) { lstrcpyA(f.className, "FancyButton"); lstrcpyA(f.realClass, "Button"); }, 2,
         "  \"FancyButton\" / Button    <target.exe>    gdi: 3    user: 5"},
        {"no object counts", [](WindowFacts& f) { f.guiText[0] = 0; }, 2,
         "  \"Button\" /     <target.exe>    "},
        {"executable not found", [](WindowFacts& f) { lstrcpyA(f.exeName, "?"); }, 2,
         "  \"Button\" /     <?>    gdi: 3    user: 5"},
        {"texts differ", [](WindowFacts& f) { lstrcpyA(f.text2, "Cancel"); }, 3, "  \"OK\" / Cancel"},
        {"no WM_GETTEXT answer", [](WindowFacts& f) { f.text1[0] = 0; }, 3, "  \"\" / OK"},
        {"both texts empty", [](WindowFacts& f) { f.text1[0] = f.text2[0] = 0; }, 3, "  \"\" / "},
        {"null region, point outside it",
         [](WindowFacts& f) { f.regionKind = NULLREGION; f.inRegion = '-'; }, 4,
         "  + rt: [100, 200, 200 * 150]    w-cl: [3,25,-3,-3]    [null region]"},
        {"simple region", [](WindowFacts& f) { f.regionKind = SIMPLEREGION; }, 4,
         "  + rt: [100, 200, 200 * 150]    w-cl: [3,25,-3,-3]    [simple region]"},
        {"complex region, invisible", [](WindowFacts& f) { f.regionKind = COMPLEXREGION; f.rectVisible = '-'; }, 4,
         "  - rt: [100, 200, 200 * 150]    w-cl: [3,25,-3,-3]    [complex region]"},
        {"unknown region kind reads none", [](WindowFacts& f) { f.regionKind = 7; }, 4,
         "  + rt: [100, 200, 200 * 150]    w-cl: [3,25,-3,-3]    [none region]"},
        {"negative coordinates", [](WindowFacts& f) {
             // With negative edges the size is still right minus left and bottom minus top: 10 -
             // (-20) = 30 and 0 - (-30) = 30. Equal rectangles make all four client differences 0.
             f.windowRect = RECT{-20, -30, 10, 0};
             f.clientRect = RECT{-20, -30, 10, 0};
         }, 4, "  + rt: [-20, -30, 30 * 30]    w-cl: [0,0,0,0]    [none region]"},
        {"marks", [](WindowFacts& f) { f.ptVisible = '-'; f.inRect = '+'; f.inRegion = '-'; }, 5,
         "  -+- pt: (150, 260) / lp: 01040096    dco: (103, 225)"},
        {"point left of and above the screen", [](WindowFacts& f) {
             f.cursor = POINT{-5, -2};
             // As 16-bit words, -2 is 0xFFFE and -5 is 0xFFFB, which gives the packed value below.
             f.packedCursor = (LPARAM)0xFFFEFFFB;
             f.dcOrigin = POINT{-1, -1};
         }, 5, "  ++. pt: (-5, -2) / lp: FFFEFFFB    dco: (-1, -1)"},
        {"answers differ", [](WindowFacts& f) { f.sm = HTCAPTION; }, 6, "  dwp /sm:  HTCLIENT / HTCAPTION"},
        {"unnamed answer", [](WindowFacts& f) { f.sm = 100; }, 6, "  dwp /sm:  HTCLIENT / 100"},
        {"negative unnamed answers", [](WindowFacts& f) { f.dwp = -7; f.sm = -9; }, 6, "  dwp /sm:  -7 / -9"},
        {"equal unnamed answers", [](WindowFacts& f) { f.dwp = f.sm = 100; }, 6, "  dwp /sm:  100 / "},
        {"disabled", [](WindowFacts& f) { f.disabled = true; }, 6, "  <dis>  dwp /sm:  HTCLIENT / "},
        {"no answer shows even where equal answers would hide it",
         [](WindowFacts& f) { f.smAnswered = false; f.sm = f.dwp; }, 6, "  dwp /sm:  HTCLIENT / (no answer)"},
        {"id above 9999", [](WindowFacts& f) { f.controlId = 0xFFFF; }, 1,
         "  hw: 0001002A    id /hm: 65535 /FFFF    pid: 32    tid: 40"},
    };
    for (const Case& c : cases) {
        WindowFacts f = KnownFacts();
        c.change(f);
        std::vector<std::string> lines = ReportLines(Format(f));
        // A wrong line count ends the whole test here, because indexing the vector with c.line - 1
        // could otherwise run past its end.
        ASSERT_EQ(lines.size(), 7u) << c.what;
        EXPECT_EQ(lines[c.line - 1], c.expected) << c.what;
    }
}

TEST(ReportFormat, RegionTextIsTheLastLine)
{
    std::string report = Format(KnownFacts(), "HTCAPTION:  12 runs, 480 points");
    EXPECT_EQ(ReportLines(report).back(), "  HTCAPTION:  12 runs, 480 points");
    // The region text ends in "points", so "ts" must be the last two characters; a trailing line
    // break would take their place.
    EXPECT_EQ(report.substr(report.size() - 2), "ts") << "no line break at the end";
}

TEST(ReportFormat, LongestFactsStayWithinTheBuffer)
{
    WindowFacts f = KnownFacts();
    // One byte of the field is left for the terminator, making this the longest text lstrcpyA can
    // put there without overrunning it.
    std::string longText(FOREIGN_TEXT_BYTES - 1, 'W');
    for (char* t : {f.className, f.realClass, f.text1, f.text2})
        lstrcpyA(t, longText.c_str());
    // Equal pairs would leave the second value out and shorten the report. A different first
    // letter makes the second class name and the second text print in full.
    f.realClass[0] = f.text2[0] = 'V';
    lstrcpyA(f.exeName, std::string(EXE_NAME_BYTES - 1, 'E').c_str());
    lstrcpyA(f.guiText, "gdi: -2147483648    user: -2147483648");
    f.windowRect = RECT{-2147483647, -2147483647, 2147483647, 2147483647};
    f.disabled = true;
    // Both answers are unnamed and differ from each other, so each is printed as an
    // eleven-character number, -2147483648 and -2147483647.
    f.dwp = INT_MIN;
    f.sm = INT_MIN + 1;
    std::string region(127, 'R');
    std::string report = Format(f, region.c_str());
    EXPECT_LT(report.size(), 900u);
    std::vector<std::string> lines = ReportLines(report);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], "  \"" + longText + "\" / V" + longText.substr(1));
    EXPECT_EQ(lines[6], "  " + region);
}

TEST(ReportFormat, ControlBytesBecome7F)
{
    // Each byte below 0x20 is replaced by one 0x7F, so the length does not change. The space, the
    // 0x7F already present and 0xE9 must stay; 0xE9 is negative where char is signed, so a plain
    // signed comparison with 0x20 would mask it too.
    char text[FOREIGN_TEXT_BYTES] = "a\tb\r\nc\x01\x1F d\x7F\xE9";
    MaskControlBytes(text);
    // The literals are split because a hex escape takes in every hex digit after it, and the
    // letters b and c would be read as part of \x7F.
    EXPECT_STREQ(text, "a\x7F" "b\x7F\x7F" "c\x7F\x7F d\x7F\xE9");
}

// The expected names are those obtained by cutting the path to 63 characters first and only then
// taking what follows the last slash or backslash. A path that ends in a separator gives an empty
// name.
TEST(ReportFormat, ExecutableNameWithoutDirectory)
{
    // "C:\" and 55 letters fill indexes 0 to 57, so "long" takes 59 to 62 and the extension falls
    // to the cut.
    std::string deep = "C:\\" + std::string(55, 'd') + "\\long.exe";  // the last "\" at 58
    std::string cutSlash = std::string(63, 'p') + "\\tail.exe";       // the "\" lies past 63
    struct Case {
        std::string path, name;
    } cases[] = {
        {"C:\\windows\\system32\\notepad.exe", "notepad.exe"},
        {"/usr/bin/target.exe", "target.exe"},
        {"C:\\mixed/dir\\name.exe", "name.exe"},
        {"plain.exe", "plain.exe"},
        {"C:\\dir\\", ""},
        {deep, "long"},
        {cutSlash, std::string(63, 'p')},
        {std::string(70, 'x'), std::string(63, 'x')},
    };
    for (const Case& c : cases) {
        char name[EXE_NAME_BYTES];
        memset(name, 'z', sizeof name);
        ExecutableBaseName(c.path.c_str(), name, sizeof name);
        EXPECT_EQ(std::string(name), c.name) << c.path;
    }
}
