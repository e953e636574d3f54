// hitscope.exe: the inspector library plus this entry point. The command line is not read.
#include <windows.h>
#include "app/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    StartInspector();
}
