// "HTLab" windows: test beds whose hit-test map the user builds with hit boxes.
#pragma once
#include <windows.h>

LRESULT CALLBACK LabWindowProc(HWND lab, UINT msg, WPARAM wp, LPARAM lp);
