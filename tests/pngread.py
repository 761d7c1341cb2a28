"""Reads the pixels of a PNG picture with Python's standard library alone (the tests' screenshots)."""
import struct
import zlib


class PngError(Exception):
    pass


def png_pixels(data):
    """The rows of RGB triples of an 8-bit RGB or RGBA PNG, not interlaced (what Chromium and the game write)."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PngError("the screenshot is not a PNG")
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        length, name = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if name == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            if depth != 8 or kind not in (2, 6):
                raise PngError("a screenshot PNG of an unexpected kind")
        elif name == b"IDAT":
            idat += body
        at += 12 + length
    raw, step = zlib.decompress(idat), 3 if kind == 2 else 4
    rows, stride, prev = [], width * step, bytearray(width * step)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        f, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - step] if i >= step else 0
            b, c = prev[i], prev[i - step] if i >= step else 0
            if f == 1:
                cur[i] = (cur[i] + a) & 255
            elif f == 2:
                cur[i] = (cur[i] + b) & 255
            elif f == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(cur[x * step:x * step + 3]) for x in range(width)])
        prev = cur
    return rows
