#include "inspect/keys.h"
#include "support/support.h"
#include <thread>

using KeySampling = InspectorTest;

// The refresh reads the whole keyboard state at once; each bit must say what GetKeyState
// says of its key at the same moment. Keys go down one by one (Alt before the keys that
// follow it, so that its release opens no menu) and come up in reverse.
TEST_F(KeySampling, EachBitFollowsTheThreadKeyStateOfItsKey)
{
    static const struct {
        WORD vk;
        DWORD bit;
    } kKeys[] = {
        {VK_LEFT, KM_LEFT},       {VK_DOWN, KM_DOWN}, {VK_MENU, KM_ALT}, {VK_SHIFT, KM_SHIFT},
        {VK_CONTROL, KM_CONTROL}, {VK_F9, KM_F9},     {VK_F8, KM_F8},
    };
    auto byGetKeyState = [] {
        DWORD mask = 0;
        for (const auto& k : kKeys)
            if (GetKeyState(k.vk) & 0x8000)
                mask |= k.bit;
        return mask;
    };
    SetForegroundWindow(main_);
    Flush();
    ASSERT_EQ(SampleKeyMask(), 0u);
    DWORD held = 0;
    for (const auto& k : kKeys) {
        KeyDown(k.vk);
        held |= k.bit;
        ASSERT_TRUE(PumpUntil([&] { return (GetKeyState(k.vk) & 0x8000) != 0; })) << k.vk;
        EXPECT_EQ(SampleKeyMask(), held) << "after pressing " << k.vk;
        EXPECT_EQ(SampleKeyMask(), byGetKeyState()) << k.vk;
    }
    for (int i = (int)(sizeof kKeys / sizeof kKeys[0]) - 1; i >= 0; --i) {
        KeyUp(kKeys[i].vk);
        held &= ~kKeys[i].bit;
        ASSERT_TRUE(PumpUntil([&] { return (GetKeyState(kKeys[i].vk) & 0x8000) == 0; })) << kKeys[i].vk;
        EXPECT_EQ(SampleKeyMask(), held) << "after releasing " << kKeys[i].vk;
        EXPECT_EQ(SampleKeyMask(), byGetKeyState()) << kKeys[i].vk;
    }
}

// The inspector samples keys while another program has the focus (F8 over a foreign window):
// a key pressed while a window of another thread is in front must show in the mask too.
TEST_F(KeySampling, SeesKeysPressedWhileAnotherThreadHasTheFocus)
{
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND front = nullptr;
    std::thread other([&] {
        front = CreatePopup(500, 500, 80, 60);
        SetForegroundWindow(front);
        SetFocus(front);
        SetEvent(ready);
        MSG msg;
        while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
        DestroyWindow(front);
    });
    WaitForSingleObject(ready, 5000);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == front; }));
    // Wine resynchronizes the key state with the X keyboard once the focus change reaches it,
    // which drops a key injected just before: let the focus settle first.
    PumpFor(300);
    KeyDown(VK_F9);
    ASSERT_TRUE(PumpUntil([] { return (GetAsyncKeyState(VK_F9) & 0x8000) != 0; }));
    EXPECT_TRUE(PumpUntil([] { return (SampleKeyMask() & KM_F9) != 0; }, 1000));
    KeyUp(VK_F9);
    EXPECT_TRUE(PumpUntil([] { return (SampleKeyMask() & KM_F9) == 0; }, 1000));
    SetEvent(done);
    other.join();
    CloseHandle(ready);
    CloseHandle(done);
}
