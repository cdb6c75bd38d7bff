#!/usr/bin/env python3
# Rewrites each PNG named on the command line (8-bit RGB or RGBA, not interlaced) with the same
# pixels in rows that use no filter, in one IDAT chunk after IHDR; other chunks stay as they were.
# scripts/make-artwork runs it over the banners (it says why).
import struct, sys, zlib

def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length

def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

def unfiltered(raw, width, height, bpp):
    stride, rows, previous = width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = row[x - bpp] if x >= bpp else 0
            b, c = previous[x], (previous[x - bpp] if x >= bpp else 0)
            if kind == 1: row[x] = (row[x] + a) & 255
            elif kind == 2: row[x] = (row[x] + b) & 255
            elif kind == 3: row[x] = (row[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(b'\0' + bytes(row))
        previous = row
    return b''.join(rows)

for path in sys.argv[1:]:
    data = open(path, 'rb').read()
    parts = list(chunks(data))
    header = dict(parts)[b'IHDR']
    width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', header)
    assert depth == 8 and colour in (2, 6) and interlace == 0, path
    raw = zlib.decompress(b''.join(body for kind, body in parts if kind == b'IDAT'))
    idat = zlib.compress(unfiltered(raw, width, height, 3 if colour == 2 else 4), 9)
    out = data[:8]
    for kind, body in parts:
        if kind != b'IDAT': out += chunk(kind, body)
        if kind == b'IHDR': out += chunk(b'IDAT', idat)
    open(path, 'wb').write(out)
