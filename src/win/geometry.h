// Packed points and the one point-in-rectangle test that every part of the inspector uses.
#pragma once
#include <windows.h>

// (x & 0xFFFF) | (y << 16), as window messages carry a point.
inline LPARAM PackPoint(int x, int y)
{
    return (LPARAM)(((DWORD)x & 0xFFFF) | ((DWORD)y << 16));
}
inline LPARAM PackPoint(POINT p) { return PackPoint(p.x, p.y); }

// Unpacked as two signed 16-bit values.
inline POINT UnpackPoint(LPARAM lp)
{
    POINT p = {(short)LOWORD(lp), (short)HIWORD(lp)};
    return p;
}

// One wheel notch of WM_MOUSEWHEEL's wParam as a step: toward the user (a negative delta)
// counts up, +1; away, or a zero delta, -1.
inline int WheelStep(WPARAM wp)
{
    return GET_WHEEL_DELTA_WPARAM(wp) < 0 ? 1 : -1;
}

// Half-open: left <= x < right and top <= y < bottom, signed.
inline int PointInRect(const RECT& r, int x, int y)
{
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

template <class T, size_t N>
constexpr size_t ArraySize(T (&)[N]) { return N; }
