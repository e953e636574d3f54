#include "win/gdi.h"

// Holders may live on worker threads too: the count changes atomically.
static volatile LONG g_gdiLive;

long GdiLiveCount() { return InterlockedCompareExchange(&g_gdiLive, 0, 0); }
void GdiCountAdd(long delta) { InterlockedExchangeAdd(&g_gdiLive, delta); }
