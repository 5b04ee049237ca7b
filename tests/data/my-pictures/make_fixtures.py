#!/usr/bin/env python3
"""Writes the small pictures of this folder, as a family might put them in "My pictures":
a clean drawing (PNG and SVG), a photo-like picture (soft colours, no lines), a broken file and a
PNG whose header claims a huge size. Run it here; the files are checked in."""
import math
import random
import struct
import zlib


def png(path, width, height, rows, colour_type=2, header_only=False):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    body = b"" if header_only else chunk(b"IDAT", zlib.compress(b"".join(b"\0" + r for r in rows), 9))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + body + chunk(b"IEND", b""))


# A clean drawing: a grey-black sun in a frame, 160 x 120 pixels, lines 3 pixels wide.
W, H = 160, 120
def ink(x, y):
    frame = x < 3 or y < 3 or x >= W - 3 or y >= H - 3
    d = math.hypot(x - 60, y - 60)
    sun = abs(d - 30) < 1.5
    ground = abs(y - 100) < 1.5
    return frame or sun or ground
png("drawing.png", W, H, [bytes(v for x in range(W) for v in ((30, 30, 30) if ink(x, y) else (255, 255, 255)))
                          for y in range(H)])

# Photo-like: soft colour gradients with a little noise and no dark lines at all.
random.seed(7)
P = 48
png("photo.png", P, P, [bytes(max(0, min(255, v + random.randint(-12, 12)))
                              for x in range(P) for v in (120 + 2 * x, 180 - y, 90 + 3 * y)) for y in range(P)])

# A PNG signature followed by rubbish.
with open("broken.png", "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + bytes(range(64)))

# A valid header that claims 60000 x 60000 pixels, and no picture data.
png("huge.png", 60000, 60000, [], header_only=True)
