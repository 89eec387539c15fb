// Memory_mapped_network_index::Jtopo_rec_list_decoder and Jturn_rec_decoder:
// the adjacency records of one junction's list and the turn records after
// them, decoded in place with restriction bits tested through precomputed
// (byte position, mask) pairs. Each Network_index owns its decoders; one
// thread at a time.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

/// One decoded adjacency record.
struct Jtopo_read_rec {
  std::int32_t junction = 0;  // the junction at the edge's other end
  std::int32_t edge = 0;
  bool orientation = false;   // flag bit 0
  bool group_end = false;     // flag bit 1: the record closes a group
  bool junction_restricted = false;
  bool edge_restricted = false;
};

/// (byte position from the record's flags byte, mask) pairs of the in-use
/// restriction bits.
using Bit_context = std::vector<std::pair<std::int32_t, std::uint8_t>>;

/// True when any pair's bits are set in the bit area at `area`.
inline bool any_bit_set(const Bit_context& context, const std::uint8_t* area) {
  for (const auto& pair : context) {
    if ((area[pair.first] & pair.second) != 0) return true;
  }
  return false;
}

/// The pairs of the first 4 bytes as a mask over a little-endian number.
inline std::uint32_t mask_of(const Bit_context& context) {
  std::uint32_t mask = 0;
  for (const auto& pair : context) {
    if (pair.first < 4) mask |= static_cast<std::uint32_t>(pair.second) << (8 * pair.first);
  }
  return mask;
}

/// The first min(length, 4) bytes at `area` as a little-endian number.
inline std::uint32_t area_bits(const std::uint8_t* area, int length) {
  std::uint32_t bits = 0;
  for (int k = 0; k < length && k < 4; ++k) bits |= static_cast<std::uint32_t>(area[k]) << (8 * k);
  return bits;
}

/// An adjacency record: varint edge id, varint far junction id (both
/// delta-from-maximum over the list), then a bit area whose flags byte has
/// bit 0 orientation, 1 group end, 2 last record, 3 no edge bits, 4 edge
/// bits alike both ways; from bit 5: nJ junction bits, nE edge bits for a
/// forward search, nE for a backward one. The area is short
/// (ceil((5 + nJ) / 8) bytes) with bit 3, single-block (ceil((5 + nJ +
/// nE) / 8)) with bit 4, else full (ceil((5 + nJ + 2 nE) / 8)).
class Jtopo_rec_list_decoder {
 public:
  /// Sets the limit (the schema's max_valence) and the stored restriction
  /// attributes; the read contexts start empty.
  void initialize(std::int32_t limit, const std::vector<std::int32_t>& junction_attributes,
                  const std::vector<std::int32_t>& edge_attributes);

  /// The read contexts of the attribute indexes in use; the in-use indexes
  /// the index does not store go to the two missing lists (cleared first).
  void set_read_context(const std::vector<std::int32_t>& junction_in_use, const std::vector<std::int32_t>& edge_in_use,
                        std::vector<std::int32_t>& junction_missing, std::vector<std::int32_t>& edge_missing);

  /// Decodes the records of one list from [bytes, end) into `records`
  /// (capacity `limit`, reserved by the caller so that nothing is
  /// allocated) and returns the position after the last record. A zero
  /// limit, a list longer than the limit or records that run past `end`
  /// throw std::runtime_error "Jtopo_rec_list_decoder::decode".
  /// With `maxima`, also gives the largest edge id and far junction id of
  /// the list (every id lies in 1 to its maximum when the maximum is >= 1);
  /// with `bits`, also each record's bit area (at most 4 bytes of it) as a
  /// little-endian number, one per record.
  const std::uint8_t* decode(const std::uint8_t* bytes, const std::uint8_t* end, bool forward,
                             std::vector<Jtopo_read_rec>& records, std::int32_t* maxima = nullptr,
                             std::vector<std::uint32_t>* bits = nullptr) const;

  std::int32_t get_limit() const { return limit_; }
  /// Whether a full bit area fits in 4 bytes, so that the masks below say
  /// what the read contexts test.
  bool bit_areas_fit_32() const { return full_length_ <= 4; }
  /// The read contexts as masks over a record's bit area: the junction
  /// restriction bits, the edge bits of a single-block area or of a full
  /// one in a forward search, those of a full one in a backward search.
  std::uint32_t junction_mask() const;
  std::uint32_t first_block_mask() const;
  std::uint32_t second_block_mask() const;

 private:
  std::int32_t limit_ = 0;
  std::vector<std::int32_t> junction_attributes_;
  std::vector<std::int32_t> edge_attributes_;
  int short_length_ = 1;
  int single_length_ = 1;
  int full_length_ = 1;
  Bit_context junction_context_;
  Bit_context first_block_context_;
  Bit_context second_block_context_;
};

/// A turn record: varint turn id, varints X and Y, then a bit area of
/// ceil((3 + nT) / 8) bytes: bit 0 local turn (X and Y are record positions
/// of this list), bits 1 and 2 direction flags, from bit 3 one bit per
/// stored turn restriction attribute.
class Jturn_rec_decoder {
 public:
  struct Turn_rec {
    std::uint32_t turn = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    bool local = false;
    bool direction_1 = false;
    bool direction_2 = false;
    bool restricted = false;  // an in-use restriction bit is set
  };

  void initialize(const std::vector<std::int32_t>& turn_attributes);
  /// The read context of the turn attributes in use; the others go to
  /// `turn_missing` (cleared first).
  void set_read_context(const std::vector<std::int32_t>& turn_in_use, std::vector<std::int32_t>& turn_missing);
  /// Decodes the record at `bytes` and returns the position after it;
  /// records that run past `end` throw std::runtime_error
  /// "Jturn_rec_decoder::decode". With `bits`, also the bit area (at most
  /// 4 bytes of it) as a little-endian number.
  const std::uint8_t* decode(const std::uint8_t* bytes, const std::uint8_t* end, Turn_rec& record,
                             std::uint32_t* bits = nullptr) const;
  bool bit_areas_fit_32() const { return record_length_ <= 4; }
  /// The read context as a mask over a record's bit area.
  std::uint32_t restriction_mask() const;

 private:
  std::vector<std::int32_t> turn_attributes_;
  int record_length_ = 1;
  Bit_context context_;
};

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
