#!/usr/bin/env python3
"""Writes test locators for the geocoding tests and benchmarks, independently
of the engine's readers (nothing here is shared with them).

Layouts written, each in its simplest legal encoding:
  .loc   locator property file: "key = value" lines.
  .locb  locator definition: magic "OLBS", version 1, the section directory
         (id, int64 offset), then the sections in any order: properties (1),
         inputs (2), mapping schema (3: datasource fields, field methods,
         output fields, geometry method, dictionaries, field groups, ranking,
         reverse kinds), synonym dictionaries (4), grammar (5: symbols,
         alternatives, states, result evaluators), formatters (6),
         equivalency tables (7); method and value-expression records.
  .lox   compound container: metadata as a chain of 4096-byte blocks, each
         followed by an 8-byte little-endian link (block 0 at byte 0, later
         blocks after the data, the last link -1); header (word 0, segment
         size S, entry count N, allocation count M), file table (size,
         first segment, a word, name and 0, folder flag), the word after it,
         allocation table (next, offset, length); entry content in S-byte
         segments chained through the allocation table, an empty entry given
         one zero-length segment; folder content (child count, then name, 0
         and entry identifier per child).
  bit streams inside entries: bits least significant first; group-coded
         numbers of width 5, 7 and 15; number decoders (repeat, terminator,
         base and multiplier flags, direct codes or an integer or bit-string
         table, a prefix-code tree balanced over the codes used, numbers
         coded as deltas d * 4 + sign * 2 + low with d - 1 bits below the
         leading one); the arrays of unsigned 32-bit values (count width 7,
         version-0 decoder), unsigned 64-bit values (count width 15,
         version-1 decoder) and strings (count width 7, plain or compressed
         with literals and back references through two version-0 decoders).
  compressed storages: short header (table offset, count, values per block)
         or long header (0xFFFFFFFF, 64-bit table offset and count, values
         per block), blocks each one array of the kind, byte-aligned, then
         the block offset table (a 32-bit array after a short header, a
         64-bit array after a long one); every offset relative to the
         storage's start.
  geometry storages (".SHS"): the header word, blocks of records (null,
         repeat, independence and single-part flags, start point, version-1
         coordinate, part-count and point-count decoders, records as deltas
         from the previous point), the block table, the block bounds, the
         cell grid as a compressed storage, then the header itself.
  relationships (".REL"): a word, the field count and positions, then a
         compressed storage of N, the list starts and the lists (single
         ids, pairs with the top bit set, runs -1, start, count).
  reverse relationships (".REV"): a word, the field count and positions,
         the record count, the field count again, the column kinds and
         starts, then one compressed storage per column.
  fields items (".FLD"): a word, the count, per field a name and a type
         name (32-bit unit count, 16-bit units); bounds items (".BOUNDS"):
         two words, then x, y, z and m minimum and maximum as doubles.
  second-level dictionaries (".L2D"): a word, the key count, the field
         count and positions, then the sparse table as a compressed
         storage (d, n0, the level-1 node of each first component; inner
         nodes n, values, child nodes; last-level nodes base, n, values).
  dictionary items (".GGD" layout): an uninterpreted 32-bit word, the
         32-bit field position, then the node table of the key list's
         character tree as a compressed storage of 32-bit values: word 0 the
         root's index; a node record is first key, last key, count c, c
         characters, c child indexes; a node of several keys has one edge
         per distinct next character (ascending; character 0, first, leads
         to an empty record of the key ending there); a node of one key
         holds the rest of that key as c characters with c zero child words;
         children are written before their parents.

Usage: make_test_locator.py [--bench | --sample] OUT
  --sample: only OUT/streets.loc, .locb, .lox: the town of OUT/streets.*
      (below) with multi-line addresses too (House and Street fields), the
      tables a street locator carries (typos forgiven, candidates scored by
      similarity) and streets without a house number, the street locator
      installed with the engine as its sample; no manifest.
  OUT/dictionaries.lox  dictionary items "dict_10k" (10^4 keys) and
      "dict_100k" (10^5 keys), their sorted keys in OUT/manifest.json
      ("dictionaries");
  OUT/store_4096.lox, OUT/store_small_segments.lox  containers for the
      store's readers, described value by value in OUT/manifest.json;
  OUT/town.loc, OUT/town.locb, OUT/town.lox  a locator (grows with the
      locator's data items); what its definition holds in the manifest
      ("town.locb"); OUT/schema_only.locb; OUT/fault_*.locb, definitions
      that must fail, with their failures ("locb_faults"); OUT/spatial_reference.locb, geometry output
      fields with spatial references ("spatial_reference.locb");
  OUT/definition_bench.locb  10^4 synonyms and a 200-production grammar;
  OUT/geometry.lox  geometry storages, each record in the manifest;
  OUT/data_*.lox  the locator data a data manager loads: every item kind
      (data_full.lox) and one container per fault of the loader;
  OUT/relationships.lox  relationships, reverse relationships and
      second-level dictionaries over a generated address table, their id
      lists, columns and tuples in the manifest;
  OUT/streets.loc, .locb, .lox  a locator of street addresses (house
      numbers on named streets, a point each) for single-line geocoding,
      every record in the manifest ("streets"); OUT/streets_scored.*, the
      same town with its street scored by the text similarity plugin;
      OUT/streets_sample.*, the sample locator (--sample);
      OUT/parse_grammar.locb, a small address grammar for the parse engine;
  --bench: OUT/bench.lox, one compressed storage of unsigned 32-bit values
      of about 50 MB in the entry "storage", described in OUT/manifest.json;
      OUT/streets_bench.*, a locator of 10^5 addresses with the sample's
      tables and grammar (no multi-line addresses);
      OUT/streets_bench2.*, a second such town of other streets, and
      OUT/towns_bench.loc, a composite locator of the two.
  OUT/street_ranges.loc, .locb, .lox  street sides with house ranges, the
      house scored by MatchHouseToRange and placed by Interpolate; queries
      with the side, house and point the house_ranges_oracle.py gives
      ("street_ranges").
"""

import functools
import json
import os
import struct
import sys

BLOCK = 4096  # metadata block payload
LINK = 8


# ---------------------------------------------------------------- bit stream

class Bits:
    """Bits least significant first, bytes in order. Up to 64 bits wait in
    the accumulator and leave it as whole bytes: the streams are millions of
    bits, written a few at a time."""

    def __init__(self):
        self.buf = bytearray()
        self.acc = 0
        self.n = 0

    def bits(self, value, count):
        if count == 0:
            return
        self.acc |= (value & ((1 << count) - 1)) << self.n
        self.n += count
        if self.n >= 64:
            self.flush()

    def flush(self):
        """Moves the accumulator's whole bytes into the buffer."""
        whole = self.n >> 3
        if whole:
            self.buf += (self.acc & ((1 << (whole * 8)) - 1)).to_bytes(whole, 'little')
            self.acc >>= whole * 8
            self.n -= whole * 8

    def bit(self, b):
        self.acc |= (1 if b else 0) << self.n
        self.n += 1
        if self.n >= 64:
            self.flush()

    def group(self, value, k):
        """Group-coded number: k bits, then 1 when another group follows."""
        assert value >= 0
        while True:
            self.bits(value, k)
            value >>= k
            self.bit(value != 0)
            if value == 0:
                return

    def align(self):
        self.n += -self.n % 8
        self.flush()

    def position(self):
        """The byte position; requires alignment."""
        self.flush()
        assert self.n == 0
        return len(self.buf)

    def raw(self, data):
        self.align()
        self.buf += data

    def data(self):
        self.align()
        return bytes(self.buf)


def bit_length_at_least_1(v):
    return max(1, v.bit_length())


class Tree:
    """A prefix-code tree balanced over its leaves; node 0 is the root,
    internal nodes are numbered in preorder, leaf j is node n - 1 + j."""

    def __init__(self, leaves):
        assert leaves
        self.leaves = list(leaves)
        n = len(self.leaves)
        self.nodes = []
        self.paths = [None] * n

        def build(lo, hi, path):
            if hi - lo == 1:
                self.paths[lo] = path
                return n - 1 + lo
            index = len(self.nodes)
            self.nodes.append(None)
            mid = (lo + hi) // 2
            left = build(lo, mid, path + [0])
            right = build(mid, hi, path + [1])
            self.nodes[index] = (left, right)
            return index

        build(0, n, [])
        self.width = bit_length_at_least_1(max(self.leaves))
        self.index_of = {leaf: j for j, leaf in enumerate(self.leaves)}
        # Each leaf's path as one number of its bits, first bit lowest.
        self.codes_of = {leaf: (sum(b << i for i, b in enumerate(self.paths[j])), len(self.paths[j]))
                         for j, leaf in enumerate(self.leaves)}

    def write(self, out):
        n = len(self.leaves)
        k = max(1, (2 * n - 2).bit_length())
        for left, right in self.nodes:
            out.bits(left, k)
            out.bits(right, k)
        for leaf in self.leaves:
            out.bits(leaf, self.width)



@functools.lru_cache(maxsize=None)
def split_delta(delta, width):
    """(code, extra bits, extra count) of a signed delta of `width` bits."""
    mask = (1 << width) - 1
    delta &= mask
    if delta >> (width - 1):
        delta -= 1 << width
    low = delta & 1
    h = delta >> 1
    sign = 0
    if h < 0:
        sign = 1
        h = ~h
    if h == 0:
        d = 0
    else:
        d = h.bit_length()
    assert d <= width - 1
    extra = h - (1 << (d - 1)) if d >= 2 else 0
    return d * 4 + sign * 2 + low, extra, max(d - 1, 0)


class Number_coder:
    """A number decoder's header and values, in `width` bits (32 or 64),
    version 0 or 1. table: None (direct codes), 'integer' or 'bits'
    (version 0 only)."""

    def __init__(self, values, width, version, table=None, repeat=False, base=None, multiplier=None,
                 terminator=None):
        self.width = width
        self.version = version
        self.table = table
        self.repeat = repeat
        self.base = base
        self.multiplier = multiplier
        self.terminator = terminator
        mask = (1 << width) - 1
        self.plan = []  # per value: None (repeat bit 1) or (code, extra, extra_count)
        plan = self.plan.append
        previous = 0
        for v in values:
            v &= mask
            if multiplier is not None:
                assert v % multiplier == 0
                v //= multiplier
            if repeat and v == previous:
                plan(None)
                continue
            plan(split_delta(v - (base if base is not None else previous), width))
            previous = v
        codes = sorted({p[0] for p in self.plan if p is not None}) or [0]
        self.codes = codes
        if table is None:
            self.tree = Tree(codes)
        else:
            assert table == 'integer' or version == 0
            self.tree = Tree(list(range(len(codes))))
            self.slot = {c: i for i, c in enumerate(codes)}
        # Each value as one piece of bits: its repeat bit, its code's path,
        # its extra bits.
        self.words = []
        word_of = self.words.append
        codes_of = self.tree.codes_of
        if table is not None:
            codes_of = {c: codes_of[i] for c, i in self.slot.items()}
        for p in self.plan:
            if p is None:
                word_of((1, 1))
                continue
            code, extra, extra_count = p
            path, length = codes_of[code]
            if repeat:
                word_of(((path | extra << length) << 1, length + extra_count + 1))
            else:
                word_of((path | extra << length, length + extra_count))
        self.next = 0

    def write_header(self, out):
        out.bit(self.repeat)
        for value in (self.terminator, self.base, self.multiplier):
            out.bit(value is not None)
            if value is not None:
                out.group(value & ((1 << self.width) - 1), 5)
        out.bit(self.table is None)
        n = len(self.tree.leaves)
        if self.version == 0:
            out.bits(n, 32)
            out.bits(self.tree.width, 32)
        else:
            out.group(n, 5)
            out.group(self.tree.width, 5)
        self.tree.write(out)
        if self.table is None:
            return
        out.group(len(self.codes), 5)
        if self.version == 0:
            out.bit(self.table == 'integer')
        if self.table == 'integer':
            for c in self.codes:
                out.group(c, 5)
            return
        lengths = [c.bit_length() for c in self.codes]
        out.group(sum((length + 7) // 8 for length in lengths), 5)
        previous = 0
        for c, length in zip(self.codes, lengths):
            delta = length - previous
            out.bit(delta < 0)
            out.group(abs(delta), 5)
            out.bits(c, length)
            previous = length

    def write_value(self, out):
        out.bits(*self.words[self.next])
        self.next += 1

    def write_all(self, out):
        self.write_header(out)
        bits = out.bits
        for word, count in self.words:
            bits(word, count)


def write_uint32_array(out, values, **options):
    out.group(len(values), 7)
    Number_coder(values, 32, 0, **options).write_all(out)


def write_uint64_array(out, values, **options):
    out.group(len(values), 15)
    Number_coder(values, 64, 1, **options).write_all(out)


def string_units(strings, line_feeds=False):
    units = []
    for s in strings:
        for ch in s:
            assert 0 < ord(ch) <= 0xFFFF and ch != '\n'
            units.append(ord(ch))
        units.append(0x0A if line_feeds else 0)
    return units


def lz_tokens(data, window=4096, shortest=3):
    """Literals (int) and back references ((distance, length)), greedy."""
    tokens = []
    i = 0
    while i < len(data):
        best = (0, 0)
        for j in range(max(0, i - window), i):
            length = 0
            while i + length < len(data) and data[j + length] == data[i + length] and length < 255:
                length += 1
            if length > best[1]:
                best = (i - j, length)
        if best[1] >= shortest:
            tokens.append(best)
            i += best[1]
        else:
            tokens.append(data[i])
            i += 1
    return tokens


def write_string_array(out, strings, compressed=False, line_feeds=False):
    out.group(len(strings), 7)
    if not strings:
        return
    units = string_units(strings, line_feeds)
    data = b''.join(struct.pack('<H', u) for u in units)
    out.bit(compressed)
    out.group(len(data), 5 if compressed else 7)
    if not compressed:
        for b in data:
            out.bits(b, 8)
        return
    write_lz_tokens(out, lz_tokens(data))


def write_lz_tokens(out, tokens):
    """Compressed string-array data: the two decoders' headers, then the
    literals (int) and back references ((distance, length)), then distance 0."""
    distances = [t[0] for t in tokens if isinstance(t, tuple)] + [0]
    lengths = [t[1] for t in tokens if isinstance(t, tuple)]
    distance_coder = Number_coder(distances, 32, 0)
    length_coder = Number_coder(lengths, 32, 0)
    distance_coder.write_header(out)
    length_coder.write_header(out)
    for t in tokens:
        if isinstance(t, tuple):
            out.bit(1)
            distance_coder.write_value(out)
            length_coder.write_value(out)
        else:
            out.bit(0)
            out.bits(t, 8)
    out.bit(1)
    distance_coder.write_value(out)


# ------------------------------------------------------- compressed storages

def storage_bytes(kind, values, block_size, long_header=False, block_cache=None):
    """A compressed storage, offsets relative to its first byte."""
    header = 24 if long_header else 12
    out = Bits()
    out.raw(b'\0' * header)
    offsets = []
    blocks = [values[i:i + block_size] for i in range(0, len(values), block_size)]
    for number, block in enumerate(blocks):
        offsets.append(out.position())
        cached = block_cache(number) if block_cache else None
        if cached is not None:
            out.raw(cached)
            continue
        piece = Bits()
        if kind == 'uint32':
            write_uint32_array(piece, block)
        elif kind == 'uint64':
            write_uint64_array(piece, block)
        else:
            write_string_array(piece, block)
        out.raw(piece.data())
    table = out.position()
    if values:
        if long_header:
            write_uint64_array(out, offsets)
        else:
            write_uint32_array(out, offsets)
    data = bytearray(out.data())
    if long_header:
        data[0:24] = struct.pack('<IqqI', 0xFFFFFFFF, table, len(values), block_size)
    else:
        data[0:12] = struct.pack('<III', table, len(values), block_size)
    return bytes(data)


# ---------------------------------------------------------------- containers

class Container:
    def __init__(self, segment_size=4096):
        self.segment_size = segment_size
        self.entries = []  # [name, content bytes or None for a folder, children]

    def add_file(self, name, content):
        self.entries.append([name, bytes(content), None])
        return len(self.entries) - 1

    def add_folder(self, name, children=None):
        self.entries.append([name, None, list(children or [])])
        return len(self.entries) - 1

    def set_children(self, folder, children):
        self.entries[folder][2] = list(children)

    def content(self, i):
        name, content, children = self.entries[i]
        if content is not None:
            return content
        out = struct.pack('<I', len(children))
        for child, identifier in children:
            out += child.encode('utf-8') + b'\0' + struct.pack('<i', identifier)
        return out

    def write(self, path, interleave=False, gap=0):
        S = self.segment_size
        contents = [self.content(i) for i in range(len(self.entries))]
        chunks = []
        for c in contents:
            pieces = [c[k:k + S] for k in range(0, len(c), S)] or [b'']
            chunks.append(pieces)
        # The order in which segments are laid out: entry by entry, or round
        # by round (segment k of every entry) so that chains interleave.
        order = []
        if interleave:
            for k in range(max(len(p) for p in chunks)):
                order += [(i, k) for i, p in enumerate(chunks) if k < len(p)]
        else:
            order = [(i, k) for i, p in enumerate(chunks) for k in range(len(p))]
        allocation_of = {}
        allocations = []
        data = bytearray()
        offset = BLOCK + LINK
        for i, k in order:
            piece = chunks[i][k]
            data += b'\xEE' * gap
            offset += gap
            allocation_of[(i, k)] = len(allocations)
            allocations.append([-1, offset, len(piece)])
            data += piece
            offset += len(piece)
        for i, pieces in enumerate(chunks):
            for k in range(len(pieces) - 1):
                allocations[allocation_of[(i, k)]][0] = allocation_of[(i, k + 1)]
        meta = bytearray(struct.pack('<iiii', 0, S, len(self.entries), len(allocations)))
        for i, (name, content, children) in enumerate(self.entries):
            meta += struct.pack('<qii', len(contents[i]), allocation_of[(i, 0)], 0)
            meta += name.encode('utf-8') + b'\0'
            meta += struct.pack('<i', 1 if content is None else 0)
        meta += struct.pack('<i', 0)
        for nxt, off, length in allocations:
            meta += struct.pack('<iqi', nxt, off, length)
        blocks = [meta[k:k + BLOCK] for k in range(0, len(meta), BLOCK)]
        blocks[-1] = blocks[-1] + b'\0' * (BLOCK - len(blocks[-1]))
        # Block 0 at byte 0; the others after the data, in order.
        positions = [0] + [offset + (BLOCK + LINK) * j for j in range(len(blocks) - 1)]
        out = bytearray()
        links = positions[1:] + [-1]
        out += blocks[0] + struct.pack('<q', links[0])
        out += data
        for j in range(1, len(blocks)):
            out += blocks[j] + struct.pack('<q', links[j])
        with open(path, 'wb') as f:
            f.write(out)
        return {
            'segment_size': S,
            'metadata_blocks': len(blocks),
            'entries': [
                {
                    'id': i,
                    'name': name,
                    'folder': content is None,
                    'size': len(contents[i]),
                    'hex': contents[i].hex() if len(contents[i]) <= 65536 else None,
                    'children': [[c, n] for c, n in children] if children is not None else None,
                }
                for i, (name, content, children) in enumerate(self.entries)
            ],
        }


# ------------------------------------------------------------- locator files

def write_loc(path, entries):
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        for key, value in entries:
            f.write('%s = %s\n' % (key, value))


def locb_string(text):
    data = text.encode('utf-8')
    assert len(data) <= 0xFFFF
    return struct.pack('<H', len(data)) + data


def locb_u8(v):
    return struct.pack('<B', v)


def locb_u16(v):
    return struct.pack('<H', v)


def locb_f32(v):
    return struct.pack('<f', v)


def locb_properties(properties):
    """[(name, [values])]: one value is a text property, any other count an
    array."""
    body = locb_u16(len(properties))
    for name, values in properties:
        body += locb_string(name) + locb_u16(len(values))
        for v in values:
            body += locb_string(v)
    return body


def locb_inputs(inputs):
    """[(multi_line, name, alias, symbol, required, [names])], the
    single-line input with multi_line false."""
    body = locb_u16(len(inputs))
    for multi_line, name, alias, symbol, required, names in inputs:
        body += locb_u8(1 if multi_line else 0) + locb_string(name) + locb_u16(0)
        body += locb_string(alias) + struct.pack('<HBH', symbol, 1 if required else 0, len(names))
        for n in names:
            body += locb_string(n)
    return body


def locb_value(v):
    """A value expression: ('const', type, text), ('field', n) (0 the
    geometry, n the field n - 1), ('method', method or None), ('input',),
    ('component', name, type, default), ('search', key, double_dot), or
    ('kind', k) for a bare kind byte."""
    kind = v[0]
    if kind == 'const':
        return locb_u8(0) + locb_u8(v[1]) + locb_string(v[2])
    if kind == 'field':
        return locb_u8(1) + locb_u16(v[1])
    if kind == 'method':
        return locb_u8(2) + locb_method(v[1])
    if kind == 'input':
        return locb_u8(3)
    if kind == 'component':
        return locb_u8(4) + locb_string(v[1]) + locb_u8(v[2]) + locb_string(v[3])
    if kind == 'search':
        return locb_u8(5) + locb_string(v[1]) + locb_u8(1 if v[2] else 0)
    return locb_u8(v[1])


def locb_method(m):
    """None (no method) or (plugin name, properties, [values])."""
    if m is None:
        return locb_u8(0)
    name, properties, parameters = m
    body = locb_u8(1) + locb_string(name) + locb_properties(properties) + locb_u16(len(parameters))
    for p in parameters:
        body += locb_value(p)
    return body


def locb_output_fields(fields):
    """dicts: type (file code), source ('component', name) / ('field', index)
    / ('formatter', number), name, alias, enabling, first, length, result,
    candidate, reference (geometry fields)."""
    body = locb_u16(len(fields))
    for f in fields:
        kind, source = f['source']
        body += locb_u8(f['type']) + locb_u8({'component': 1, 'field': 2}.get(kind, 3))
        body += locb_string(f['name']) + locb_string(f.get('alias', '')) + locb_string(f.get('enabling', ''))
        body += locb_u16(f.get('first', 0)) + locb_u16(f.get('length', 0))
        body += locb_u8(1 if f.get('result', True) else 0) + locb_u8(1 if f.get('candidate', True) else 0)
        body += locb_string(source) if kind == 'component' else locb_u16(source)
        if f['type'] == 7:
            body += locb_string(f.get('reference', '')) + locb_u8(0) + locb_u8(0)
    return body


def locb_schema(schema):
    body = locb_u8(schema['geometry'])
    body += locb_u16(len(schema['datasource']))
    for name, flag, symbol, method in schema['datasource']:
        body += locb_string(name) + locb_u8(1 if flag else 0) + locb_u16(symbol) + locb_method(method)
    body += locb_u16(len(schema.get('field_methods', [])))
    for index, method in schema.get('field_methods', []):
        body += locb_u16(index) + locb_method(method)
    body += locb_output_fields(schema.get('outputs', []))
    body += locb_method(schema.get('geometry_method'))
    body += locb_u16(len(schema.get('dictionaries', [])))
    for index, first, indexed, input_name, separators, kind in schema.get('dictionaries', []):
        body += locb_u16(index) + locb_u8(first) + locb_u8(1 if indexed else 0)
        body += locb_string(input_name) + locb_string(separators) + locb_u8(kind)
    for groups in schema.get('groups', ([], [])):
        body += locb_u16(len(groups))
        for g in groups:
            body += locb_u16(len(g)) + b''.join(locb_u16(i) for i in g)
    ranking = schema.get('ranking')
    body += locb_u8(1 if ranking else 0)
    if ranking:
        index, first, second, pairs = ranking
        body += locb_u16(index) + locb_u8(first) + locb_u8(second) + locb_u16(len(pairs))
        for a, b in pairs:
            body += locb_string(a) + locb_string(b)
    body += locb_u16(len(schema.get('reverse', [])))
    for name, uses, outputs, plugin in schema.get('reverse', []):
        body += locb_string(name) + locb_u8(1 if uses else 0) + locb_output_fields(outputs)
        body += locb_u8(1 if plugin else 0)
        if plugin:
            body += locb_string(plugin[0]) + locb_properties(plugin[1])
    return body


def locb_formatters(formatters):
    """[[(separator, null_text, [path], value)]]."""
    body = locb_u16(len(formatters))
    for entries in formatters:
        body += locb_u16(len(entries))
        for separator, null_text, path, value in entries:
            body += locb_string(separator) + locb_string(null_text) + locb_u16(len(path))
            body += b''.join(locb_u16(k) for k in path) + locb_value(value)
    return body


def locb_tables(tables):
    """dicts: name, lists (three lists of (characters, cost, level,
    verbatim)), penalties ([numbers], level), transitions (from, to, type
    byte, cost, level, second flag, symmetric)."""
    body = locb_u16(len(tables))
    for t in tables:
        body += locb_string(t['name'])
        for items in t['lists']:
            body += locb_u16(len(items))
            for characters, cost, level, verbatim in items:
                body += locb_string(characters) + locb_f32(cost) + locb_f32(level) + locb_u8(verbatim)
        body += locb_u16(len(t['penalties']))
        for numbers, level in t['penalties']:
            body += locb_u16(len(numbers)) + b''.join(locb_u16(n) for n in numbers) + locb_f32(level)
        body += locb_u16(len(t['transitions']))
        for a, b, kind, cost, level, second, symmetric in t['transitions']:
            body += locb_string(a) + locb_string(b) + locb_u8(kind) + locb_f32(cost) + locb_f32(level)
            body += locb_u8(second) + locb_u8(symmetric)
    return body


def locb_modes(first, second):
    """Separator modes into the flag bits 1-4 (mode 3 is written 0)."""
    code = {3: 0, 1: 1, 2: 2, 0: 3}
    return (code[first] << 1) | (code[second] << 3)


def locb_state(st):
    """dict: symbol (1-based) or input (ordinal + 1) or literal; charset,
    tag, weight, base (1-based), modes (first, second)."""
    flags = locb_modes(*st.get('modes', (3, 3)))
    body = b''
    if 'symbol' in st or 'input' in st:
        flags |= 0x0001
        body += locb_u16(st.get('symbol', st.get('input')))
    if 'input' in st:
        flags |= 0x0100
    if 'charset' in st:
        flags |= 0x0020
        body += locb_string(st['charset'])
    if 'tag' in st:
        flags |= 0x0040
        body += locb_string(st['tag'])
    if 'weight' in st:
        flags |= 0x0080
        body += locb_f32(st['weight'])
    if 'base' in st:
        flags |= 0x0200
        body += locb_u16(st['base'])
    if 'literal' in st:
        flags |= 0x0400
        body += locb_string(st['literal'])
    return locb_u16(flags) + body


def locb_alternative(a):
    """dict: single (1-based symbol, with charset/tag/weight/modes) or
    states; name, score, negative (flag 0x0200), hidden, evaluator
    (address type or None, formatter number or None, value)."""
    flags = 0
    body = b''
    if 'single' in a:
        flags |= 0x0001 | locb_modes(*a.get('modes', (3, 3)))
        body += locb_u16(a['single'])
    if 'charset' in a:
        flags |= 0x0020
        body += locb_string(a['charset'])
    if 'tag' in a:
        flags |= 0x0040
        body += locb_string(a['tag'])
    if 'weight' in a:
        flags |= 0x0080
        body += locb_f32(a['weight'])
    if 'name' in a:
        flags |= 0x0100
        body += locb_string(a['name'])
    if 'score' in a:
        flags |= 0x0400
        body += locb_f32(a['score'])
    if a.get('negative'):
        flags |= 0x0200
    if a.get('hidden'):
        flags |= 0x0800
    if 'evaluator' in a:
        flags |= 0x1000
        address_type, formatter, value = a['evaluator']
        eflags = (0x02 if address_type is not None else 0) | (0x01 if formatter is not None else 0)
        body += locb_u8(eflags)
        if address_type is not None:
            body += locb_string(address_type)
        if formatter is not None:
            body += locb_u16(formatter)
        body += locb_value(value)
    if 'single' not in a:
        body += locb_u16(len(a['states'])) + b''.join(locb_state(st) for st in a['states'])
    return locb_u16(flags) + body


def locb_grammar(start, symbols):
    """symbols: dicts name, first, dictionary, table (1-based), base,
    synonyms (1-based), alternatives."""
    body = locb_u16(start) + locb_u16(len(symbols))
    for sym in symbols:
        flags = (0x01 if sym.get('first') else 0) | (0x02 if sym.get('dictionary') else 0)
        extra = b''
        if 'table' in sym:
            flags |= 0x06
            extra += locb_u16(sym['table'])
        if 'base' in sym:
            flags |= 0x08
            extra += locb_u16(sym['base'])
        if 'synonyms' in sym:
            flags |= 0x10
            extra += locb_u16(sym['synonyms'])
        body += locb_u8(flags) + locb_string(sym['name']) + extra
        alternatives = sym.get('alternatives', [])
        body += locb_u16(len(alternatives)) + b''.join(locb_alternative(a) for a in alternatives)
    return body


def locb_synonyms(dictionaries):
    """[(first flag, table number or 0, [[items]])], an item ('text', t),
    ('symbol', n) or ('none',)."""
    body = locb_u16(len(dictionaries))
    for first, table, groups in dictionaries:
        body += locb_u8((0x01 if first else 0) | (0x02 if table else 0))
        if table:
            body += locb_u16(table)
        body += locb_u16(len(groups))
        for items in groups:
            body += locb_u16(len(items))
            for item in items:
                if item[0] == 'text':
                    body += locb_u8(0x02) + locb_string(item[1])
                elif item[0] == 'symbol':
                    body += locb_u8(0x01) + locb_u16(item[1])
                else:
                    body += locb_u8(0)
    return body


def locb_file(sections, order=None):
    """sections: {id: body}; the bodies in `order` (ids), directory in id
    order; a list of (id, offset) pairs may stand for the directory."""
    ids = sorted(sections)
    header = b'OLBS' + struct.pack('<IH', 1, len(ids))
    offset = len(header) + 9 * len(ids)
    placed = {}
    bodies = b''
    for identifier in (order or ids):
        placed[identifier] = offset + len(bodies)
        bodies += sections[identifier]
    directory = b''.join(struct.pack('<Bq', i, placed[i]) for i in ids)
    return header + directory + bodies


def write_locb(path, properties, inputs=(), more=None):
    sections = {1: locb_properties(properties)}
    if inputs:
        sections[2] = locb_inputs(inputs)
    sections.update(more or {})
    with open(path, 'wb') as f:
        f.write(locb_file(sections))


# ------------------------------------------------------------------ fixtures

def pattern(n, seed):
    return bytes(((j * 7 + seed * 13 + (j >> 8)) & 0xFF) for j in range(n))


def store_arrays():
    """An entry of byte-aligned arrays; returns (bytes, descriptions)."""
    out = Bits()
    items = []

    def add(kind, values, write, **options):
        out.align()
        # 64-bit values as decimal texts: JSON readers keep doubles or signed 64 bits.
        items.append({'kind': kind, 'position': out.position(),
                      'values': [str(v) for v in values] if kind == 'uint64' else values,
                      'options': {k: v for k, v in options.items() if v is not None}})
        write(out, values, **options)

    add('uint32', [], write_uint32_array)
    add('uint32', [7], write_uint32_array)
    add('uint32', [0, 1, 2, 3, 1000, 5, 4294967295, 0, 2147483648, 2147483647, 12345678], write_uint32_array)
    add('uint32', [5, 5, 5, 9, 9, 4, 4, 4, 4], write_uint32_array, repeat=True)
    add('uint32', [100, 103, 99, 100, 250], write_uint32_array, base=100)
    add('uint32', [0, 12, 36, 12, 48, 120], write_uint32_array, multiplier=12)
    add('uint32', [3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5], write_uint32_array, table='integer')
    add('uint32', [0, 0, 1, 300, 70000, 1, 0], write_uint32_array, table='bits')
    add('uint32', [1, 2, 3, 0], write_uint32_array, terminator=0)
    add('uint64', [], write_uint64_array)
    add('uint64', [0, 1, 2 ** 40 + 3, 2 ** 64 - 1, 2 ** 63, 2 ** 63 - 1, 5], write_uint64_array)
    add('uint64', [10, 10, 11, 2 ** 50], write_uint64_array, repeat=True, table='integer')
    add('strings', [], write_string_array)
    add('strings', ['Main', '', 'Street', 'r\u00fce'], write_string_array)
    add('strings', ['Main', 'St', 'Main', 'St', 'Mainland'], write_string_array, compressed=True)
    add('strings', ['one', 'two', 'three'], write_string_array, line_feeds=True)
    # The bytes 1 2 3 three times, through one reference longer than its
    # distance, then zeros: the strings U+0201 U+0103 U+0302 U+0201 U+0003
    # and the empty one.
    out.align()
    data = bytes([1, 2, 3] * 3 + [0] * 5)
    items.append({'kind': 'strings', 'position': out.position(),
                  'values': ['\u0201\u0103\u0302\u0201\u0003', ''], 'options': {'tokens': '1 2 3 (3, 6) 0 0 0 0 0'}})
    out.group(2, 7)
    out.bit(1)
    out.group(len(data), 5)
    write_lz_tokens(out, [1, 2, 3, (3, 6), 0, 0, 0, 0, 0])
    return out.data(), items


def store_storages():
    """Compressed storages, each in its own entry after 8 bytes of padding."""
    storages = []
    u32 = [(i * 2654435761) & 0xFFFFFFFF for i in range(250)]
    u64 = [(i * 11400714819323198485) & (2 ** 64 - 1) for i in range(70)]
    words = ['', 'Elm', 'Oak Avenue', '1st', 'Main Street', 'r\u00fce de la Paix'] * 7
    specs = [
        ('storage_u32', 'uint32', u32, 64, False),
        ('storage_u32_long', 'uint32', u32[:130], 50, True),
        ('storage_u64', 'uint64', u64, 16, False),
        ('storage_u64_long', 'uint64', u64, 32, True),
        ('storage_strings', 'strings', words, 10, False),
        ('storage_empty', 'uint32', [], 8, False),
    ]
    for name, kind, values, block_size, long_header in specs:
        data = b'\x5A' * 8 + storage_bytes(kind, values, block_size, long_header)
        storages.append({'entry': name, 'kind': kind, 'start': 8, 'block_size': block_size,
                         'long_header': long_header, 'values': [str(v) if kind == 'uint64' else v
                                                                for v in values], 'bytes': data})
    return storages


def store_containers(out_dir, manifest):
    arrays, array_items = store_arrays()
    storages = store_storages()

    c = Container(4096)
    c.add_file('empty', b'')
    c.add_file('one', b'\x2D')
    for name, n in (('s_minus_1', 4095), ('s', 4096), ('s_plus_1', 4097), ('ten_thousand', 10000)):
        c.add_file(name, pattern(n, n))
    c.add_file('.hidden', pattern(100, 1))
    c.add_file('dup', b'first')
    c.add_file('dup', b'second')
    c.add_file('arrays', arrays)
    for s in storages:
        c.add_file(s['entry'], s['bytes'])
    child = c.add_file('child_a', pattern(300, 2))
    hidden_child = c.add_file('.child_hidden', b'dot')
    sub = c.add_folder('sub')
    leaf = c.add_file('leaf', b'in sub')
    c.set_children(sub, [('leaf', leaf)])
    c.add_folder('folder', [('child_a', child), ('.child_hidden', hidden_child), ('sub', sub)])
    # Enough entries that the metadata spills into later blocks.
    for i in range(200):
        c.add_file('pad_%03d' % i, pattern(i % 17, i))
    big = c.write(os.path.join(out_dir, 'store_4096.lox'))
    assert big['metadata_blocks'] >= 2

    small = Container(64)
    for name, n in (('empty', 0), ('a', 64), ('b', 200), ('c', 1), ('d', 129)):
        small.add_file(name, pattern(n, n + 5))
    small.add_file('arrays', arrays)
    small_info = small.write(os.path.join(out_dir, 'store_small_segments.lox'), interleave=True, gap=3)

    for s in storages:
        del s['bytes']
    manifest['store_4096.lox'] = big
    manifest['store_small_segments.lox'] = small_info
    manifest['arrays'] = {'entry': 'arrays', 'items': array_items}
    manifest['storages'] = storages


def town_definition():
    """The town's definition, section by section, and what a reader must find
    in it (written by hand from the layout)."""
    tables = [
        {'name': 'default',
         'lists': [[('aeiou', 0.5, 0.25, 0)], [(' -', 1.0, 0.0, 1)], [('.,', 0.0, 0.0, 1)]],
         'penalties': [([1, 2, 3], 0.5), ([0], 0.75)],
         'transitions': [('ab', 'xy', 1, 0.75, 0.25, 1, 1), ('c', 'k', 0, 0.5, 0.0, 0, 0),
                         ('ph', 'f', 2, 0.25, 0.125, 0, 1), ('x', 'z', 255, 0.25, 0.0, 1, 0)]},
        {'name': 'Default', 'lists': [[], [], []], 'penalties': [], 'transitions': []},
        {'name': 'scoring', 'lists': [[('é', 2.0, 0.0, 0)], [], []], 'penalties': [([], 1.0)], 'transitions': []},
    ]
    properties = [
        ('Description', ['Generated town']),
        ('MinimumMatchScore', ['85']),
        ('Fields', ['Street', 'City']),
        ('Nothing', []),
        ('ShowZip', ['true']),
        ('HideUnit', ['no']),
    ]
    inputs = [
        (True, 'Street', 'Street', 0, True, ['Address', 'Addr']),
        (True, 'City', 'City', 0, False, []),
        (False, 'SingleLine', 'Full Address', 2, False, []),
        (False, 'FullAddress', 'Full address', 1, False, ['Line']),
    ]
    echo = lambda *params: ('NoOp', [('Mode', ['first'])], list(params))
    schema = {
        'geometry': 2,
        'datasource': [('House', False, 4, None), ('Street', True, 2, echo(('input',))),
                       ('City', False, 3, None), ('Zip', False, 0, None), ('Addr_type', False, 0, None)],
        'field_methods': [(4, echo(('component', 'Addr_type', 0, '')))],
        'outputs': [
            {'type': 0, 'source': ('formatter', 1), 'name': 'Match_addr', 'alias': 'Address'},
            {'type': 0, 'source': ('field', 1), 'name': 'Street', 'length': 60},
            {'type': 1, 'source': ('field', 3), 'name': 'Zip', 'enabling': 'ShowZip', 'first': 3},
            {'type': 0, 'source': ('component', 'Unit'), 'name': 'Unit', 'enabling': 'HideUnit'},
            {'type': 9, 'source': ('component', 'X'), 'name': 'Missing', 'enabling': 'NoSuch'},
            {'type': 7, 'source': ('formatter', 0), 'name': 'Shape', 'reference': ''},
            {'type': 4, 'source': ('component', 'Score'), 'name': 'Score', 'candidate': False},
        ],
        'dictionaries': [(1, 1, True, 'Street', ' -', 1), (2, 2, True, 'City', ' ', 2), (3, 0, False, '', '', 3)],
        'groups': ([[1, 2], [3]], [[0]]),
        'ranking': (3, 1, 0, [('1', '10'), ('2', 'x')]),
        'reverse': [
            ('Address', True, [{'type': 0, 'source': ('field', 1), 'name': 'Street'}], ('NoOp', [('P', ['1'])])),
            ('Intersection', False, [{'type': 0, 'source': ('formatter', 2), 'name': 'Match_addr'},
                                     {'type': 0, 'source': ('field', 2), 'name': 'City'}], None),
            ('Address', False, [{'type': 0, 'source': ('formatter', 1), 'name': 'Match_addr'}], None),
        ],
    }
    formatters = [
        [('', '', [], ('field', 1)), (' ', '', [], ('field', 2)), (', ', 'N/A', [], ('field', 3)),
         (' ', '', [], ('const', 0, 'USA'))],
        [('', '', [1], ('field', 2)), (' & ', '', [2], ('field', 2)), ('/', '', [3], ('field', 2)),
         (' ', '', [0], ('field', 2))],
    ]
    evaluator = ('StreetAddress', 1, ('component', 'Score', 4, '0'))
    symbols = [
        {'name': 'Address', 'alternatives': [
            {'states': [{'symbol': 4, 'weight': 1.0}, {'symbol': 2}, {'symbol': 3, 'weight': 2.0},
                        {'literal': ',', 'weight': 3.0, 'modes': (0, 1)}],
             'score': 80.0, 'evaluator': evaluator, 'name': 'Full'},
            {'single': 2, 'charset': ',;', 'tag': 'street', 'weight': 0.5, 'modes': (1, 2), 'name': 'StreetOnly',
             'negative': True, 'hidden': True},
            {'states': [{'input': 1, 'modes': (2, 2)}, {'input': 2}, {'symbol': 2, 'base': 5, 'tag': 'wrapped'},
                        {'literal': '`A`'}, {'literal': '``'}, {'literal': '`x', 'base': 6, 'charset': '-'}]},
        ]},
        {'name': 'Street', 'dictionary': True, 'table': 1, 'synonyms': 1, 'alternatives': [
            {'states': [{'literal': 'Main St'}]}, {'states': [{'literal': 'Elm'}]},
            {'states': [{'literal': 'North'}, {'symbol': 6}]}]},
        {'name': 'City', 'dictionary': True, 'alternatives': [
            {'states': [{'literal': 'Springfield'}]}, {'states': [{'literal': 'Shelbyville'}]}]},
        {'name': 'House', 'first': True, 'alternatives': [{'states': [{'literal': '`[0-9]+`'}]}]},
        {'name': 'Ref', 'base': 2},
        {'name': 'Kind', 'first': True, 'alternatives': [
            {'states': [{'literal': 'St'}]}, {'states': [{'literal': 'Street'}]}]},
        {'name': 'Dir', 'dictionary': True, 'alternatives': [{'single': 6}, {'states': [{'literal': 'Ave'}]}]},
    ]
    synonyms = [
        (True, 1, [[('text', 'St'), ('text', 'Street'), ('text', 'Str')], [('symbol', 6), ('text', 'Rd')]]),
        (False, 0, [[('text', 'N'), ('text', 'North'), ('none',)]]),
    ]
    sections = {1: locb_properties(properties), 2: locb_inputs(inputs), 3: locb_schema(schema),
                4: locb_synonyms(synonyms), 5: locb_grammar(1, symbols), 6: locb_formatters(formatters),
                7: locb_tables(tables)}
    expected = {
        'properties': {'Description': ['Generated town'], 'MinimumMatchScore': ['85'], 'Fields': ['Street', 'City'],
                       'Nothing': [], 'ShowZip': ['true'], 'HideUnit': ['no']},
        'address_fields': [['Street', 'Street', True, ['Address', 'Addr']], ['City', 'City', False, []]],
        'single_line': ['FullAddress', 'Full address', 'Address'],
        'tables': [t['name'] for t in tables],
        # name, flag, symbol name, has a method, has a field method
        'datasource': [['House', False, 'House', False, False], ['Street', True, 'Street', True, False],
                       ['City', False, 'City', False, False], ['Zip', False, '', False, False],
                       ['Addr_type', False, '', False, True]],
        # name, alias, field type, enabled, data field (-1), formatter (0), first, length, result, candidate
        'outputs': [['Match_addr', 'Address', 1, True, -1, 1, 0, 0, True, True],
                    ['Street', '', 1, True, 1, 0, 0, 60, True, True],
                    ['Zip', '', 2, True, 3, 0, 3, 0, True, True],
                    ['Unit', '', 1, False, -1, 0, 0, 0, True, True],
                    ['Missing', '', 0, False, -1, 0, 0, 0, True, True],
                    ['Shape', '', 7, True, -1, 0, 0, 0, True, True],
                    ['Score', '', 3, True, -1, 0, 0, 0, True, False]],
        'search_modes': [0, 2, 1, 0, 0],
        'word_separators': ['', ' -', ' ', '', ''],
        'groups': [[[1, 2], [3]], [[0]]],
        'ranking': [3, True, False, [['1', '10'], ['2', 'x']]],
        # name: [uses reverse search, output names, has plugin]
        'reverse': {'Address': [False, ['Match_addr'], False], 'Intersection': [False, ['Match_addr', 'City'], False]},
        'plugins': 3,
        'indexed_symbols': ['City', 'Street'],
        'rows': [[['12', 'Main St', 'Springfield'], '12 Main St, Springfield USA'],
                 [['', 'Elm', 'n/a'], 'Elm USA'],
                 [['7', '', ''], '7 USA']],
        'intersection': [[['12', 'Main St', 'x'], ['', 'Elm', 'y']], 'Main St & Elm'],
        'symbols': ['Address', 'Street', 'City', 'House', 'Ref', 'Kind', 'Dir'],
        # text, owner name ('' none)
        'terminal_dictionaries': {'Street': [['Main St', ''], ['Elm', ''], ['North St', 'Kind'],
                                             ['North Street', 'Kind']],
                                  'City': [['Springfield', ''], ['Shelbyville', '']],
                                  'Dir': [['St', 'Kind'], ['Street', 'Kind'], ['Ave', '']]},
        # per dictionary: word mode, table index (-1), groups (head first, then the later members, latest first)
        'synonyms': [[True, 0, [['St', 'Str', 'Street'], ['St', 'Rd', 'Street']]],
                     [False, -1, [['N', '', 'North']]]],
    }
    return sections, expected


def locb_faults():
    """Definitions that must fail, with the failure: a Geocode_exception code
    or the message of std::invalid_argument."""
    schema = {'geometry': 1, 'datasource': [('A', False, 0, None)]}
    good = locb_schema(schema)
    faults = []

    def add(name, sections, failure, order=None):
        faults.append((name, locb_file(sections, order), failure))

    add('header_only', {}, 1)
    faults.append(('bad_magic', b'OLBT' + locb_file({3: good})[4:], 1))
    faults.append(('bad_version', b'OLBS' + struct.pack('<I', 2) + locb_file({3: good})[8:], 1))
    add('no_schema', {1: locb_properties([])}, 1)
    add('geometry_4', {3: locb_schema({'geometry': 4, 'datasource': []})}, 1)
    add('field_method_0xffff', {3: locb_schema({'geometry': 1, 'datasource': [('A', False, 0, None)],
                                                 'field_methods': [(0xFFFF, None)]})}, 1)
    add('field_method_past_fields', {3: locb_schema({'geometry': 1, 'datasource': [('A', False, 0, None)],
                                                      'field_methods': [(1, None)]})}, 1)
    add('output_field_past_fields', {3: locb_schema({'geometry': 1, 'datasource': [],
                                                      'outputs': [{'type': 0, 'source': ('field', 0), 'name': 'x'}]})}, 1)
    add('dictionary_past_fields', {3: locb_schema({'geometry': 1, 'datasource': [('A', False, 0, None)],
                                                    'dictionaries': [(1, 0, False, '', '', 0)]})}, 1)
    # Names and numbers that the definition's own inputs and fields do not declare.
    add('dictionary_input_undeclared', {2: locb_inputs([(True, 'Street', 'Street', 0, False, [])]),
                                        3: locb_schema({'geometry': 1, 'datasource': [('A', False, 0, None)],
                                                        'dictionaries': [(0, 0, False, 'Stret', '', 0)]})}, 1)
    add('input_without_name', {2: locb_inputs([(True, '', 'Street', 0, False, [])]), 3: good}, 1)
    add('input_name_with_zero_byte', {2: locb_inputs([(False, 'S\0ngleLine', 'Single', 0, False, [])]), 3: good}, 1)
    add('output_without_name', {3: locb_schema({'geometry': 1, 'datasource': [],
                                                 'outputs': [{'type': 0, 'source': ('component', 'x'), 'name': ''}]})}, 1)
    add('value_field_past_fields', {3: good, 6: locb_formatters([[('', '', [], ('field', 2))]])}, 1)
    add('empty_group', {3: locb_schema({'geometry': 1, 'datasource': [], 'groups': ([[]], [])})}, 1)
    add('group_0xffff', {3: locb_schema({'geometry': 1, 'datasource': [], 'groups': ([], [[0xFFFF]])})}, 1)
    add('ranking_0xffff', {3: locb_schema({'geometry': 1, 'datasource': [], 'ranking': (0xFFFF, 0, 0, [])})}, 1)
    add('unknown_plugin', {3: locb_schema({'geometry': 1, 'datasource': [('A', False, 0, ('NoSuchPlugin', [], []))]})}, 7)
    add('value_kind_6', {3: good, 6: locb_formatters([[('', '', [], ('kind', 6))]])}, 1)
    deep = ('input',)
    for _ in range(80):
        deep = ('method', ('NoOp', [], [deep]))
    add('expression_too_deep', {3: good, 6: locb_formatters([[('', '', [], deep)]])}, 1)
    add('symbol_past_grammar', {3: locb_schema({'geometry': 1, 'datasource': [('A', False, 2, None)]}),
                                5: locb_grammar(0, [{'name': 'S'}])}, 1)
    add('formatter_past_list', {3: locb_schema({'geometry': 1, 'datasource': [],
                                                'outputs': [{'type': 0, 'source': ('formatter', 1), 'name': 'x'}]})}, 1)
    add('start_past_symbols', {3: good, 5: locb_grammar(2, [{'name': 'S'}])}, 1)
    add('first_and_dictionary', {3: good, 5: locb_grammar(0, [{'name': 'S', 'first': True, 'dictionary': True}])}, 1)
    add('table_0', {3: good, 5: locb_grammar(0, [{'name': 'S', 'dictionary': True, 'table': 0}])}, 1)
    add('table_past_tables', {3: good, 5: locb_grammar(0, [{'name': 'S', 'dictionary': True, 'table': 1}])}, 1)
    add('base_0', {3: good, 5: locb_grammar(0, [{'name': 'S', 'base': 0}])}, 1)
    add('synonyms_0', {3: good, 5: locb_grammar(0, [{'name': 'S', 'synonyms': 0}])}, 1)
    add('synonyms_past_list', {3: good, 5: locb_grammar(0, [{'name': 'S', 'synonyms': 1}])}, 1)
    add('single_past_symbols', {3: good, 5: locb_grammar(0, [{'name': 'S', 'alternatives': [{'single': 2}]}])}, 1)
    add('state_past_symbols', {3: good, 5: locb_grammar(0, [{'name': 'S', 'alternatives': [{'states': [{'symbol': 2}]}]}])}, 1)
    add('empty_literal', {3: good, 5: locb_grammar(0, [{'name': 'S', 'alternatives': [{'states': [{'literal': ''}]}]}])}, 1)
    add('input_not_mapped', {3: good, 5: locb_grammar(0, [{'name': 'S', 'alternatives': [{'states': [{'input': 1}]}]}])}, 1)
    add('evaluator_formatter_past_list', {3: good, 5: locb_grammar(0, [{'name': 'S', 'alternatives': [
        {'states': [], 'evaluator': (None, 1, ('input',))}]}])}, 1)
    add('self_deriving_dictionary', {3: good, 5: locb_grammar(0, [{'name': 'S', 'dictionary': True, 'alternatives': [
        {'states': [{'literal': 'a'}, {'symbol': 1}]}]}])}, 1)
    # Symbols that reach themselves without reading input.
    add('left_recursion_self', {3: good, 5: locb_grammar(1, [{'name': 'S', 'alternatives': [
        {'states': [{'symbol': 1}, {'literal': 'x'}]}]}])}, 1)
    add('left_recursion_through_other', {3: good, 5: locb_grammar(1, [
        {'name': 'S', 'alternatives': [{'states': [{'symbol': 2}, {'literal': 'X'}]}]},
        {'name': 'A', 'alternatives': [{'states': [{'symbol': 1}]}, {'states': [{'literal': 'a'}]}]}])}, 1)
    add('left_recursion_below_start', {3: good, 5: locb_grammar(1, [
        {'name': 'S', 'alternatives': [{'states': [{'literal': 'go'}, {'symbol': 2}]}]},
        {'name': 'B', 'alternatives': [{'states': [{'symbol': 3}, {'symbol': 2}]}, {'states': [{'literal': 'b'}]}]},
        {'name': 'E', 'alternatives': [{'states': []}]}])}, 1)
    add('pattern_in_dictionary', {3: good, 5: locb_grammar(0, [{'name': 'S', 'dictionary': True, 'alternatives': [
        {'states': [{'literal': '`[0-9]`'}]}]}])}, 'Unexpected regular expression set for terminal symbol')
    add('synonym_item_symbol_0', {3: good, 4: locb_synonyms([(False, 0, [[('symbol', 0)]])])}, 1)
    add('synonym_table_past_tables', {3: good, 4: locb_synonyms([(False, 1, [])])}, 1)
    add('single_line_symbol_past_symbols', {2: locb_inputs([(False, 'S', 'S', 3, False, [])]), 3: good}, 1)
    add('states_past_the_end', {3: good, 5: locb_grammar(0, [{'name': 'S', 'alternatives': [{'states': [{'literal': 'a'}]}]}])[:-7] +
                                 b'\xff\xff'}, 1, order=[3, 5])
    add('bad_pattern', {3: good, 5: locb_grammar(0, [{'name': 'S', 'alternatives': [{'states': [{'literal': '`+a`'}]}]}])},
        'Invalid regular expression: + symbol cannot start regular expression')
    add('empty_state_charset', {3: good, 5: locb_grammar(0, [{'name': 'S', 'alternatives': [
        {'states': [{'literal': 'a', 'charset': ''}]}]}])}, 'Invalid parameters')
    return faults


def town(out_dir, manifest):
    write_loc(os.path.join(out_dir, 'town.loc'), [
        ('Description', 'Generated town'),
        ('RuntimeMemoryLimit', '64 MB'),
        ('UseManagedDictionaries', 'true'),
        ('MinimumMatchScore', '90'),
    ])
    sections, expected = town_definition()
    with open(os.path.join(out_dir, 'town.locb'), 'wb') as f:
        # Bodies out of id order: only the directory says where they are.
        f.write(locb_file(sections, order=[5, 3, 7, 1, 6, 2, 4]))
    manifest['town.locb'] = expected
    # Only the mapping schema; a repeated directory entry (the last wins) and
    # an offset whose int64 has bits above 32 (only the low half is used).
    schema = locb_schema({'geometry': 3, 'datasource': []})
    header = b'OLBS' + struct.pack('<IH', 1, 3)
    body_at = len(header) + 27
    wrong = body_at + len(schema)
    data = header + struct.pack('<Bq', 3, wrong) + struct.pack('<Bq', 7, wrong)
    data += struct.pack('<Bq', 3, (1 << 32) + body_at) + schema + b'\x00\x00'
    with open(os.path.join(out_dir, 'schema_only.locb'), 'wb') as f:
        f.write(data)
    # Geometry output fields with spatial references: the last non-empty wins.
    nad27 = ('GEOGCS["GCS_North_American_1927",DATUM["D_North_American_1927",'
             'SPHEROID["Clarke_1866",6378206.4,294.9786982]],PRIMEM["Greenwich",0.0],'
             'UNIT["Degree",0.0174532925199433]]')
    wgs84 = ('GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],'
             'PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]')
    shape = lambda reference: {'type': 7, 'source': ('formatter', 0), 'name': 'Shape', 'reference': reference}
    with open(os.path.join(out_dir, 'spatial_reference.locb'), 'wb') as f:
        f.write(locb_file({3: locb_schema({'geometry': 1, 'datasource': [('A', False, 0, ('NoOp', [], []))],
                                           'outputs': [shape(nad27), shape(wgs84), shape('')]})}))
    manifest['spatial_reference.locb'] = {'first': nad27, 'last': wgs84}
    faults = {}
    for name, data, failure in locb_faults():
        path = 'fault_%s.locb' % name
        with open(os.path.join(out_dir, path), 'wb') as f:
            f.write(data)
        faults[path] = failure
    manifest['locb_faults'] = faults
    c = Container(4096)
    c.add_file('.FLD', b'')
    manifest['town.lox'] = c.write(os.path.join(out_dir, 'town.lox'))


def definition_bench(out_dir, manifest):
    """A definition of 10^4 synonyms (2500 groups of 4) and a grammar of 200
    productions (50 symbols of 4 alternatives of 3 literal words, every tenth
    symbol with a terminal dictionary over three of the others)."""
    groups = [[('text', 'word%d form%d' % (g, k)) for k in range(4)] for g in range(2500)]
    symbols = []
    for i in range(50):
        alternatives = [{'states': [{'literal': 'w%d' % i}, {'literal': 'a%d' % a}, {'literal': 'z%d' % (i * a)}]}
                        for a in range(4)]
        sym = {'name': 'S%d' % i, 'alternatives': alternatives}
        if i % 10 == 9:
            sym = {'name': 'D%d' % i, 'dictionary': True, 'alternatives': [
                {'states': [{'symbol': i - 2}, {'symbol': i - 1}]}, {'single': i - 3}, {'states': [{'literal': 'x'}]},
                {'states': [{'literal': 'y'}, {'literal': 'z'}]}]}
        symbols.append(sym)
    sections = {3: locb_schema({'geometry': 1, 'datasource': [('A', False, 0, None)]}),
                4: locb_synonyms([(True, 0, groups)]), 5: locb_grammar(1, symbols)}
    with open(os.path.join(out_dir, 'definition_bench.locb'), 'wb') as f:
        f.write(locb_file(sections))
    manifest['definition_bench.locb'] = {'synonyms': 10000, 'productions': 200}


def bench(out_dir, manifest):
    """About 50 MB of compressed blocks: 16 distinct blocks of 4096 pseudo-
    random 32-bit values, repeated."""
    block_size = 4096
    distinct = 16
    state = 0x2545F491
    values = []
    for _ in range(block_size * distinct):
        state ^= (state << 13) & 0xFFFFFFFF
        state ^= state >> 17
        state ^= (state << 5) & 0xFFFFFFFF
        values.append(state)
    encoded = []
    for b in range(distinct):
        piece = Bits()
        write_uint32_array(piece, values[b * block_size:(b + 1) * block_size])
        encoded.append(piece.data())
    per_block = sum(len(e) for e in encoded) / distinct
    blocks = int(50 * 1000 * 1000 / per_block)
    count = blocks * block_size
    data = storage_bytes('uint32', range(count), block_size,
                         block_cache=lambda number: encoded[number % distinct])
    c = Container(4096)
    c.add_file('storage', data)
    info = c.write(os.path.join(out_dir, 'bench.lox'))
    info['storage'] = {'entry': 'storage', 'kind': 'uint32', 'start': 0, 'block_size': block_size,
                       'count': count, 'distinct_blocks': distinct,
                       'block_values': values}
    manifest['bench.lox'] = info


# ------------------------------------------- geometry storages (".SHS")

def u32(out, v):
    out.bits(v & 0xFFFFFFFF, 32)


def f64(out, v):
    out.bits(struct.unpack('<Q', struct.pack('<d', v))[0], 64)


def shape_block_bytes(records, start, repeat, independent):
    """One block's data: records are None (null) or lists of parts, each a
    list of (x, y) grid points. The first point of a record without points
    is coded as the previous point itself."""
    nulls = any(r is None for r in records)
    all_null = all(r is None for r in records)
    single = all(r is None or len(r) == 1 for r in records)
    events = []  # ('bit', b) or (decoder, value)
    previous = start
    for r in records:
        if nulls:
            events.append(('bit', r is None))
            if r is None:
                continue
        if not single:
            events.append(('parts', len(r)))
        for part in r:
            events.append(('points', len(part)))
        points = [p for part in r for p in part]
        first = points[0] if points else previous
        if repeat:
            events.append(('bit', first == previous))
        if not repeat or first != previous:
            events += [('xy', first[0] - previous[0]), ('xy', first[1] - previous[1])]
        for a, b in zip(points, points[1:]):
            events += [('xy', b[0] - a[0]), ('xy', b[1] - a[1])]
        if not independent:
            previous = points[-1] if points else first
    out = Bits()
    out.bit(nulls)
    if nulls:
        out.bit(all_null)
        if all_null:
            return out.data()
    out.bit(repeat)
    out.bit(independent)
    out.bit(single)
    u32(out, start[0])
    u32(out, start[1])
    for _ in range(2 if single else 4):
        out.group(3, 5)
    coders = {}
    for name in ('xy', 'parts', 'points'):
        if name == 'parts' and single:
            continue
        coders[name] = Number_coder([v for e, v in events if e == name], 32, 1)
        coders[name].write_header(out)
    for e, v in events:
        if e == 'bit':
            out.bit(v)
        else:
            coders[e].write_value(out)
    return out.data()


def geometry_storage_bytes(spec):
    """A geometry storage item. spec: records (None or parts of (x, y)),
    zm (the same shape, z in x and m in y, or None), block_records, polygons,
    has_z, has_m, resolution, origin (x, y), zm_resolution, zm_origin
    ((z, m) each), offset (x, y), cell (width, height), field_position,
    reference (text), repeat and independent (per block index -> bool)."""
    records, zm = spec['records'], spec.get('zm')
    has_zm = spec.get('has_z', False) or spec.get('has_m', False)
    per = spec['block_records']
    blocks = [list(range(i, min(i + per, len(records)))) for i in range(0, len(records), per)]
    ox, oy = spec['offset']
    out = Bits()
    u32(out, 0)  # header position, patched
    out.raw(b'\x77' * 3)  # blocks need not be word-aligned
    xy_pos, zm_pos, bounds = [], [], []
    for k, block in enumerate(blocks):
        start = (k * 5 - 3, 7 - k)
        repeat = spec['repeat'](k)
        independent = spec['independent'](k)
        xy_pos.append(out.position())
        out.raw(shape_block_bytes([records[i] for i in block], start, repeat, independent))
        if has_zm:
            zm_pos.append(out.position())
            out.raw(shape_block_bytes([zm[i] for i in block], (0, 0), repeat, independent))
        points = [p for i in block if records[i] for part in records[i] for p in part]
        if points:
            bounds.append((min(p[0] for p in points) + ox, max(p[0] for p in points) + ox,
                           min(p[1] for p in points) + oy, max(p[1] for p in points) + oy))
        else:
            bounds.append((1, 0, 1, 0))
    table = out.position()
    end = 0
    for k, block in enumerate(blocks):
        end += len(block)
        u32(out, end)
        u32(out, xy_pos[k])
        if has_zm:
            u32(out, zm_pos[k])
    bounds_at = out.position()
    for b in bounds:
        for v in b:
            u32(out, v)
    # The cell grid over the block coordinates covered.
    cw, ch = spec['cell']
    gx = max([b[1] for b in bounds] + [0])
    gy = max([b[3] for b in bounds] + [0])
    columns, rows = gx // cw + 1, gy // ch + 1
    # Each block into the cells it covers, in block order (row-major cells).
    lists = [[] for _ in range(rows * columns)]
    for k, b in enumerate(bounds):
        if b[0] > b[1]:
            continue
        for r in range(max(0, b[2] // ch), min(rows - 1, b[3] // ch) + 1):
            for c in range(max(0, b[0] // cw), min(columns - 1, b[1] // cw) + 1):
                lists[r * columns + c].append(k)
    values = [columns, rows, cw, ch, 0] + [0] * len(lists)
    for j, blist in enumerate(lists):
        values[5 + j] = len(values)
        values += [len(blist)] + blist
    grid_at = out.position()
    out.raw(storage_bytes('uint32', values, 16))
    header = out.position()
    u32(out, 0x10000)
    u32(out, (1 if spec.get('polygons') else 0) | (2 if spec.get('has_z') else 0) | (4 if spec.get('has_m') else 0))
    u32(out, 0xABCD)
    u32(out, 0xDCBA)
    u32(out, table)
    u32(out, bounds_at)
    u32(out, grid_at)
    u32(out, spec['field_position'])
    text = spec.get('reference', '')
    u32(out, len(text))
    for ch_ in text:
        out.bits(ord(ch_), 16)
    for v in (1.5, 2.5, 3.5, 4.5, 5.5):
        f64(out, v)
    u32(out, 9)
    u32(out, per)
    u32(out, 4096)
    u32(out, len(records))
    u32(out, max([len(r) for r in records if r] + [0]))
    u32(out, max([sum(len(p) for p in r) for r in records if r] + [0]))
    f64(out, spec['resolution'])
    f64(out, spec['origin'][0])
    f64(out, spec['origin'][1])
    if has_zm:
        f64(out, spec['zm_resolution'][0])
        f64(out, spec['zm_origin'][0])
        f64(out, spec['zm_resolution'][1])
        f64(out, spec['zm_origin'][1])
    u32(out, ox)
    u32(out, oy)
    u32(out, gy)
    u32(out, gx)
    u32(out, len(blocks))
    data = bytearray(out.data())
    data[0:4] = struct.pack('<I', header)
    model = {k: v for k, v in spec.items() if k not in ('repeat', 'independent')}
    model['block_ends'] = [min(i + per, len(records)) for i in range(0, len(records), per)]
    model['grid_max'] = [gx, gy]
    return bytes(data), model


def random_parts(rng, parts_max, points_max, x, y, spread):
    parts = []
    for _ in range(rng.randint(1, parts_max)):
        part = []
        for _ in range(rng.randint(0, points_max)):
            x += rng.randint(-spread, spread)
            y += rng.randint(-spread, spread)
            part.append((x, y))
        parts.append(part)
    return parts


def geometry_storages():
    """Entries name -> (bytes, model) of the geometry storage tests."""
    import random
    rng = random.Random(87143)
    items = {}
    always = lambda k: True
    never = lambda k: False
    items['points.SHS'] = geometry_storage_bytes({
        'records': [[[(10, 20)]], [[(11, 25)]], [[(-4, 3)]]], 'block_records': 8,
        'resolution': 0.5, 'origin': (100.0, 200.0), 'offset': (4, 0), 'cell': (16, 16),
        'field_position': 0, 'reference': '', 'repeat': never, 'independent': never})
    # Degrees around the whole world: record x = (longitude + 400) / 1e-5.
    lines = []
    for i in range(1500):
        if i % 37 == 5:
            lines.append(None)
            continue
        lon = rng.uniform(-180, 180) if i % 10 else rng.choice([-179.95, 179.95])
        lat = rng.uniform(-80, 80)
        x, y = int((lon + 400) / 1e-5), int((lat + 400) / 1e-5)
        if i % 53 == 1:
            lines.append([[]])  # a record without points
        elif i % 3 == 0:
            lines.append([[(x, y)]])
        else:
            lines.append(random_parts(rng, 3, 5, x, y, 3000))
    items['lines.shs'] = geometry_storage_bytes({
        'records': lines, 'block_records': 60, 'resolution': 1e-5, 'origin': (-400.0, -400.0),
        'offset': (0, 0), 'cell': (4000000, 4000000), 'field_position': 1,
        'reference': 'GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137.0,298.257223563]],'
                     'PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]',
        'repeat': lambda k: k % 2 == 0, 'independent': lambda k: k % 3 == 1})
    polygons, zm = [], []
    for i in range(40):
        parts = random_parts(rng, 2, 6, rng.randint(0, 5000), rng.randint(0, 5000), 200)
        if i == 3:
            parts = [[(5, 5), (9, 5), (9, 9), (5, 5)], [(100, 100), (120, 100), (120, 130), (100, 100)]]
        if i == 7:
            parts = None
        polygons.append(parts)
        zm.append(None if parts is None else
                  [[(rng.randint(-500, 500), rng.randint(0, 900)) for _ in part] for part in parts])
    items['zm.shs'] = geometry_storage_bytes({
        'records': polygons, 'zm': zm, 'block_records': 16, 'polygons': True, 'has_z': True, 'has_m': True,
        'resolution': 0.25, 'origin': (-50.0, 10.0), 'zm_resolution': (0.1, 2.0), 'zm_origin': (1000.0, -5.0),
        'offset': (1000, 600), 'cell': (700, 900), 'field_position': 2,
        'reference': '{0123456789abcdef0123456789abcdef0123}', 'repeat': always, 'independent': always})
    items['all_null.shs'] = geometry_storage_bytes({
        'records': [None, None, [[(1, 1)]], None], 'block_records': 2, 'resolution': 1.0,
        'origin': (0.0, 0.0), 'offset': (0, 0), 'cell': (8, 8), 'field_position': 0,
        'reference': '', 'repeat': never, 'independent': never})
    return items


# ------------------------- relationships (".REL", ".WDR", ".STR", ".REV")

RUN_MARKER = 0xFFFFFFFF


def encode_links(ids):
    """A sorted id list as single ids, pairs (top bit set) and runs."""
    out = []
    i = 0
    while i < len(ids):
        j = i
        while j + 1 < len(ids) and ids[j + 1] == ids[j] + 1:
            j += 1
        length = j - i + 1
        if length >= 3:
            out += [RUN_MARKER, ids[i], length]
        elif length == 2 and ids[i] < 0x7FFFFFFF:
            out.append(0x80000000 | ids[i])
        else:
            out += ids[i:j + 1]
        i = j + 1
    return out


def relationship_item(field_positions, encoded_lists, block_size=64):
    """A relationship item over already encoded link lists."""
    values = [len(encoded_lists)] + [0] * len(encoded_lists)
    for k, encoded in enumerate(encoded_lists):
        values[1 + k] = len(values)
        values += [len(encoded)] + encoded
    head = struct.pack('<II', 0x5A5A5A5A, len(field_positions))
    head += b''.join(struct.pack('<I', p) for p in field_positions)
    return head + storage_bytes('uint32', values, block_size)


def reverse_item(field_positions, records, columns, block_size=32):
    """A reverse relationship: columns are (kind, values) with kind
    'uint32', 'uint64' or 'strings' (word 0, 1, 2), or (word, []) for a
    column of an unknown kind."""
    n = len(field_positions)
    kinds = {'uint32': 0, 'uint64': 1, 'strings': 2}
    head_size = 16 + 12 * n
    bodies = b''
    starts = []
    for kind, values in columns:
        starts.append(head_size + len(bodies))
        if kind in kinds:
            bodies += storage_bytes(kind, values, block_size)
    head = struct.pack('<II', 0xA5A5A5A5, n) + b''.join(struct.pack('<I', p) for p in field_positions)
    head += struct.pack('<II', records, n)
    # The kind in the low byte; the other bytes are not part of it.
    head += b''.join(struct.pack('<I', 0xCDCDCD00 | kinds.get(kind, kind if isinstance(kind, int) else 0))
                     for kind, _ in columns)
    head += b''.join(struct.pack('<I', st) for st in starts)
    return head + bodies


def relationship_model(count=3000, streets=500, zones=40, seed=87123):
    """Records of a small address table: street key id, zone key id, a
    64-bit house number and a name."""
    import random
    rng = random.Random(seed)
    street = sorted(rng.randrange(streets) for _ in range(count))
    zone = [rng.randrange(zones) for _ in range(count)]
    house = [rng.randrange(1, 2 ** 40) if i % 7 else 2 ** 64 - 1 - i for i in range(count)]
    name = ['%s %d' % (['Elm', 'Oak', 'R\u00fce', ''][i % 4], street[i]) for i in range(count)]
    return {'street': street, 'zone': zone, 'house': house, 'name': name, 'streets': streets, 'zones': zones}


def relationship_items(model):
    """Entries name -> bytes, and the manifest's view of them."""
    by_street = [[] for _ in range(model['streets'])]
    for r, k in enumerate(model['street']):
        by_street[k].append(r)
    by_zone = [[] for _ in range(model['zones'])]
    for r, k in enumerate(model['zone']):
        by_zone[k].append(r)
    entries = {
        'street.rel': relationship_item([0], [encode_links(ids) for ids in by_street]),
        'zone.REL': relationship_item([1, 0], [encode_links(ids) for ids in by_zone], block_size=16),
        # The cases of one list each: a single id, a run, a pair; an empty
        # list; a run of no ids; a run marker without its values.
        'edge.rel': relationship_item([2], [[5, RUN_MARKER, 10, 3, 0x80000007], [], [RUN_MARKER, 4, 0, 9],
                                            [3, RUN_MARKER, 8]], block_size=4),
        'records.rev': reverse_item([0, 1, 2, 3], len(model['street']), [
            ('uint32', model['street']), ('uint32', model['zone']), ('uint64', model['house']),
            ('strings', model['name'])]),
        'none.rev': reverse_item([], 0, []),
        'bad_kind.rev': reverse_item([0, 1], 3, [('uint32', [1, 2, 3]), (3, [])]),
    }
    view = {
        'street.rel': {'fields': [0], 'links': by_street},
        'zone.REL': {'fields': [1, 0], 'links': by_zone},
        'edge.rel': {'fields': [2], 'links': [[5, 10, 11, 12, 7, 8], [], [9], None]},
        'records.rev': {'fields': [0, 1, 2, 3], 'kinds': ['uint32', 'uint32', 'uint64', 'strings'],
                        'columns': [model['street'], model['zone'], [str(v) for v in model['house']],
                                    model['name']]},
    }
    return entries, view


# ----------------------------------- second-level dictionaries (".L2D")

def sparse_table(tuples, dimensions, first_count):
    """The sparse array's words over sorted distinct tuples; the value of
    each tuple is its rank in that order."""
    words = [dimensions, first_count] + [0] * first_count
    if dimensions <= 1:
        return words
    rank = {t: i for i, t in enumerate(tuples)}

    def node(prefix, level):
        below = sorted({t[level] for t in tuples if t[:level] == prefix})
        at = len(words)
        if level == dimensions - 1:
            first = [t for t in tuples if t[:level] == prefix]
            words.extend([rank[first[0]] if first else 0, len(below)] + below)
            return at
        words.extend([len(below)] + below + [0] * len(below))
        for i, v in enumerate(below):
            words[at + 1 + len(below) + i] = node(prefix + (v,), level + 1)
        return at

    for k0 in range(first_count):
        words[2 + k0] = node((k0,), 1)
    return words


def l2_item(field_positions, tuples, first_count, dimensions=None, block_size=32):
    d = len(field_positions) if dimensions is None else dimensions
    tuples = sorted(set(tuples))
    head = struct.pack('<III', 0x12121212, len(tuples), len(field_positions))
    head += b''.join(struct.pack('<I', p) for p in field_positions)
    return head + storage_bytes('uint32', sparse_table(tuples, d, first_count), block_size)


def l2_items(model):
    """Entries name -> bytes, and the tuples of each (values are ranks)."""
    pairs = sorted({(s, z) for s, z in zip(model['street'], model['zone'])})
    import random
    rng = random.Random(87142)
    triples = sorted({(rng.randrange(30), rng.randrange(12), rng.randrange(5000)) for _ in range(2000)})
    # d = 2, n0 = 3: k0 = 1 has the base 10 node (values 4, 9) after ten
    # tuples of k0 = 0.
    small = [(0, v) for v in range(10)] + [(1, 4), (1, 9)]
    entries = {
        'street_zone.l2d': l2_item([0, 1], pairs, model['streets']),
        'triples.L2D': l2_item([2, 0, 1], triples, 31, block_size=64),
        'small.l2d': l2_item([0, 1], small, 3, block_size=4),
        'one.l2d': l2_item([1], [(0,), (1,)], 2),
    }
    view = {
        'street_zone.l2d': {'fields': [0, 1], 'first_count': model['streets'], 'tuples': pairs},
        'triples.L2D': {'fields': [2, 0, 1], 'first_count': 31, 'tuples': triples},
    }
    return entries, view


def data_items(out_dir, manifest):
    """The locator data items, each container described in the manifest."""
    c = Container(4096)
    models = {}
    for name, (data, model) in geometry_storages().items():
        c.add_file(name, data)
        models[name] = model
    info = c.write(os.path.join(out_dir, 'geometry.lox'))
    for e in info['entries']:
        e['hex'] = None
    info['storages'] = models
    manifest['geometry.lox'] = info

    c = Container(4096)
    model = relationship_model()
    entries, view = relationship_items(model)
    l2_entries, l2_view = l2_items(model)
    entries.update(l2_entries)
    view.update(l2_view)
    for name, data in entries.items():
        c.add_file(name, data)
    info = c.write(os.path.join(out_dir, 'relationships.lox'))
    for e in info['entries']:
        e['hex'] = None
    info['items'] = view
    manifest['relationships.lox'] = info
# ---------------------------------------------------------------- dictionaries

def dictionary_keys(count, seed):
    """`count` distinct street-like keys sorted by code point, with keys that
    are prefixes of others (MAIN, MAIN ST), an empty key, digits and a few
    characters beyond ASCII."""
    syllables = ['MA', 'IN', 'OAK', 'EL', 'M', 'ST', 'RI', 'VER', 'LA', 'KE', 'NOR', 'TH', 'PI', 'NE',
                 'HI', 'LL', 'Ö', 'É', 'SÜD', 'ВО', 'ДА', 'ß']
    suffixes = ['', ' ST', ' AVE', ' RD', ' LN', ' DR']
    state = seed
    keys = {'', 'MAIN', 'MAIN ST', 'MAINE', '0012', '012', '12', '123'}
    while len(keys) < count:
        state = (state * 6364136223846793005 + 1442695040888963407) % (1 << 64)
        r = state >> 24
        n = 1 + r % 4
        r //= 4
        word = ''
        for _ in range(n):
            word += syllables[r % len(syllables)]
            r //= len(syllables)
        if r % 7 == 0:
            word = str(r % 1000) + ' ' + word
        r //= 7
        keys.add(word + suffixes[r % len(suffixes)])
    return sorted(keys, key=lambda k: [ord(c) for c in k])


def dictionary_table(keys):
    """The node table of the sorted keys, children before parents."""
    table = [0]

    def record(first, last, chars, children):
        at = len(table)
        table.extend([first, last, len(chars)] + chars + children)
        return at

    def node(lo, hi, depth):
        # keys[lo:hi + 1] share their first `depth` characters
        if lo == hi and len(keys[lo]) > depth:
            rest = [ord(c) for c in keys[lo][depth:]]
            return record(lo, lo, rest, [0] * len(rest))
        chars, children = [], []
        k = lo
        if len(keys[k]) == depth:
            chars.append(0)
            children.append(record(k, k, [], []))
            k += 1
            if lo == hi:
                return record(lo, hi, chars, children)
        while k <= hi:
            c = keys[k][depth]
            end = k
            while end < hi and keys[end + 1][depth] == c:
                end += 1
            chars.append(ord(c))
            children.append(node(k, end, depth + 1))
            k = end + 1
        return record(lo, hi, chars, children)

    table[0] = node(0, len(keys) - 1, 0)
    return table


def dictionary_item(keys, field_position, block_size):
    return struct.pack('<II', 0x5A5A5A5A, field_position) + \
        storage_bytes('uint32', dictionary_table(keys), block_size)


def dictionaries(out_dir, manifest):
    c = Container(4096)
    info = {}
    for name, count, seed, block_size, field in (('dict_10k', 10 ** 4, 7, 256, 1),
                                                 ('dict_100k', 10 ** 5, 11, 4096, 0)):
        keys = dictionary_keys(count, seed)
        c.add_file(name, dictionary_item(keys, field, block_size))
        info[name] = {'entry': name, 'field_position': field, 'block_size': block_size, 'keys': keys}
    c.write(os.path.join(out_dir, 'dictionaries.lox'))
    manifest['dictionaries'] = info


# ------------------------------------------- locator data for the manager

def fields_item(fields):
    """The fields item: a word, the count, then per field its name and type
    name, each a 32-bit unit count and 16-bit units."""
    def text(t):
        return struct.pack('<I', len(t)) + b''.join(struct.pack('<H', ord(c)) for c in t)
    return struct.pack('<II', 0x0F0F0F0F, len(fields)) + b''.join(text(n) + text(t) for n, t in fields)


def bounds_item(xmin, xmax, ymin, ymax, zmin, zmax, mmin, mmax):
    return struct.pack('<II8d', 0x0B0B0B0B, 0x0C0C0C0C, xmin, xmax, ymin, ymax, zmin, zmax, mmin, mmax)


def locator_data(out_dir, manifest):
    """Containers the data manager loads: one of every item kind, and one
    per fault of the loader."""
    fields = [(' Street ', 'string'), ('zone', 'Int'), ('House', 'float'), ('Name', 'String'),
              ('Shape', 'geometry'), ('ZIP', 'oid')]
    model = relationship_model(count=400, streets=60, zones=8)
    rel, _ = relationship_items(model)
    l2, _ = l2_items(model)
    streets = dictionary_keys(60, 3)
    zones = dictionary_keys(8, 5)
    words = sorted({w for k in streets for w in k.split(' ') if w})
    lines = geometry_storages()['lines.shs'][0]

    def item(kind, position=0):
        if kind == 'words':
            return dictionary_item(words, position, 64)
        return dictionary_item(streets if position == 0 else zones, position, 64)

    full = [
        ('town.FLD', fields_item(fields)),
        ('later.fld', fields_item([('Nowhere', 'string')])),
        ('street.GGD', item('keys', 0)),
        ('street_words.ggw', item('words', 0)),
        ('street_words.WDR', relationship_item([0], [encode_links([i]) for i in range(len(words))])),
        ('zone.ggd', item('keys', 1)),
        ('zone.std', item('keys', 1)),
        ('zone.str', relationship_item([1], [encode_links([i]) for i in range(len(zones))])),
        ('street.rel', relationship_item([0], [encode_links([i]) for i in range(len(streets))])),
        ('zone.REL', rel['zone.REL']),
        ('street_zone.l2d', l2['street_zone.l2d']),
        ('records.Rev', rel['records.rev']),
        ('lines.shs', lines),
        ('town.bounds', bounds_item(-10, 10, -5, 5, 0, 100, 1, 2)),
        ('readme.txt', b'not an item'),
        ('noextension', b'\x00' * 16),
    ]
    variants = {
        'data_full.lox': full,
        'data_no_fields.lox': [e for e in full if not e[0].lower().endswith('.fld')],
        'data_empty_fields.lox': [('a.fld', fields_item([]))],
        'data_bounds_only.lox': [full[0], full[13]],
        'data_bad_field_position.lox': [full[0], ('bad.GGD', item('keys', 6))],
        'data_counts_differ.lox': [full[0], full[2], full[3]],
        'data_no_matching_relationship.lox': [full[0], full[2], full[3],
                                              ('zone_words.wdr', relationship_item([1], [[0]]))],
        'data_no_l1.lox': [full[0], full[5], ('street_words.ggw', item('words', 0)), full[4]],
        'data_relationship_without_fields.lox': [full[0], full[2], full[3],
                                                 ('empty.wdr', relationship_item([], [[0]]))],
    }
    info = {}
    for name, entries in variants.items():
        c = Container(4096)
        for entry, data in entries:
            c.add_file(entry, data)
        c.write(os.path.join(out_dir, name))
        info[name] = [entry for entry, _ in entries]
    manifest['locator_data'] = {'containers': info, 'fields': fields, 'streets': len(streets),
                                'zones': len(zones), 'words': len(words), 'records': len(model['street'])}


# ------------------------------------------- a street-address locator

UTM_10N = ('PROJCS["WGS_1984_UTM_Zone_10N",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",'
           'SPHEROID["WGS_1984",6378137.0,298.257223563]],PRIMEM["Greenwich",0.0],'
           'UNIT["Degree",0.0174532925199433]],PROJECTION["Transverse_Mercator"],'
           'PARAMETER["False_Easting",500000.0],PARAMETER["False_Northing",0.0],'
           'PARAMETER["Central_Meridian",-123.0],PARAMETER["Scale_Factor",0.9996],'
           'PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]]')
STREET_SYLLABLES = ['MA', 'PLE', 'OAK', 'CE', 'DAR', 'RI', 'VER', 'LAKE', 'HILL', 'PI', 'NE', 'WIL', 'LOW',
                    'BIR', 'CH', 'EL', 'M', 'SPRU', 'CE', 'AS', 'PEN', 'LIN', 'DEN', 'WAL', 'NUT']
STREET_SUFFIXES = [' ST', ' AVE', ' RD', ' LN', ' DR', ' CT']


def street_names(count, seed):
    """`count` distinct street names of two or three syllables and a suffix."""
    import random
    rng = random.Random(seed)
    names = set()
    while len(names) < count:
        n = rng.choice((2, 3))
        names.add(''.join(rng.choice(STREET_SYLLABLES) for _ in range(n)) + rng.choice(STREET_SUFFIXES))
    return sorted(names, key=lambda k: [ord(c) for c in k])


def street_address_model(addresses, streets, seed):
    """Records sorted by street: house number text, street key id, point."""
    import random
    rng = random.Random(seed)
    names = street_names(streets, seed)
    records = []
    per = addresses // streets
    extra = addresses - per * streets
    for k in range(streets):
        count = per + (1 if k < extra else 0)
        first = 1 + rng.randrange(9)
        step = rng.choice((2, 4, 10))
        # Metres of UTM zone 10 north.
        x0, y0 = 400000 + rng.randrange(100000), 4100000 + rng.randrange(100000)
        for j in range(count):
            records.append((str(first + step * j), k, (x0 + 3 * j, y0 + 7 * (k % 5) + j)))
    return names, records


STREET_LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'
# Letters that sound or look alike, cheaper to confuse than any other two.
STREET_SOUND_ALIKES = ['AEIOUY', 'BPV', 'CKQSXZ', 'DT', 'FPV', 'GJ', 'MN', 'LR', 'VW']


def street_tables(kind):
    """The equivalency tables of a street locator, all within sensitivity
    60 (the locator's setting); (characters, cost, level, verbatim) items;
    (from, to, type byte, cost, level, second flag, symmetric) transitions,
    type byte 1 a class of characters, any other a text substitution.
    'vowels': "default" alone, vowels standing for each other, one error in
    every key position but the first, two from the fifth on.
    'scored': that and a "scoring" table for "CalculateScore": vowels
    replace each other at 0.5, blanks cost 0.1 to insert or drop, a doubled
    L 0.2, and "ST" stands for "STREET" at 0.1.
    'street': what a street locator carries. "default": any letter (either
    case) may stand for any other, be dropped from the input (also at the
    end of a word) or doubled; one error at the first letter, two from the
    second on (a first letter deleted takes two: a replacement and an
    insertion). "scoring", the costs of "CalculateScore": letters that sound
    or look alike replace each other at 0.5, two neighbours swapped (a text
    substitution of each pair of letters) cost 0.3, any other replacement,
    insertion or drop of a letter 1, a blank 0.1, a doubled letter 0.2. The
    search takes its costs from the same table, every pair of letters of a
    transition counting as a replacement: any letter for another costs 0.3
    there, never more than in the score, so that the search's score bound
    never leaves out the candidate the score puts first."""
    if kind != 'street':
        tables = [{'name': 'default', 'lists': [[], [], []], 'penalties': [([0, 1, 1, 1] + [2] * 28, 60.0)],
                   'transitions': [('AEIOU', 'AEIOU', 1, 100.0, 60.0, 0, 1)]}]
        if kind == 'scored':
            tables.append({'name': 'scoring', 'lists': [[(' ', 0.1, 60.0, 1)], [('L', 0.2, 60.0, 0)], []],
                           'penalties': [], 'transitions': [('AEIOU', 'AEIOU', 1, 0.5, 60.0, 0, 0),
                                                            ('ST', 'STREET', 0, 0.1, 60.0, 0, 1)]})
        return tables
    letters = [(STREET_LETTERS, 1.0, 60.0, 0)]
    alike = [(group, group, 1, 0.5, 60.0, 0, 1) for group in STREET_SOUND_ALIKES]
    swaps = [(a + b, b + a, 0, 0.3, 60.0, 0, 0) for a in STREET_LETTERS for b in STREET_LETTERS if a != b]
    return [
        {'name': 'default', 'lists': [letters, letters, letters], 'penalties': [([1] + [2] * 31, 60.0)],
         'transitions': [(STREET_LETTERS + STREET_LETTERS.lower(), STREET_LETTERS, 1, 1.0, 60.0, 0, 0)]},
        {'name': 'scoring', 'lists': [[(' ', 0.1, 60.0, 1)], [(STREET_LETTERS, 0.2, 60.0, 0)], []], 'penalties': [],
         'transitions': alike + swaps},
    ]


def street_definition(tables='vowels', fields=False):
    """Single-line addresses "<house> <street>": the start symbol Full holds
    the named search "addr" around Address (house pattern, indexed street,
    blanks as the children's separators); Full's expression is the search's
    candidate list, formatted "<house> <street>". `fields`: multi-line
    addresses too, the house (optional) and the street (required) in fields
    of their own: Full's second alternative reads them through Fields.
    `tables`: the equivalency tables (street_tables); with a "scoring" table
    the street is scored by "CalculateScore" (the input against the
    record's street) over it. With the tables 'street', also a street
    without a house number, in the single line or with an empty House
    field: the street's addresses, formatted "<street>" (address type
    "StreetName")."""
    equivalency = street_tables(tables)
    street_score = None
    if len(equivalency) > 1:
        street_score = ('CalculateScore', [('CharacterTable', ['scoring'])], [('input',), ('field', 2)])
    schema = {
        'geometry': 1,
        'datasource': [('House', False, 3, None), ('Street', True, 4, street_score), ('Shape', False, 0, None)],
        # The address as the candidate's evaluator formatted it.
        'outputs': [{'type': 0, 'source': ('component', 'Match_addr'), 'name': 'Match_addr'},
                    {'type': 7, 'source': ('formatter', 0), 'name': 'Shape', 'reference': ''},
                    {'type': 0, 'source': ('field', 0), 'name': 'House', 'length': 8},
                    {'type': 0, 'source': ('field', 1), 'name': 'Street', 'length': 40},
                    {'type': 3, 'source': ('component', 'Score'), 'name': 'Score'}],
        'dictionaries': [(1, 1, True, 'Street', ' ', 0)],
        'reverse': [('Address', True, [{'type': 0, 'source': ('formatter', 1), 'name': 'Match_addr'},
                                       {'type': 0, 'source': ('field', 0), 'name': 'House'}], None)],
    }
    formatters = [[('', '', [], ('field', 1)), (' ', '', [], ('field', 2))], [('', '', [], ('field', 2))]]
    address = ('StreetAddress', 1, ('search', 'addr', False))
    street_only = ('StreetName', 2, ('search', 'addr', False))

    def search(symbol, evaluator):
        return {'states': [{'symbol': symbol, 'tag': 'addr', 'charset': ' '}], 'evaluator': evaluator}

    symbols = [
        {'name': 'Full', 'alternatives': [search(2, address)]},
        {'name': 'Address', 'alternatives': [{'states': [{'symbol': 3}, {'symbol': 4}]}]},
        {'name': 'House', 'alternatives': [{'states': [{'literal': '`[0-9]+`'}]}]},
        {'name': 'Street', 'synonyms': 1},
    ]
    inputs = [(True, 'Street', 'Street', 0, False, []), (False, 'SingleLine', 'Single Line', 1, False, ['Address'])]
    if fields:
        symbols[0]['alternatives'].append(search(5, address))
        symbols.append({'name': 'Fields', 'alternatives': [
            {'states': [{'input': 1}, {'symbol': 3}, {'input': 2}, {'symbol': 4}]}]})
        inputs = [(True, 'House', 'House', 0, False, []), (True, 'Street', 'Street', 0, True, []),
                  (False, 'SingleLine', 'Single Line', 1, False, ['Address'])]
    if tables == 'street':
        symbols[0]['alternatives'].append(search(4, street_only))
        if fields:
            # The house field read, empty, before the street.
            symbols[0]['alternatives'].append(search(6, street_only))
            symbols.append({'name': 'Street_field', 'alternatives': [{'states': [{'input': 1}, {'input': 2},
                                                                                 {'symbol': 4}]}]})
    # Street kinds written out, word by word.
    synonyms = [(True, 0, [[('text', 'LN'), ('text', 'LANE')], [('text', 'AVE'), ('text', 'AVENUE')],
                           [('text', 'ST'), ('text', 'STREET')], [('text', 'RD'), ('text', 'ROAD')]])]
    return {1: locb_properties([('Description', ['Street addresses'])]), 2: locb_inputs(inputs),
            3: locb_schema(schema), 4: locb_synonyms(synonyms), 5: locb_grammar(1, symbols),
            6: locb_formatters(formatters), 7: locb_tables(equivalency)}


def parse_grammar_definition():
    """A small address grammar for the parse engine: house pattern (a
    separator must follow), a terminal dictionary of names (MAIN, MAIN ST,
    ELM), kinds (ST needing a separator after it, STREET, or none), an
    alternative enabled by the property "UseExtra", and a multi-line start
    symbol reading the house (optional) and street (required) inputs."""
    schema = {'geometry': 1, 'datasource': [('House', False, 3, None), ('Street', False, 4, None)]}
    symbols = [
        {'name': 'Address', 'alternatives': [
            {'states': [{'symbol': 3}, {'symbol': 4}, {'symbol': 5}]},
            {'states': [{'symbol': 3}, {'literal': 'PO BOX'}], 'name': 'UseExtra'}]},
        {'name': 'Fields', 'alternatives': [
            {'states': [{'input': 1}, {'symbol': 3}, {'input': 2}, {'symbol': 4}]}]},
        {'name': 'House', 'alternatives': [{'states': [{'literal': '`[0-9]+`', 'modes': (3, 1)}]}]},
        {'name': 'Name', 'dictionary': True, 'alternatives': [
            {'states': [{'literal': 'MAIN'}]}, {'states': [{'literal': 'MAIN ST'}]}, {'states': [{'literal': 'ELM'}]}]},
        {'name': 'Kind', 'alternatives': [
            {'states': [{'literal': 'ST', 'modes': (3, 1)}]}, {'states': [{'literal': 'STREET'}]}, {'states': []}]},
    ]
    # The house is optional: read all the same when the address gives it.
    inputs = [(True, 'House', 'House', 0, False, []), (True, 'Street', 'Street', 0, True, []),
              (False, 'SingleLine', 'Single Line', 1, False, [])]
    return {1: locb_properties([]), 2: locb_inputs(inputs), 3: locb_schema(schema), 5: locb_grammar(2, symbols)}


def street_locator(out_dir, manifest, name, addresses, streets, seed, more=(), tables='vowels', fields=False):
    names, records = street_address_model(addresses, streets, seed)
    write_loc(os.path.join(out_dir, name + '.loc'), [('Description', 'Generated street addresses'),
                                                    ('MinimumMatchScore', '60'), ('SpellingSensitivity', '60')] +
              list(more))
    with open(os.path.join(out_dir, name + '.locb'), 'wb') as f:
        f.write(locb_file(street_definition(tables, fields)))
    by_street = [[] for _ in names]
    for r, rec in enumerate(records):
        by_street[rec[1]].append(r)
    points = [[[rec[2]]] for rec in records]
    xs = [p[2][0] for p in records]
    c = Container(4096)
    c.add_file('streets.FLD', fields_item([('House', 'string'), ('Street', 'string'), ('Shape', 'geometry')]))
    c.add_file('street.GGD', dictionary_item(names, 1, 32))
    c.add_file('street.rel', relationship_item([1], [encode_links(ids) for ids in by_street], block_size=32))
    # Geometry id to record id, for the reverse search (one each).
    c.add_file('shape.rel', relationship_item([2], [encode_links([r]) for r in range(len(records))], block_size=32))
    c.add_file('records.rev', reverse_item([0, 1, 2], len(records), [
        ('strings', [rec[0] for rec in records]), ('uint32', [rec[1] for rec in records]),
        ('uint32', list(range(len(records))))], block_size=32))
    c.add_file('shape.shs', geometry_storage_bytes({
        'records': points, 'block_records': 16, 'resolution': 1.0, 'origin': (0.0, 0.0),
        'offset': (0, 0), 'cell': (4096, 4096), 'field_position': 2, 'reference': UTM_10N,
        'repeat': lambda k: False, 'independent': lambda k: False})[0])
    c.write(os.path.join(out_dir, name + '.lox'))
    manifest[name] = {'streets': names, 'records': [[rec[0], rec[1], rec[2][0], rec[2][1]] for rec in records],
                      'x_range': [min(xs), max(xs)]}


def sample_locator(out_dir, manifest, name):
    """The street locator installed with the engine as its sample."""
    street_locator(out_dir, manifest, name, 2000, 200, 89, tables='street', fields=True)


def street_range_definition():
    """Single-line addresses "<house> <street>" over street sides with house
    ranges: the house is a field computed by MatchHouseToRange from the
    house text, the side's From, To and Parity (which also sets the
    candidate's "Pct_along" and "House"), and the candidate's point is
    Interpolate along the side's line at "Pct_along", 10 m to its side.
    Reverse geocoding names the nearest house with GenerateHousesFromRange."""
    match = ('MatchHouseToRange', [], [('input',), ('field', 4), ('field', 5), ('field', 7)])
    interpolate = ('Interpolate', [('SideOffset', ['10']), ('SideOffsetUnits', ['Meters'])],
                   [('field', 0), ('component', 'Pct_along', 3, '50'), ('field', 6)])
    schema = {
        'geometry': 1,
        'datasource': [('House', False, 3, None), ('Street', True, 4, None), ('Shape', False, 0, None),
                       ('From', False, 0, None), ('To', False, 0, None), ('Side', False, 0, None),
                       ('Parity', False, 0, None)],
        'field_methods': [(0, match)],
        'geometry_method': interpolate,
        'outputs': [{'type': 0, 'source': ('formatter', 1), 'name': 'Match_addr'},
                    {'type': 7, 'source': ('formatter', 0), 'name': 'Shape', 'reference': ''},
                    {'type': 0, 'source': ('field', 0), 'name': 'House', 'length': 8},
                    {'type': 0, 'source': ('field', 1), 'name': 'Street', 'length': 40},
                    {'type': 0, 'source': ('field', 5), 'name': 'Side', 'length': 1},
                    {'type': 3, 'source': ('component', 'Score'), 'name': 'Score'}],
        'dictionaries': [(1, 1, True, 'Street', ' ', 0)],
        # The house nearest a point, from the sides near it.
        'reverse': [('Address', True, [{'type': 0, 'source': ('component', 'House'), 'name': 'House'}],
                     ('GenerateHousesFromRange', [('FromField', ['From']), ('ToField', ['To']),
                                                  ('SideField', ['Side']), ('SideOffset', ['10']),
                                                  ('SideOffsetUnits', ['Meters'])]))],
    }
    formatters = [[('', '', [], ('field', 1)), (' ', '', [], ('field', 2))]]
    symbols = [
        {'name': 'Full', 'alternatives': [
            {'states': [{'symbol': 2, 'tag': 'addr', 'charset': ' '}],
             'evaluator': ('StreetAddress', 1, ('search', 'addr', False))}]},
        {'name': 'Address', 'alternatives': [{'states': [{'symbol': 3}, {'symbol': 4}]}]},
        {'name': 'House', 'alternatives': [{'states': [{'literal': '`[0-9]+`'}]}]},
        {'name': 'Street', 'synonyms': 1},
    ]
    synonyms = [(True, 0, [[('text', 'ST'), ('text', 'STREET')]])]
    inputs = [(True, 'Street', 'Street', 0, False, []), (False, 'SingleLine', 'Single Line', 1, False, ['Address'])]
    return {1: locb_properties([('Description', ['Street ranges'])]), 2: locb_inputs(inputs),
            3: locb_schema(schema), 4: locb_synonyms(synonyms), 5: locb_grammar(1, symbols),
            6: locb_formatters(formatters)}


def street_range_locator(out_dir, manifest, streets=40, seed=91):
    """street_ranges.loc/.locb/.lox: every street two sides, the left odd and
    the right even, with their lines (integer metres of UTM zone 10 north);
    manifest "street_ranges": the records and, per query "<house> <street>",
    the side, house text and point the independent oracle
    (house_ranges_oracle.py) gives the best side; per reverse query point
    the nearest generated house (GenerateHousesFromRange) of both sides."""
    import random
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    sys.dont_write_bytecode = True  # nothing written into the source tree
    import house_ranges_oracle as oracle
    rng = random.Random(seed)
    names = street_names(streets, seed)
    records, queries, points = [], [], []
    for k, name in enumerate(names):
        x, y = 400000 + rng.randrange(90000), 4100000 + rng.randrange(90000)
        line = [(x, y)]
        for _ in range(rng.randint(1, 3)):
            x, y = x + rng.randrange(-150, 151), y + rng.randrange(60, 200)
            line.append((x, y))
        base = 100 * rng.randrange(1, 40)
        span = rng.choice((48, 98, 198))
        sides = [('L', 'O', base + 1, base + 1 + span), ('R', 'E', base, base + span)]
        if k % 4 == 3:  # numbered against the line's direction
            sides = [(side, parity, b, a) for side, parity, a, b in sides]
        for side, parity, a, b in sides:
            records.append({'street': k, 'from': str(a), 'to': str(b), 'side': side, 'parity': parity,
                            'line': line})
        # Three houses on the street and one beyond its ranges.
        for house in [rng.randrange(base, base + span + 1) for _ in range(3)] + [base + span + rng.randrange(3, 40)]:
            best = None
            for side, parity, a, b in sides:
                score, pct, text = oracle.match(str(house), str(a), str(b), parity)
                if best is None or score > best[0]:
                    offset = 10.0 if side == 'L' else -10.0
                    px, py = oracle.interpolate(line, pct, offset, 0.0, False)
                    best = (score, side, text, pct, px, py)
            queries.append({'text': '%d %s' % (house, name), 'street': k, 'side': best[1], 'house': best[2],
                            'house_score': best[0], 'pct_along': best[3], 'x': best[4], 'y': best[5]})
        # Points a few metres off either side: the nearest house of both.
        for _ in range(2):
            offset = rng.choice((1, -1)) * rng.uniform(4.0, 16.0)
            qx, qy = oracle.place(line, offset, rng.uniform(0.0, 1.0))
            qx, qy = round(qx, 3), round(qy, 3)
            nearest = None
            for side, parity, a, b in sides:
                house, _, d, hx, hy = oracle.generate(line, a, b, 10.0 if side == 'L' else -10.0, 0.0, False,
                                                      (qx, qy))
                if nearest is None or d < nearest[1]:
                    nearest = (str(house), d, hx, hy)
            points.append({'x': qx, 'y': qy, 'house': nearest[0], 'distance': nearest[1], 'house_x': nearest[2],
                           'house_y': nearest[3]})
    write_loc(os.path.join(out_dir, 'street_ranges.loc'), [('Description', 'Generated street ranges'),
                                                           ('MinimumMatchScore', '60'),
                                                           ('MinimumCandidateScore', '-100')])
    with open(os.path.join(out_dir, 'street_ranges.locb'), 'wb') as f:
        f.write(locb_file(street_range_definition()))
    by_street = [[] for _ in names]
    for r, rec in enumerate(records):
        by_street[rec['street']].append(r)
    c = Container(4096)
    c.add_file('ranges.FLD', fields_item([('House', 'string'), ('Street', 'string'), ('Shape', 'geometry'),
                                          ('From', 'string'), ('To', 'string'), ('Side', 'string'),
                                          ('Parity', 'string')]))
    c.add_file('street.GGD', dictionary_item(names, 1, 32))
    c.add_file('street.rel', relationship_item([1], [encode_links(ids) for ids in by_street], block_size=32))
    c.add_file('shape.rel', relationship_item([2], [encode_links([r]) for r in range(len(records))], block_size=32))
    c.add_file('records.rev', reverse_item([1, 2, 3, 4, 5, 6], len(records), [
        ('uint32', [rec['street'] for rec in records]), ('uint32', list(range(len(records)))),
        ('strings', [rec['from'] for rec in records]), ('strings', [rec['to'] for rec in records]),
        ('strings', [rec['side'] for rec in records]), ('strings', [rec['parity'] for rec in records])],
        block_size=32))
    c.add_file('shape.shs', geometry_storage_bytes({
        'records': [[rec['line']] for rec in records], 'block_records': 16, 'resolution': 1.0,
        'origin': (0.0, 0.0), 'offset': (0, 0), 'cell': (4096, 4096), 'field_position': 2, 'reference': UTM_10N,
        'repeat': lambda k: False, 'independent': lambda k: False})[0])
    c.write(os.path.join(out_dir, 'street_ranges.lox'))
    manifest['street_ranges'] = {'streets': names, 'records': records, 'queries': queries, 'points': points}


def main(argv):
    args = [a for a in argv[1:] if not a.startswith('--')]
    if len(args) != 1:
        sys.stderr.write(__doc__)
        return 2
    out_dir = args[0]
    os.makedirs(out_dir, exist_ok=True)
    manifest = {}
    if '--sample' in argv:
        sample_locator(out_dir, manifest, 'streets')
        return 0
    if '--bench' in argv:
        bench(out_dir, manifest)
        # Every candidate kept, also one whose street is far off.
        street_locator(out_dir, manifest, 'streets_bench', 10 ** 5, 10 ** 4, 90,
                       more=[('MinimumCandidateScore', '-100')], tables='street')
        # A second town of other streets, and a composite of both towns.
        street_locator(out_dir, manifest, 'streets_bench2', 10 ** 5, 10 ** 4, 92,
                       more=[('MinimumCandidateScore', '-100')], tables='street')
        write_loc(os.path.join(out_dir, 'towns_bench.loc'), [
            ('Description', 'Two generated towns'), ('SingleLineField', 'SingleLine'),
            ('CL.Locator', 'Town1'), ('CL.Town1.Name', 'streets_bench'), ('CL.Town1.LocWks', 'path=.'),
            ('CL.Locator', 'Town2'), ('CL.Town2.Name', 'streets_bench2'), ('CL.Town2.LocWks', 'path=.')])
    else:
        store_containers(out_dir, manifest)
        town(out_dir, manifest)
        definition_bench(out_dir, manifest)
        data_items(out_dir, manifest)
        dictionaries(out_dir, manifest)
        locator_data(out_dir, manifest)
        street_locator(out_dir, manifest, 'streets', 2000, 200, 89)
        street_locator(out_dir, manifest, 'streets_scored', 2000, 200, 89, tables='scored')
        sample_locator(out_dir, manifest, 'streets_sample')
        street_range_locator(out_dir, manifest)
        with open(os.path.join(out_dir, 'parse_grammar.locb'), 'wb') as f:
            f.write(locb_file(parse_grammar_definition()))
    with open(os.path.join(out_dir, 'manifest.json'), 'w', encoding='utf-8') as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
