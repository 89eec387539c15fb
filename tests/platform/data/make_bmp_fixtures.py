#!/usr/bin/env python3
"""Writes the BMP fixtures of the raster tests from the format's layout.

Every good fixture holds the same 3 x 2 image (top row first):
    red   green  blue
    white black  (10, 20, 30)
Three pixels per row make the 24-bit rows 9 bytes long, padded to 12.
Run from this directory: python3 make_bmp_fixtures.py
"""
import struct

IMAGE = [[(255, 0, 0), (0, 255, 0), (0, 0, 255)],
         [(255, 255, 255), (0, 0, 0), (10, 20, 30)]]
W, H = 3, 2


def file_header(total, offset):
    return b'BM' + struct.pack('<IHHI', total, 0, 0, offset)


def info_header(bpp, height, compression=0, size=40, colours=0, masks=b''):
    header = struct.pack('<IiiHHIIiiII', size, W, height, 1, bpp, compression, 0, 2835, 2835, colours, 0)
    return header + masks + b'\0' * (size - 40 - len(masks))


def rows(encode, bpp, top_down=False):
    order = IMAGE if top_down else IMAGE[::-1]
    stride = (W * bpp + 31) // 32 * 4
    out = b''
    for row in order:
        data = encode(row)
        out += data + b'\0' * (stride - len(data))
    return out


def bgr(row):
    return b''.join(bytes((b, g, r)) for r, g, b in row)


def bgrx(row):
    # The fourth byte holds junk: without an alpha mask it is unused.
    return b''.join(bytes((b, g, r, 0x5A)) for r, g, b in row)


def write(name, headers, pixels):
    offset = 14 + len(headers)
    with open(name, 'wb') as f:
        f.write(file_header(offset + len(pixels), offset) + headers + pixels)


def main():
    write('rgb24_bottom_up.bmp', info_header(24, H), rows(bgr, 24))
    write('rgb24_top_down.bmp', info_header(24, -H), rows(bgr, 24, top_down=True))
    write('rgb32_bottom_up.bmp', info_header(32, H), rows(bgrx, 32))
    write('rgb32_top_down.bmp', info_header(32, -H), rows(bgrx, 32, top_down=True))
    # A 108-byte header with bit-field masks, alpha among them: the last
    # pixel is half transparent.
    masks = struct.pack('<IIII', 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)

    def bgra(row):
        return b''.join(bytes((b, g, r, 128 if (r, g, b) == (10, 20, 30) else 255)) for r, g, b in row)
    write('argb32_bitfields_v4.bmp', info_header(32, H, compression=3, size=108, masks=masks), rows(bgra, 32))
    # 16 bits 5-5-5 (channels rounded to 5 bits).
    def rgb555(row):
        return b''.join(struct.pack('<H', (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3)) for r, g, b in row)
    write('rgb16_555.bmp', info_header(16, H), rows(rgb555, 16))
    # 8-bit palette of the six colours.
    palette_colours = [c for row in IMAGE for c in row]
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in palette_colours)
    index = {c: i for i, c in enumerate(palette_colours)}

    def indices8(row):
        return bytes(index[c] for c in row)
    write('indexed8.bmp', info_header(8, H, colours=6) + palette, rows(indices8, 8))

    def indices4(row):
        nibbles = [index[c] for c in row] + [0]
        return bytes((nibbles[i] << 4) | nibbles[i + 1] for i in range(0, len(nibbles) - 1, 2))
    write('indexed4.bmp', info_header(4, H, colours=6) + palette, rows(indices4, 4))
    # The 12-byte core header: 16-bit sizes, 3-byte palette entries (none here).
    core = struct.pack('<IHHHH', 12, W, H, 1, 24)
    write('core_rgb24.bmp', core, rows(bgr, 24))

    # Broken files: each must fail to decode.
    good = open('rgb24_bottom_up.bmp', 'rb').read()
    open('broken_truncated_rows.bmp', 'wb').write(good[:-3])
    bad_offset = bytearray(good)
    struct.pack_into('<I', bad_offset, 10, len(good) - 4)
    open('broken_pixel_offset.bmp', 'wb').write(bytes(bad_offset))
    huge = bytearray(good)
    struct.pack_into('<i', huge, 18, 1 << 20)
    open('broken_too_wide.bmp', 'wb').write(bytes(huge))
    rle = bytearray(open('indexed8.bmp', 'rb').read())
    struct.pack_into('<I', rle, 30, 1)
    open('broken_run_length.bmp', 'wb').write(bytes(rle))
    zero = bytearray(good)
    struct.pack_into('<i', zero, 22, 0)
    open('broken_zero_height.bmp', 'wb').write(bytes(zero))


if __name__ == '__main__':
    main()
