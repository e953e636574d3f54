// The hit-test map from outside: locked on a window of this driver, a middle press on the
// report opens a map beside it, the fast map first, then every point it inferred checked,
// whose pixels on the screen are the colours of the window's own answers point by point. And the store combo's text field,
// which now answers right and middle presses as the combo does.
#include "e2e/inspector_process.h"
#include "map/ask/hit_map.h"
#include "map/window/map_window.h"

namespace {

const int kRightX = 680;

std::string Caption(HWND w)
{
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// Popup menus ("#32768") the inspector shows.
size_t VisibleMenus(const InspectorProcess& inspector)
{
    size_t n = 0;
    for (HWND w : inspector.TopLevelOfClass("#32768"))
        n += IsWindowVisible(w) ? 1 : 0;
    return n;
}

}  // namespace

// Under Wine DefWindowProcA returns 0 for a window of another process, so the default view
// of a foreign window is all HTNOWHERE there; the in-process tests cover that view's logic.
TEST(E2eHitMap, MapOfADriverWindowEqualsItsAnswers)
{
    const int w = 64, h = 40;
    const std::vector<HitArea> table = {
        {{52, 1, 62, 9}, HTCLOSE},
        {{0, 0, 64, 10}, HTCAPTION},
        {{0, 10, 3, 40}, HTLEFT},
        {{61, 10, 64, 40}, HTRIGHT},
        {{20, 20, 30, 30}, 77},
    };
    HWND target = ScriptedAt(kRightX, 200, w, h, table, WS_POPUP | WS_VISIBLE);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    ASSERT_TRUE(inspector.LockOn(target));

    HWND map = inspector.OpenMapFromReport();
    ASSERT_NE(map, nullptr);
    // The press opens the fast map, then asks the points it inferred: the 10 x 10 square of code
    // 77 lies clear of its lattice, so the fast map gave it the client's answer and the checking
    // finds each of its 100 points, counts them and paints their answers.
    EXPECT_TRUE(Await([&] { return Caption(map) == "map 100%, 100 differ"; }, 30000)) << Caption(map);
    EXPECT_TRUE(SameWindow(GetWindow(map, GW_OWNER), inspector.main()));

    RECT r;
    GetWindowRect(target, &r);
    auto mismatch = [&](MapView view) {
        RECT client;
        GetClientRect(map, &client);
        MapWindowPoints(map, HWND_DESKTOP, (POINT*)&client, 2);
        Capture shot = GrabScreen(RECT{client.left, client.top, client.left + w, client.top + h});
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                POINT p = {r.left + x, r.top + y};
                int code = (int)(view == MAP_VIEW_OWN ? SentHitTest(target, p) : ForeignDefaultAnswer(target, p));
                if (shot.at(x, y) != kMapSlots[MapCodeSlot(code)].colour)
                    return std::to_string(x) + ", " + std::to_string(y) + ": " + CodeName(code);
            }
        return std::string();
    };
    // The last answers are painted on the map's next timer tick after the caption's 100%.
    EXPECT_TRUE(Await([&] { return mismatch(MAP_VIEW_OWN).empty(); })) << mismatch(MAP_VIEW_OWN);

    // A left click on the legend: DefWindowProcA's answers, as this driver gets them for its
    // own window from another process (HTNOWHERE everywhere under Wine).
    POINT legend = {40, h + 6};
    MapWindowPoints(map, HWND_DESKTOP, &legend, 1);
    ClickAt(legend);
    EXPECT_TRUE(Await([&] { return mismatch(MAP_VIEW_DEFAULT).empty(); })) << mismatch(MAP_VIEW_DEFAULT);
    DestroyWindow(target);
}

// Over the store combo's text field the window under the cursor is the combo's edit child; a
// middle press there rebuilds the list and drops it down, as on the combo's button.
TEST(E2eHitMap, MiddlePressOnTheComboTextFieldDropsTheList)
{
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    HWND edit = inspector.ComboEdit();
    ASSERT_NE(edit, nullptr);
    POINT p = CentreOfWindow(edit);
    ASSERT_TRUE(SameWindow(WindowFromPoint(p), edit));
    MiddleClickAt(p);
    HWND combo = inspector.Item(1996);
    DWORD_PTR dropped = 0;
    EXPECT_TRUE(Await([&] {
        SendMessageTimeoutA(combo, CB_GETDROPPEDSTATE, 0, 0, SMTO_ABORTIFHUNG, 1000, &dropped);
        return dropped != 0;
    }));
    std::vector<std::string> entries = inspector.ComboEntries();
    ASSERT_GT(entries.size(), 2u);
    EXPECT_EQ(entries.back(), "");
}

// Locked on a child window whose id has changed since it was listed, a right press on the
// combo's text field writes the listed id back, as a press on the combo's button does.
TEST(E2eHitMap, RightPressOnTheComboTextFieldRestoresTheControlId)
{
    HWND parent = ScriptedAt(kRightX, 200, 200, 120);
    ScriptedWindowDef def;
    def.style = WS_CHILD | WS_VISIBLE;
    def.parent = parent;
    def.x = def.y = 20;
    def.width = 100;
    def.height = 60;
    def.id = 123;
    HWND child = CreateScripted(def);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    ASSERT_TRUE(inspector.LockOn(child));
    SetWindowLongA(child, GWL_ID, 456);

    HWND edit = inspector.ComboEdit();
    ASSERT_NE(edit, nullptr);
    RightClickAt(CentreOfWindow(edit));
    EXPECT_TRUE(Await([&] { return GetWindowLongA(child, GWL_ID) == 123; })) << GetWindowLongA(child, GWL_ID);
    inspector.Settle();
    EXPECT_EQ(VisibleMenus(inspector), 0u);
    EXPECT_TRUE(inspector.Answers());
    DestroyWindow(parent);
}

// The text field opens no context menu of its own on the release of a right press (its modal
// loop would stop the refresh until it closed): unlocked, the inspector goes on reporting the
// window under the cursor.
TEST(E2eHitMap, RightClickOnTheComboTextFieldOpensNoMenuAndTheRefreshGoesOn)
{
    HWND other = ScriptedAt(kRightX, 200, 200, 120);
    InspectorProcess inspector;
    ASSERT_TRUE(inspector.started());
    HWND edit = inspector.ComboEdit();
    ASSERT_NE(edit, nullptr);
    RightClickAt(CentreOfWindow(edit));
    ASSERT_TRUE(inspector.Answers());
    EXPECT_EQ(VisibleMenus(inspector), 0u);
    POINT p = CentreOfWindow(other);
    ASSERT_TRUE(MoveCursor(p));
    EXPECT_TRUE(inspector.WaitReported(other));
    EXPECT_EQ(VisibleMenus(inspector), 0u);
    // Whatever opened is closed before the next case.
    if (VisibleMenus(inspector))
        TapKey(VK_ESCAPE);
    DestroyWindow(other);
}
