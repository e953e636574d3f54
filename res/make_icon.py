#!/usr/bin/env python3
"""Writes hitscope.ico: the application icon, 32x32 and 16x16, 32-bit colour with alpha.

The motif is a small window (dark frame, blue caption, white client area) with a red
cross-hair ring over its client area. Run it from anywhere; it writes beside itself.
Only the standard library is used, so the icon can be rebuilt on any machine.
"""
import os
import struct

TRANSPARENT = (0, 0, 0, 0)
FRAME = (64, 64, 64, 255)
CAPTION = (0, 84, 166, 255)
CLIENT = (255, 255, 255, 255)
RETICLE = (220, 0, 0, 255)


def draw(size):
    """Rows top to bottom of (r, g, b, a) pixels."""
    s = size
    px = [[TRANSPARENT] * s for _ in range(s)]
    left, top, right, bottom = 1, 2, s - 1, s - 2  # the window, half-open
    caption = max(2, s // 8)
    for y in range(top, bottom):
        for x in range(left, right):
            edge = x in (left, right - 1) or y in (top, bottom - 1)
            if edge:
                px[y][x] = FRAME
            elif y < top + 1 + caption:
                px[y][x] = CAPTION
            else:
                px[y][x] = CLIENT
    # The ring and its cross hair, centred in the client area.
    cx = (left + right - 1) // 2
    cy = (top + 1 + caption + bottom - 1) // 2
    radius = s * 0.26
    width = 1.6 if s >= 32 else 0.4
    for y in range(s):
        for x in range(s):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            on_ring = abs(d - radius) <= width / 2 + 0.3
            on_cross = d <= radius + width and (x == cx or y == cy)
            if (on_ring or on_cross) and px[y][x] == CLIENT:
                px[y][x] = RETICLE
    return px


def icon_image(size):
    """One ICO image: BITMAPINFOHEADER (double height), BGRA rows bottom up, 1-bit AND mask."""
    px = draw(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    color = b"".join(
        struct.pack("BBBB", b, g, r, a) for row in reversed(px) for (r, g, b, a) in row
    )
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(px):
        bits = bytearray(mask_stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:  # transparent where the colour image has no alpha
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + color + bytes(mask)


def icon_file(sizes):
    images = [icon_image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


if __name__ == "__main__":
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hitscope.ico")
    with open(path, "wb") as f:
        f.write(icon_file([32, 16]))
    print(path)
