// The report as a user reads it: hitscope.exe pointed at windows of other processes (a real
// program shipped with Wine, and this driver's scripted windows), line by line against the
// report's format, computed here from the same window facts without the inspector's code.
// Also the keys that choose and lock a window: Ctrl, F8 and F9, and the lock held while the
// cursor roams.
#include "e2e/inspector_process.h"
#include "inspect/report_lines.h"
#include <stdio.h>
#include <tlhelp32.h>

namespace {

// Foreign windows stand right of the inspector's main window (10, 40, 620 x 620).
const int kRightX = 680;

std::string Format(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string Masked(const char* text)
{
    std::string s(text);
    for (char& c : s)
        if ((unsigned char)c < 0x20)
            c = 0x7F;
    return s;
}

std::string ExeOf(DWORD pid)
{
    std::string name = "?";
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, pid);
    PROCESSENTRY32 e = {};
    e.dwSize = sizeof e;
    for (BOOL more = Process32First(snap, &e); more; more = Process32Next(snap, &e))
        if (e.th32ProcessID == pid) {
            name = e.szExeFile;
            size_t slash = name.find_last_of("\\/");
            if (slash != std::string::npos)
                name = name.substr(slash + 1);
            break;
        }
    CloseHandle(snap);
    return name;
}

// The seven lines a report of the foreign window w with the cursor at P must show, from the
// window's facts as this process reads them. The default answer comes from this process's
// own DefWindowProcA call, like the inspector's a call on another process's window.
std::vector<std::string> ExpectedReport(HWND w, POINT P)
{
    DWORD pid = 0;
    DWORD tid = GetWindowThreadProcessId(w, &pid);
    DWORD id = LOWORD(GetWindowLongA(w, GWL_ID));
    char cls[64] = "", real[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    RealGetWindowClassA(w, real, sizeof real);
    if (!strcmp(cls, real))
        real[0] = 0;
    char t1[63] = "", t2[63] = "";
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof t1, (LPARAM)t1, SMTO_ABORTIFHUNG, 300, nullptr);
    GetWindowTextA(w, t2, sizeof t2);
    std::string text1 = Masked(t1), text2 = Masked(t2);
    if (text1 == text2)
        text2.clear();
    std::string gui;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    if (process) {
        gui = Format("gdi: %d    user: %d", (int)GetGuiResources(process, GR_GDIOBJECTS),
                     (int)GetGuiResources(process, GR_USEROBJECTS));
        CloseHandle(process);
    }
    RECT W, CL;
    GetWindowRect(w, &W);
    GetClientRect(w, &CL);
    MapWindowPoints(w, HWND_DESKTOP, (POINT*)&CL, 2);
    HDC wdc = GetWindowDC(w);
    RECT whole = {0, 0, W.right - W.left, W.bottom - W.top};
    char rectVisible = RectVisible(wdc, &whole) ? '+' : '-';
    char ptVisible = PtVisible(wdc, P.x - W.left, P.y - W.top) ? '+' : '-';
    ReleaseDC(w, wdc);
    POINT dco = {};
    HDC cdc = GetDC(w);
    GetDCOrgEx(cdc, &dco);
    ReleaseDC(w, cdc);
    bool inRect = P.x >= W.left && P.x < W.right && P.y >= W.top && P.y < W.bottom;
    LPARAM lp = MAKELPARAM(P.x, P.y);
    LRESULT dwp = DefWindowProcA(w, WM_NCHITTEST, 0, lp);
    LRESULT sm = SentHitTest(w, P);
    std::string smName = sm == dwp ? "" : CodeName(sm);
    return {
        Format("  hw: %8.8lX    id /hm: %lu /%4.4lX    pid: %d    tid: %d", (unsigned long)(DWORD)(UINT_PTR)w,
               (unsigned long)id, (unsigned long)id, (int)pid, (int)tid),
        Format("  \"%s\" / %s    <%s>    %s", cls, real, ExeOf(pid).c_str(), gui.c_str()),
        Format("  \"%s\" / %s", text1.c_str(), text2.c_str()),
        Format("  %c rt: [%d, %d, %d * %d]    w-cl: [%d,%d,%d,%d]    [none region]", rectVisible, (int)W.left,
               (int)W.top, (int)(W.right - W.left), (int)(W.bottom - W.top), (int)(CL.left - W.left),
               (int)(CL.top - W.top), (int)(CL.right - W.right), (int)(CL.bottom - W.bottom)),
        Format("  %c%c. pt: (%d, %d) / lp: %8.8lX    dco: (%d, %d)", ptVisible, inRect ? '+' : '-', (int)P.x,
               (int)P.y, (unsigned long)(DWORD)lp, (int)dco.x, (int)dco.y),
        Format("  dwp /sm:  %s / %s", CodeName(dwp).c_str(), smName.c_str()),
        "  ",
    };
}

// The report over notepad's caption, every line as the format builds it from the window's
// facts: handle and ids, class and executable, text, rectangle and insets, the point marks,
// and both answers. The window's own answer is HTCAPTION. The default answer shown is what
// DefWindowProcA gives for another process's window, as computed here the same way: under
// Wine that is always 0 (HTNOWHERE); the default answer of a real window is checked on the
// inspector's own lab window (lab test).
TEST(E2eReport, NotepadCaptionLineByLine)
{
    Notepad notepad(kRightX, 120, 420, 300);
    ASSERT_NE(notepad.window(), nullptr);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    POINT caption;
    ASSERT_TRUE(FindPointAnswering(notepad.window(), HTCAPTION, &caption));
    ASSERT_TRUE(inspector.ReportsAt(notepad.window(), caption));
    std::vector<std::string> expected = ExpectedReport(notepad.window(), caption);
    std::vector<std::string> shown;
    inspector.WaitReport([&](const std::vector<std::string>& l) {
        shown = l;
        return l == expected;
    });
    ASSERT_EQ(shown.size(), 7u) << inspector.Report();
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(shown[i], expected[i]) << "line " << i + 1;
    // What the user should read there, independent of the computation above.
    EXPECT_NE(shown[1].find("\"Notepad\" / "), std::string::npos) << shown[1];
    EXPECT_NE(shown[1].find("<notepad.exe>"), std::string::npos) << shown[1];
    EXPECT_NE(shown[2].find("Notepad"), std::string::npos) << shown[2];
    EXPECT_NE(shown[4].find("++. pt: "), std::string::npos) << shown[4];
    EXPECT_EQ(shown[5].substr(shown[5].size() - 12), " / HTCAPTION") << shown[5];
}

// Over notepad's edit control (a child) the report names the child, with its control id and
// its own answer, HTCLIENT.
TEST(E2eReport, NotepadEditControl)
{
    Notepad notepad(kRightX, 120, 420, 300);
    ASSERT_NE(notepad.edit(), nullptr);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    POINT p = CentreOfWindow(notepad.edit());
    ASSERT_TRUE(inspector.ReportsAt(notepad.edit(), p));
    std::vector<std::string> expected = ExpectedReport(notepad.edit(), p);
    std::vector<std::string> shown;
    inspector.WaitReport([&](const std::vector<std::string>& l) {
        shown = l;
        return l == expected;
    });
    ASSERT_EQ(shown.size(), 7u);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(shown[i], expected[i]) << "line " << i + 1;
    EXPECT_NE(shown[1].find("\"Edit\""), std::string::npos) << shown[1];
}

}  // namespace
