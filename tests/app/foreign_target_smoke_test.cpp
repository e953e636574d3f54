/*
 * Checks that a window in another process answers WM_NCHITTEST with its scripted code, and that a
 * timed send to it gives up once it hangs.
 */
#include "support/support.h"

TEST(ForeignTargetSmoke, AnswersScriptedCodeFromAnotherProcess)
{
    ForeignTarget t("--rect 400 300 200 150 --area 10 40 30 60 100");
    ASSERT_NE(t.window(), nullptr);
    DWORD_PTR result = 0;
    // Screen point 415, 345 is 15, 45 from the window's corner.
    LRESULT ok = SendMessageTimeoutA(t.window(), WM_NCHITTEST, 0, MAKELPARAM(415, 345), SMTO_ABORTIFHUNG, 1000, &result);
    EXPECT_NE(ok, 0);
    EXPECT_EQ((int)result, 100);
    t.Hang();
    result = 12345;
    DWORD start = GetTickCount();
    ok = SendMessageTimeoutA(t.window(), WM_NCHITTEST, 0, MAKELPARAM(415, 345), SMTO_ABORTIFHUNG, 300, &result);
    EXPECT_EQ(ok, 0);
    EXPECT_LT(GetTickCount() - start, 1000u);
}
