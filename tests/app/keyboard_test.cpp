// Keyboard navigation among the controls, through the run's own message loop filter.
#include "support/support.h"
#include "app/state.h"
#include <vector>

class KeyboardTest : public InspectorTest {
protected:
    // Pumps as the inspector's loop does: IsDialogMessageA first.
    void DialogPump()
    {
        MSG msg;
        for (int idle = 0; idle < 3;) {
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ++idle;
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
                continue;
            }
            idle = 0;
            if (IsDialogMessageA(main_, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    int FocusedControlId()
    {
        HWND f = GetFocus();
        // The combo's edit field holds the focus for the combo.
        if (f && GetParent(f) == Item(ID_STORE))
            f = Item(ID_STORE);
        return f ? GetWindowLongA(f, GWL_ID) : 0;
    }
    void Press(WORD vk, bool shift = false)
    {
        if (shift)
            KeyDown(VK_SHIFT);
        TapKey(vk);
        if (shift)
            KeyUp(VK_SHIFT);
        DialogPump();
    }
};

TEST_F(KeyboardTest, TabVisitsTheStoreComboAndTheEnabledBoxesInCreationOrder)
{
    std::vector<int> stops = {ID_STORE};
    for (int id = ID_TIMERBOX; id <= ID_LASTSTYLE; ++id)
        if (id != 2005 && id != 2008 && id != 2019 && id != 2020 && id != 2055 && id != 2056)
            stops.push_back(id);
    ASSERT_EQ(stops.size(), 55u);

    SetForegroundWindow(main_);
    SetFocus(Item(ID_STORE));
    DialogPump();
    ASSERT_EQ(FocusedControlId(), ID_STORE);
    for (size_t i = 1; i <= stops.size(); ++i) {
        Press(VK_TAB);
        ASSERT_EQ(FocusedControlId(), stops[i % stops.size()]) << "Tab number " << i;
    }
    for (size_t i = stops.size(); i >= 1; --i) {
        Press(VK_TAB, true);
        ASSERT_EQ(FocusedControlId(), stops[i - 1]) << "Shift+Tab back to stop " << i - 1;
    }
}

TEST_F(KeyboardTest, SpaceOnAFocusedBoxActsAsAClick)
{
    lstrcpyA(RegionText, "old scan");
    SetForegroundWindow(main_);
    SetFocus(Item(ID_LOCK));
    DialogPump();
    Press(VK_SPACE);
    EXPECT_EQ(Check(ID_LOCK), 1);
    EXPECT_STREQ(RegionText, "old scan");
    Press(VK_SPACE);
    EXPECT_EQ(Check(ID_LOCK), 0);
    EXPECT_STREQ(RegionText, "") << "the unchecking click reached the main window";

    SetFocus(Item(ID_TIMERBOX));
    DialogPump();
    SetTimer(main_, REFRESH_TIMER, REFRESH_MS, nullptr);
    Press(VK_SPACE);
    EXPECT_EQ(Check(ID_TIMERBOX), 0);
    EXPECT_FALSE(KillTimer(main_, REFRESH_TIMER)) << "the refresh timer was stopped by the click";
}
