/*
 * Checks the fixture's main window for screen position, outer size and class.
 */
#include "support/support.h"
#include "app/state.h"

class ShellSmoke : public InspectorTest {};

TEST_F(ShellSmoke, MainWindowStandsWhereStoredGeometrySays)
{
    RECT r;
    GetWindowRect(main_, &r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 40);
    // Size includes the frame; a right edge at 630 gives 630 - 10 = 620.
    EXPECT_EQ(r.right - r.left, 620);
    EXPECT_EQ(r.bottom - r.top, 620);
    EXPECT_EQ(ClassOf(main_), "HitTester");
}
