/*
 * Keeps an interlocked count of live GDI objects and makes bitmaps, which count only once a holder
 * owns them.
 */
#include "win/gdi.h"

// Workers that outlive a bounded wait release their objects on their own thread.
static volatile LONG g_gdiLive;

// Swapping 0 for 0 reads the count atomically without changing it.
long GdiLiveCount() { return InterlockedCompareExchange(&g_gdiLive, 0, 0); }
void GdiCountAdd(long delta) { InterlockedExchangeAdd(&g_gdiLive, delta); }

HBITMAP CreateTopDownDib(int width, int height, DWORD** bits)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    // Negative puts row 0 on top: pixel (x, y) is (*bits)[y * width + x].
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    *bits = dib ? (DWORD*)pixels : nullptr;
    return dib;
}
