// hitscope.exe: the inspector library plus this entry point. With arguments it runs one
// command (the map of a window, for scripts) and ends without a window; without, the inspector
// starts.
#include <windows.h>
#include <stdlib.h>
#include "app/map_command.h"
#include "app/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (__argc > 1)
        ExitProcess((UINT)RunCommandLine(__argc - 1, __argv + 1));
    StartInspector();
}
