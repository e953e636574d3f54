#include "lab/lab_window.h"

LRESULT CALLBACK LabWindowProc(HWND lab, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(lab, msg, wp, lp);
}
