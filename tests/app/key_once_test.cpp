// A press of F8 acts once. The release wait reads the asynchronous key state; the refresh
// samples GetKeyState, which can still show the key down in the next refresh (the thread has
// not taken the release yet). Here the thread's key state says "down" while the key is up.
#include "support/support.h"
#include "model/state.h"
#include "app/refresh.h"
#include <vector>

namespace {

class KeyOnce : public TargetTest {
protected:
    // The thread's own key state (what GetKeyState reads), with the key physically up.
    void ThreadSees(int vk, bool down)
    {
        std::vector<BYTE> keys(256);
        GetKeyboardState(keys.data());
        keys[vk] = down ? 0x80 : 0;
        SetKeyboardState(keys.data());
    }
    size_t Overlays() const { return ThreadWindowsOfClass(kShapeClass).size(); }
};

}  // namespace

// Locked, the cursor on the table's HTCLIENT row: each F8 that acts scans and leaves one
// overlay. Two refreshes that both see the same press down scan once; a new press after a
// refresh has seen the key up scans again.
TEST_F(KeyOnce, F8SeenDownByTwoRefreshesActsOnce)
{
    ASSERT_GT(TableRect.right, 0) << "the table was painted";
    HWND target = Made(CreatePopup(700, 100, 30, 20));
    TargetWindow = target;
    SendDlgItemMessageA(main_, ID_LOCK, BM_SETCHECK, BST_CHECKED, 0);
    POINT row = {TableRect.left + 90, TableRect.top + 16 * (HTCLIENT + 3) + 8};
    ClientToScreen(main_, &row);
    ASSERT_TRUE(PlaceCursor(row.x, row.y));
    ASSERT_FALSE(GetAsyncKeyState(VK_F8) & 0x8000);

    ThreadSees(VK_F8, true);
    RefreshCycle(main_, 0);
    EXPECT_EQ(Overlays(), 1u);
    RefreshCycle(main_, 0);
    EXPECT_EQ(Overlays(), 1u) << "the same press acted twice";

    ThreadSees(VK_F8, false);
    RefreshCycle(main_, 0);
    ThreadSees(VK_F8, true);
    RefreshCycle(main_, 0);
    EXPECT_EQ(Overlays(), 2u) << "the next press acts";
    ThreadSees(VK_F8, false);
}
