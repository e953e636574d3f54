#include "win/gdi.h"

// Workers that outlive a bounded wait release their objects on their own thread.
static volatile LONG g_gdiLive;

long GdiLiveCount() { return InterlockedCompareExchange(&g_gdiLive, 0, 0); }
void GdiCountAdd(long delta) { InterlockedExchangeAdd(&g_gdiLive, delta); }
