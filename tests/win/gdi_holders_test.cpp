/*
 * Tests the GDI holders with real objects: GetObjectType tells whether a handle still lives, and
 * GdiLiveCount is compared with its value at the start of each test. The raw handles are copied
 * out while a holder owns them, since they are what is asked about once the holder is gone.
 */
#include "win/gdi.h"
#include "support/support.h"
#include <utility>

// A holder that goes out of scope frees its object; a moved-from holder frees nothing; the
// live count follows both.
TEST(GdiHolders, ScopeEndFreesAndMoveTransfersOwnership)
{
    const long before = GdiLiveCount();
    HRGN rgn;
    HBRUSH brush;
    {
        ScopedRgn a(CreateRectRgn(0, 0, 10, 10));
        rgn = a.get();
        ASSERT_EQ(GetObjectType(rgn), (DWORD)OBJ_REGION);
        ScopedRgn b(std::move(a));
        EXPECT_EQ(a.get(), nullptr);
        EXPECT_EQ(b.get(), rgn);
        ScopedBrush br(CreateSolidBrush(RGB(1, 2, 3)));
        brush = br.get();
        EXPECT_EQ(GdiLiveCount(), before + 2);
        ScopedRgn c;
        c = std::move(b);  // c takes the region; b is left empty
        EXPECT_EQ(GetObjectType(rgn), (DWORD)OBJ_REGION);
        EXPECT_EQ(GdiLiveCount(), before + 2);
    }
    // GetObjectType answers 0 for a handle that no longer names an object.
    EXPECT_EQ(GetObjectType(rgn), 0u);
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_EQ(GdiLiveCount(), before);
}

TEST(GdiHolders, ResetFreesTheOldObjectAndReleaseHandsItOver)
{
    const long before = GdiLiveCount();
    ScopedRgn r(CreateRectRgn(0, 0, 1, 1));
    HRGN first = r.get();
    r.reset(CreateRectRgn(0, 0, 2, 2));
    EXPECT_EQ(GetObjectType(first), 0u);
    HRGN second = r.release();
    EXPECT_EQ(r.get(), nullptr);
    EXPECT_EQ(GetObjectType(second), (DWORD)OBJ_REGION);  // now the caller's
    // The region still exists, but no holder owns it, so the count has dropped and the test
    // deletes it itself.
    EXPECT_EQ(GdiLiveCount(), before);
    DeleteObject(second);
}

TEST(GdiHolders, DcsAreReleasedAndSelectionRestored)
{
    HWND w = CreatePopup(100, 100, 50, 40);
    ASSERT_NE(w, nullptr);
    const long before = GdiLiveCount();
    HDC mem;
    HBITMAP bmp;
    {
        ScopedDC client = ScopedDC::Client(w);
        ASSERT_TRUE(client);
        ScopedMemDC memDC(client);
        mem = memDC.get();
        ScopedBitmap bitmap(CreateCompatibleBitmap(client, 8, 8));
        bmp = bitmap.get();
        HGDIOBJ original = GetCurrentObject(memDC, OBJ_BITMAP);
        {
            // Ends before the bitmap's holder does; a bitmap still selected could not be deleted.
            ScopedSelect selected(memDC, bitmap);
            EXPECT_EQ(GetCurrentObject(memDC, OBJ_BITMAP), (HGDIOBJ)bmp);
        }
        EXPECT_EQ(GetCurrentObject(memDC, OBJ_BITMAP), original);
        // Client DC, memory DC and bitmap make three; a selection owns nothing and does not count.
        EXPECT_EQ(GdiLiveCount(), before + 3);
    }
    EXPECT_EQ(GetObjectType(mem), 0u);
    EXPECT_EQ(GetObjectType(bmp), 0u);
    EXPECT_EQ(GdiLiveCount(), before);
    DestroyWindow(w);
}
