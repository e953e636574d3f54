// Non-copyable holders for device contexts and GDI objects, so that every DC, region, bitmap
// and brush a handler makes is released on every path. Each holder counts what it owns in
// GdiLiveCount(), which the soak test reads where the platform gives no GDI object count.
#pragma once
#include <windows.h>

long GdiLiveCount();
void GdiCountAdd(long delta);

// GetDC / GetWindowDC, released with ReleaseDC on the same window.
class ScopedDC {
public:
    static ScopedDC Client(HWND w) { return ScopedDC(w, GetDC(w)); }
    static ScopedDC Window(HWND w) { return ScopedDC(w, GetWindowDC(w)); }
    ScopedDC(ScopedDC&& o) noexcept : wnd_(o.wnd_), dc_(o.dc_) { o.dc_ = nullptr; }
    ~ScopedDC() { if (dc_) { ReleaseDC(wnd_, dc_); GdiCountAdd(-1); } }
    ScopedDC(const ScopedDC&) = delete;
    ScopedDC& operator=(const ScopedDC&) = delete;
    ScopedDC& operator=(ScopedDC&&) = delete;
    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
private:
    ScopedDC(HWND w, HDC dc) : wnd_(w), dc_(dc) { if (dc_) GdiCountAdd(1); }
    HWND wnd_;
    HDC dc_;
};

// CreateCompatibleDC, released with DeleteDC.
class ScopedMemDC {
public:
    explicit ScopedMemDC(HDC like) : dc_(CreateCompatibleDC(like)) { if (dc_) GdiCountAdd(1); }
    ~ScopedMemDC() { if (dc_) { DeleteDC(dc_); GdiCountAdd(-1); } }
    ScopedMemDC(const ScopedMemDC&) = delete;
    ScopedMemDC& operator=(const ScopedMemDC&) = delete;
    HDC get() const { return dc_; }
    operator HDC() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
private:
    HDC dc_;
};

// Any object released with DeleteObject: regions, bitmaps, brushes, pens, fonts.
// release() hands ownership away (for example a region given to SetWindowRgn).
template <class T>
class ScopedGdi {
public:
    ScopedGdi() : obj_(nullptr) {}
    explicit ScopedGdi(T obj) : obj_(obj) { if (obj_) GdiCountAdd(1); }
    ScopedGdi(ScopedGdi&& o) noexcept : obj_(o.obj_) { o.obj_ = nullptr; }
    ~ScopedGdi() { reset(); }
    ScopedGdi(const ScopedGdi&) = delete;
    ScopedGdi& operator=(const ScopedGdi&) = delete;
    ScopedGdi& operator=(ScopedGdi&& o) noexcept {
        if (this != &o) { reset(); obj_ = o.obj_; o.obj_ = nullptr; }
        return *this;
    }
    void reset(T obj = nullptr) {
        if (obj_) { DeleteObject(obj_); GdiCountAdd(-1); }
        obj_ = obj;
        if (obj_) GdiCountAdd(1);
    }
    T release() { T o = obj_; if (o) GdiCountAdd(-1); obj_ = nullptr; return o; }
    T get() const { return obj_; }
    operator T() const { return obj_; }
    explicit operator bool() const { return obj_ != nullptr; }
private:
    T obj_;
};
using ScopedRgn = ScopedGdi<HRGN>;
using ScopedBitmap = ScopedGdi<HBITMAP>;
using ScopedBrush = ScopedGdi<HBRUSH>;

// SelectObject that puts the previous object back on scope exit.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
    ~ScopedSelect() { if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_); }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;
private:
    HDC dc_;
    HGDIOBJ old_;
};

// BeginPaint / EndPaint on the same window: one paint cycle.
class ScopedPaint {
public:
    explicit ScopedPaint(HWND w) : wnd_(w), dc_(BeginPaint(w, &ps_)) {}
    ~ScopedPaint() { EndPaint(wnd_, &ps_); }
    ScopedPaint(const ScopedPaint&) = delete;
    ScopedPaint& operator=(const ScopedPaint&) = delete;
    HDC get() const { return dc_; }
    const PAINTSTRUCT& info() const { return ps_; }
private:
    HWND wnd_;
    PAINTSTRUCT ps_;
    HDC dc_;
};

// A top-down 32-bit DIB section of width x height; *bits gets its pixels (0x00RRGGBB, rows of
// width). nullptr when it cannot be made.
HBITMAP CreateTopDownDib(int width, int height, DWORD** bits);
