#include "win/gdi.h"

static long g_gdiLive;

long GdiLiveCount() { return g_gdiLive; }
void GdiCountAdd(long delta) { g_gdiLive += delta; }
