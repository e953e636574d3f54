// Holds Wine's desktop open between test programs: explorer closes it about a second after the
// last Wine program ends, and the next one then waits for it to come back. A message-only
// window and a message loop, until the wineserver is stopped.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    CreateWindowExA(0, "Static", "keepalive", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return 0;
}
