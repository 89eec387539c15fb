/*
 * Decodes the variable-length adjacency and turn records of a network index and tells for each
 * record whether a restriction in use applies to it. Both decoders are used in the same order:
 * initialize fixes the record lengths from the stored attributes and empties the contexts,
 * set_read_context turns the attributes in use into byte masks, and decode then reads records
 * against them. decode changes no member, so one setup serves many lists. A context left empty
 * restricts nothing.
 */
#include "geodatabase/network/adjacency_decoders.h"

#include <algorithm>
#include <stdexcept>

#include "geodatabase/network/int32_codec.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

namespace {

// The flags fill the bits below these positions, so restriction attribute i of the first group
// sits at base + i.
constexpr int junction_bit_base_adjacency_ = 5;
constexpr int turn_bit_base_adjacency_ = 3;

// The (position, mask) pairs of a bit buffer's non-zero bytes.
Bit_context context_of_adjacency_(const std::vector<std::uint8_t>& bits) {
  Bit_context context;
  for (std::size_t k = 0; k < bits.size(); ++k) {
    if (bits[k] != 0) context.emplace_back(static_cast<std::int32_t>(k), bits[k]);
  }
  return context;
}

// Bit 0 is the lowest bit of byte 0, which matches the little-endian order of mask_of and
// area_bits: bit 13 sets 0x20 in byte 1. The buffer must already cover the bit.
void set_bit_adjacency_(std::vector<std::uint8_t>& bits, int bit) {
  bits[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(1u << (bit % 8));
}

// The position in the stored list is what numbers an attribute's bit, so the stored order must not
// be changed after initialize. Gives -1 for an attribute that is not stored.
int position_in_adjacency_(const std::vector<std::int32_t>& list, std::int32_t value) {
  const auto it = std::find(list.begin(), list.end(), value);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

void Jtopo_rec_list_decoder::initialize(std::int32_t limit, const std::vector<std::int32_t>& junction_attributes,
                                        const std::vector<std::int32_t>& edge_attributes) {
  limit_ = limit;
  junction_attributes_ = junction_attributes;
  edge_attributes_ = edge_attributes;
  const int nj = static_cast<int>(junction_attributes.size());
  const int ne = static_cast<int>(edge_attributes.size());
  // Adding 7 before the division rounds up to whole bytes. With 2 junction and 3 edge attributes
  // the areas hold 7, 10 and 13 bits, which makes 1, 2 and 2 bytes.
  short_length_ = (junction_bit_base_adjacency_ + nj + 7) / 8;
  single_length_ = (junction_bit_base_adjacency_ + nj + ne + 7) / 8;
  full_length_ = (junction_bit_base_adjacency_ + nj + 2 * ne + 7) / 8;
  junction_context_.clear();
  first_block_context_.clear();
  second_block_context_.clear();
}

void Jtopo_rec_list_decoder::set_read_context(const std::vector<std::int32_t>& junction_in_use,
                                              const std::vector<std::int32_t>& edge_in_use,
                                              std::vector<std::int32_t>& junction_missing,
                                              std::vector<std::int32_t>& edge_missing) {
  junction_missing.clear();
  edge_missing.clear();
  const int nj = static_cast<int>(junction_attributes_.size());
  const int ne = static_cast<int>(edge_attributes_.size());
  // All three buffers have the full length so that the highest second-block bit fits;
  // context_of_adjacency_ then drops the zero bytes, leaving decode few pairs to test.
  std::vector<std::uint8_t> junction_bits(static_cast<std::size_t>(full_length_), 0);
  std::vector<std::uint8_t> first_bits(junction_bits), second_bits(junction_bits);
  for (std::int32_t a : junction_in_use) {
    const int i = position_in_adjacency_(junction_attributes_, a);
    if (i < 0) {
      junction_missing.push_back(a);
    } else {
      set_bit_adjacency_(junction_bits, junction_bit_base_adjacency_ + i);
    }
  }
  for (std::int32_t a : edge_in_use) {
    const int i = position_in_adjacency_(edge_attributes_, a);
    if (i < 0) {
      edge_missing.push_back(a);
    } else {
      // Each edge attribute is entered once per direction. With 2 junction and 3 edge attributes,
      // edge attribute 1 is bit 8 in the first block and bit 11 in the second.
      set_bit_adjacency_(first_bits, junction_bit_base_adjacency_ + nj + i);
      set_bit_adjacency_(second_bits, junction_bit_base_adjacency_ + nj + ne + i);
    }
  }
  junction_context_ = context_of_adjacency_(junction_bits);
  first_block_context_ = context_of_adjacency_(first_bits);
  second_block_context_ = context_of_adjacency_(second_bits);
}

std::uint32_t Jtopo_rec_list_decoder::junction_mask() const { return mask_of(junction_context_); }
std::uint32_t Jtopo_rec_list_decoder::first_block_mask() const { return mask_of(first_block_context_); }
std::uint32_t Jtopo_rec_list_decoder::second_block_mask() const { return mask_of(second_block_context_); }
std::uint32_t Jturn_rec_decoder::restriction_mask() const { return mask_of(context_); }

const std::uint8_t* Jtopo_rec_list_decoder::decode(const std::uint8_t* bytes, const std::uint8_t* end, bool forward,
                                                   std::vector<Jtopo_read_rec>& records, std::int32_t* maxima,
                                                   std::vector<std::uint32_t>* bits) const {
  if (limit_ <= 0) throw std::runtime_error("Jtopo_rec_list_decoder::decode");
  records.clear();
  if (bits != nullptr) bits->clear();
  const Bit_context& backward_block = forward ? first_block_context_ : second_block_context_;
  std::int32_t max_edge = 0, max_junction = 0;
  const std::uint8_t* p = bytes;
  for (;;) {
    std::uint32_t edge = 0, junction = 0;
    p = Int32_codec::decode(p, end, edge);
    p = Int32_codec::decode(p, end, junction);
    // The flags byte has to be readable before its bits can choose the length of the area.
    if (p >= end) throw std::runtime_error("Jtopo_rec_list_decoder::decode");
    const std::uint8_t flags = *p;
    // Bit 3 is tested first, so it wins when bit 4 is set as well.
    const int length = (flags & 0x08) != 0 ? short_length_ : (flags & 0x10) != 0 ? single_length_ : full_length_;
    // Must come before the restriction tests, which index into the area without a bounds check of
    // their own.
    if (end - p < length) throw std::runtime_error("Jtopo_rec_list_decoder::decode");
    records.emplace_back();
    Jtopo_read_rec& r = records.back();
    r.edge = static_cast<std::int32_t>(edge);
    r.junction = static_cast<std::int32_t>(junction);
    if (r.edge > max_edge) max_edge = r.edge;
    if (r.junction > max_junction) max_junction = r.junction;
    r.orientation = (flags & 0x01) != 0;
    r.group_end = (flags & 0x02) != 0;
    // Junction bits precede the edge bits and fit even the short area, so this test holds for all
    // three lengths.
    r.junction_restricted = !junction_context_.empty() && any_bit_set(junction_context_, p);
    if ((flags & 0x08) == 0) {
      // A single-block area ends before the second block, so it is tested with the first-block
      // context in both directions; only a full area depends on forward.
      const Bit_context& block = (flags & 0x10) != 0 ? first_block_context_ : backward_block;
      r.edge_restricted = !block.empty() && any_bit_set(block, p);
    }
    if (bits != nullptr) bits->push_back(area_bits(p, length));
    p += length;
    // Tested before the limit, so a list of exactly limit_ records passes if its final one carries
    // the last-record bit. With a limit of 4, a fourth record without that bit throws.
    if ((flags & 0x04) != 0) break;
    if (static_cast<std::int32_t>(records.size()) >= limit_) throw std::runtime_error("Jtopo_rec_list_decoder::decode");
  }
  // Delta-from-maximum, both lists in one pass.
  for (Jtopo_read_rec& r : records) {
    // The largest id is stored as itself and the others as their distance from it, so this has to
    // wait until the whole list is read. Stored edges 12, 3 and 5 become 12, 9 and 7; a stored 0
    // becomes 12.
    if (r.edge < max_edge) r.edge = max_edge - r.edge;
    if (r.junction < max_junction) r.junction = max_junction - r.junction;
  }
  if (maxima != nullptr) {
    maxima[0] = max_edge;
    maxima[1] = max_junction;
  }
  return p;
}

void Jturn_rec_decoder::initialize(const std::vector<std::int32_t>& turn_attributes) {
  turn_attributes_ = turn_attributes;
  // Rounds 3 flag bits plus the attributes up to whole bytes: 5 attributes give 15 / 8 = 1 byte, 6
  // give 16 / 8 = 2. The result is at least 1, so a flags byte is always present.
  record_length_ = (static_cast<int>(turn_attributes.size()) + 10) / 8;
  context_.clear();
}

// Same scheme as for adjacency records, but with a single context, since turn bits do not depend
// on the search direction.
void Jturn_rec_decoder::set_read_context(const std::vector<std::int32_t>& turn_in_use,
                                         std::vector<std::int32_t>& turn_missing) {
  turn_missing.clear();
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(record_length_), 0);
  for (std::int32_t a : turn_in_use) {
    const int i = position_in_adjacency_(turn_attributes_, a);
    if (i < 0) {
      turn_missing.push_back(a);
    } else {
      set_bit_adjacency_(bits, turn_bit_base_adjacency_ + i);
    }
  }
  context_ = context_of_adjacency_(bits);
}

// The ids are taken as stored, with no delta step, and no bit marks the last record, so the caller
// has to know how many turn records to read.
const std::uint8_t* Jturn_rec_decoder::decode(const std::uint8_t* bytes, const std::uint8_t* end, Turn_rec& record,
                                              std::uint32_t* bits) const {
  const std::uint8_t* p = Int32_codec::decode(bytes, end, record.turn);
  p = Int32_codec::decode(p, end, record.x);
  p = Int32_codec::decode(p, end, record.y);
  // Covers p[0] as well as the positions in context_, which all lie below record_length_.
  if (end - p < record_length_) throw std::runtime_error("Jturn_rec_decoder::decode");
  record.local = (p[0] & 0x01) != 0;
  record.direction_1 = (p[0] & 0x02) != 0;
  record.direction_2 = (p[0] & 0x04) != 0;
  record.restricted = any_bit_set(context_, p);
  if (bits != nullptr) *bits = area_bits(p, record_length_);
  return p + record_length_;
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
