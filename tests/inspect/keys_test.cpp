#include "inspect/keys.h"
#include "support/support.h"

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
