// The record codecs on hand-made bytes: variable-length integers, the
// delta-from-maximum rule, weight definitions and their record layout,
// the 16-bit codes, source handles and edge chain records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "geodatabase/network/edge_chain_decoder.h"
#include "geodatabase/network/int32_codec.h"
#include "geodatabase/network/source_defs.h"
#include "geodatabase/network/weight_codec.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {
namespace {

// The top bits of the first byte give the length: 0 means one byte, 10 two, 110 three, 111 four.
// The remaining bits join the following bytes, high byte first, so 0xC1 0x00 0x00 is 0x010000, or
// 65536. The four-byte form keeps 29 bits, which makes 0x1FFFFFFF its largest value.
TEST(Int32_codec, lengths_and_values) {
  struct Row {
    std::vector<std::uint8_t> bytes;
    std::uint32_t value;
  };
  // 65536 appears in a three-byte and a four-byte form: the decoder takes a longer encoding than
  // needed and does not insist on the shortest. The other rows sit at the edges of a form, such as
  // 127, the last value of one byte, and 128, the first that needs two.
  const Row rows[] = {{{0x7F}, 127},
                      {{0x80, 0x80}, 128},
                      {{0xC1, 0x00, 0x00}, 65536},
                      {{0xE0, 0x01, 0x00, 0x00}, 65536},
                      {{0xFF, 0xFF, 0xFF, 0xFF}, 0x1FFFFFFF}};
  for (const Row& r : rows) {
    std::uint32_t v = 0;
    // The return value is the position just after the integer, which is how a caller walks from
    // one integer to the next.
    EXPECT_EQ(Int32_codec::decode(r.bytes.data(), r.bytes.data() + r.bytes.size(), v), r.bytes.data() + r.bytes.size());
    EXPECT_EQ(v, r.value);
    // Followed by other bytes (the four-byte read): the same integer.
    std::vector<std::uint8_t> padded = r.bytes;
    // Three extra bytes bring even the one-byte integer to four readable bytes, so each row also
    // goes through the read that has four bytes at hand. They are 0xFF so that a bit wrongly taken
    // from them would change the value.
    padded.insert(padded.end(), {0xFF, 0xFF, 0xFF});
    EXPECT_EQ(Int32_codec::decode(padded.data(), padded.data() + padded.size(), v), padded.data() + r.bytes.size());
    EXPECT_EQ(v, r.value);
    // One byte short: refused, nothing read past the end.
    EXPECT_THROW(Int32_codec::decode(r.bytes.data(), r.bytes.data() + r.bytes.size() - 1, v), std::runtime_error);
  }
}

// The largest number of a run is stored as it is and the others as their distance below it. Here 9
// is the largest, so 4 becomes 9 - 4 = 5 and 2 becomes 9 - 2 = 7. With positive ids a distance
// stays below the largest id, so the largest stored number is still the right one to subtract
// from.
TEST(Int32_codec, delta_from_maximum) {
  std::vector<std::int32_t> ids = {4, 9, 2};
  // The run is reached through a function that returns a reference, so the numbers are replaced
  // where they stand and can be fields of a larger struct as well as plain integers.
  undo_delta_from_maximum(0, ids.size(), [&](std::size_t k) -> std::int32_t& { return ids[k]; });
  EXPECT_EQ(ids, (std::vector<std::int32_t>{5, 9, 7}));
  // A run of one is its own largest and has to stay 12; subtracting it from itself would give 0.
  std::vector<std::int32_t> one = {12};
  undo_delta_from_maximum(0, 1, [&](std::size_t k) -> std::int32_t& { return one[k]; });
  EXPECT_EQ(one[0], 12);
}

// Builds a weight definition: the type byte, a four-byte count with its low byte first, then the
// table. A width of 4 converts the values to int32, any other width copies them as doubles, so
// callers pass 4 or 8. Float tables need the separate helper further down, since here a 4-byte
// value is an integer.
std::vector<std::uint8_t> definition_bytes(int type_byte, const std::vector<double>& table, int width) {
  std::vector<std::uint8_t> b = {static_cast<std::uint8_t>(type_byte)};
  const std::int32_t n = static_cast<std::int32_t>(table.size());
  // Shifting by 0, 8, 16 and 24 and keeping the low byte writes the count low byte first: 513
  // gives 01 02 00 00.
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
  for (double v : table) {
    std::uint8_t raw[8];
    if (width == 4) {
      const std::int32_t i = static_cast<std::int32_t>(v);
      std::memcpy(raw, &i, 4);
    } else {
      std::memcpy(raw, &v, 8);
    }
    b.insert(b.end(), raw, raw + width);
  }
  return b;
}

// The storage form follows from the type byte together with the table, so the rows stand in pairs
// on both sides of a limit. A record size of 0 means that the elements store nothing and the value
// comes from the definition alone.
TEST(Weight_codec, codec_types_and_record_sizes) {
  auto table = [](std::size_t n) {
    std::vector<double> t;
    for (std::size_t k = 0; k < n; ++k) t.push_back(static_cast<double>(k));
    return t;
  };
  struct Row {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::int32_t type;
    std::int32_t record_size;
  };
  // In the type byte the low bits are the data type, 8 marks a value table, and 16 and 24 the two
  // 16-bit codes. 255 still fits a byte where 256 needs an int32. A table of 512 values takes a
  // 9-bit index, hence two bytes; with 513 the index is given up and the doubles are stored
  // themselves.
  const Row rows[] = {
      {"no value", {0}, codec_none, 0},
      {"boolean, both flags true", {0x61}, codec_constant_boolean, 0},
      {"boolean, false and true", {0x41}, codec_boolean_bit, 1},
      {"integer 0 to 255", definition_bytes(2, {0, 255}, 4), codec_integer_byte, 1},
      {"integer 0 to 256", definition_bytes(2, {0, 256}, 4), codec_integer_int32, 4},
      {"integer, one value", definition_bytes(2 | 8, {42}, 4), codec_constant_integer, 0},
      {"integer table of 3", definition_bytes(2 | 8, {1, 2, 3}, 4), codec_integer_table, 1},
      {"double table of 512", definition_bytes(4 | 8, table(512), 8), codec_double_table, 2},
      {"double table of 513", definition_bytes(4 | 8, table(513), 8), codec_double_float64, 8},
      {"double floating code", definition_bytes(4 | 16, {0, 100}, 8), codec_double_floating_code, 2},
      {"double linear code", definition_bytes(4 | 24, {5, 5}, 8), codec_double_linear_code, 2},
  };
  for (const Row& r : rows) {
    Weight_def def;
    def.decode(r.bytes.data(), r.bytes.size());
    std::vector<Weight_codec> codecs;
    // Each list holds a single definition, so the returned size of the whole record is the size of
    // that one codec.
    EXPECT_EQ(Weight_codec::populate_weight_codecs({def}, codecs), r.record_size) << r.what;
    EXPECT_EQ(codecs[0].type, r.type) << r.what;
  }
  Weight_def def;
  const std::vector<std::uint8_t> unknown = {5};
  // Written out instead of using EXPECT_THROW because the message is compared too. An exception of
  // another type is not caught here and fails the test.
  try {
    def.decode(unknown.data(), 1);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Weight_def::decode_type");
  }
  // A table that announces more values than its bytes hold.
  std::vector<std::uint8_t> cut = definition_bytes(2 | 8, {1, 2, 3}, 4);
  cut.pop_back();
  EXPECT_THROW(def.decode(cut.data(), cut.size()), std::invalid_argument);
  // An empty value table cannot be indexed.
  const std::vector<std::uint8_t> empty = definition_bytes(2 | 8, {}, 4);
  // Decoding accepts a count of 0; the refusal comes when the codec is built, because that is
  // where an index into the table would be needed.
  def.decode(empty.data(), empty.size());
  std::vector<Weight_codec> codecs;
  EXPECT_THROW(Weight_codec::populate_weight_codecs({def}, codecs), std::invalid_argument);
}

// The three definitions share one record, packed from the lowest bit without gaps: bit 0, bits 1
// to 2, bits 3 to 11. That is 12 bits, rounded up to the 2 bytes expected below.
TEST(Weight_codec, a_nine_bit_index_spans_two_bytes) {
  // A boolean, then a 3-value index (2 bits), then a 300-value index (9
  // bits, at bit 3 of byte 0 into byte 1).
  Weight_def boolean, small, large;
  const auto b = std::vector<std::uint8_t>{0x41};
  boolean.decode(b.data(), 1);
  std::vector<double> values;
  for (int k = 0; k < 300; ++k) values.push_back(k);
  const auto s = definition_bytes(2 | 8, {10, 20, 30}, 4), l = definition_bytes(2 | 8, values, 4);
  small.decode(s.data(), s.size());
  large.decode(l.data(), l.size());
  std::vector<Weight_codec> codecs;
  EXPECT_EQ(Weight_codec::populate_weight_codecs({boolean, small, large}, codecs), 2);
  EXPECT_EQ(codecs[2].shift, 3);
  // 299 is 9 * 32 + 11. Its low five bits, 11, go to bits 3 to 7 of the first byte and the 9 into
  // the second. With the boolean 1 and the index 2 shifted by one, the first byte is 1 + 4 + 88 =
  // 93.
  const std::uint8_t record[2] = {static_cast<std::uint8_t>(1 | 2 << 1 | (299 & 0x1F) << 3),
                                  static_cast<std::uint8_t>(299 >> 5)};
  EXPECT_EQ(codecs[1].read_index(record), 2u);
  EXPECT_EQ(codecs[2].read_index(record), 299u);
}

// The top four bits are an exponent e and the low twelve a fraction m, scaled by the second
// argument. For e above 0 the value is (0.5 + m / 8192) * 2^e * scale: 0xF123 has e = 15 and m =
// 291, and at scale 2^-4 gives 1096.75. With e = 0 the fraction stands alone, so 0x0800 is 2048 /
// 4096 = 0.5. 0xFFFF is no number but the mark for no value, -1.
TEST(Weight_codec, sixteen_bit_codes) {
  EXPECT_EQ(decode_floating_code(0xFFFF, 1.0), -1.0);
  EXPECT_EQ(decode_floating_code(0x1000, std::ldexp(1.0, -15)), 0.5 * std::ldexp(1.0, 1 - 15));
  EXPECT_EQ(decode_floating_code(0x0800, 1.0), 0.5);
  EXPECT_EQ(decode_floating_code(0xF123, std::ldexp(1.0, -4)), std::ldexp(0.5 + 0x123 / 8192.0, 15 - 4));
}

// A float definition: its type byte, then the count and the float32 values.
std::vector<std::uint8_t> float_definition_bytes(int type_byte, const std::vector<float>& table) {
  // Starts from an empty definition, five bytes with a count of 0, then sets the low byte of the
  // count. The other three stay 0, so the table can have at most 255 values.
  std::vector<std::uint8_t> b = definition_bytes(type_byte, {}, 4);
  b[1] = static_cast<std::uint8_t>(table.size());
  for (float v : table) {
    std::uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
  }
  return b;
}

// What admits() lets through depends on the storage form, on the bounds of the definition and on
// whether the row holds costs. For a cost -1 means no value and is let through, while other
// negative numbers are not; -0.0 passes because it is not below 0.
TEST(Weight_codec, values_a_row_admits) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  std::vector<double> wide;
  // The values run from -7 to 505. 513 of them are too many for an index, so the row stores int32
  // values and the table serves as bounds: -8 and 506 fall just outside.
  for (int k = 0; k < 513; ++k) wide.push_back(k - 7);
  struct Row {
    const char* what;
    std::vector<std::uint8_t> definition;
    bool cost;
    double value;
    bool admitted;
  };
  const Row rows[] = {
      {"float64 NaN", definition_bytes(4, {}, 8), false, nan, false},
      {"float64 infinity", definition_bytes(4, {}, 8), false, inf, false},
      {"float64 -infinity", definition_bytes(4, {}, 8), false, -inf, false},
      {"float64 below 0", definition_bytes(4, {}, 8), false, -5, true},
      {"float64 largest", definition_bytes(4, {}, 8), false, 1.7976931348623157e308, true},
      {"float64 cost below 0", definition_bytes(4, {}, 8), true, -5, false},
      {"float64 cost no value", definition_bytes(4, {}, 8), true, -1, true},
      {"float64 cost -0", definition_bytes(4, {}, 8), true, -0.0, true},
      {"floating code cost no value", definition_bytes(4 | 16, {0, 100}, 8), true, -1, true},
      {"linear code cost below 0", definition_bytes(4 | 24, {-10, 10}, 8), true, -2, false},
      {"float32 beyond a float", definition_bytes(3, {}, 4), false, 1e39, false},
      {"float32 NaN", definition_bytes(3, {}, 4), false, nan, false},
      {"float32 largest", definition_bytes(3, {}, 4), false, 3.4028234663852886e38, true},
      {"byte below its minimum", definition_bytes(2, {3, 250}, 4), false, 2, false},
      {"byte above its maximum", definition_bytes(2, {3, 250}, 4), false, 251, false},
      {"byte at its maximum", definition_bytes(2, {3, 250}, 4), false, 250, true},
      {"int32 above its maximum", definition_bytes(2, {-5, 300}, 4), false, 301, false},
      {"int32 cost below 0 (not read as a cost)", definition_bytes(2, {-5, 300}, 4), true, -3, true},
      {"wide table int32 above its values", definition_bytes(2 | 8, wide, 4), false, 506, false},
      {"wide table int32 below its values", definition_bytes(2 | 8, wide, 4), false, -8, false},
      {"wide table int32 within", definition_bytes(2 | 8, wide, 4), false, -7, true},
  };
  for (const Row& r : rows) {
    Weight_def def;
    def.decode(r.definition.data(), r.definition.size());
    std::vector<Weight_codec> codecs;
    Weight_codec::populate_weight_codecs({def}, codecs);
    // hold_cost() switches the row to the cost rules, so it has to come before admits(). It
    // returns true when the definition itself holds nothing a cost may not be.
    if (r.cost) {
      EXPECT_TRUE(codecs[0].hold_cost()) << r.what;
    }
    EXPECT_EQ(codecs[0].admits(r.value), r.admitted) << r.what;
  }
}

// These definitions decode without complaint and are refused when the codecs are built. Just the
// numbers a codec will use count: a floating code scales by its maximum, so a NaN there is
// refused, while a NaN in its minimum is let pass.
TEST(Weight_codec, definitions_whose_read_values_cannot_be_are_refused) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Row {
    const char* what;
    std::vector<std::uint8_t> definition;
    bool refused;
  };
  const Row rows[] = {
      {"a double table with NaN", definition_bytes(4 | 8, {1, nan}, 8), true},
      {"a double constant infinity", definition_bytes(4 | 8, {inf}, 8), true},
      {"a float table with NaN", float_definition_bytes(3 | 8, {1, std::nanf("")}), true},
      {"a float constant infinity", float_definition_bytes(3 | 8, {HUGE_VALF}), true},
      {"a floating code maximum NaN", definition_bytes(4 | 16, {0, nan}, 8), true},
      {"a linear code minimum -infinity", definition_bytes(4 | 24, {-inf, 5}, 8), true},
      {"an integer minimum above its maximum", definition_bytes(2, {10, 5}, 4), true},
      // Tables the codec does not read.
      {"a float64 row's table with NaN", definition_bytes(4, {nan, nan}, 8), false},
      {"a floating code minimum NaN", definition_bytes(4 | 16, {nan, 100}, 8), false},
  };
  for (const Row& r : rows) {
    Weight_def def;
    def.decode(r.definition.data(), r.definition.size());
    std::vector<Weight_codec> codecs;
    if (r.refused) {
      EXPECT_THROW(Weight_codec::populate_weight_codecs({def}, codecs), std::invalid_argument) << r.what;
    } else {
      EXPECT_NO_THROW(Weight_codec::populate_weight_codecs({def}, codecs)) << r.what;
    }
  }
  // A cost's constant or value table: nothing below 0 but no value.
  struct Cost_row {
    std::vector<double> table;
    bool held;
  };
  // hold_cost() answers false here and does not throw, leaving the refusal to its caller. -1
  // passes as no value; -0.5 is also negative but is not that mark, and in the third table -2
  // alone is enough.
  for (const Cost_row& r : {Cost_row{{-1}, true}, Cost_row{{-0.5}, false}, Cost_row{{0, -2, 4}, false},
                            Cost_row{{0, 2, 4}, true}}) {
    const std::vector<std::uint8_t> bytes = definition_bytes(4 | 8, r.table, 8);
    Weight_def def;
    def.decode(bytes.data(), bytes.size());
    std::vector<Weight_codec> codecs;
    Weight_codec::populate_weight_codecs({def}, codecs);
    EXPECT_EQ(codecs[0].hold_cost(), r.held) << r.table.size();
  }
}

// Handles count through the object ids of one kind of source, in the order the sources were added,
// and start at 0 again for another kind. The first source takes handles 0 to 9 for ids 1 to 10,
// the second 10 to 12 for ids 5 to 7, so handle 11 is id 6 of source 1 and 13 belongs to none.
TEST(Source_defs, handles_run_on_per_kind) {
  Source_defs defs;
  defs.add_source({0, 1, 10});
  defs.add_source({0, 5, 7});
  defs.add_source({1, 0, 3});
  std::int32_t source = 0, oid = 0;
  defs.find_handle(0, 11, source, oid);
  EXPECT_EQ(source, 1);
  EXPECT_EQ(oid, 6);
  EXPECT_EQ(defs.handle_of(0, 1, 6), 11);
  EXPECT_EQ(defs.handle_of(1, 2, 3), 3);
  EXPECT_EQ(defs.handle_of(0, 2, 3), -1);  // an edge source
  defs.find_handle(0, 13, source, oid);
  EXPECT_EQ(source, -1);
  defs.find_handle(0, -1, source, oid);
  EXPECT_EQ(oid, -1);
  // In order: a negative first id, a last id below the first, a kind above 2, a negative last id,
  // and a range of 2^31 ids, one more than an int32 can count.
  const Source_def bad[] = {{0, -1, 3}, {0, 5, 3}, {3, 0, 1}, {0, 0, -2}, {0, 0, 0x7fffffff}};
  for (const Source_def& d : bad) EXPECT_THROW(defs.add_source(d), std::invalid_argument);
}

TEST(Edge_chain_decoder, records) {
  std::vector<Edge_chain_base::Bracket_element> elements;
  std::vector<std::int32_t> junctions;
  // Puts four leading bytes before the body and returns how far the decoder got from the start of
  // the record, so those four are part of the offsets expected below. Both vectors are reused
  // between calls, and each call has to replace their contents.
  auto decode = [&](std::vector<std::uint8_t> body) {
    std::vector<std::uint8_t> bytes = {9, 0, 0, 0};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return Edge_chain_decoder::decode(bytes.data(), bytes.data() + bytes.size(), elements, junctions) -
           bytes.data();
  };
  // One element (code 3), the count inline in the same byte: bit 2 set, so
  // n = 0 + 2; edge 7, junctions 4 and 6 (stored 6 - 4 = 2, then 6).
  EXPECT_EQ(decode({0x03 | 0x04, 7, 2, 6}), 8);
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0].value, 7);
  EXPECT_EQ(junctions, (std::vector<std::int32_t>{4, 6}));
  // Three base edges, the first absent: two codes (0, 3), count 4 - 2 = 2
  // as a varint, mask 0b001 over three elements, edges 5 and 8, four
  // junctions, two positions.
  std::vector<std::uint8_t> body = {0x0C, 2, 0x01, 3, 8, 9, 8, 7, 10, 0, 0, 0, 0, 0, 0, 0, 0};
  // The offset stops where the positions start: 4 leading bytes and 9 of the body, with two 4-byte
  // positions still to come. The edges stored as 3, 8 read as 8 - 3 = 5 and 8, the junctions
  // stored as 9, 8, 7, 10 as 1, 2, 3 and 10.
  EXPECT_EQ(decode(body), 4 + 9);
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0].value, -1);
  EXPECT_EQ(elements[1].value, 5);
  EXPECT_EQ(elements[2].value, 8);
  EXPECT_EQ(junctions, (std::vector<std::int32_t>{1, 2, 3, 10}));
  // The positions must be there.
  body.resize(body.size() - 1);
  // The decoder does not return the positions but checks that they fit: seven of their eight bytes
  // are left and the record is refused.
  EXPECT_THROW(decode(body), std::runtime_error);
  // An open without its close.
  EXPECT_THROW(decode({0x01 | 0x0C, 0, 1, 2, 1, 2}), std::runtime_error);
  // A junction count larger than the bytes left.
  EXPECT_THROW(decode({0x03, 0xE0, 0xFF, 0xFF, 0xFF}), std::runtime_error);
}

}  // namespace
}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
