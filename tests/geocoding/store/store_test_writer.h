// Test support for the data store: a bit writer, the number coding of the
// decoders (direct prefix-code trees over the codes used, deltas from the
// previous value) and a compound container writer that lays out the simplest
// legal metadata and segments, with the offsets a corrupting test patches.
// Written apart from the readers it feeds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/geodatabase/temp_directory.h"

namespace Kaldo_pelltide {
namespace Test_support {

class Bit_writer {
 public:
  void bit(bool value) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    if (value) bytes_.back() = static_cast<char>(bytes_.back() | (1 << (count_ % 8)));
    ++count_;
  }
  void bits(std::uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) bit(((value >> i) & 1u) != 0);
  }
  void group(std::uint64_t value, unsigned width) {
    do {
      bits(value, width);
      value = width >= 64 ? 0 : value >> width;
      bit(value != 0);
    } while (value != 0);
  }
  void bytes(const std::string& data) {
    for (char c : data) bits(static_cast<unsigned char>(c), 8);
  }
  // Pads with zero bits to a byte boundary.
  void align() {
    while (count_ % 8 != 0) bit(false);
  }
  unsigned long long bit_count() const { return count_; }
  // The bytes, padded to whole 32-bit words as the reader loads them.
  std::string words() const {
    std::string out = bytes_;
    while (out.size() % 4 != 0) out.push_back(0);
    return out;
  }

 private:
  std::string bytes_;
  unsigned long long count_ = 0;
};

// One coded value: the prefix code c (4 x magnitude length + 2 x sign + low
// bit) and the magnitude bits below its leading one.
struct Coded_delta {
  std::uint64_t code;
  std::uint64_t extra;
  unsigned extra_bits;
};

inline Coded_delta code_delta(std::uint64_t delta, unsigned width) {
  std::uint64_t mask = width == 64 ? ~0ull : (1ull << width) - 1;
  delta &= mask;
  std::uint64_t low = delta & 1;
  std::uint64_t half = delta >> 1;
  if (((delta >> (width - 1)) & 1) != 0) half |= 1ull << (width - 1);  // arithmetic shift
  bool sign = ((half >> (width - 1)) & 1) != 0;
  std::uint64_t magnitude = (sign ? ~half : half) & mask;
  unsigned length = 0;
  while (length < 64 && (magnitude >> length) != 0) ++length;
  std::uint64_t extra = length >= 2 ? magnitude - (1ull << (length - 1)) : 0;
  return {4ull * length + (sign ? 2 : 0) + low, extra, length >= 2 ? length - 1 : 0};
}

// A direct prefix-code tree over distinct leaf values, balanced: leaf j is
// node n - 1 + j; internal nodes are numbered in preorder from the root 0.
struct Code_tree {
  std::vector<std::uint64_t> leaves;
  std::vector<unsigned> children;                       // 2 per internal node
  std::map<std::uint64_t, std::vector<bool>> paths;     // leaf value -> bits

  explicit Code_tree(std::vector<std::uint64_t> values) : leaves(std::move(values)) {
    children.assign(2 * (leaves.size() - 1), 0);
    unsigned next_internal = 0;
    build_(0, static_cast<unsigned>(leaves.size()), {}, next_internal);
  }
  unsigned node_bits() const {
    unsigned n = static_cast<unsigned>(leaves.size());
    unsigned k = 1;
    while ((2ull * n - 2) >> k != 0) ++k;
    return k;
  }
  void write(Bit_writer& out, unsigned leaf_width) const {
    for (unsigned child : children) out.bits(child, node_bits());
    for (std::uint64_t leaf : leaves) out.bits(leaf, leaf_width);
  }
  void write_code(Bit_writer& out, std::uint64_t value) const {
    for (bool b : paths.at(value)) out.bit(b);
  }

 private:
  unsigned build_(unsigned from, unsigned to, std::vector<bool> path, unsigned& next_internal) {
    unsigned n = static_cast<unsigned>(leaves.size());
    if (to - from == 1) {
      paths[leaves[from]] = path;
      return n - 1 + from;
    }
    unsigned self = next_internal++;
    unsigned middle = from + (to - from) / 2;
    std::vector<bool> left = path, right = path;
    left.push_back(false);
    right.push_back(true);
    children[2 * self] = build_(from, middle, left, next_internal);
    children[2 * self + 1] = build_(middle, to, right, next_internal);
    return self;
  }
};

// Header flags of a number decoder.
struct Decoder_flags {
  bool repeat = false;
  bool has_base = false;
  std::uint64_t base = 0;
  bool has_multiplier = false;
  std::uint64_t multiplier = 0;
};

// One number decoder coding `values`: deltas from the previous value (or
// from the base), a direct tree over the codes used. With the repeat flag a
// value equal to the previous one is the single bit 1. The header and the
// values are written apart, so that two decoders' values can interleave.
class Number_coder {
 public:
  Number_coder(const std::vector<std::uint64_t>& values, unsigned width, const Decoder_flags& flags = {})
      : flags_(flags) {
    std::uint64_t previous = 0;
    std::vector<std::uint64_t> codes;
    for (std::uint64_t value : values) {
      bool repeat = flags.repeat && value == previous && !coded_.empty();
      repeated_.push_back(repeat);
      if (repeat) {
        coded_.push_back(coded_.back());
        continue;
      }
      Coded_delta c = code_delta(value - (flags.has_base ? flags.base : previous), width);
      coded_.push_back(c);
      previous = value;
      bool known = false;
      for (std::uint64_t code : codes) known = known || code == c.code;
      if (!known) codes.push_back(c.code);
    }
    if (codes.empty()) codes.push_back(0);
    tree_ = std::make_unique<Code_tree>(codes);
    for (std::uint64_t code : codes) {
      while ((code >> leaf_width_) != 0) ++leaf_width_;
    }
  }
  // `version` 0 writes the tree size as raw words, 1 as group-coded numbers.
  void write_header(Bit_writer& out, int version) const {
    out.bit(flags_.repeat);
    out.bit(false);  // no terminator
    out.bit(flags_.has_base);
    if (flags_.has_base) out.group(flags_.base, 5);
    out.bit(flags_.has_multiplier);
    if (flags_.has_multiplier) out.group(flags_.multiplier, 5);
    out.bit(true);  // direct: leaves are the codes
    if (version == 0) {
      out.bits(tree_->leaves.size(), 32);
      out.bits(leaf_width_, 32);
    } else {
      out.group(tree_->leaves.size(), 5);
      out.group(leaf_width_, 5);
    }
    tree_->write(out, leaf_width_);
  }
  void write_value(Bit_writer& out, std::size_t i) const {
    if (flags_.repeat) out.bit(repeated_[i]);
    if (repeated_[i]) return;
    tree_->write_code(out, coded_[i].code);
    out.bits(coded_[i].extra, coded_[i].extra_bits);
  }
  void write_values(Bit_writer& out) const {
    for (std::size_t i = 0; i < coded_.size(); ++i) write_value(out, i);
  }

 private:
  Decoder_flags flags_;
  std::vector<Coded_delta> coded_;
  std::vector<bool> repeated_;
  std::unique_ptr<Code_tree> tree_;
  unsigned leaf_width_ = 1;
};

inline void write_numbers(Bit_writer& out, const std::vector<std::uint64_t>& values, unsigned width, int version,
                          const Decoder_flags& flags = {}) {
  Number_coder coder(values, width, flags);
  coder.write_header(out, version);
  coder.write_values(out);
}

// An unsigned 32-bit array as deserialize_array reads it.
inline void write_u32_array(Bit_writer& out, const std::vector<std::uint64_t>& values) {
  out.group(values.size(), 7);
  write_numbers(out, values, 32, 0);
}
inline void write_u64_array(Bit_writer& out, const std::vector<std::uint64_t>& values) {
  out.group(values.size(), 15);
  write_numbers(out, values, 64, 1);
}
// An uncompressed string array: the strings' bytes, each ended by a 16-bit 0.
inline void write_string_array(Bit_writer& out, const std::vector<std::u16string>& strings) {
  std::string data;
  for (const std::u16string& s : strings) {
    for (char16_t unit : s + u'\0') {
      data.push_back(static_cast<char>(unit & 0xFF));
      data.push_back(static_cast<char>(unit >> 8));
    }
  }
  out.group(strings.size(), 7);
  out.bit(false);
  out.group(data.size(), 7);
  out.bytes(data);
}

inline void put_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}
inline void put_u64(std::string& bytes, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}
inline std::string u32_bytes(std::uint32_t value) {
  std::string out(4, '\0');
  put_u32(out, 0, value);
  return out;
}

// A compressed storage of unsigned 32-bit `values` in one block (short
// header, offsets from its first byte).
inline std::string one_block_u32_storage(const std::vector<std::uint64_t>& values) {
  Bit_writer block;
  write_u32_array(block, values);
  Bit_writer offsets;
  write_u32_array(offsets, {12});
  const std::string data = block.words();
  const auto count = static_cast<std::uint32_t>(values.size());
  return u32_bytes(12 + static_cast<std::uint32_t>(data.size())) + u32_bytes(count) + u32_bytes(count) + data +
         offsets.words();
}

// The header of a relationship or second-level dictionary item: a word,
// the count of `fields`, their positions.
inline std::string item_header(std::uint32_t word, const std::vector<std::uint32_t>& fields) {
  std::string out = u32_bytes(word) + u32_bytes(static_cast<std::uint32_t>(fields.size()));
  for (std::uint32_t f : fields) out += u32_bytes(f);
  return out;
}

// One entry of a test container; a folder's content is its child list.
struct Container_entry {
  std::string name;
  std::string content;
  bool folder = false;
};

inline std::string folder_list(const std::vector<std::pair<std::string, int>>& children) {
  std::string out = u32_bytes(static_cast<std::uint32_t>(children.size()));
  for (const auto& child : children) out += child.first + '\0' + u32_bytes(static_cast<std::uint32_t>(child.second));
  return out;
}

// A container: metadata block 0 at 0 (link after byte 4096), the entries'
// segments from 4104 on, consecutive, one allocation record each in order,
// then further metadata blocks. Offsets of what tests patch are kept; while
// the metadata fits its first block, a metadata offset is a file offset.
struct Container {
  std::string bytes;
  std::vector<std::size_t> entry_offsets;  // metadata offset of each file-table entry
  std::size_t allocation_offset = 0;       // metadata offset of allocation record 0
  std::vector<std::size_t> block_offsets;  // file offset of each metadata block

  Container(const std::vector<Container_entry>& entries, int segment_size) {
    constexpr std::size_t block = 4096;
    std::string meta = u32_bytes(0x12345678) + u32_bytes(static_cast<std::uint32_t>(segment_size)) +
                       u32_bytes(static_cast<std::uint32_t>(entries.size()));
    std::size_t segment_total = 0;
    for (const Container_entry& e : entries) segment_total += (e.content.size() + segment_size - 1) / segment_size;
    meta += u32_bytes(static_cast<std::uint32_t>(segment_total));
    std::string data;
    std::string allocations;
    std::size_t segment = 0;
    for (const Container_entry& e : entries) {
      entry_offsets.push_back(meta.size());
      std::string item(16, '\0');
      put_u64(item, 0, e.content.size());
      put_u32(item, 8, e.content.empty() ? 0xFFFFFFFFu : static_cast<std::uint32_t>(segment));
      meta += item + e.name + '\0' + u32_bytes(e.folder ? 1 : 0);
      for (std::size_t at = 0; at < e.content.size(); at += segment_size, ++segment) {
        std::string piece = e.content.substr(at, segment_size);
        std::string record(16, '\0');
        bool last = at + segment_size >= e.content.size();
        put_u32(record, 0, last ? 0xFFFFFFFFu : static_cast<std::uint32_t>(segment + 1));
        put_u64(record, 4, block + 8 + data.size());
        put_u32(record, 12, static_cast<std::uint32_t>(piece.size()));
        allocations += record;
        data += piece;
      }
    }
    meta += u32_bytes(0);
    allocation_offset = meta.size();
    meta += allocations;
    std::size_t blocks = (meta.size() + block - 1) / block;
    meta.resize(blocks * block, '\0');
    block_offsets.push_back(0);
    for (std::size_t b = 1; b < blocks; ++b) block_offsets.push_back(block + 8 + data.size() + (b - 1) * (block + 8));
    bytes.assign(block + 8, '\0');
    bytes += data;
    bytes.resize(block + 8 + data.size() + (blocks - 1) * (block + 8), '\0');
    for (std::size_t b = 0; b < blocks; ++b) {
      bytes.replace(block_offsets[b], block, meta, b * block, block);
      put_u64(bytes, block_offsets[b] + block, b + 1 < blocks ? block_offsets[b + 1] : ~0ull);
    }
  }
};

// Writes `bytes` to a new file under the test's temporary directory.
inline std::string write_temp_file(const std::string& name, const std::string& bytes) {
  // A folder of this process's own, apart from every other test process
  // running at the same time, and removed with its files at exit.
  static const Geodatabase_test::Temp_directory folder;
  const std::string path = folder.file(name);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

}  // namespace Test_support
}  // namespace Kaldo_pelltide
