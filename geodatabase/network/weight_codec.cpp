/*
 * Turns packed definitions of network weights into codecs that tell where each weight lies in a
 * fixed-size record and how its value is coded. Weight_def::decode parses one definition;
 * populate_weight_codecs then picks a codec for each and lays out the record in two passes, first
 * counting bits and group members, then handing out offsets. Boolean bits come first, table
 * indexes next, then the byte-sized groups. Weight_codec::hold_cost is a later step that narrows a
 * double codec to costs. Malformed definitions end in std::invalid_argument.
 */
#include "geodatabase/network/weight_codec.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

namespace {

// Reads a 32-bit count and that many raw elements, then moves p past them. Both checks come before
// the resize, so a refused table leaves out as it was.
template <class T>
void read_table_weight_codec_(const std::uint8_t*& p, const std::uint8_t* end, std::vector<T>& out) {
  std::int32_t count = 0;
  if (end - p < 4) throw std::invalid_argument("Weight_def::decode");
  std::memcpy(&count, p, 4);
  p += 4;
  // Dividing the bytes left avoids overflow from multiplying a huge count. With 10 bytes left and
  // doubles, one fits, so a count of 2 is refused.
  if (count < 0 || static_cast<std::size_t>(end - p) / sizeof(T) < static_cast<std::size_t>(count)) {
    throw std::invalid_argument("Weight_def::decode");
  }
  out.resize(static_cast<std::size_t>(count));
  // An empty vector's data() may be null, which memcpy must not be given.
  if (count > 0) std::memcpy(out.data(), p, static_cast<std::size_t>(count) * sizeof(T));
  p += static_cast<std::size_t>(count) * sizeof(T);
}

// Callers pass the highest index, not the size: 5 entries give 4, which needs 3 bits, while 4
// entries give 3, which needs 2.
int bit_length_weight_codec_(std::size_t n) {
  int bits = 0;
  while (n > 0) {
    ++bits;
    n >>= 1;
  }
  return bits;
}

// The storage groups of a record, in layout order after the bit area.
enum Group_weight_codec_ { byte_group_, int32_group_, float32_group_, float64_group_, floating_group_, linear_group_,
                           group_count_ };

// The -1 covers types with no bytes of their own in a group: none, constants, boolean bits and
// table indexes.
int group_of_weight_codec_(std::int32_t type) {
  switch (type) {
    case codec_integer_byte:
      return byte_group_;
    case codec_integer_int32:
      return int32_group_;
    case codec_float_float32:
      return float32_group_;
    case codec_double_float64:
      return float64_group_;
    case codec_double_floating_code:
      return floating_group_;
    case codec_double_linear_code:
      return linear_group_;
    default:
      return -1;
  }
}

// Bytes per value, in the order of the group enum; the two must change together.
constexpr int group_width_weight_codec_[group_count_] = {1, 4, 4, 8, 2, 2};

[[noreturn]] void refuse_weight_codec_() { throw std::invalid_argument("Weight_codec::populate_weight_codecs"); }

// The values a codec reads from its definition are finite.
template <class T>
void require_finite_weight_codec_(const std::vector<T>& values) {
  if (!std::all_of(values.begin(), values.end(), [](T v) { return std::isfinite(v); })) refuse_weight_codec_();
}

// The codec type and tables of one row, by the table of codec types.
void choose_weight_codec_(const Weight_def& d, Weight_codec& c, int& index_bits) {
  index_bits = 0;
  switch (d.data_type) {
    case 0:
      c.type = codec_none;
      return;
    case 1:
      // Equal flags mean the weight never varies, so it takes no space in the record.
      if (d.low_flag == d.high_flag) {
        c.type = codec_constant_boolean;
        c.constant.boolean = d.low_flag;
      } else {
        c.type = codec_boolean_bit;
      }
      return;
    case 2: {
      const auto& t = d.int_values;
      if (t.size() == 1) {
        c.type = codec_constant_integer;
        c.constant.integer = t[0];
      } else if (d.encoding == 0) {
        // With encoding 0 the two values are bounds, not a table. Bounds of 0 and 255 fit a byte;
        // -1 and 10 need the int32 type.
        if (t.size() < 2 || t[0] > t[1]) refuse_weight_codec_();
        c.type = t[0] >= 0 && t[1] <= 255 ? codec_integer_byte : codec_integer_int32;
        c.least = t[0];
        c.most = t[1];
      } else if (t.size() > max_weight_table_size) {
        // Too many entries for an index, so values are stored whole and the table only supplies
        // the bounds.
        c.type = codec_integer_int32;
        const auto range = std::minmax_element(t.begin(), t.end());
        c.least = *range.first;
        c.most = *range.second;
      } else if (t.size() >= 2) {
        c.type = codec_integer_table;
        c.int_values = t;
        index_bits = bit_length_weight_codec_(t.size() - 1);
      } else {
        refuse_weight_codec_();
      }
      return;
    }
    case 3: {
      const auto& t = d.float_values;
      if (t.size() == 1) {
        require_finite_weight_codec_(t);
        c.type = codec_constant_float;
        c.constant.single = t[0];
      } else if (d.encoding == 0 || t.size() > max_weight_table_size) {
        c.type = codec_float_float32;
        c.least = -FLT_MAX;
        c.most = FLT_MAX;
      } else if (t.size() >= 2) {
        require_finite_weight_codec_(t);
        c.type = codec_float_table;
        c.float_values = t;
        index_bits = bit_length_weight_codec_(t.size() - 1);
      } else {
        refuse_weight_codec_();
      }
      return;
    }
    case 4: {
      const auto& t = d.double_values;
      // Encoding is read before the table size here, so unlike the integer and float cases a
      // single entry with encoding 0 does not become a constant.
      if (d.encoding == 0) {
        c.type = codec_double_float64;
      } else if (d.encoding == 1) {
        if (t.size() == 1) {
          require_finite_weight_codec_(t);
          c.type = codec_constant_double;
          c.constant.real = t[0];
        } else if (t.size() > max_weight_table_size) {
          c.type = codec_double_float64;
        } else if (t.size() >= 2) {
          require_finite_weight_codec_(t);
          c.type = codec_double_table;
          c.double_values = t;
          index_bits = bit_length_weight_codec_(t.size() - 1);
        } else {
          refuse_weight_codec_();
        }
      } else if (d.encoding == 2) {
        if (t.size() < 2 || !std::isfinite(t[1])) refuse_weight_codec_();
        c.type = codec_double_floating_code;
        c.max_value = t[1];
        if (c.max_value > 0.0) {
          int e = 0;
          // frexp gives the e for which the maximum lies from 2^(e-1) up to but not including 2^e,
          // so maximum / scale stays below 32768. A maximum of 1000 has e = 10 and scale 1/32,
          // giving 32000.
          std::frexp(c.max_value, &e);
          c.exponent = e - 15;
          c.scale = std::ldexp(1.0, e - 15);
        }
      } else {
        if (t.size() < 2 || !std::isfinite(t[0]) || !std::isfinite(t[1])) refuse_weight_codec_();
        c.type = codec_double_linear_code;
        const double minimum = t[0];
        const double maximum = t[1];
        if (maximum > minimum) {
          // Splits the range into 65536 equal steps, with the offset at the middle of the first. A
          // range of 0 to 131072 gives scale 2 and offset 1.
          c.range_scale = (maximum - minimum) * (1.0 / 65536.0);
          c.range_offset = minimum + c.range_scale * 0.5;
        } else {
          c.range_offset = minimum;
          c.range_scale = 1.0;
        }
      }
      return;
    }
    default:
      refuse_weight_codec_();
  }
}

}  // namespace

// The head byte holds the type in bits 0 to 2, the encoding in bits 3 and 4, and the low and high
// flags in bits 5 and 6; 0x0A is type 2 with encoding 1. Tables are cleared first so a reused
// object keeps no old values.
void Weight_def::decode(const std::uint8_t* bytes, std::size_t length) {
  int_values.clear();
  float_values.clear();
  double_values.clear();
  if (length < 1) throw std::invalid_argument("Weight_def::decode");
  const std::uint8_t head = bytes[0];
  data_type = head & 0x07;
  if (data_type > 4) throw std::invalid_argument("Weight_def::decode_type");
  encoding = (head >> 3) & 0x03;
  low_flag = (head & 0x20) != 0;
  high_flag = (head & 0x40) != 0;
  const std::uint8_t* p = bytes + 1;
  const std::uint8_t* const end = bytes + length;
  if (data_type == 2) read_table_weight_codec_(p, end, int_values);
  if (data_type == 3) read_table_weight_codec_(p, end, float_values);
  if (data_type == 4) read_table_weight_codec_(p, end, double_values);
}

// Codecs of other types pass unchanged. The new bounds are set before admits is called on the
// constant or table entries; a codec without either returns true. On false the codec stays
// narrowed.
bool Weight_codec::hold_cost() {
  if (!is_double_codec(type)) return true;
  cost = true;
  least = std::max(least, 0.0);
  if (type == codec_constant_double) return admits(constant.real);
  return std::all_of(double_values.begin(), double_values.end(), [this](double v) { return admits(v); });
}

std::int32_t Weight_codec::populate_weight_codecs(const std::vector<Weight_def>& definitions,
                                                  std::vector<Weight_codec>& codecs) {
  codecs.assign(definitions.size(), Weight_codec());
  if (definitions.empty()) return 0;
  std::vector<int> index_bits(definitions.size(), 0);
  int booleans = 0;
  int total_index_bits = 0;
  int group_counts[group_count_] = {};
  for (std::size_t k = 0; k < definitions.size(); ++k) {
    choose_weight_codec_(definitions[k], codecs[k], index_bits[k]);
    if (codecs[k].type == codec_boolean_bit) ++booleans;
    total_index_bits += index_bits[k];
    const int group = group_of_weight_codec_(codecs[k].type);
    if (group >= 0) ++group_counts[group];
  }
  int next[group_count_];
  // Bits are rounded up to whole bytes, and the groups follow without padding, so values may be
  // unaligned. Three booleans, one 5-entry table, one byte and one float64 use 6 bits: the byte
  // lies at 1, the float64 at 2, and the record is 10 bytes long.
  int position = (booleans + total_index_bits + 7) / 8;
  for (int g = 0; g < group_count_; ++g) {
    next[g] = position;
    position += group_counts[g] * group_width_weight_codec_[g];
  }
  int boolean_bit = 0;
  int index_bit = booleans;
  for (std::size_t k = 0; k < definitions.size(); ++k) {
    Weight_codec& c = codecs[k];
    if (c.type == codec_boolean_bit) {
      c.offset = boolean_bit / 8;
      c.shift = boolean_bit % 8;
      c.mask_low = static_cast<std::uint8_t>(1u << (boolean_bit % 8));
      ++boolean_bit;
    } else if (index_bits[k] > 0) {
      c.offset = index_bit / 8;
      c.shift = index_bit % 8;
      // An index may cross into the next byte: 3 bits at shift 6 give 0x1C0, so mask_low is 0xC0
      // and mask_high 0x01. With shifts up to 7, an index may have at most 9 bits to fit both
      // masks.
      const std::uint32_t mask = ((1u << index_bits[k]) - 1u) << c.shift;
      c.mask_low = static_cast<std::uint8_t>(mask & 0xFFu);
      c.mask_high = static_cast<std::uint8_t>(mask >> 8);
      index_bit += index_bits[k];
    } else {
      const int group = group_of_weight_codec_(c.type);
      if (group >= 0) {
        c.offset = next[group];
        // Members of one group keep the order of their definitions.
        next[group] += group_width_weight_codec_[group];
      }
    }
  }
  // The position after the last group is the record's length in bytes.
  return position;
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
