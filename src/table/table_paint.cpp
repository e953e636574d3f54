#include "table/table_paint.h"

const SysCommandName SysCommandNames[] = {{0xF009, "drag    sc_size+9"}};
const int SysCommandNameCount = 1;

const char* SysCommandNameOf(DWORD) { return ""; }
void PaintClientArea(HDC, bool) {}
