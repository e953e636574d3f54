// The report of real windows under the cursor: what the refresh cycle reads from the window
// manager and shows in the report static.
#include "model/state.h"
#include "inspect/hit_codes.h"
#include "app/refresh.h"
#include "inspect/report.h"
#include "inspect/report_lines.h"
#include "support/support.h"
#include <cstdio>
#include <functional>

namespace {

// Cuts the path after its last slash or backslash. If there is none, `npos + 1` wraps to 0 and the
// whole string is returned.
std::string OwnExeName()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s = path;
    return s.substr(s.find_last_of("\\/") + 1);
}

// Drives refreshes through the fixture's main window and compares the report text piece by piece,
// so a changed space or separator in the report breaks these cases.
class ReportGather : public InspectorTest {
protected:
    // One refresh with the cursor at (x, y); returns the report's lines.
    std::vector<std::string> RefreshAt(int x, int y) { return RefreshReportAt(main_, x, y); }
    // Keeps the report on `w` wherever the cursor goes. The target is stored before the box is
    // checked, so the two already agree when the check takes effect.
    void Lock(HWND w)
    {
        TargetWindow = w;
        SendMessageA(Item(ID_LOCK), BM_SETCHECK, BST_CHECKED, 0);
    }
};

}  // namespace

TEST_F(ReportGather, WholeReportOfAFramedChild)
{
    ScriptedWindowDef parentSpec;
    parentSpec.x = 700, parentSpec.y = 300, parentSpec.width = 400, parentSpec.height = 300;
    HWND parent = CreateScripted(parentSpec);
    ScriptedWindowDef def;
    // Caption and thick frame give the child a non-client border; without one all four insets in
    // the fourth report line would be 0.
    def.style = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME;
    def.parent = parent;
    def.x = 20, def.y = 10, def.width = 240, def.height = 160;
    // 0x51234 & 0xFFFF is 0x1234, which is 4660 in decimal; the first report line shows both
    // forms.
    def.id = 0x51234;   // the report shows the low 16 bits
    // Tab, CR and LF each come out as one 0x7F byte, so the line break shows as two of them and
    // cannot split the report line.
    def.text = "Known\tTarget\r\nX";
    // The whole window answers 100, a code without a name, so the report has to print the number
    // beside HTCLIENT.
    def.areas = {{{0, 0, 240, 160}, 100}};
    HWND child = CreateScripted(def);
    ASSERT_TRUE(parent && child);

    RECT W;
    GetWindowRect(child, &W);
    RECT frame = {0, 0, 0, 0};
    // Growing an empty rectangle yields the border widths with outward signs. A frame of {-4, -23,
    // 4, 4}, say, is expected in the report as [4,23,-4,-4], hence the negations below.
    AdjustWindowRectEx(&frame, def.style, FALSE, 0);
    POINT origin = {0, 0};
    ClientToScreen(child, &origin);
    // The point lies in the client area, so default processing answers HTCLIENT while the scripted
    // answer is 100; the two must differ for both to be shown.
    POINT P = {origin.x + 30, origin.y + 20};
    ASSERT_TRUE(PlaceCursor(P.x, P.y));
    RefreshCycle(main_, 0);

    // The counts are read right after the refresh. GDI or USER objects created or freed between
    // the two would make the expected text differ from the report.
    HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId());
    int gdi = (int)GetGuiResources(self, GR_GDIOBJECTS), user = (int)GetGuiResources(self, GR_USEROBJECTS);
    CloseHandle(self);
    char expected[1024];
    // Entries are separated by an empty line, and the last one holds just two spaces; that makes
    // the seven lines the other cases count. The `lp` value packs x into the low word and y into
    // the high word: (750, 350) would give 015E02EE.
    snprintf(expected, sizeof expected,
             "  hw: %s    id /hm: 4660 /1234    pid: %d    tid: %d\r\n\r\n"
             "  \"HitScopeTestScripted\" /     <%s>    gdi: %d    user: %d\r\n\r\n"
             "  \"Known\x7FTarget\x7F\x7FX\" / \r\n\r\n"
             "  + rt: [%d, %d, 240 * 160]    w-cl: [%d,%d,%d,%d]    [none region]\r\n\r\n"
             "  ++. pt: (%d, %d) / lp: %s    dco: (%d, %d)\r\n\r\n"
             "  dwp /sm:  HTCLIENT / 100\r\n\r\n"
             "  ",
             Hex8((DWORD)(UINT_PTR)child).c_str(), (int)GetCurrentProcessId(), (int)GetCurrentThreadId(),
             OwnExeName().c_str(), gdi, user, (int)W.left, (int)W.top, (int)-frame.left, (int)-frame.top,
             (int)-frame.right, (int)-frame.bottom, (int)P.x, (int)P.y,
             Hex8((DWORD)((P.x & 0xFFFF) | (P.y << 16))).c_str(), (int)origin.x, (int)origin.y);
    EXPECT_EQ(Report(), expected);
    EXPECT_GT(frame.right, 0) << "the frame must give the insets something to show";
    EXPECT_EQ(LastSmCode, 100);
    EXPECT_EQ(LastDwpCode, HTCLIENT);
    EXPECT_EQ(RareCode, 100) << "an unnamed answer becomes row 0's code";
    // Destroying the parent takes the child with it.
    DestroyWindow(parent);
}

TEST_F(ReportGather, TextsAreBoundedAndMasked)
{
    std::string longText = "Tab\there" + std::string(80, 'L');
    // "Tab", the tab and "here" make 8 characters, so 54 of the 80 L's still fit into the 62 that
    // are shown.
    std::string masked = "Tab\x7Fhere" + std::string(62 - 8, 'L');
    ScriptedWindowDef def;
    def.x = 700, def.y = 300;
    def.text = longText.c_str();
    HWND w = CreateScripted(def);
    std::vector<std::string> lines = RefreshAt(750, 350);
    ASSERT_EQ(lines.size(), 7u);
    // Nothing follows the slash because the second text is written out just where it differs from
    // the first, as with the foreign window in the next case.
    EXPECT_EQ(lines[2], "  \"" + masked + "\" / ") << "both texts cut to 62 and equal";
    DestroyWindow(w);
}

TEST_F(ReportGather, ForeignWindowTextThatFillsTheWholeBuffer)
{
    // The target runs in another process, so its text has to be fetched across the process
    // boundary. The point (780, 380) lies 80 pixels right of and below the corner given here.
    ForeignTarget t("--rect 700 300 200 150 --garbage-text");
    ASSERT_NE(t.window(), nullptr);
    std::vector<std::string> lines = RefreshReportOver(main_, t.window(), 780, 380);
    ASSERT_EQ(lines.size(), 7u);
    std::string garbage;
    // 62 characters are 20 full rounds of the three bytes plus a 0x7F and a 0xE9 at the end, so
    // the cut falls in the middle of a round.
    for (int i = 0; i < 62; ++i)
        garbage += (char)(i % 3 == 0 ? 0x7F : i % 3 == 1 ? 0xE9 : 'A');
    // Here the two texts differ, so the second one appears after the slash.
    EXPECT_EQ(lines[2], "  \"" + garbage + "\" / ht_target_window");
    char line1[128];
    // The comparison stops before the thread id, which the test does not know for the other
    // process.
    snprintf(line1, sizeof line1, "  hw: %s    id /hm: 0 /0000    pid: %d    tid: ",
             Hex8((DWORD)(UINT_PTR)t.window()).c_str(), (int)t.pid());
    EXPECT_EQ(lines[0].substr(0, strlen(line1)), line1);
    // Only the start is compared; the resource counts of the other process follow it and are not
    // predictable here.
    std::string line2 = "  \"HtTarget\" /     <ht_target.exe>    ";
    EXPECT_EQ(lines[1].substr(0, line2.size()), line2);
}

TEST_F(ReportGather, RegionKindsAndInRegionMark)
{
    ScriptedWindowDef def;
    def.x = 700, def.y = 300, def.width = 200, def.height = 150;
    HWND w = CreateScripted(def);
    Lock(w);  // a point outside the region finds another window under the cursor
    struct Case {
        const char* kind;
        // A function rather than a handle, because SetWindowRgn takes ownership of the region it
        // is given. Each case needs a fresh one, and the test must not delete it afterwards.
        std::function<HRGN()> region;
        int x, y;  // window coordinates
        // '+' inside the region, '-' outside it, '.' when the window has no region at all.
        char inRegion;
    } cases[] = {
        {"none", [] { return (HRGN) nullptr; }, 50, 50, '.'},
        {"null", [] { return CreateRectRgn(0, 0, 0, 0); }, 50, 50, '-'},
        {"simple", [] { return CreateRectRgn(0, 0, 100, 150); }, 50, 50, '+'},
        {"simple", [] { return CreateRectRgn(0, 0, 100, 150); }, 150, 50, '-'},
        {"complex", [] {
             // Two bands with a gap from y = 60 to 90. The point (150, 120) is in the lower band.
             // CombineRgn copies, so `b` can be deleted, while `a` goes on to the window.
             HRGN a = CreateRectRgn(0, 0, 100, 60), b = CreateRectRgn(0, 90, 200, 150);
             CombineRgn(a, a, b, RGN_OR);
             DeleteObject(b);
             return a;
         }, 150, 120, '+'},
        {"complex", [] {
             // The same shape, but (150, 30) lies to the right of the upper band, which ends at x
             // = 100. It is inside the region's bounding box and still outside the region, so a
             // test against the box alone would fail here.
             HRGN a = CreateRectRgn(0, 0, 100, 60), b = CreateRectRgn(0, 90, 200, 150);
             CombineRgn(a, a, b, RGN_OR);
             DeleteObject(b);
             return a;
         }, 150, 30, '-'},
    };
    for (const Case& c : cases) {
        // A null handle removes the region, which is what the "none" case relies on.
        SetWindowRgn(w, c.region(), TRUE);
        Flush();
        std::vector<std::string> lines = RefreshAt(700 + c.x, 300 + c.y);
        ASSERT_EQ(lines.size(), 7u);
        std::string tail = std::string("[") + c.kind + " region]";
        EXPECT_EQ(lines[3].substr(lines[3].size() - tail.size()), tail) << c.kind;
        // The points all lie within the 200 by 150 window, so this mark stays '+' whatever the
        // region does.
        EXPECT_EQ(lines[4][3], '+') << c.kind << ": inRect";
        EXPECT_EQ(lines[4][4], c.inRegion) << c.kind << " at " << c.x << "," << c.y;
    }
    DestroyWindow(w);
}

TEST_F(ReportGather, VisibilityMarks)
{
    // Under Wine a window DC's visible area does not exclude windows above it (neither
    // top-level windows nor clipped siblings): "-" for ptVisible comes from a point outside.
    ScriptedWindowDef parentSpec;
    parentSpec.x = 700, parentSpec.y = 300, parentSpec.width = 300, parentSpec.height = 250;
    HWND parent = CreateScripted(parentSpec);
    ScriptedWindowDef def;
    def.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    def.parent = parent;
    def.width = 200, def.height = 150;
    def.x = def.y = 0;
    HWND w = CreateScripted(def);
    // The second sibling covers the lower right part of `w`, from (100, 80) on; the points tested
    // at y = 310 stay clear of it.
    def.x = 100, def.y = 80;
    HWND over = CreateScripted(def);  // created later: above w
    // Without the lock, the hidden window and the point outside would make the report describe
    // some other window.
    Lock(w);
    struct Case {
        const char* what;
        int x, y;
        bool hide;
        // Hiding clears both visibility marks but leaves inRect at '+', since a hidden window
        // keeps its rectangle. The final '.' means no region is set.
        const char* rectAndMarks;  // rectVisible, then ptVisible, inRect, inRegion
    } cases[] = {
        {"open point", 710, 310, false, "+++."},
        {"outside the window", 950, 310, false, "+--."},
        {"hidden window", 710, 310, true, "--+."},
    };
    for (const Case& c : cases) {
        // SW_SHOWNA shows the window without activating it.
        ShowWindow(w, c.hide ? SW_HIDE : SW_SHOWNA);
        Flush();
        std::vector<std::string> lines = RefreshAt(c.x, c.y);
        ASSERT_EQ(lines.size(), 7u);
        // Both lines begin with two spaces. "  + rt:" gives '+' and "  ++. pt:" gives "++.",
        // joined to "+++.".
        std::string got = lines[3].substr(2, 1) + lines[4].substr(2, 3);
        EXPECT_EQ(got, c.rectAndMarks) << c.what;
    }
    EXPECT_TRUE(IsWindow(over));
    DestroyWindow(parent);
}

TEST_F(ReportGather, DisabledParentAndAnswers)
{
    ScriptedWindowDef parentSpec;
    parentSpec.x = 700, parentSpec.y = 300, parentSpec.width = 300, parentSpec.height = 200;
    HWND parent = CreateScripted(parentSpec);
    ScriptedWindowDef def;
    def.style = WS_CHILD | WS_VISIBLE;
    def.parent = parent;
    def.x = 10, def.y = 10, def.width = 200, def.height = 100;
    // x = 20 falls in the first area, x = 70 in the second and x = 150 in neither, where the
    // answer equals default processing and is left blank.
    def.areas = {{{0, 0, 50, 100}, -7}, {{50, 0, 100, 100}, HTCAPTION}};
    HWND child = CreateScripted(def);
    struct Case {
        const char* what;
        bool disable;
        int x;  // child window coordinates, y = 50
        const char* line6;
    } cases[] = {
        {"unnamed negative answer", false, 20, "  dwp /sm:  HTCLIENT / -7"},
        {"named answer", false, 70, "  dwp /sm:  HTCLIENT / HTCAPTION"},
        {"equal answers", false, 150, "  dwp /sm:  HTCLIENT / "},
        {"inside a disabled parent", true, 150, "  <dis>  dwp /sm:  HTCLIENT / "},
    };
    for (const Case& c : cases) {
        // Only the parent is disabled; the child keeps its own enabled state, and the "<dis>" mark
        // must still appear.
        EnableWindow(parent, !c.disable);
        std::vector<std::string> lines = RefreshAt(710 + c.x, 360);
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[5], c.line6) << c.what;
        // Six characters of label and eight hex digits make 14. The child must remain the reported
        // window even under a disabled parent.
        EXPECT_EQ(lines[0].substr(0, 14), "  hw: " + Hex8((DWORD)(UINT_PTR)child)) << c.what;
    }
    // The later named answers must not overwrite the last unnamed one.
    EXPECT_EQ(RareCode, -7);
    DestroyWindow(parent);
}

TEST_F(ReportGather, SuperclassShowsItsRealClass)
{
    WNDCLASSA button;
    // Copies the system class, including its window procedure and extra window bytes, which the
    // procedure needs under the new name as well.
    ASSERT_TRUE(GetClassInfoA(nullptr, "Button", &button));
    button.lpszClassName = "FancyButton";
    button.hInstance = GetModuleHandleA(nullptr);
    ASSERT_TRUE(RegisterClassA(&button));
    HWND w = CreateWindowExA(0, "FancyButton", "b", WS_POPUP | WS_VISIBLE, 700, 300, 100, 40, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    // Asked directly, to learn whether this platform sees through the new class name before the
    // report is held to it.
    char real[64] = "";
    RealGetWindowClassA(w, real, sizeof real);
    std::vector<std::string> lines = RefreshAt(720, 310);
    // Destroyed before the checks, so that a failed assertion or the skip leaves no window behind
    // for later cases.
    DestroyWindow(w);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1].substr(0, 15), "  \"FancyButton\"");
    if (std::string(real) != "Button")
        GTEST_SKIP() << WineDifference::kRealClassOfSuperclass
                     << "; ReportFormat.OneLineOfEachVariant covers the line";
    EXPECT_EQ(lines[1].substr(0, 28), "  \"FancyButton\" / Button    ");
}

TEST(ReportFacts, ExecutableNameIsCachedPerWindowAndProcess)
{
    char name[EXE_NAME_BYTES];
    HWND desktop = GetDesktopWindow();
    // The counter covers the whole process, so only differences from this starting value are
    // checked.
    long before = ExecutableLookupCount();
    // The window serves as part of the cache key; the name expected is that of the process id
    // passed in.
    CachedExecutableName(desktop, GetCurrentProcessId(), name, sizeof name);
    EXPECT_EQ(std::string(name), OwnExeName());
    CachedExecutableName(desktop, GetCurrentProcessId(), name, sizeof name);
    EXPECT_EQ(ExecutableLookupCount(), before + 1) << "same window, same process: no snapshot";
    // A window of this test's own: the shell's window is the desktop window under Wine 10.
    HWND other = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    CachedExecutableName(other, GetCurrentProcessId(), name, sizeof name);
    EXPECT_EQ(ExecutableLookupCount(), before + 2) << "another window";
    // No process has an odd id.
    CachedExecutableName(other, 0xFFFFFFF1, name, sizeof name);
    EXPECT_EQ(ExecutableLookupCount(), before + 3) << "another process id";
    EXPECT_STREQ(name, "?");
    DestroyWindow(other);
}

TEST(ReportFacts, GuiResourceText)
{
    char text[GUI_TEXT_BYTES];
    // The filler shows that the function writes both the text and its terminator.
    memset(text, 'x', sizeof text);
    GuiResourceText(GetCurrentProcessId(), text, sizeof text);
    HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, GetCurrentProcessId());
    char expected[GUI_TEXT_BYTES];
    wsprintfA(expected, "gdi: %d    user: %d", (int)GetGuiResources(self, GR_GDIOBJECTS),
              (int)GetGuiResources(self, GR_USEROBJECTS));
    CloseHandle(self);
    EXPECT_STREQ(text, expected);
    // Filled again so that the empty result must come from this call and not from a buffer left
    // untouched.
    memset(text, 'x', sizeof text);
    GuiResourceText(0xFFFFFFF1, text, sizeof text);
    EXPECT_STREQ(text, "") << "a process that cannot be opened";
}
