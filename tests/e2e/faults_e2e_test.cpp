// Faults and bad input from outside, with nothing lost and nothing stuck: a target whose
// thread hangs, targets destroyed while locked, while scanned and while searched, a target
// answering WM_GETTEXT with garbage, and garbage typed and pasted into the store combo.
#include "e2e/inspector_process.h"
#include "inspect/report_lines.h"

namespace {

const int kRightX = 680;
const int kTableTop = 34, kRowHeight = 16;
const char kNoAnswer[] = " / (no answer)";

bool EndsWith(const std::string& s, const char* tail)
{
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Over a hung window the report reads "(no answer)" for its own answer, and the refresh keeps
// following the cursor within the bounded lag, as a refresh then asks two questions of 300 ms
// each until the window is judged hung.
void ExpectHungTargetReported(InspectorProcess& inspector, HWND target)
{
    EXPECT_TRUE(inspector.WaitReport([&](const std::vector<std::string>& l) {
        return l.size() == 7 && SameWindow(ReportedWindow(l), target) && EndsWith(l[5], kNoAnswer);
    }, 5000)) << inspector.Report();
    for (int i = 0; i < 5; ++i)
        EXPECT_LT(inspector.RefreshLag(), (DWORD)BOUNDED_LAG_MS);
}

// Hung while under the cursor (not locked), and hung while locked with the cursor elsewhere.
TEST(E2eFaults, HungTarget)
{
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "locked" : "under the cursor");
        ForeignTarget target("--rect 680 200 200 150");
        ASSERT_NE(target.window(), nullptr);
        InspectorProcess inspector;
        ASSERT_TRUE(inspector.started());
        POINT p = CentreOfWindow(target.window());
        ASSERT_TRUE(inspector.ReportsAt(target.window(), p));
        if (locked) {
            ASSERT_TRUE(inspector.LockOn(target.window()));
        }
        target.Hang();
        if (locked) {
            ASSERT_TRUE(PlaceCursor(1200, 950));
        }
        ExpectHungTargetReported(inspector, target.window());
        EXPECT_EQ(inspector.Locked(), locked);
    }
}

// The locked window is destroyed: the lock box stays checked and the window under the cursor
// is taken and reported instead.
TEST(E2eFaults, TargetDestroyedWhileLocked)
{
    HWND target = ScriptedAt(kRightX, 200, 120, 80);
    HWND next = ScriptedAt(kRightX, 400, 120, 80);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    ASSERT_TRUE(inspector.LockOn(target));
    POINT p = CentreOfWindow(next);
    ASSERT_TRUE(PlaceCursor(p.x, p.y));
    DestroyWindow(target);
    EXPECT_TRUE(inspector.WaitReported(next)) << inspector.Report();
    EXPECT_TRUE(inspector.Locked());
    // Taken, not only shown: it stays while the cursor leaves it.
    ASSERT_TRUE(PlaceCursor(1200, 950));
    EXPECT_TRUE(inspector.WaitReport([](const std::vector<std::string>& l) {
        return l.size() == 7 && l[4].find("pt: (1200, 950)") != std::string::npos;
    }));
    EXPECT_TRUE(SameWindow(ReportedWindow(inspector.ReportLines()), next)) << inspector.Report();
    DestroyWindow(next);
}

// The deepest window under the cursor, found as the inspector finds it.
HWND DeepestAtCursor()
{
    POINT p = CursorPos();
    HWND cur = GetDesktopWindow();
    for (;;) {
        POINT q = p;
        MapWindowPoints(HWND_DESKTOP, cur, &q, 1);
        HWND child = RealChildWindowFromPoint(cur, q);
        if (!child || child == cur)
            return cur;
        cur = child;
    }
}

// The scanned window destroys itself when the scan asks it about one point of its client
// area: the scan ends with that row, the shape window shows the rows up to it (the last one
// only up to the point), the summary says so, the lock box stays checked and the window now
// under the cursor is taken.
TEST(E2eFaults, TargetDestroyedWhileScanned)
{
    HWND target = ScriptedAt(kRightX, 200, 60, 40, {}, WS_POPUP | WS_VISIBLE);
    const int dieX = 25, dieY = 12;
    DestroyAtProbe(target, dieX, dieY);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    ASSERT_TRUE(inspector.LockOn(target));
    POINT row = inspector.Screen(90, kTableTop + kRowHeight * (HTCLIENT + 3) + kRowHeight / 2);
    ASSERT_TRUE(PlaceCursor(row.x, row.y));
    inspector.PressKey(VK_F8);
    // Several hundred points before the fatal one: a busy machine takes its time.
    EXPECT_TRUE(Await([&] { return !IsWindow(target); }, 30000));
    std::vector<HWND> shapes;
    EXPECT_TRUE(Await([&] { return !(shapes = inspector.TopLevelOfClass("HTShape")).empty(); }, 5000));
    // Rows 0..dieY: full rows, then the dying row's points before the one that killed it.
    std::string summary = "  " + RegionSummary("sm  ", HTCLIENT, 0, 0, 60, dieY + 1, "complex");
    EXPECT_TRUE(inspector.WaitReport([&](const std::vector<std::string>& l) {
        // The window under the cursor: the inspector's own (the table), or what now lies over it.
        HWND taken = ReportedWindow(l);
        return l.size() == 7 && l[6] == summary &&
               (SameWindow(taken, inspector.main()) || SameWindow(taken, DeepestAtCursor()));
    })) << summary << "\nmain " << HandleText(inspector.main()) << ", under the cursor "
        << HandleText(DeepestAtCursor()) << "\n" << inspector.Report();
    EXPECT_TRUE(inspector.Locked());
    if (!shapes.empty()) {
        RECT s;
        GetWindowRect(shapes[0], &s);
        EXPECT_EQ(s.left, kRightX);
        EXPECT_EQ(s.top, 200);
        EXPECT_EQ(s.bottom - s.top, dieY + 1);
    }
}

// The searched window destroys itself when the search asks it about one point: the search
// ends at the end of that row (the cursor rests on its last point), finds nothing, the lock
// box stays checked and the window now under the cursor is taken.
TEST(E2eFaults, TargetDestroyedWhileSearched)
{
    HWND below = ScriptedAt(kRightX - 20, 180, 120, 100);
    HWND target = ScriptedAt(kRightX, 200, 60, 40, {}, WS_POPUP | WS_VISIBLE);
    const int dieX = 25, dieY = 12;
    DestroyAtProbe(target, dieX, dieY);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    ASSERT_TRUE(inspector.LockOn(target));
    ASSERT_TRUE(PlaceCursor(kRightX + 1, 201));
    inspector.PressKey(VK_F8);
    EXPECT_TRUE(Await([&] { return !IsWindow(target); }, 5000));
    EXPECT_TRUE(inspector.WaitReported(below)) << inspector.Report();
    POINT now = CursorPos();
    EXPECT_EQ(now.x, kRightX + 59);
    EXPECT_EQ(now.y, 200 + dieY);
    EXPECT_TRUE(inspector.Locked());
    EXPECT_EQ(inspector.HitTestClient(20, kTableTop + 4), 0);  // RareCode unchanged
    DestroyWindow(below);
}

// A window answering WM_GETTEXT by filling the whole buffer without a terminating zero, with
// tabs and bytes above 0x7F, and returning 5000: the report keeps its seven lines, the text
// shows the first 62 bytes with the control bytes masked, and the report stays short.
TEST(E2eFaults, GarbageTextKeepsTheReportInBounds)
{
    ForeignTarget target("--rect 680 200 200 150 --garbage-text");
    ASSERT_NE(target.window(), nullptr);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    POINT p = CentreOfWindow(target.window());
    ASSERT_TRUE(inspector.ReportsAt(target.window(), p));
    std::string garbage;
    for (int i = 0; i < 62; ++i)
        garbage += (char)(i % 3 == 0 ? 0x7F : i % 3 == 1 ? 0xE9 : 'A');
    char title[64] = "";
    GetWindowTextA(target.window(), title, sizeof title);
    std::string expected = "  \"" + garbage + "\" / " + (garbage == title ? "" : title);
    std::vector<std::string> lines = inspector.ReportLines();
    ASSERT_EQ(lines.size(), 7u) << inspector.Report();
    EXPECT_EQ(lines[2], expected);
    EXPECT_LT(inspector.Report().size(), 900u);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    EXPECT_LT(inspector.RefreshLag(), (DWORD)NORMAL_LAG_MS);
}

// Every byte value typed into the store combo's field, eight of each after selecting the
// field: characters that name no window beep and lock nothing; the inspector stays alive,
// answering, unlocked and reporting the window under the cursor.
TEST(E2eFaults, EveryByteTypedIntoTheStoreCombo)
{
    HWND under = ScriptedAt(kRightX, 200, 120, 80);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    HWND edit = inspector.ComboEdit();
    ASSERT_NE(edit, nullptr);
    POINT p = CentreOfWindow(under);
    ASSERT_TRUE(PlaceCursor(p.x, p.y));
    // No clipboard text to paste when a ^V byte comes.
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    for (int b = 0; b < 256; ++b) {
        PostMessageA(edit, EM_SETSEL, 0, -1);
        for (int i = 0; i < 8; ++i)
            PostMessageA(edit, WM_CHAR, (WPARAM)b, 1);
        if (b % 32 == 31) {
            ASSERT_LT(inspector.RefreshLag(), (DWORD)BOUNDED_LAG_MS) << "byte " << b;
        }
    }
    EXPECT_TRUE(inspector.Running());
    EXPECT_LT(inspector.RefreshLag(), (DWORD)NORMAL_LAG_MS);
    EXPECT_TRUE(inspector.WaitReported(under)) << inspector.Report();
    EXPECT_FALSE(inspector.Locked());
    DestroyWindow(under);
}

void SetClipboardText(const std::string& text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
    SetClipboardData(CF_TEXT, mem);
    CloseClipboard();
}

// Pasted text far longer than the field: only its first eight characters count. A paste
// that begins with a window's handle locks that window; one that begins with eight
// characters naming no window locks nothing.
TEST(E2eFaults, LongTextPastedIntoTheStoreCombo)
{
    HWND target = ScriptedAt(kRightX, 200, 120, 80);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    HWND edit = inspector.ComboEdit();
    ASSERT_NE(edit, nullptr);
    std::string tail;
    for (int i = 0; i < 5000; ++i)
        tail += (char)(0x20 + (i * 7) % 0xE0);

    SetClipboardText("zzzzzzzz" + tail);
    SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 1000, nullptr);
    SendMessageTimeoutA(edit, WM_PASTE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
    EXPECT_LT(inspector.RefreshLag(), (DWORD)NORMAL_LAG_MS);
    EXPECT_FALSE(inspector.Locked());

    SetClipboardText(HandleText(target) + tail);
    SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 1000, nullptr);
    SendMessageTimeoutA(edit, WM_PASTE, 0, 0, SMTO_ABORTIFHUNG, 1000, nullptr);
    EXPECT_TRUE(inspector.WaitCheck(2000, BST_CHECKED));
    EXPECT_TRUE(inspector.WaitReported(target)) << inspector.Report();
    EXPECT_EQ(inspector.ComboText(), HandleText(target) + "  :  0");
    DestroyWindow(target);
}

}  // namespace
