#!/usr/bin/env python3
"""Draws the settings icons under assets/sprites/ui/: white shapes on transparent 128 x 128 PNGs, each
pixel covered 4 x 4 times so edges stay smooth. Standard library only. Run again after changing a shape;
the PNGs are committed."""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SUB = 4


def png(path, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def render(shape):
    """shape(x, y) with x, y in -1..1 (y up) -> True where the icon is drawn."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            hits = 0
            for sy in range(SUB):
                for sx in range(SUB):
                    x = ((px + (sx + 0.5) / SUB) / SIZE) * 2 - 1
                    y = 1 - ((py + (sy + 0.5) / SUB) / SIZE) * 2
                    hits += 1 if shape(x, y) else 0
            row += [255, 255, 255, round(255 * hits / (SUB * SUB))]
        rows.append(row)
    return rows


def segment_dist(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - (hw - r), abs(y - cy) - (hh - r)
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r <= 0


def slash(x, y):
    # The "off" bar, from top left to bottom right, with a clear gap cut around it.
    return segment_dist(x, y, -0.78, 0.78, 0.78, -0.78) < 0.085


def slash_gap(x, y):
    return segment_dist(x, y, -0.78, 0.78, 0.78, -0.78) < 0.17


def speaker(x, y):
    body = -0.72 <= x <= -0.38 and abs(y) <= 0.22
    cone = -0.40 <= x <= 0.06 and abs(y) <= 0.22 + (x + 0.40) * 1.15
    return body or cone


def waves(x, y):
    r = math.hypot(x - 0.0, y)
    ang = abs(math.atan2(y, x - 0.0))
    arc1 = abs(r - 0.36) < 0.07 and ang < 0.85 and x > 0.12
    arc2 = abs(r - 0.62) < 0.07 and ang < 0.85 and x > 0.12
    return arc1 or arc2


def sound_on(x, y):
    return speaker(x, y) or waves(x, y)


def sound_off(x, y):
    return (speaker(x, y) or waves(x, y)) and not slash_gap(x, y) or slash(x, y)


def phone(x, y):
    outer = rounded_box(x, y, 0, 0, 0.30, 0.58, 0.12)
    screen = rounded_box(x, y, 0, 0.04, 0.20, 0.42, 0.05)
    button = math.hypot(x, y + 0.50) < 0.045
    return outer and not screen and not button


def buzz(x, y):
    # Two zigzags on each side of the phone.
    for side in (-1, 1):
        for k, off in enumerate((0.46, 0.66)):
            h = 0.30 - 0.10 * k
            pts = [(side * off, -h), (side * (off + 0.08), -h / 3), (side * off, h / 3), (side * (off + 0.08), h)]
            for (ax, ay), (bx, by) in zip(pts, pts[1:]):
                if segment_dist(x, y, ax, ay, bx, by) < 0.05:
                    return True
    return False


def vibration_on(x, y):
    return phone(x, y) or buzz(x, y)


def vibration_off(x, y):
    return (phone(x, y) or buzz(x, y)) and not slash_gap(x, y) or slash(x, y)


def gear(x, y):
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    teeth = 8
    # A tooth where the angle sits near one of eight spokes.
    phase = (a * teeth / (2 * math.pi)) % 1.0
    tooth = abs(phase - 0.5) < 0.22
    outer = 0.80 if tooth else 0.60
    return 0.26 < r < outer


def close(x, y):
    return segment_dist(x, y, -0.55, -0.55, 0.55, 0.55) < 0.11 or segment_dist(x, y, -0.55, 0.55, 0.55, -0.55) < 0.11


ICONS = {
    "settings.png": gear,
    "sound_on.png": sound_on,
    "sound_off.png": sound_off,
    "vibration_on.png": vibration_on,
    "vibration_off.png": vibration_off,
    "close.png": close,
}


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites", "ui")
    os.makedirs(root, exist_ok=True)
    for name, shape in ICONS.items():
        png(os.path.join(root, name), render(shape))
        print("wrote", os.path.normpath(os.path.join(root, name)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
