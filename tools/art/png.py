"""Minimal deterministic PNG writer (standard library only).

No time stamps or other ancillary chunks are written, so the same pixels always
give the same bytes. Each row picks the filter with the smallest sum of absolute
differences, the usual heuristic that keeps gradients small after zlib.
"""

import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_rows(raw, width, height, bpp):
    stride = width * bpp
    out = bytearray()
    prev = bytes(stride)
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        candidates = []
        # 0 none, 1 sub, 2 up, 4 paeth (3 'average' rarely wins on our art)
        candidates.append((0, bytes(row)))
        sub = bytearray(stride)
        up = bytearray(stride)
        pae = bytearray(stride)
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            x = row[i]
            sub[i] = (x - a) & 0xFF
            up[i] = (x - b) & 0xFF
            pae[i] = (x - _paeth(a, b, c)) & 0xFF
        candidates += [(1, bytes(sub)), (2, bytes(up)), (4, bytes(pae))]

        def cost(item):
            return sum(v if v < 128 else 256 - v for v in item[1])

        ftype, data = min(candidates, key=cost)
        out.append(ftype)
        out += data
        prev = row
    return bytes(out)


def encode(width, height, pixels, channels):
    """pixels: bytes/bytearray of width*height*channels (3 = RGB, 4 = RGBA)."""
    if channels not in (3, 4):
        raise ValueError("channels must be 3 or 4")
    if len(pixels) != width * height * channels:
        raise ValueError("pixel buffer has the wrong size")
    colour_type = 2 if channels == 3 else 6
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    idat = zlib.compress(_filter_rows(pixels, width, height, channels), 9)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", ihdr) + _chunk(b"IDAT", idat)
            + _chunk(b"IEND", b""))


def decode_size(data):
    """(width, height) of a PNG file's bytes."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", data[16:24])
