#!/usr/bin/env python3
"""Draws the game's UI pictures: the level-transition covers (assets/sprites/faders/) and the tutorial hand
(assets/sprites/tutorial/).

White shapes with soft edges: the scenes tint them, so one picture serves several colours. Kept so the
pictures can be redrawn at another size; needs only the Python standard library.
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) floats 0..1, y = 0 at the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            for c in pixel(x + 0.5, y + 0.5):
                rows.append(max(0, min(255, int(round(c * 255)))))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
                + chunk(b"IEND", b""))


def smooth_edge(distance, width=1.5):
    """Alpha for a signed distance to a shape's edge (negative inside)."""
    return max(0.0, min(1.0, 0.5 - distance / width))


def cloud(x, y):
    # A flat-bottomed cloud of five puffs, lighter at the top.
    puffs = [(60, 100, 44), (110, 70, 56), (170, 80, 50), (215, 108, 34), (135, 112, 46)]
    d = min(math.hypot(x - cx, y - cy) - r for cx, cy, r in puffs)
    d = max(d, y - 150)
    shade = 1.0 - 0.12 * (y / 160.0)
    return (shade, shade, min(1.0, shade + 0.04), smooth_edge(d))


def tile(x, y):
    # A rounded square with a lighter rim, so a grid of them reads as tiles.
    half, radius = 32, 10
    qx, qy = abs(x - half) - (half - 3 - radius), abs(y - half) - (half - 3 - radius)
    d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
    rim = 0.86 if d > -5 else 1.0
    return (rim, rim, rim, smooth_edge(d))


def wave_band(x, y):
    # An opaque band: a rolling wave crest with a foam line over a deeper body, so stacked bands leave no gap.
    edge = 30 + 10 * math.sin(x / 512 * 2 * math.pi * 4)
    if abs(y - edge) < 4:
        return (1.0, 1.0, 1.0, 1.0)
    shade = 0.86 if y < edge else 1.0 - 0.1 * (y - edge) / 96
    return (shade, shade, shade, 1.0)


def panel(x, y):
    # Broad diagonal stripes in two shades.
    stripe = int((x + y) / 32) % 2
    shade = 1.0 if stripe == 0 else 0.88
    return (shade, shade, shade, 1.0)


def disc(x, y):
    return (1.0, 1.0, 1.0, smooth_edge(math.hypot(x - 64, y - 64) - 62))


def star(x, y):
    # A five-pointed star: the logo piece that pops in.
    angle = math.atan2(y - 64, x - 64) + math.pi / 2
    r = math.hypot(x - 64, y - 64)
    k = math.cos(math.pi / 5) / math.cos((angle % (2 * math.pi / 5)) - math.pi / 5)
    return (1.0, 1.0, 1.0, smooth_edge(r - 60 * (0.5 + 0.5 * k ** 6) * 0.98, 2.0))


def capsule(x, y, ax, ay, bx, by, r):
    """Signed distance to a capsule from (ax, ay) to (bx, by)."""
    dx, dy = bx - ax, by - ay
    h = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - dx * h, y - ay - dy * h) - r


def hand(x, y):
    # A pointing hand, fingertip at the top: white with a dark outline so it reads on any ground.
    d = min(capsule(x, y, 104, 34, 104, 150, 24),                  # index finger
            capsule(x, y, 150, 118, 150, 178, 24),                 # folded fingers
            capsule(x, y, 192, 130, 192, 182, 22),
            capsule(x, y, 62, 172, 40, 136, 20),                   # thumb
            capsule(x, y, 110, 196, 170, 196, 46))                 # palm
    outline = smooth_edge(d - 0.5, 2.0)
    inside = smooth_edge(d + 7, 2.0)
    shade = inside * 1.0 + (1 - inside) * 0.1
    return (shade, shade, min(1.0, shade + 0.12 * (1 - inside)), outline)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "sprites")
    for folder, name, size, fn in [("faders", "cloud", (256, 160), cloud), ("faders", "tile", (64, 64), tile),
                                   ("faders", "wave_band", (512, 96), wave_band), ("faders", "panel", (256, 256), panel),
                                   ("faders", "disc", (128, 128), disc), ("faders", "star", (128, 128), star),
                                   ("tutorial", "hand", (256, 256), hand)]:
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        write_png(os.path.join(root, folder, name + ".png"), size[0], size[1], fn)


if __name__ == "__main__":
    main()
