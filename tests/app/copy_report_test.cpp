// Copy of the report: the report static's text goes to the clipboard as CF_TEXT with its CRLF
// lines, by CopyReportToClipboard and by a right press on the report static.
#include "support/support.h"
#include "running_hitscope.h"
#include "app/press_table.h"
#include "model/state.h"
#include "inspect/window_tree.h"
#include "win/feedback.h"
#include <thread>

namespace {

// CF_TEXT on the clipboard, or "(none)" when there is no text.
std::string ClipboardText()
{
    if (!OpenClipboard(nullptr))
        return "(clipboard busy)";
    std::string text = "(none)";
    HANDLE data = GetClipboardData(CF_TEXT);
    const char* p = data ? (const char*)GlobalLock(data) : nullptr;
    if (p) {
        text = p;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// Puts text and one private format on the clipboard, owned by owner (a window: with none,
// the system refuses the data).
UINT StaleFormat()
{
    return RegisterClipboardFormatA("HitScopeTestStaleFormat");
}
void FillClipboard(HWND owner, const char* text)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    size_t size = strlen(text) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(block), text, size);
    GlobalUnlock(block);
    HGLOBAL stale = GlobalAlloc(GMEM_MOVEABLE, 4);
    bool filled = SetClipboardData(CF_TEXT, block) && SetClipboardData(StaleFormat(), stale);
    CloseClipboard();
    ASSERT_TRUE(filled);
}

// A report as the refresh writes it: seven lines, CRLF between them, near its longest.
std::string LongReport()
{
    std::string line(118, 'x');
    std::string text;
    for (int i = 0; i < 7; ++i) {
        line[0] = (char)('1' + i);
        text += (i ? "\r\n" : "") + line;
    }
    return text;
}

}  // namespace

class CopyReport : public InspectorTest {
protected:
    void SetReport(const std::string& text) { SetDlgItemTextA(main_, ID_REPORT, text.c_str()); }
};

TEST_F(CopyReport, PutsTheShownTextOnTheClipboardOwnedByTheMainWindow)
{
    const std::string cases[] = {
        LongReport(),
        "0001A2B4  id: 0  pid: 42 tid: 43\r\nButton  (Button)\r\n?\r\n\r\ntext",
        "one line",
        "",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 20));
        SetReport(text);
        ASSERT_EQ(Report(), text);
        EXPECT_TRUE(CopyReportToClipboard(main_));
        EXPECT_EQ(ClipboardText(), text);
        EXPECT_EQ(GetClipboardOwner(), main_);
    }
}

TEST_F(CopyReport, ReplacesEveryEarlierFormat)
{
    FillClipboard(Item(ID_LABSTATIC), "earlier text");
    ASSERT_TRUE(IsClipboardFormatAvailable(StaleFormat()));
    SetReport("report\r\nsecond line");
    ASSERT_TRUE(CopyReportToClipboard(main_));
    EXPECT_FALSE(IsClipboardFormatAvailable(StaleFormat()));
    EXPECT_EQ(ClipboardText(), "report\r\nsecond line");
}

TEST_F(CopyReport, FailsAndChangesNothingWhileAnotherThreadHoldsTheClipboard)
{
    FillClipboard(Item(ID_LABSTATIC), "held text");
    HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    BOOL held = FALSE;
    std::thread holder([&] {
        held = OpenClipboard(nullptr);
        SetEvent(opened);
        WaitForSingleObject(release, 10000);
        if (held)
            CloseClipboard();
    });
    // Pumping meanwhile: opening the clipboard may wait on Wine's clipboard manager, which asks
    // this thread's windows for the data they put there.
    EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(opened, 0) == WAIT_OBJECT_0; }, 10000));
    EXPECT_TRUE(held);

    SetReport("not copied");
    EXPECT_FALSE(CopyReportToClipboard(main_));

    SetEvent(release);
    holder.join();
    CloseHandle(opened);
    CloseHandle(release);
    EXPECT_EQ(ClipboardText(), "held text");
    EXPECT_TRUE(IsClipboardFormatAvailable(StaleFormat()));
}

// A right press reaches the main window as WM_SETCURSOR with the mouse message in lParam;
// over the report static (transparent to hit-tests) wParam is the main window itself.
TEST_F(CopyReport, RightPressOnTheReportCopiesBeepsOnceAndReturnsOne)
{
    RECT r;
    GetWindowRect(Item(ID_REPORT), &r);
    POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ASSERT_TRUE(PlaceCursor(centre.x, centre.y));
    ASSERT_EQ(DeepestWindowAt(centre), Item(ID_REPORT));

    const bool lockStates[] = {false, true};
    for (bool locked : lockStates) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        SendMessageA(Item(ID_LOCK), BM_SETCHECK, locked ? BST_CHECKED : BST_UNCHECKED, 0);
        ASSERT_EQ(IsLocked(main_), locked);
        FillClipboard(Item(ID_LABSTATIC), "before the press");
        std::string text = LongReport();
        text[0] = locked ? 'L' : 'U';
        SetReport(text);

        long beeps = BeepCount();
        LRESULT result = SendMessageA(main_, WM_SETCURSOR, (WPARAM)main_, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
        EXPECT_EQ(result, 1);
        EXPECT_EQ(BeepCount() - beeps, 1);
        EXPECT_EQ(ClipboardText(), text);
    }
}

// The real program: its own refresh fills the report, a right press copies it, and the text
// stays on the clipboard after the inspector has ended.
TEST(CopyReportProcess, CopiedReportOutlivesTheInspector)
{
    RunningHitScope app;
    ASSERT_NE(app.main(), nullptr) << "hitscope.exe showed no HitTester window";
    HWND report = GetDlgItem(app.main(), ID_REPORT);
    ASSERT_NE(report, nullptr);
    RECT r;
    GetWindowRect(report, &r);
    ASSERT_TRUE(PlaceCursor((r.left + r.right) / 2, (r.top + r.bottom) / 2));

    // The report describes the static under the cursor, whose text is the report itself: wait
    // until the refresh has written it and it no longer changes.
    std::string shown;
    ASSERT_TRUE(PumpUntil([&] {
        std::string before = WindowText(report);
        PumpFor(150);
        shown = WindowText(report);
        return !shown.empty() && shown == before;
    }, 5000)) << "the report did not settle: " << shown;
    EXPECT_NE(shown.find("\r\n"), std::string::npos);

    ScriptedWindowDef def;
    def.x = 700;
    def.y = 700;
    HWND owner = CreateScripted(def);
    FillClipboard(owner, "before the press");
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutA(app.main(), WM_SETCURSOR, (WPARAM)app.main(),
                                    MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN), SMTO_ABORTIFHUNG, 5000, &result));
    EXPECT_EQ(result, 1u);
    EXPECT_EQ(ClipboardText(), shown);

    EXPECT_EQ(app.CloseAndWait(), 0);
    EXPECT_EQ(ClipboardText(), shown);
}
