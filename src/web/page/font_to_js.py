#!/usr/bin/env python3
"""Converts PCF bitmap fonts in the IBM437 encoding (8x16 cells) to the page's font: a script that
sets TORVEL_FONT to the 256 glyphs' rows (16 bytes a glyph, leftmost pixel in the top bit),
base64-encoded. Run at build time, so no font file is kept in the repository.

Usage: font_to_js.py TEXT_FONT LINES_FONT LICENCE OUTPUT. The letters come from TEXT_FONT (the PC's
strokes are two pixels wide), the shades, lines and blocks (codes 176-223) from LINES_FONT (the
PC's lines are one pixel wide, so double lines keep their gap). Code 0 is a blank, as on the PC.
LICENCE is the font package's copyright file: the font's licence asks that every copy of the font
carries its text, so the script copies it into its output whole."""
import base64
import gzip
import struct
import sys

CELL_WIDTH, CELL_HEIGHT = 8, 16
ACCELERATORS, METRICS, BITMAPS, ENCODINGS, BDF_ACCELERATORS = 2, 4, 8, 32, 256


def tables(data):
    if data[:4] != b"\x01fcp":
        sys.exit("not a PCF font")
    (count,) = struct.unpack_from("<i", data, 4)
    found = {}
    for k in range(count):
        kind, fmt, size, offset = struct.unpack_from("<iiii", data, 8 + 16 * k)
        found[kind] = (fmt, offset)
    return found


def reader(data, offset):
    """The table's format and a function that reads values in the table's byte order."""
    (fmt,) = struct.unpack_from("<i", data, offset)
    order = ">" if fmt & 4 else "<"
    return fmt, lambda kind, at: struct.unpack_from(order + kind, data, at)


def convert(source):
    opener = gzip.open if source.endswith(".gz") else open
    with opener(source, "rb") as f:
        data = f.read()
    found = tables(data)

    offset = found.get(BDF_ACCELERATORS, found.get(ACCELERATORS))[1]
    _, read = reader(data, offset)
    font_ascent, font_descent = read("ii", offset + 12)
    if font_ascent + font_descent != CELL_HEIGHT:
        sys.exit(f"the font's cells are {font_ascent + font_descent} pixels high, not 16")

    offset = found[METRICS][1]
    fmt, read = reader(data, offset)
    metrics = []
    if fmt & 0x100:
        (count,) = read("h", offset + 4)
        for k in range(count):
            lsb, rsb, width, ascent, descent = (v - 0x80 for v in data[offset + 6 + 5 * k:offset + 11 + 5 * k])
            metrics.append((lsb, rsb, ascent, descent))
    else:
        (count,) = read("i", offset + 4)
        for k in range(count):
            lsb, rsb, width, ascent, descent, _ = read("hhhhhH", offset + 8 + 12 * k)
            metrics.append((lsb, rsb, ascent, descent))

    offset = found[BITMAPS][1]
    fmt, read = reader(data, offset)
    (count,) = read("i", offset + 4)
    offsets = read(f"{count}i", offset + 8)
    bits = offset + 8 + 4 * count + 16
    pad = 1 << (fmt & 3)
    msbit_first = bool(fmt & 8)

    offset = found[ENCODINGS][1]
    fmt, read = reader(data, offset)
    min2, max2, min1, max1, _ = read("hhhhh", offset + 4)
    indices = read(f"{(max2 - min2 + 1) * (max1 - min1 + 1)}H", offset + 14)

    font = bytearray(256 * CELL_HEIGHT)
    for code in range(256):
        if min1 != 0 or not min2 <= code <= max2:
            continue
        glyph = indices[code - min2]
        if glyph == 0xFFFF:
            continue
        lsb, rsb, ascent, descent = metrics[glyph]
        stride = ((rsb - lsb + 7) // 8 + pad - 1) // pad * pad
        for y in range(ascent + descent):
            row = font_ascent - ascent + y
            for x in range(rsb - lsb):
                byte = data[bits + offsets[glyph] + y * stride + x // 8]
                bit = (byte >> (7 - x % 8)) & 1 if msbit_first else (byte >> (x % 8)) & 1
                column = lsb + x
                if bit and 0 <= row < CELL_HEIGHT and 0 <= column < CELL_WIDTH:
                    font[code * CELL_HEIGHT + row] |= 0x80 >> column
    return font


def licence_text(path):
    """The SIL Open Font License's text as the package's copyright file holds it."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("SIL OPEN FONT LICENSE")), None)
    if start is None:
        sys.exit(path + " holds no SIL Open Font License text")
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("=====")), len(lines))
    text = "\n".join(lines[start - 1 if start and lines[start - 1].startswith("---") else start:end])
    if "*/" in text:
        sys.exit(path + ": the licence text would end the comment it is put in")
    return text.strip()


def main():
    text_font, lines_font, licence, target = sys.argv[1:5]
    font = convert(text_font)
    lines = convert(lines_font)
    font[176 * CELL_HEIGHT:224 * CELL_HEIGHT] = lines[176 * CELL_HEIGHT:224 * CELL_HEIGHT]
    font[0:CELL_HEIGHT] = bytes(CELL_HEIGHT)
    names = " and ".join(path.rsplit("/", 1)[-1] for path in (text_font, lines_font))
    with open(target, "w", encoding="ascii") as out:
        out.write("// The CP437 glyphs at 8x16, converted at build time from " + names + ",\n"
                  "// derived from Terminus Font: Copyright (c) 2010-2014 Dimitar Toshkov Zhekov,\n"
                  "// with Reserved Font Name \"Terminus Font\". Licensed under the SIL Open Font\n"
                  "// License, Version 1.1 (https://openfontlicense.org), whose text follows.\n")
        out.write("/*\n" + licence_text(licence) + "\n*/\n")
        out.write('var TORVEL_FONT = "' + base64.b64encode(font).decode("ascii") + '";\n')


main()
