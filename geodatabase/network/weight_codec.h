// Memory_mapped_network_index::Weight_def and Weight_codec: one attribute
// row of one element kind as the schema file describes it, and how that row
// is stored in the kind's fixed-size weight records (bit area, then 1-byte,
// int32, float32, float64 and two 16-bit code groups); plus the 16-bit
// floating and linear codes. Plain values built at open, then read from any
// thread.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

/// One attribute row as stored in the schema file: a type byte (bits 0-2
/// data type 0 none, 1 boolean, 2 integer, 3 float, 4 double; bits 3-4
/// encoding; bit 5 low flag; bit 6 high flag), then for integers, floats and
/// doubles an int32 count and that many values.
struct Weight_def {
  int data_type = 0;
  int encoding = 0;
  bool low_flag = false;   // booleans: the smallest value that occurs
  bool high_flag = false;  // booleans: the largest value that occurs
  std::vector<std::int32_t> int_values;
  std::vector<float> float_values;
  std::vector<double> double_values;

  /// Fills the definition from `length` bytes (the tables cleared first).
  /// A data type above 4 throws std::invalid_argument "Weight_def::decode_type";
  /// a byte string shorter than its tables, std::invalid_argument
  /// "Weight_def::decode".
  void decode(const std::uint8_t* bytes, std::size_t length);
};

/// Codec types of a row (see populate_weight_codecs).
enum Weight_codec_type : std::int32_t {
  codec_none = 0,
  codec_constant_boolean = 1,
  codec_constant_integer = 2,
  codec_constant_float = 3,
  codec_constant_double = 4,
  codec_boolean_bit = 5,
  codec_integer_byte = 6,
  codec_integer_int32 = 7,
  codec_float_float32 = 8,
  codec_double_float64 = 9,
  codec_integer_table = 10,
  codec_float_table = 11,
  codec_double_table = 12,
  codec_double_floating_code = 13,
  codec_double_linear_code = 14,
};

/// Whether a row of the codec type holds doubles (a constant, float64, a
/// table or a 16-bit code): what a cost reads.
inline bool is_double_codec(std::int32_t type) {
  return type == codec_constant_double || type == codec_double_float64 || type == codec_double_table ||
         type == codec_double_floating_code || type == codec_double_linear_code;
}

/// The largest value table kept: 9-bit indexes, which span at most two
/// bytes at any shift, so that a value takes one offset computation and at
/// most two byte reads.
constexpr std::size_t max_weight_table_size = 512;

/// The value a 16-bit floating code gives for "no value"; a cost row may
/// hold it in any form (the searches take a negative cost as "not
/// traversable").
constexpr double no_weight_value = -1.0;

/// The value of a 16-bit floating code whose exponent offset is given as
/// `scale` = 2^exponent: 0xFFFF is no_weight_value; else e = v >> 12, m = v
/// & 0xFFF, and the value is m * 2^-12 * 2^(e + exponent) for e = 0, (0.5 +
/// m * 2^-13) * 2^(e + exponent) otherwise. Products of powers of two: as
/// exact as ldexp, without its call.
inline double decode_floating_code(std::uint16_t v, double scale) {
  if (v == 0xFFFF) return no_weight_value;
  const unsigned e = v >> 12;
  const double m = static_cast<double>(v & 0x0FFF);
  const double fraction = e == 0 ? m * (1.0 / 4096.0) : 0.5 + m * (1.0 / 8192.0);
  return fraction * static_cast<double>(1u << e) * scale;
}

/// How one row is stored, and what its values may be. Invariants: `offset`
/// >= 0 exactly for the stored types (5 to 14); for the bit types (5,
/// 10-12) `mask_low` is non-zero and the field lies in bytes offset and
/// offset + 1; table types hold 2 to 512 values; the constants and the
/// value tables that are read hold finite values, each one admits().
struct Weight_codec {
  std::int32_t type = codec_none;
  union {
    bool boolean;
    std::int32_t integer;
    float single;
    double real;
  } constant{};
  std::int32_t offset = -1;
  std::int32_t shift = -1;
  std::uint8_t mask_low = 0;
  std::uint8_t mask_high = 0;
  std::vector<std::int32_t> int_values;
  std::vector<float> float_values;
  std::vector<double> double_values;
  double max_value = 0.0;   // type 13
  std::int32_t exponent = 0;
  double scale = 1.0;
  double range_offset = 0.0;  // type 14
  double range_scale = 0.0;
  // What a value of the row may be; anything else read from a record is
  // damage. Integers stored as bytes or int32 lie within the minimum and
  // maximum of their definition (all of a wide table's values), float32
  // values are finite, every other value a finite double; a cost's row
  // holds nothing below 0 but no_weight_value.
  double least = -std::numeric_limits<double>::max();
  double most = std::numeric_limits<double>::max();
  bool cost = false;

  bool admits(double v) const { return v <= most && (v >= least || (cost && v == no_weight_value)); }
  /// Makes a row of doubles a cost's (nothing below 0 but
  /// no_weight_value); false when its constant or value table then holds a
  /// value it does not admit. Rows of other types are not read as costs
  /// and stay as they are.
  bool hold_cost();

  /// The table index of a bit-area field (types 10 to 12) from the record.
  std::uint32_t read_index(const std::uint8_t* record) const {
    std::uint32_t index = static_cast<std::uint32_t>(record[offset] & mask_low) >> shift;
    if (mask_high != 0) index |= static_cast<std::uint32_t>(record[offset + 1] & mask_high) << (8 - shift);
    return index;
  }

  /// One codec per definition, in order; returns the record size in bytes
  /// (0 without definitions). A data type outside 0-4, a table form with no
  /// table, a constant or a value the codec reads from its table that is
  /// not finite, or an integer minimum above its maximum throws
  /// std::invalid_argument "Weight_codec::populate_weight_codecs".
  static std::int32_t populate_weight_codecs(const std::vector<Weight_def>& definitions,
                                             std::vector<Weight_codec>& codecs);
};

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
