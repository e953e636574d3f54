// The states check from the map window: S runs it on the mapped window while the map window's
// thread goes on pumping (the target, a window of that same thread, is maximized and put back
// by it meanwhile); the legend gains the states block, M shows the maximized band with the
// corner boxed; Esc stops a check and the window ends where it started.
#include "map/window/map_window.h"
#include "support/support.h"

namespace {

class MapStatesTest : public InspectorTest {
protected:
    HWND Target()
    {
        // Maximizable, small, with a caption: a window whose maximized rectangle covers the
        // screen without a caption counts as full screen to Wine 10, which then loops in the
        // thread's PeekMessage where XInput2 is missing (WineDifference::kFullScreenClipLoop).
        ScriptedWindowDef def;
        def.style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX | WS_VISIBLE;
        def.x = 420;
        def.y = 380;
        def.width = 120;
        def.height = 40;
        return CreateScripted(def);
    }
    // The map of target, asked in full, with the check started by its key.
    HWND MapAndCheck(HWND target)
    {
        HWND map = OpenHitMap(main_, target, 1);
        HitMapStatus status = {};
        PumpUntil([&] { return ReadHitMapStatus(map, &status) && status.end != MAP_RUNNING; }, 30000);
        SendMessageA(map, WM_KEYDOWN, 'S', 0);
        return map;
    }
};

// The window stands at r.
bool At(HWND w, const RECT& r)
{
    RECT now = {};
    GetWindowRect(w, &now);
    return EqualRect(&now, &r) != 0;
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& line : lines)
        if (line.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

}  // namespace

TEST_F(MapStatesTest, KeyRunsTheCheckWhileTheMapWindowPumps)
{
    HWND target = Target();
    RECT before;
    GetWindowRect(target, &before);
    HWND map = MapAndCheck(target);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(HitMapStatesRunning(map));
    // The target is this thread's: it is maximized only while this thread pumps.
    bool sawMaximized = false;
    ASSERT_TRUE(PumpUntil([&] {
        sawMaximized = sawMaximized || IsZoomed(target);
        return !HitMapStatesRunning(map);
    }, 60000)) << "maximized seen: " << sawMaximized << ", zoomed now: " << (IsZoomed(target) != 0);
    EXPECT_TRUE(sawMaximized);
    EXPECT_FALSE(IsZoomed(target));
    EXPECT_TRUE(At(target, before));
    std::vector<std::string> lines = HitMapCheckLines(map);
    EXPECT_TRUE(HasLineStarting(lines, "states (the window moved, maximized and put back):"));
    EXPECT_TRUE(HasLineStarting(lines, "at negative coordinates (a monitor left of or above the main one): the same answers"));
    char restored[96];
    wsprintfA(restored, "restored to [%ld, %ld, %ld, %ld], normal", before.left, before.top, before.right, before.bottom);
    EXPECT_TRUE(HasLineStarting(lines, restored));

    SendMessageA(map, WM_KEYDOWN, 'M', 0);
    ASSERT_TRUE(HitMapShowsBand(map));
    Capture shot = PrintClient(map);
    const RECT area = MapAreaOf(map);
    int red = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            red += shot.at(x, y) == RGB(0xE0, 0x00, 0x00);
    EXPECT_GT(red, 0) << "the corner pixel is boxed";
    SendMessageA(map, WM_KEYDOWN, 'M', 0);
    EXPECT_FALSE(HitMapShowsBand(map));
    DestroyWindow(map);
    DestroyWindow(target);
}

TEST_F(MapStatesTest, EscStopsTheCheckAndTheWindowEndsWhereItStood)
{
    HWND target = Target();
    RECT before;
    GetWindowRect(target, &before);
    HWND map = MapAndCheck(target);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(HitMapStatesRunning(map));
    SendMessageA(map, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(PumpUntil([&] { return !HitMapStatesRunning(map); }, 10000));
    PumpUntil([&] { return At(target, before) && !IsZoomed(target); }, 3000);
    EXPECT_FALSE(IsZoomed(target));
    EXPECT_TRUE(At(target, before));
    std::vector<std::string> lines = HitMapCheckLines(map);
    EXPECT_TRUE(HasLineStarting(lines, "maximized: (stopped)"));
    DestroyWindow(map);
    DestroyWindow(target);
}
