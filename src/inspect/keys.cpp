#include "inspect/keys.h"

// Read in this order: Left arrow, Down arrow, Alt, Shift, Ctrl, F9, F8, middle, right, left.
static const struct {
    int vk;
    DWORD bit;
} kKeyBits[] = {
    {VK_LEFT, KM_LEFT},       {VK_DOWN, KM_DOWN}, {VK_MENU, KM_ALT},         {VK_SHIFT, KM_SHIFT},
    {VK_CONTROL, KM_CONTROL}, {VK_F9, KM_F9},     {VK_F8, KM_F8},            {VK_MBUTTON, KM_MBUTTON},
    {VK_RBUTTON, KM_RBUTTON}, {VK_LBUTTON, KM_LBUTTON},
};

// One GetKeyState, then the whole state at once, instead of a GetKeyState per key: under
// Wine each call is a server round trip (ten cost about 0.3 ms a refresh). The GetKeyState
// comes first because, under Wine, it is what brings a background thread's key state up to
// date with the keyboard (GetKeyboardState alone keeps showing keys pressed while another
// program had the focus as they were).
DWORD SampleKeyMask()
{
    BYTE state[256];
    GetKeyState(VK_F8);
    if (!GetKeyboardState(state))
        return 0;
    DWORD mask = 0;
    for (const auto& k : kKeyBits)
        if (state[k.vk] & 0x80)
            mask |= k.bit;
    return mask;
}

bool EscapeDown()
{
    return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0;
}

bool EscapeStopsSlowRow(DWORD rowStart)
{
    return GetTickCount() - rowStart > SLOW_ROW_MS && EscapeDown();
}

void WaitKeyRelease(int virtualKey)
{
    do
        Sleep(10);
    while (GetAsyncKeyState(virtualKey) & 0x8000);
}
