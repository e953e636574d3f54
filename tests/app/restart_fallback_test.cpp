// A main window that cannot be made from what the user left: the initial geometry stands in,
// and where even that fails the run ends with its own exit code instead of a message loop
// without a window.
#include "support/support.h"
#include "app/startup.h"
#include "model/state.h"

namespace {

// Refuses every main window this thread tries to create.
LRESULT CALLBACK RefuseMainWindow(int code, WPARAM wp, LPARAM lp)
{
    if (code == HCBT_CREATEWND) {
        CBT_CREATEWNDA* create = (CBT_CREATEWNDA*)lp;
        const char* cls = create->lpcs->lpszClass;
        if (!IS_INTRESOURCE(cls) && lstrcmpA(cls, kMainClass) == 0)
            return 1;
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

// Ends a message loop that should never have started, so that the case fails instead of
// waiting for ever.
void CALLBACK QuitStrayLoop(HWND, UINT, UINT_PTR, DWORD)
{
    PostQuitMessage(77);
}

class RestartFallback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReleaseAllInput();
        ResetInspectorState();
        AppInstance = GetModuleHandleA(nullptr);
        CreateSharedFont();
    }
    void TearDown() override { ResetInspectorState(); }
};

}  // namespace

// The user made the main window a child and restarted it: no parent, no window. The initial
// geometry is used instead, and kept for the next restart.
TEST_F(RestartFallback, AChildMainWindowFallsBackToTheInitialGeometry)
{
    StoredGeometry.MainStyle = WS_CHILD | WS_VISIBLE;
    StoredGeometry.MainX = 200;
    RegisterInspectorClasses(AppInstance);
    HWND main = CreateMainWindow(AppInstance);
    ASSERT_NE(main, nullptr);
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(r.left, kInitialGeometry.MainX);
    EXPECT_EQ(r.top, kInitialGeometry.MainY);
    EXPECT_EQ(r.right - r.left, kInitialGeometry.MainWidth);
    EXPECT_EQ(r.bottom - r.top, kInitialGeometry.MainHeight);
    EXPECT_EQ(GetWindowLongA(main, GWL_STYLE) & (WS_CHILD | WS_POPUP), WS_POPUP);
    EXPECT_EQ(StoredGeometry.MainStyle, kInitialGeometry.MainStyle);
    DestroyWindow(main);
    Flush();
    UnregisterInspectorClasses(AppInstance);
}

// No main window at all: the run ends at once with NO_MAIN_WINDOW_EXIT, and a restart asked
// for does not try again for ever.
TEST_F(RestartFallback, NoMainWindowAtAllEndsTheRunWithAnErrorCode)
{
    HHOOK hook = SetWindowsHookExA(WH_CBT, RefuseMainWindow, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    UINT_PTR stray = SetTimer(nullptr, 0, 2000, QuitStrayLoop);
    EXPECT_EQ(RunMainWindow(AppInstance, SW_SHOWNORMAL), NO_MAIN_WINDOW_EXIT);
    RestartCount = 1;
    EXPECT_EQ(RunInspector(), NO_MAIN_WINDOW_EXIT);
    KillTimer(nullptr, stray);
    UnhookWindowsHookEx(hook);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}
