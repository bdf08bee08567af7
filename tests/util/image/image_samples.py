#!/usr/bin/env python3
# Sample image files written with Python's own struct and zlib, independent of the
# engine's codecs and of libpng, for the codec tests and the fuzzers' seeds:
#   image_samples.py png DIR       PNG files in many forms, damaged ones included
#   image_samples.py bmp DIR       BMP files of every depth and header the reader takes
#   image_samples.py describe FILE the chunks and pixel bytes of an 8-bit RGBA PNG

import struct, sys, zlib

def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

def png(width, height, depth, color, rows, before=b'', after=b'', idat=None):
    raw = b''.join(b'\0' + bytes(r) for r in rows)
    header = struct.pack('>IIBBBBB', width, height, depth, color, 0, 0, 0)
    data = zlib.compress(raw) if idat is None else idat
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + before + chunk(b'IDAT', data) + after
            + chunk(b'IEND', b''))

def be16(*values):
    return b''.join(struct.pack('>H', v) for v in values)

def time(year, month, day, hour, minute, second):
    return chunk(b'tIME', struct.pack('>HBBBBB', year, month, day, hour, minute, second))

def write_png_samples(folder):
    def write(name, data):
        with open(folder + '/' + name, 'wb') as f:
            f.write(data)
    palette = chunk(b'PLTE', bytes([255, 0, 0, 0, 255, 0, 0, 0, 255]))
    write('palette_trns.png', png(3, 1, 8, 3, [[0, 1, 2]], palette + chunk(b'tRNS', bytes([255, 128, 0]))))
    write('palette_2bit.png', png(4, 1, 2, 3, [[0b00011000]], palette))
    write('grey.png', png(3, 2, 8, 0, [[0, 128, 255], [1, 2, 3]]))
    write('grey_1bit.png', png(3, 1, 1, 0, [[0b10100000]]))
    write('grey_trns.png', png(2, 1, 8, 0, [[7, 9]], chunk(b'tRNS', be16(7))))
    write('grey_alpha.png', png(1, 1, 8, 4, [[200, 51]]))
    write('rgb16.png', png(1, 1, 16, 2, [be16(0x1234, 0xABCD, 0xFFFF)]))
    write('rgba16.png', png(1, 1, 16, 6, [be16(0xFFFF, 0, 0, 0x8000)]))
    texts = (chunk(b'tEXt', b'Title\0Caf\xe9')
             + chunk(b'zTXt', b'Comment\0\0' + zlib.compress(b'\xfc ber'))
             + chunk(b'iTXt', b'Author\0\0\0\0\0Ils\xc3\xaba')
             + chunk(b'tEXt', b'Empty\0'))
    write('texts.png', png(1, 1, 8, 0, [[0]], texts + time(2019, 3, 5, 14, 3, 7), chunk(b'tEXt', b'Title\0Later')))
    write('bad_day.png', png(1, 1, 8, 0, [[0]], time(2019, 2, 30, 0, 0, 0)))
    write('bad_year.png', png(1, 1, 8, 0, [[0]], time(1200, 1, 1, 0, 0, 0)))
    write('bad_month.png', png(1, 1, 8, 0, [[0]], time(2019, 13, 1, 0, 0, 0)))
    write('too_wide.png', png(16385, 1, 8, 0, [[0] * 16385]))
    write('claims_huge.png', png(16384, 16384, 16, 6, [], idat=zlib.compress(b'\0' * 100)))
    write('short_idat.png', png(64, 64, 8, 2, [[9] * 192] * 32))
    # An ancillary chunk that claims a gigabyte in a file of a few dozen bytes.
    write('chunk_too_long.png', png(1, 1, 8, 0, [[0]], struct.pack('>I', 0x40000000) + b'zTXtkey\0\0'))
    bad_crc = bytearray(png(1, 1, 8, 0, [[0]]))
    bad_crc[29] ^= 1
    write('bad_crc.png', bytes(bad_crc))

def unfilter(raw, width, height, bpp):
    stride, rows, previous, pos = width * bpp, [], bytes(width * bpp), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = previous[i], previous[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            paeth = a if pa <= pb and pa <= pc else b if pb <= pc else c
            line[i] = (line[i] + [0, a, b, (a + b) // 2, paeth][kind]) & 255
        rows.append(bytes(line))
        previous = line
    return b''.join(rows)

# One line per chunk: its type, then for IHDR its fields, for tIME its date and for
# iTXt its keyword, flags and text (IDAT is only collected); last the pixel bytes in hex (8-bit RGBA only).
def describe(path):
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        kind = kind.decode()
        if kind == 'IHDR':
            fields = struct.unpack('>IIBBBBB', body)
            print(kind, *fields)
        elif kind == 'tIME':
            print(kind, *struct.unpack('>HBBBBB', body))
        elif kind == 'iTXt':
            key, rest = body.split(b'\0', 1)
            print(kind, key.decode(), rest[0], rest[1], rest[2:].hex())
        elif kind == 'IDAT':
            idat += body
        else:
            print(kind)
        pos += 12 + length
    print('pixels', unfilter(zlib.decompress(idat), fields[0], fields[1], 4).hex())

def le16(*values):
    return b''.join(struct.pack('<H', v) for v in values)

def le32(*values):
    return b''.join(struct.pack('<I', v & 0xFFFFFFFF) for v in values)

def bmp(width, height, bits, pixels, compression=0, masks=(), palette=(), colors_used=0, core=False):
    if core:
        info = le32(12) + le16(width, height, 1, bits)
    else:
        info = (le32(40, width, height) + le16(1, bits)
                + le32(compression, len(pixels), 2835, 2835, colors_used, 0))
    info += le32(*masks)
    info += b''.join(struct.pack('<I', c)[:3 if core else 4] for c in palette)
    offset = 14 + len(info)
    return b'BM' + le32(offset + len(pixels), 0, offset) + info + pixels

def write_bmp_samples(folder):
    def write(name, data):
        with open(folder + '/' + name, 'wb') as f:
            f.write(data)
    write('rgb24.bmp', bmp(3, 2, 24, bytes(range(1, 10)) + bytes(3) + bytes(range(11, 20)) + bytes(3)))
    write('top_down.bmp', bmp(1, -2, 24, bytes([1, 2, 3, 0, 4, 5, 6, 0])))
    write('rgb32.bmp', bmp(2, 1, 32, bytes([16, 32, 48, 128, 255, 255, 255, 255])))
    write('rgb555.bmp', bmp(2, 1, 16, le16(0x7FFF, 0x0421)))
    write('rgb565.bmp', bmp(2, 1, 16, le16(0xFFFF, 0x07E0), 3, (0xF800, 0x07E0, 0x001F)))
    write('palette8.bmp', bmp(3, 1, 8, bytes([2, 0, 1, 0]), palette=(0x112233, 0x445566, 0xABCDEF),
                              colors_used=3))
    write('core8.bmp', bmp(2, 1, 8, bytes([1, 0, 0, 0]), palette=[0x010203] * 256, core=True))
    write('mono.bmp', bmp(9, 2, 1, bytes([0xAA, 0x80, 0, 0, 0x55, 0, 0, 0]), palette=(0, 0xFFFFFF)))

commands = {'png': write_png_samples, 'bmp': write_bmp_samples, 'describe': describe}
commands[sys.argv[1]](sys.argv[2])
