#include "table/shape_window.h"

LRESULT CALLBACK ShapeWindowProc(HWND shape, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefWindowProcA(shape, msg, wp, lp);
}
