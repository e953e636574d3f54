// Keyboard navigation among the controls, through the run's own message loop.
#include "support/support.h"
#include "app/startup.h"
#include "model/state.h"
#include <vector>

namespace {
// Ends the inspector's loop once this thread has had no input for a few ticks.
int g_idleTicks;
void CALLBACK QuitWhenIdle(HWND, UINT, UINT_PTR, DWORD)
{
    g_idleTicks = GetQueueStatus(QS_INPUT) ? 0 : g_idleTicks + 1;
    if (g_idleTicks >= 3)
        PostQuitMessage(0);
}
}  // namespace

class KeyboardTest : public InspectorTest {
protected:
    // Runs the inspector's own message loop until the injected keys are handled.
    void DialogPump()
    {
        g_idleTicks = 0;
        UINT_PTR timer = SetTimer(nullptr, 0, 10, QuitWhenIdle);
        RunMessageLoop(main_);
        KillTimer(nullptr, timer);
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

// The dialog keys that would end a dialog box leave the main window open.
TEST_F(KeyboardTest, EnterAndEscLeaveTheMainWindowOpen)
{
    SetForegroundWindow(main_);
    SetFocus(Item(ID_LOCK));
    DialogPump();
    ASSERT_EQ(FocusedControlId(), ID_LOCK);
    for (WORD vk : {VK_RETURN, VK_ESCAPE}) {
        Press(vk);
        EXPECT_TRUE(IsWindow(main_) && IsWindowVisible(main_)) << "key " << vk;
        EXPECT_EQ(Check(ID_LOCK), 0) << "key " << vk;
    }
    Press(VK_TAB);
    EXPECT_EQ(FocusedControlId(), ID_FIRSTSTYLE) << "the loop still moves the focus";
}
