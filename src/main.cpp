// hitscope.exe: the inspector library plus this entry point. With arguments it runs one
// command (the map of a window, for scripts) and ends without a window; without, the inspector
// starts.
#include <windows.h>
#include "app/map_command.h"
#include "app/startup.h"
#include "win/wide_text.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    // Read wide: the ANSI command line would turn a title in another script into "?".
    const std::vector<std::string> args = CommandLineArgsUtf8();
    if (!args.empty())
        ExitProcess((UINT)RunCommandLine(args));
    StartInspector();
}
