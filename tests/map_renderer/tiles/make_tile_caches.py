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
import zlib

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


def png(width, height, rgba):
    """A PNG of one colour (8-bit RGBA, no filter), as the tiles of a layer."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\0" + bytes(rgba) * width
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


# The layers' caches: tiles of 64 pixels, origin (0, 1024), level 0 at 4 map
# units per pixel (4 x 4 tiles of 256 units), level 1 at 2 (8 x 8 tiles of
# 128 units), every tile one colour that names it (see layer_tile_color).
LAYER_TILE = 64
LAYER_LODS = [(0, 15118.11, 4.0), (1, 7559.055, 2.0)]


def layer_tile_color(level, row, column):
    return (16 + 29 * column, 16 + 29 * row, 60 + 120 * level, 255)


def conf_xml(tile_cols=LAYER_TILE, tile_rows=LAYER_TILE, dpi=96, spatial_reference="<WKID>3857</WKID>",
             lods=LAYER_LODS, tile_format="PNG", storage="kaldoMapCacheStorageModeCompact", packet="128"):
    sr = "<SpatialReference>%s</SpatialReference>" % spatial_reference if spatial_reference else ""
    infos = "".join("<LODInfo><LevelID>%d</LevelID><Scale>%s</Scale><Resolution>%s</Resolution></LODInfo>"
                    % lod for lod in lods)
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CacheInfo>\n  <TileCacheInfo>%s"
            "<TileOrigin><X>0</X><Y>1024</Y></TileOrigin><TileCols>%s</TileCols><TileRows>%s</TileRows>"
            "<DPI>%s</DPI><LODInfos>%s</LODInfos></TileCacheInfo>\n"
            "  <TileImageInfo><CacheTileFormat>%s</CacheTileFormat></TileImageInfo>\n"
            "  <CacheStorageInfo><StorageFormat>%s</StorageFormat><PacketSize>%s</PacketSize></CacheStorageInfo>\n"
            "</CacheInfo>\n" % (sr, tile_cols, tile_rows, dpi, infos, tile_format, storage, packet))


def conf_cdi(spatial_reference=""):
    sr = "<SpatialReference>%s</SpatialReference>" % spatial_reference if spatial_reference else ""
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<EnvelopeN><XMin>0</XMin><YMin>0</YMin>"
            "<XMax>1024</XMax><YMax>1024</YMax>%s</EnvelopeN>\n" % sr)


# Configurations of the layer's initialisation: (conf.xml, conf.cdi or None).
CONFIGS = {
    "good": (conf_xml(), conf_cdi()),
    "one_level": (conf_xml(lods=[(3, 7559.055, 2.0)]), conf_cdi()),
    "no_level": (conf_xml(lods=[]), conf_cdi()),
    "wkt": (conf_xml(spatial_reference="<WKT>PROJCS[&quot;WGS_1984_Web_Mercator_Auxiliary_Sphere&quot;,"
                     "GEOGCS[&quot;GCS_WGS_1984&quot;,DATUM[&quot;D_WGS_1984&quot;,SPHEROID[&quot;WGS_1984&quot;,"
                     "6378137.0,298.257223563]],PRIMEM[&quot;Greenwich&quot;,0.0],UNIT[&quot;Degree&quot;,"
                     "0.0174532925199433]],PROJECTION[&quot;Mercator_Auxiliary_Sphere&quot;],"
                     "PARAMETER[&quot;False_Easting&quot;,0.0],PARAMETER[&quot;False_Northing&quot;,0.0],"
                     "PARAMETER[&quot;Central_Meridian&quot;,0.0],PARAMETER[&quot;Standard_Parallel_1&quot;,0.0],"
                     "PARAMETER[&quot;Auxiliary_Sphere_Type&quot;,0.0],UNIT[&quot;Meter&quot;,1.0]]</WKT>"),
            conf_cdi()),
    "no_spatial_reference": (conf_xml(spatial_reference=""), conf_cdi("<WKID>3857</WKID>")),
    "bad_wkid": (conf_xml(spatial_reference="<WKID>-5</WKID>"), conf_cdi()),
    "exploded": (conf_xml(storage="kaldoMapCacheStorageModeExploded"), conf_cdi()),
    "compact_word": (conf_xml(storage="Compact"), conf_cdi()),
    "storage_case": (conf_xml(storage="KALDOMAPCACHESTORAGEMODECOMPACT"), conf_cdi()),
    "packet_0": (conf_xml(packet="0"), conf_cdi()),
    "packet_negative": (conf_xml(packet="-128"), conf_cdi()),
    "cols_0": (conf_xml(tile_cols=0), conf_cdi()),
    "rows_0": (conf_xml(tile_rows=0), conf_cdi()),
    "cols_text": (conf_xml(tile_cols="wide"), conf_cdi()),
    "jpeg_lower": (conf_xml(tile_format="jpeg"), conf_cdi()),
    "jpg": (conf_xml(tile_format="JPG"), conf_cdi()),
    "mixed": (conf_xml(tile_format="MIXED"), conf_cdi()),
    "no_cdi": (conf_xml(), None),
    "no_conf": (None, conf_cdi()),
}

MAPSERVER_JSON = (b'{"currentVersion": 10.1, "contents": {"name": "basemap", "initialExtent": {"xmin": 100, '
                  b'"ymin": 200, "xmax": 300.5, "ymax": 400, "spatialReference": {"wkid": 3857}}, '
                  b'"minScale": 500, "maxScale": 1000, "tiles": [1, 2]}, '
                  b'"resources": [{"name": "info", "contents": {}}, '
                  b'{"name": "legend", "contents": {"layers": [{"layerId": 0}]}}]}')


def layer_bundles():
    """{relative path under _alllayers: bytes}: one bundle per level holding
    every tile of the scheme."""
    files = {}
    for level, _, resolution in LAYER_LODS:
        count = int(1024 / (LAYER_TILE * resolution))
        origin = (0, 0, 127)
        records = {record_number(row, column, *origin): png(LAYER_TILE, LAYER_TILE,
                                                            layer_tile_color(level, row, column))
                   for row in range(count) for column in range(count)}
        data, positions = bundle(records, user_header(*origin))
        files["L%02d/R0000C0000.bundle" % level] = data
        files["L%02d/R0000C0000.bundlx" % level] = index(positions, 128 * 128)
    return files


def layer_caches(out):
    configs = os.path.join(out, "configs")
    for name, (xml, cdi) in CONFIGS.items():
        folder = os.path.join(configs, name)
        os.makedirs(folder, exist_ok=True)
        if xml is not None:
            write(os.path.join(folder, "conf.xml"), xml)
        if cdi is not None:
            write(os.path.join(folder, "conf.cdi"), cdi)
    bundles = layer_bundles()
    folder = os.path.join(out, "layer_folder")
    write(os.path.join(folder, "conf.xml"), conf_xml())
    write(os.path.join(folder, "conf.cdi"), conf_cdi())
    for name, data in bundles.items():
        write(os.path.join(folder, "_alllayers", name), data)
    thumbnail = png(4, 3, (200, 100, 50, 255))
    entries = [("Layers/conf.xml", conf_xml().encode()), ("Layers/conf.cdi", conf_cdi().encode())]
    entries += [("Layers/_alllayers/" + name, data) for name, data in bundles.items()]
    entries += [("servicedescriptions/mapserver/mapserver.json", MAPSERVER_JSON),
                ("Layers/thumbnail.png", thumbnail)]
    zip_stored(os.path.join(out, "layer.TPK"), entries)
    zip_stored(os.path.join(out, "layer_bad_conf.tpk"),
               [("Layers/conf.xml", conf_xml(storage="Exploded").encode()), ("Layers/conf.cdi", conf_cdi().encode()),
                ("servicedescriptions/mapserver/mapserver.json", MAPSERVER_JSON), ("Layers/thumbnail.png", thumbnail)])
    # The service layer's host serves the same tiles as files
    # service_tiles/<level>/<row>/<column>.png.
    for level, _, resolution in LAYER_LODS:
        count = int(1024 / (LAYER_TILE * resolution))
        for row in range(count):
            for column in range(count):
                write(os.path.join(out, "service_tiles", str(level), str(row), "%d.png" % column),
                      png(LAYER_TILE, LAYER_TILE, layer_tile_color(level, row, column)))
    for path in ["layer_folder/conf.xml", "layer_folder/conf.cdi", "configs/wkt/conf.xml"]:
        if subprocess.run(["xmllint", "--noout", os.path.join(out, path)]).returncode != 0:
            sys.exit("xmllint rejects " + path)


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
    layer_caches(out)
    if len(sys.argv) > 2:
        corpus(sys.argv[2])
    for path in ["folder/conf.xml", "folder/conf.cdi"]:
        if subprocess.run(["xmllint", "--noout", os.path.join(out, path)]).returncode != 0:
            sys.exit("xmllint rejects " + path)


if __name__ == "__main__":
    main()
