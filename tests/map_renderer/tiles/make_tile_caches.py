#!/usr/bin/env python3
"""Writes the compact-cache and tile-package fixtures of the tile-cache tests.

Usage: make_tile_caches.py <output dir> [<fuzz corpus dir>]
       make_tile_caches.py --bench <output dir>

Bundles follow the compact layout: a 40-byte header, a user-header record
(row origin, unused, column origin, column limit), records of int32 length and
data; the .bundlx holds a 16-byte header, the stored blocks of 1024 entries of
S bytes, then the block bitmap. Packages are zip archives of stored entries
(zipfile, ZIP_STORED), checked with "unzip -l"; the zip64 and data-descriptor
cases are written by hand. With a corpus dir, small seeds of the fuzz targets
(xml_string_reader, zip_reader, compact_bundle) are written there too.
"""
import os
import shutil
import struct
import subprocess
import sys
import zipfile

BLOCK = 1024

CONF_XML = """<?xml version="1.0" encoding="utf-8"?>
<CacheInfo>
  <TileCacheInfo>
    <TileOrigin><X>-20037508.342787</X><Y>20037508.342787</Y></TileOrigin>
    <TileCols>256</TileCols>
    <TileRows>256</TileRows>
    <DPI>96</DPI>
    <LODInfos>
      <LODInfo><LevelID>7</LevelID><Scale>4622324.434309</Scale><Resolution>1222.992452</Resolution></LODInfo>
      <LODInfo><LevelID>8</LevelID><Scale>2311162.217155</Scale><Resolution>611.496226</Resolution></LODInfo>
      <LODInfo><LevelID>9</LevelID><Scale>1155581.108577</Scale><Resolution>305.748113</Resolution></LODInfo>
    </LODInfos>
  </TileCacheInfo>
  <TileImageInfo><CacheTileFormat>PNG</CacheTileFormat><Name>&quot;basemap&quot; &amp; more</Name></TileImageInfo>
  <CacheStorageInfo><StorageFormat>Compact</StorageFormat><PacketSize>128</PacketSize></CacheStorageInfo>
</CacheInfo>
"""

CONF_CDI = """<?xml version="1.0" encoding="utf-8"?>
<EnvelopeN><XMin>-100</XMin><YMin>-50</YMin><XMax>100</XMax><YMax>50</YMax></EnvelopeN>
"""


def tile_bytes(level, row, column):
    return ("tile L%d R%d C%d" % (level, row, column)).encode()


def bundle(records, user_header, version=3, extra=5, max_length=None):
    """records: {record number: bytes, or an int length for a record header
    without data}. Returns (bundle bytes, {record number: position})."""
    def record(length, data):
        head = struct.pack("<i", length) + (b"\xee" * extra if version == 1 else b"")
        return head + data
    body = bytearray()
    user = record(len(user_header), user_header)
    positions = {}
    at = 40 + len(user)
    chunks = []
    longest = 0
    for number in sorted(records):
        value = records[number]
        data = value if isinstance(value, bytes) else b""
        length = len(value) if isinstance(value, bytes) else value
        if isinstance(value, bytes):
            longest = max(longest, length)
        chunk = record(length, data)
        positions[number] = at
        at += len(chunk)
        chunks.append(chunk)
    header = struct.pack("<iiiiqqq", version, len(records), longest if max_length is None else max_length,
                         extra, 0, 0, 40)
    body += header + user
    for chunk in chunks:
        body += chunk
    return bytes(body), positions


def index(positions, max_record, size=5, stored_blocks=None, all_set_words=False):
    """positions: {record: position}; 0 marks a deleted record. stored_blocks:
    the blocks written (default: those holding a record). all_set_words False
    with every block stored writes a bitmap without words."""
    blocks_total = (max_record + BLOCK - 1) // BLOCK
    blocks = sorted(stored_blocks if stored_blocks is not None else {(r - 1) // BLOCK for r in positions})
    out = bytearray(struct.pack("<iiii", 3, len(blocks), max_record, size))
    for block in blocks:
        entries = bytearray(BLOCK * size)
        for record, position in positions.items():
            if (record - 1) // BLOCK == block:
                slot = (record - 1) % BLOCK
                entries[slot * size:(slot + 1) * size] = position.to_bytes(8, "little")[:size]
        out += entries
    if len(blocks) == blocks_total and not all_set_words:
        out += struct.pack("<iiii", 0, blocks_total, blocks_total, 0)
    else:
        words = [0] * ((blocks_total + 31) // 32)
        for block in blocks:
            words[block // 32] |= 1 << (block % 32)
        out += struct.pack("<iiii", len(words), blocks_total, len(blocks), len(words))
        out += struct.pack("<%dI" % len(words), *words)
    return bytes(out)


def user_header(row_origin, column_origin, column_limit):
    return struct.pack("<iiii", row_origin, 0, column_origin, column_limit) + b"user"


def record_number(row, column, row_origin, column_origin, column_limit):
    return (row - row_origin) + (column - column_origin) * (column_limit - column_origin + 1) + 1


def level_7():
    """P = 128, row group 256, column group 0: blocks 0 and 2 stored, 1 not.
    Row 300 column 5 is record 685; row 301 is deleted; rows 302 and 303
    carry lengths 0 and -3; row 304 is longer than the header allows."""
    origin = (256, 0, 127)
    records = {}
    for row, column in [(300, 5), (256, 0), (300, 20), (383, 20)]:
        records[record_number(row, column, *origin)] = tile_bytes(7, row, column)
    longest = max(len(v) for v in records.values())
    records[record_number(302, 5, *origin)] = 0
    records[record_number(303, 5, *origin)] = -3
    records[record_number(304, 5, *origin)] = b"x" * (longest + 1)
    data, positions = bundle(records, user_header(*origin), max_length=longest)
    positions[record_number(301, 5, *origin)] = 0
    return data, index(positions, 128 * 128, stored_blocks=[0, 2])


def level_8():
    """Every block stored and a bitmap without words: block k has rank k.
    Record 1157 is in the bundle but not in the index, and longer than the
    header allows: the records around it do not lie back to back."""
    origin = (0, 0, 127)
    records = {record_number(row, column, *origin): tile_bytes(8, row, column)
               for row, column in [(0, 0), (3, 9), (0, 20)]}
    longest = max(len(v) for v in records.values())
    records[1157] = b"o" * 100
    data, positions = bundle(records, user_header(*origin), max_length=longest)
    del positions[1157]
    return data, index(positions, 3 * BLOCK, stored_blocks=[0, 1, 2])


def level_9():
    """Format version 1: five extra bytes after every record length; 8-byte entries."""
    origin = (128, 128, 255)
    records = {record_number(row, column, *origin): tile_bytes(9, row, column)
               for row, column in [(130, 129), (255, 255)]}
    data, positions = bundle(records, user_header(*origin), version=1, extra=5)
    return data, index(positions, 128 * 128, size=8)


BUNDLES = {
    "L07/R0100C0000": level_7,
    "L08/R0000C0000": level_8,
    "L09/R0080C0080": level_9,
}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode) as f:
        f.write(data)


def folder_cache(root):
    write(os.path.join(root, "conf.xml"), CONF_XML)
    write(os.path.join(root, "conf.cdi"), CONF_CDI)
    for name, make in BUNDLES.items():
        data, idx = make()
        write(os.path.join(root, "_alllayers", name + ".bundle"), data)
        write(os.path.join(root, "_alllayers", name + ".bundlx"), idx)
    # A folder never yields a package's description or thumbnail.
    write(os.path.join(root, "mapserver.json"), "{}")
    write(os.path.join(root, "thumbnail.png"), b"\x89PNG")


def package_entries(folder="Cache/Layers"):
    entries = [(folder + "/conf.xml", CONF_XML.encode()), (folder + "/conf.cdi", CONF_CDI.encode())]
    for name, make in BUNDLES.items():
        data, idx = make()
        entries.append((folder + "/_alllayers/" + name + ".bundle", data))
        entries.append((folder + "/_alllayers/" + name + ".bundlx", idx))
    entries.append(("desc/service/mapserver.json", b'{"name":"basemap"}'))
    entries.append(("art/thumbnail.png", b"\x89PNG thumbnail"))
    return entries


def zip_stored(path, entries, comment=b"", deflate=None):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as z:
        for name, data in entries:
            method = zipfile.ZIP_DEFLATED if name == deflate else zipfile.ZIP_STORED
            z.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), data, compress_type=method)
        if comment:
            z.comment = comment


def zip_by_hand(entries, zip64_offsets=False, zip64_end=False, count_ffff=False, big_sizes=(),
                descriptor=()):
    """A stored archive written field by field. zip64_offsets: every local
    header offset in a zip64 extra block (data size 8); zip64_end: zip64 end
    record and locator, the classic end record holding markers; count_ffff:
    the classic end record's count is 0xFFFF while its offset is real;
    big_sizes: names whose sizes are marked as 64-bit (extra data size 16, or
    24 with the offset too); descriptor: names whose local header carries
    zero sizes (bit 3)."""
    out = bytearray()
    central = bytearray()
    for name, data in entries:
        raw = name.encode()
        offset = len(out)
        size = len(data)
        big = name in big_sizes
        local_size = 0xFFFFFFFF if big else (0 if name in descriptor else size)
        flags = 8 if name in descriptor else 0
        out += struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, flags, 0, 0, 0, 0, local_size, local_size, len(raw), 0)
        out += raw + data
        extra = b""
        central_offset = offset
        if big:
            extra_data = struct.pack("<QQ", size, size)
            if zip64_offsets:
                extra_data += struct.pack("<Q", offset)
                central_offset = 0xFFFFFFFF
            extra = struct.pack("<HH", 1, len(extra_data)) + extra_data
        elif zip64_offsets:
            extra = struct.pack("<HHQ", 1, 8, offset)
            central_offset = 0xFFFFFFFF
        central_size = 0xFFFFFFFF if big else size
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 45, 20, flags, 0, 0, 0, 0, central_size,
                               central_size, len(raw), len(extra), 0, 0, 0, 0, central_offset)
        central += raw + extra
    directory = len(out)
    out += central
    count = len(entries)
    if zip64_end:
        record = len(out)
        out += struct.pack("<IQHHIIQQQQ", 0x06064b50, 44, 45, 45, 0, 0, count, count, len(central), directory)
        out += struct.pack("<IIQI", 0x07064b50, 0, record, 1)
        # With count_ffff only the count is a marker; the offset stays real.
        shown = (len(central), directory) if count_ffff else (0xFFFFFFFF, 0xFFFFFFFF)
        out += struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 0xFFFF, 0xFFFF, shown[0], shown[1], 0)
    else:
        shown = 0xFFFF if count_ffff else count
        out += struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, shown, shown, len(central), directory, 0)
    return bytes(out)


SMALL = [("Cache/Layers/conf.xml", CONF_XML.encode()), ("docs/a.txt", b"alpha"), ("docs/b.txt", b"bravo")]


def packages(out):
    zip_stored(os.path.join(out, "cache.tpk"), package_entries())
    zip_stored(os.path.join(out, "deflated.tpk"), package_entries(), deflate="Cache/Layers/conf.cdi")
    zip_stored(os.path.join(out, "comment.tpk"), package_entries(), comment=b"a comment")
    zip_stored(os.path.join(out, "toplevel.tpk"), [("conf.xml", CONF_XML.encode()), ("myconf.xml", b"x")])
    zip_stored(os.path.join(out, "names.zip"),
               [("Docs/Read.TXT", b"first"), ("docs\\read.txt", b"second"), ("docs/other.txt", b"other")])
    write(os.path.join(out, "zip64_offsets.zip"), zip_by_hand(SMALL, zip64_offsets=True, zip64_end=True))
    write(os.path.join(out, "count_ffff.zip"), zip_by_hand(SMALL, count_ffff=True))
    write(os.path.join(out, "count_ffff_zip64.zip"), zip_by_hand(SMALL, count_ffff=True, zip64_end=True))
    write(os.path.join(out, "big_size.zip"), zip_by_hand(SMALL, big_sizes=("docs/a.txt",)))
    write(os.path.join(out, "big_size_and_offset.zip"),
          zip_by_hand(SMALL, big_sizes=("docs/a.txt",), zip64_offsets=True, zip64_end=True))
    write(os.path.join(out, "descriptor.zip"), zip_by_hand(SMALL, descriptor=("docs/b.txt",)))
    # Archives zipfile itself wrote must list in unzip as they were written.
    for name in ["cache.tpk", "zip64_offsets.zip", "count_ffff_zip64.zip"]:
        listing = subprocess.run(["unzip", "-l", os.path.join(out, name)], capture_output=True, text=True)
        if listing.returncode != 0 or "conf.xml" not in listing.stdout:
            sys.exit("unzip -l rejects " + name + ":\n" + listing.stdout + listing.stderr)


def corpus(root):
    xml = os.path.join(root, "xml_string_reader")
    write(os.path.join(xml, "conf_xml"), CONF_XML)
    write(os.path.join(xml, "conf_cdi"), CONF_CDI)
    write(os.path.join(xml, "repeats"), "<a><b>1</b><c>2</c><b x='1'>3</b><d></d></a>")
    zips = os.path.join(root, "zip_reader")
    write(os.path.join(zips, "small"), zip_by_hand(SMALL))
    write(os.path.join(zips, "zip64"), zip_by_hand(SMALL, zip64_offsets=True, zip64_end=True))
    write(os.path.join(zips, "descriptor"), zip_by_hand(SMALL, descriptor=("docs/b.txt",)))
    bundles = os.path.join(root, "compact_bundle")
    # Seeds: a 4-byte bundle length, the bundle, then the index; small
    # maximum record numbers keep the index to one or two blocks.
    origin = (0, 0, 3)
    records = {record_number(r, c, *origin): tile_bytes(0, r, c) for r, c in [(0, 0), (1, 2), (3, 3)]}
    data, positions = bundle(records, user_header(*origin))
    write(os.path.join(bundles, "sparse"), struct.pack("<I", len(data)) + data + index(positions, 16, size=4))
    data, positions = bundle(records, user_header(*origin), version=1, extra=2)
    write(os.path.join(bundles, "version_1"),
          struct.pack("<I", len(data)) + data + index(positions, 2 * BLOCK, size=1, stored_blocks=[0, 1]))


def bench(out):
    """A folder and a package of one bundle of 64 tiles of 16 KB (about a
    256 x 256 image tile), level 10, rows and columns 0 to 7."""
    origin = (0, 0, 127)
    records = {}
    for row in range(8):
        for column in range(8):
            seed = row * 8 + column
            records[record_number(row, column, *origin)] = bytes((seed * 31 + i * 7) & 0xFF for i in range(16384))
    data, positions = bundle(records, user_header(*origin))
    idx = index(positions, 128 * 128)
    folder = os.path.join(out, "folder")
    write(os.path.join(folder, "conf.xml"), CONF_XML)
    write(os.path.join(folder, "_alllayers/L10/R0000C0000.bundle"), data)
    write(os.path.join(folder, "_alllayers/L10/R0000C0000.bundlx"), idx)
    zip_stored(os.path.join(out, "bench.tpk"),
               [("Cache/Layers/conf.xml", CONF_XML.encode()),
                ("Cache/Layers/_alllayers/L10/R0000C0000.bundle", data),
                ("Cache/Layers/_alllayers/L10/R0000C0000.bundlx", idx)])


def main():
    if sys.argv[1] == "--bench":
        out = sys.argv[2]
        if os.path.isdir(out):
            shutil.rmtree(out)
        bench(out)
        return
    out = sys.argv[1]
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    folder_cache(os.path.join(out, "folder"))
    packages(out)
    if len(sys.argv) > 2:
        corpus(sys.argv[2])
    for path in ["folder/conf.xml", "folder/conf.cdi"]:
        if subprocess.run(["xmllint", "--noout", os.path.join(out, path)]).returncode != 0:
            sys.exit("xmllint rejects " + path)


if __name__ == "__main__":
    main()
