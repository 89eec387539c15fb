// The test-network generator: the grid model, then its six index files
// written byte by byte from the record layouts (schema file, adjacency and
// turn records, weight records, historical records, edge chain records,
// source data). Nothing here reads index files.
#include "tests/geodatabase/data_gen/network_generator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/index_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Network_index_gen {

namespace {

// ---------------------------------------------------------------- bytes

class Bytes {
 public:
  // Keeps the low eight bits only; the callers below shift and mask so that nothing is lost
  // unnoticed.
  void u8(std::uint32_t v) { data.push_back(static_cast<std::uint8_t>(v)); }
  // Low byte first: 0x1234 is written as 34 12.
  void u16(std::uint32_t v) {
    u8(v & 0xFF);
    u8(v >> 8 & 0xFF);
  }
  // Takes 64 bits so that sizes can be passed after one cast, but writes just the low 32, low byte
  // first. -1 becomes four FF bytes, and a size of 4 GiB or more would wrap.
  void i32(std::int64_t v) {
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    for (int k = 0; k < 4; ++k) u8(u >> (8 * k) & 0xFF);
  }
  // Copies the bit pattern through memcpy, since reading a float through an integer pointer would
  // break the aliasing rules.
  void f32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    i32(static_cast<std::int32_t>(u));
  }
  void f64(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) u8(static_cast<std::uint32_t>(u >> (8 * k) & 0xFF));
  }
  // Big-endian, length in the high bits of the first byte.
  void varint(std::uint32_t v) {
    // The leading bits 0, 10, 110 and 111 announce one to four bytes, leaving 7, 14, 21 and 29
    // bits for the value. For example, 300 is 0x012C and becomes 81 2C, while 0x4000 is the first
    // value to need three bytes: C0 40 00.
    if (v < 0x80) {
      u8(v);
    } else if (v < 0x4000) {
      u8(0x80 | v >> 8);
      u8(v & 0xFF);
    } else if (v < 0x200000) {
      u8(0xC0 | v >> 16);
      u8(v >> 8 & 0xFF);
      u8(v & 0xFF);
    } else if (v < 0x20000000) {
      u8(0xE0 | v >> 24);
      u8(v >> 16 & 0xFF);
      u8(v >> 8 & 0xFF);
      u8(v & 0xFF);
    } else {
      // Values from 2^29 upwards have no form. A negative id cast to unsigned also ends up here
      // instead of being written as something else.
      throw std::logic_error("varint out of range");
    }
  }
  void append(const Bytes& other) { data.insert(data.end(), other.data.begin(), other.data.end()); }
  // Adds nothing when the size is already a multiple, which includes an empty buffer. The multiple
  // must not be zero.
  void pad_to(std::size_t multiple) {
    while (data.size() % multiple != 0) u8(0);
  }
  std::size_t size() const { return data.size(); }
  std::vector<std::uint8_t> data;
};

// The stored forms of an id list: its maximum as itself, every other id as
// maximum - id.
std::vector<std::uint32_t> delta_from_maximum(const std::vector<std::int32_t>& ids) {
  // {5, 9, 7} becomes {4, 9, 2}. With ids of 1 or more each difference is below the maximum, so
  // the largest stored number is the maximum itself and the others can be recovered from it. An id
  // of 0 would be stored as the maximum too.
  std::int32_t maximum = 0;
  for (std::int32_t id : ids) maximum = std::max(maximum, id);
  std::vector<std::uint32_t> out;
  for (std::int32_t id : ids) out.push_back(static_cast<std::uint32_t>(id == maximum ? maximum : maximum - id));
  return out;
}

// Bits, least significant first within each byte.
class Bit_area {
 public:
  // The size is in bytes, so callers round their bit count up first.
  explicit Bit_area(std::size_t bytes) : data(bytes, 0) {}
  void set(std::size_t bit, bool value = true) {
    // False leaves the bit as it is and does not clear it, which works because the area starts as
    // zeros and each position is written once.
    if (value) data[bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  // Writes the value's lowest bit first and may cross a byte border: 5 in three bits at position 6
  // sets bit 6 of byte 0 and bit 0 of byte 1.
  void put(std::size_t bit, std::uint32_t value, int width) {
    for (int k = 0; k < width; ++k) set(bit + static_cast<std::size_t>(k), (value >> k & 1u) != 0);
  }
  std::vector<std::uint8_t> data;
};

// Counts the bits needed for the highest index, size - 1: 2 entries take 1 bit, 3 take 2, 300 take
// 9, 512 take 9, and a single entry takes none. The size must be at least 1, because size - 1 is
// unsigned.
int bits_for_table(std::size_t size) {
  int bits = 0;
  for (std::size_t v = size - 1; v > 0; v >>= 1) ++bits;
  return bits;
}

// ---------------------------------------------------------------- rows

struct Row_plan {
  Storage storage;
  // Read only for the table forms, as the number of entries to generate and the range of the
  // random index. The other forms ignore it.
  std::size_t table_size;
  bool constant;  // constant booleans: the value
};

// Two neighbouring plans make one attribute, since attribute_names counts an attribute for every
// two rows, so plans must be added in pairs. The list starts with float64 because
// make_grid_network uses entry 0 when not every form is wanted.
const Row_plan row_plans[] = {
    {Storage::float64, 2, false},           {Storage::floating_code, 2, false},
    {Storage::bit, 0, false},               {Storage::constant_boolean, 0, true},
    {Storage::constant_boolean, 0, false},  {Storage::byte, 2, false},
    {Storage::int32, 2, false},             {Storage::integer_table, 3, false},
    {Storage::integer_table, 300, false},   {Storage::integer_wide_table, 513, false},
    {Storage::constant_integer, 1, false},  {Storage::float32, 2, false},
    {Storage::float_table, 5, false},       {Storage::float_wide_table, 513, false},
    {Storage::constant_float, 1, false},    {Storage::double_table, 512, false},
    {Storage::double_wide_table, 513, false}, {Storage::constant_double, 1, false},
    {Storage::linear_code, 2, false},       {Storage::none, 0, false},
    {Storage::bit, 0, false},               {Storage::integer_table, 2, false},
};
constexpr std::size_t row_count = sizeof row_plans / sizeof row_plans[0];
constexpr double floating_code_maximum = 1800.0;
constexpr double linear_minimum = 10.0, linear_maximum = 500.0;

// Works in three steps: draw a value or code per element, describe the row (type, encoding, bounds
// or table), then look up the values of table rows. All randomness comes from the caller's
// generator, so one draw more or less here changes everything generated afterwards.
Row make_row(const Row_plan& plan, std::size_t elements, std::mt19937& rng) {
  Row row;
  row.storage = plan.storage;
  auto pick = [&](std::size_t n) { return static_cast<std::uint32_t>(rng() % n); };
  for (std::size_t e = 0; e < elements; ++e) {
    double value = 0;
    std::uint32_t stored = 0;
    switch (plan.storage) {
      case Storage::none:
        break;
      case Storage::constant_boolean:
        value = plan.constant ? 1 : 0;
        break;
      case Storage::bit:
        stored = pick(2);
        value = stored;
        break;
      case Storage::byte:
        // Gives 3 to 250, the bounds put into int_table below; the two must change together.
        stored = 3 + pick(248);
        value = stored;
        break;
      case Storage::int32:
        // The draw runs from 0 to 200000, so the result covers -100000 to 100000 inclusive, as
        // declared below.
        value = static_cast<std::int32_t>(pick(200001)) - 100000;
        break;
      case Storage::integer_table:
      case Storage::integer_wide_table:
      case Storage::float_table:
      case Storage::float_wide_table:
      case Storage::double_table:
      case Storage::double_wide_table:
        stored = pick(plan.table_size);  // the value is filled from the table below
        break;
      case Storage::constant_integer:
        value = 42;
        break;
      case Storage::float32:
        // The numerator stays below 2^17 and the divisor is a power of two, so each result is
        // exact as a float. The largest is about 862.2, under the declared bound of 900.
        value = static_cast<float>(pick(100000)) / 64.0f - 700.25f;
        break;
      case Storage::constant_float:
        value = 2.5f;
        break;
      case Storage::constant_double:
        value = 7.25;
        break;
      case Storage::float64:
        // Dividing by 3 gives fractions that a float cannot hold, so a reader that narrows the
        // value is noticed. The range, -1000 to 332333, lies within the declared bounds.
        value = pick(1000000) / 3.0 - 1000.0;
        break;
      case Storage::floating_code:
        // About one element in ten gets 0xFFFF, which floating_code_value turns into -1. The other
        // branch draws at most 0xFFFE and so cannot produce that code by accident.
        stored = pick(10) == 0 ? 0xFFFFu : pick(0xFFFF);
        value = floating_code_value(static_cast<std::uint16_t>(stored), floating_code_maximum);
        break;
      case Storage::linear_code: {
        stored = pick(0x10000);
        // The range of 490 is cut into 65536 cells and a code stands for the middle of its cell.
        // Code 0 is about 10.0037 and code 65535 about 499.9963, so neither bound is itself
        // reached.
        const double scale = (linear_maximum - linear_minimum) / 65536.0;
        value = stored * scale + (linear_minimum + scale * 0.5);
        break;
      }
    }
    // Both lists grow by one per element, whatever the form, so the same index addresses both.
    // Forms without a code leave a 0 in stored.
    row.values.push_back(value);
    row.stored.push_back(stored);
  }
  switch (plan.storage) {
    case Storage::none:
      break;
    case Storage::constant_boolean:
      row.data_type = 1;
      // Equal flags describe a constant row, where nothing is stored per element; the bit form
      // below sets them apart.
      row.low_flag = row.high_flag = plan.constant;
      break;
    case Storage::bit:
      row.data_type = 1;
      row.low_flag = false;
      row.high_flag = true;
      break;
    case Storage::byte:
      row.data_type = 2;
      row.int_table = {3, 250};
      // With encoding left alone, the table holds the two bounds of the values and not a list to
      // index, so its size of 2 says nothing about how many values occur.
      break;
    case Storage::int32:
      row.data_type = 2;
      row.int_table = {-100000, 100000};
      break;
    case Storage::integer_table:
    case Storage::integer_wide_table:
    case Storage::constant_integer:
      row.data_type = 2;
      row.encoding = 1;
      if (plan.storage == Storage::constant_integer) {
        row.int_table = {42};
      } else {
        // The cast comes before the subtraction because k is unsigned and k * 7 - 50 would wrap
        // for small k. Entry 0 is -50 and entry 8 is 6, so tables hold both signs.
        for (std::size_t k = 0; k < plan.table_size; ++k) row.int_table.push_back(static_cast<std::int32_t>(k * 7) - 50);
      }
      break;
    case Storage::float32:
      row.data_type = 3;
      row.float_table = {-700.25f, 900.0f};
      break;
    case Storage::float_table:
    case Storage::float_wide_table:
    case Storage::constant_float:
      row.data_type = 3;
      row.encoding = 1;
      if (plan.storage == Storage::constant_float) {
        row.float_table = {2.5f};
      } else {
        for (std::size_t k = 0; k < plan.table_size; ++k) row.float_table.push_back(static_cast<float>(k) * 0.75f + 1.0f);
      }
      break;
    case Storage::float64:
      row.data_type = 4;
      row.double_table = {-1000.0, 333333.0};
      break;
    case Storage::double_table:
    case Storage::double_wide_table:
    case Storage::constant_double:
      row.data_type = 4;
      row.encoding = 1;
      if (plan.storage == Storage::constant_double) {
        row.double_table = {7.25};
      } else {
        // The added 0.1 has no exact binary form, so a value that passed through float would no
        // longer be equal.
        for (std::size_t k = 0; k < plan.table_size; ++k) row.double_table.push_back(static_cast<double>(k) / 8.0 + 0.1);
      }
      break;
    case Storage::floating_code:
      row.data_type = 4;
      row.encoding = 2;
      row.double_table = {0.0, floating_code_maximum};
      break;
    case Storage::linear_code:
      row.data_type = 4;
      row.encoding = 3;
      row.double_table = {linear_minimum, linear_maximum};
      break;
  }
  // Table rows take their values from the table at the stored index; the
  // wide tables store the value itself.
  for (std::size_t e = 0; e < elements; ++e) {
    // For the code forms this can be as high as 65535, so it is used as an index only in the table
    // cases below.
    const std::uint32_t k = row.stored[e];
    switch (plan.storage) {
      case Storage::integer_table:
      case Storage::integer_wide_table:
        row.values[e] = row.int_table[k];
        break;
      case Storage::float_table:
      case Storage::float_wide_table:
        row.values[e] = row.float_table[k];
        break;
      case Storage::double_table:
      case Storage::double_wide_table:
        row.values[e] = row.double_table[k];
        break;
      default:
        break;
    }
  }
  return row;
}

// The weight definition byte string of a row.
Bytes weight_definition(const Row& row) {
  Bytes b;
  // Bits 0 to 2 hold the type, bits 3 and 4 the encoding, and 0x20 and 0x40 the flags. A floating
  // code row (type 4, encoding 2) gives 0x14, and a bit row gives 0x41.
  b.u8(static_cast<std::uint32_t>(row.data_type | row.encoding << 3 | (row.low_flag ? 0x20 : 0) |
                                  (row.high_flag ? 0x40 : 0)));
  // The count comes first, so the entries can be read without knowing the form. Any other type,
  // booleans included, ends after the first byte.
  if (row.data_type == 2) {
    b.i32(static_cast<std::int64_t>(row.int_table.size()));
    for (std::int32_t v : row.int_table) b.i32(v);
  } else if (row.data_type == 3) {
    b.i32(static_cast<std::int64_t>(row.float_table.size()));
    for (float v : row.float_table) b.f32(v);
  } else if (row.data_type == 4) {
    b.i32(static_cast<std::int64_t>(row.double_table.size()));
    for (double v : row.double_table) b.f64(v);
  }
  return b;
}

// The weight records of one kind: the bit area (booleans, then table
// indexes), then bytes, int32, float32, float64, floating and linear codes.
Bytes weight_records(const std::vector<Row>& rows, std::size_t elements) {
  // The order of these names is the order of the groups within a record, and widths is indexed by
  // them; a new group needs an entry in both.
  enum Group { bytes_g, int32_g, float32_g, float64_g, floating_g, linear_g, group_count };
  const int widths[group_count] = {1, 4, 4, 8, 2, 2};
  auto group_of = [](Storage s) {
    switch (s) {
      case Storage::byte:
        return int(bytes_g);
      case Storage::int32:
      case Storage::integer_wide_table:
        return int(int32_g);
      case Storage::float32:
      case Storage::float_wide_table:
        return int(float32_g);
      case Storage::float64:
      case Storage::double_wide_table:
        return int(float64_g);
      case Storage::floating_code:
        return int(floating_g);
      case Storage::linear_code:
        return int(linear_g);
      default:
        // No group of its own: the row lives in the bit area, or it is constant or empty and takes
        // no space in the record.
        return -1;
    }
  };
  auto index_bits_of = [](const Row& r) {
    switch (r.storage) {
      case Storage::integer_table:
        return bits_for_table(r.int_table.size());
      case Storage::float_table:
        return bits_for_table(r.float_table.size());
      case Storage::double_table:
        return bits_for_table(r.double_table.size());
      default:
        return 0;
    }
  };
  // A first pass over all rows is needed because the table indexes start after the last boolean,
  // and each group starts after all the narrower parts before it.
  std::size_t booleans = 0, index_bits = 0;
  std::size_t counts[group_count] = {};
  for (const Row& r : rows) {
    if (r.storage == Storage::bit) ++booleans;
    index_bits += static_cast<std::size_t>(index_bits_of(r));
    if (group_of(r.storage) >= 0) ++counts[group_of(r.storage)];
  }
  // Rounds up to whole bytes: 2 booleans and 9 index bits make 11 bits and take 2 bytes.
  const std::size_t area = (booleans + index_bits + 7) / 8;
  // Running sum over the groups: each start is the size reached so far, and what remains at the
  // end is the length of every record.
  std::size_t starts[group_count];
  std::size_t size = area;
  for (int g = 0; g < group_count; ++g) {
    starts[g] = size;
    size += counts[g] * static_cast<std::size_t>(widths[g]);
  }
  Bytes out;
  for (std::size_t e = 0; e < elements; ++e) {
    Bit_area bits(area);
    std::vector<std::uint8_t> record(size, 0);
    // Two separate cursors let the loop follow row order while booleans fill the area from bit 0
    // and indexes from the first bit after them.
    std::size_t next_boolean = 0, next_index = booleans;
    std::size_t next[group_count];
    // The group cursors go back to the starts for each element, since every record has the same
    // layout.
    std::copy(starts, starts + group_count, next);
    for (const Row& r : rows) {
      const int width = index_bits_of(r);
      if (r.storage == Storage::bit) {
        bits.set(next_boolean++, r.stored[e] != 0);
      } else if (width > 0) {
        bits.put(next_index, r.stored[e], width);
        next_index += static_cast<std::size_t>(width);
      }
      const int g = group_of(r.storage);
      if (g < 0) continue;
      std::uint8_t* at = record.data() + next[g];
      next[g] += static_cast<std::size_t>(widths[g]);
      const double v = r.values[e];
      switch (r.storage) {
        case Storage::byte:
          at[0] = static_cast<std::uint8_t>(r.stored[e]);
          break;
        case Storage::int32:
        case Storage::integer_wide_table: {
          const std::int32_t i = static_cast<std::int32_t>(v);
          std::memcpy(at, &i, 4);
          break;
        }
        case Storage::float32:
        case Storage::float_wide_table: {
          const float f = static_cast<float>(v);
          std::memcpy(at, &f, 4);
          break;
        }
        case Storage::float64:
        case Storage::double_wide_table:
          std::memcpy(at, &v, 8);
          break;
        default:
          // Reached by the floating and linear codes only, as the other grouped forms have cases
          // above. The code itself is stored, low byte first, not the value.
          at[0] = static_cast<std::uint8_t>(r.stored[e] & 0xFF);
          at[1] = static_cast<std::uint8_t>(r.stored[e] >> 8);
          break;
      }
    }
    // The bit area is filled across the whole row loop and so is copied to the front of the record
    // last. Its length is the first group's start, so it overwrites no group.
    std::copy(bits.data.begin(), bits.data.end(), record.begin());
    out.data.insert(out.data.end(), record.begin(), record.end());
  }
  return out;
}

// ---------------------------------------------------------------- records

Bytes adjacency_list(const Junction& j, std::size_t nj, std::size_t ne, std::size_t nt) {
  Bytes b;
  std::vector<std::int32_t> edges, far;
  for (const Adjacency& a : j.adjacencies) {
    edges.push_back(a.edge);
    far.push_back(a.junction);
  }
  // Edges and far junctions are reduced separately, each list against its own maximum, although
  // their numbers alternate in the output.
  const auto stored_edges = delta_from_maximum(edges);
  const auto stored_far = delta_from_maximum(far);
  for (std::size_t k = 0; k < j.adjacencies.size(); ++k) {
    const Adjacency& a = j.adjacencies[k];
    b.varint(stored_edges[k]);
    b.varint(stored_far[k]);
    const bool none = std::none_of(a.forward_bits.begin(), a.forward_bits.end(), [](bool x) { return x; }) &&
                      std::none_of(a.backward_bits.begin(), a.backward_bits.end(), [](bool x) { return x; });
    const bool alike = a.forward_bits == a.backward_bits;
    // The restriction bits take the shortest of three forms. With two junction and two edge
    // attributes, that is 7 bits without any edge restriction, 9 when both directions agree and 11
    // otherwise, hence one, two or two bytes.
    const std::size_t bits = none ? 5 + nj : alike ? 5 + nj + ne : 5 + nj + 2 * ne;
    Bit_area area((bits + 7) / 8);
    area.set(0, a.orientation);
    area.set(1, a.group_end);
    // Marks the last record of the list; turn records follow directly, with no count in front of
    // them.
    area.set(2, k + 1 == j.adjacencies.size());
    area.set(3, none);
    // Two empty bit sets are also equal, so the fifth flag is set only when something is
    // restricted. Otherwise both flags would be set for a record that stores no edge bits.
    area.set(4, !none && alike);
    for (std::size_t i = 0; i < nj; ++i) area.set(5 + i, a.junction_bits[i]);
    if (!none) {
      for (std::size_t i = 0; i < ne; ++i) area.set(5 + nj + i, a.forward_bits[i]);
      if (!alike) {
        for (std::size_t i = 0; i < ne; ++i) area.set(5 + nj + ne + i, a.backward_bits[i]);
      }
    }
    b.data.insert(b.data.end(), area.data.begin(), area.data.end());
  }
  // For a local turn, x and y are positions in the adjacency list just written, so the list's
  // order must not change after the turns are drawn. For the others, x is an edge id.
  for (const Turn_record& t : j.turns) {
    b.varint(static_cast<std::uint32_t>(t.turn));
    b.varint(t.x);
    b.varint(t.y);
    Bit_area area((3 + nt + 7) / 8);
    area.set(0, t.local);
    area.set(1, t.direction_1);
    area.set(2, t.direction_2);
    for (std::size_t i = 0; i < nt; ++i) area.set(3 + i, t.bits[i]);
    b.data.insert(b.data.end(), area.data.begin(), area.data.end());
  }
  return b;
}

// Layout: two-bit codes, the number of inner junctions, a null mask if there are gaps, the reduced
// element ids, the reduced junction ids, then a float position per inner junction. The chain must
// have at least two junctions and one edge.
Bytes edge_chain_record(const Chain& c) {
  Bytes b;
  b.i32(c.handle);
  // The coded elements: the base edges present, then the hyperedge.
  std::vector<std::int32_t> coded;
  std::vector<int> codes;
  for (std::size_t k = 0; k < c.base.size(); ++k) {
    if (c.base[k] == 0) continue;
    coded.push_back(c.base[k]);
    // Code 1 opens the run under the hyperedge and 2 closes it. The test uses k, the place among
    // all base elements, because hyper_first and hyper_last count the gaps too.
    codes.push_back(static_cast<int>(k) == c.hyper_first ? 1 : static_cast<int>(k) == c.hyper_last ? 2 : 0);
  }
  if (c.hyperedge != 0) {
    coded.push_back(c.hyperedge);
    codes.push_back(0);
  }
  if (codes.empty()) throw std::logic_error("a chain without any network edge");
  // Code 3 ends the list and replaces whatever the last element had. Three base edges under a
  // hyperedge give 1, 0, 2, 3, packed into the single byte 0xE1.
  codes[codes.size() - 1] = 3;
  std::vector<std::uint8_t> code_bytes((codes.size() * 2 + 7) / 8, 0);
  for (std::size_t k = 0; k < codes.size(); ++k) {
    code_bytes[k / 4] |= static_cast<std::uint8_t>(codes[k] << (2 * (k % 4)));
  }
  // Both end junctions are implied, so n - 2 is what gets stored. With fewer than two junctions
  // this unsigned difference would wrap.
  const std::size_t n = c.junctions.size();
  const std::size_t used_bits = (codes.size() * 2) % 8;
  // The count can hide in the unused high bits of the last code byte as the position of a single
  // set bit. Three codes leave two free bits, enough for 2 or 3 junctions. A full byte leaves none
  // and needs the varint.
  const bool fits_inline = used_bits != 0 && n - 2 < 8 - used_bits;
  if (c.inline_count && fits_inline) {
    // For one edge between two junctions, the code 3 fills bits 0 and 1 and the marker goes to bit
    // 2, giving 0x07.
    code_bytes.back() |= static_cast<std::uint8_t>(1u << (used_bits + n - 2));
    b.data.insert(b.data.end(), code_bytes.begin(), code_bytes.end());
  } else {
    b.data.insert(b.data.end(), code_bytes.begin(), code_bytes.end());
    // The spare bits above stay zero here, which tells this form from the inline one.
    b.varint(static_cast<std::uint32_t>(n - 2));
  }
  const bool has_nulls = std::count(c.base.begin(), c.base.end(), 0) > 0;
  if (has_nulls) {
    // The mask has room for the hyperedge as well, though its bit stays 0: eight base elements and
    // a hyperedge need nine bits and take two bytes.
    const std::size_t total = c.base.size() + (c.hyperedge != 0 ? 1 : 0);
    Bit_area mask((total + 7) / 8);
    for (std::size_t k = 0; k < c.base.size(); ++k) mask.set(k, c.base[k] == 0);
    b.data.insert(b.data.end(), mask.data.begin(), mask.data.end());
  }
  for (std::uint32_t v : delta_from_maximum(coded)) b.varint(v);
  for (std::uint32_t v : delta_from_maximum(c.junctions)) b.varint(v);
  for (float p : c.positions) b.f32(p);
  return b;
}

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data.data()), static_cast<std::streamsize>(bytes.size()));
  // One test covers both failures, because a stream that could not be opened stays failed and
  // ignores the write.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Each bit is true with a chance of one in one_in, which must not be zero. One number is drawn per
// bit, so n decides how far the generator advances.
std::vector<bool> random_bits(std::size_t n, std::mt19937& rng, unsigned one_in) {
  std::vector<bool> bits(n);
  for (std::size_t k = 0; k < n; ++k) bits[k] = rng() % one_in == 0;
  return bits;
}

}  // namespace

double floating_code_value(std::uint16_t code, double max_value) {
  if (code == 0xFFFF) return -1.0;
  int e = 0;
  // frexp gives the power e for which 2^e lies just above max_value, so the highest codes can
  // reach it. For 1800, e is 11 and the exponent becomes -4.
  std::frexp(max_value, &e);
  const int exponent = max_value > 0 ? e - 15 : 0;
  const int high = code >> 12;
  const double m = code & 0x0FFF;
  // The top four bits scale and the low twelve are the fraction. The lowest scale has no implied
  // half, so codes run on to zero without a jump: for a maximum of 1800, 0x0FFF gives just under
  // 0.0625 and 0x1000 exactly 0.0625.
  const double fraction = high == 0 ? m / 4096.0 : 0.5 + m / 8192.0;
  return fraction * std::pow(2.0, high + exponent);
}

double Model::historical_seconds(std::uint16_t code) const { return floating_code_value(code, historical_max_value); }

// Handles number the objects of one kind across its sources, in source order. If Streets has ids 1
// to 9, then Ferries with minimum 5 gives its object 5 the handle 0 + 9 = 9. Ranges must be final
// before this is called, since growing an earlier source moves all later handles. The source must
// be a valid index, not negative.
std::int32_t Model::handle_of(std::int32_t source, std::int32_t object_id) const {
  std::int32_t handle = object_id - sources[static_cast<std::size_t>(source)].min_object_id;
  for (std::int32_t k = 0; k < source; ++k) {
    const Source& s = sources[static_cast<std::size_t>(k)];
    if (s.kind == sources[static_cast<std::size_t>(source)].kind) handle += s.max_object_id - s.min_object_id + 1;
  }
  return handle;
}

std::vector<std::string> attribute_names(const Model& model) {
  std::vector<std::string> names;
  if (model.options.view_rows) return std::vector<std::string>(std::begin(view_attributes), std::end(view_attributes));
  // Two rows, one per direction, make one attribute. The rows must already be filled, or the list
  // is empty.
  for (std::size_t k = 0; k < model.edge_rows.size() / 2; ++k) names.push_back("Attribute" + std::to_string(k));
  return names;
}

const char* const view_attributes[5] = {"Minutes", "Oneway", "NoTrucks", "Height", "TimeZoneID"};

// The view's attribute rows, then its eight system rows, for every kind.
static void add_view_rows(Model& m, std::mt19937& rng) {
  const Row_plan float64_plan{Storage::float64, 2, false}, bit_plan{Storage::bit, 0, false},
      false_plan{Storage::constant_boolean, 0, false}, int32_plan{Storage::int32, 2, false};
  // In the same order as view_attributes; a change to one needs the same change to the other.
  const Row_plan* attribute_plans[5] = {&float64_plan, &bit_plan, &false_plan, &float64_plan, &int32_plan};
  const std::size_t counts[3] = {m.junctions.size(), m.edges.size(), static_cast<std::size_t>(m.turn_count)};
  std::vector<Row>* kinds[3] = {&m.junction_rows, &m.edge_rows, &m.turn_rows};
  // Bit rows are written from stored and compared through values, so both must be set. The
  // coordinate and number rows further down are written from values and need only that.
  auto set = [](Row& row, std::size_t e, std::uint32_t v) {
    row.values[e] = v;
    row.stored[e] = v;
  };
  for (int kind = 0; kind < 3; ++kind) {
    std::vector<Row>& rows = *kinds[kind];
    for (const Row_plan* plan : attribute_plans) {
      // Two rows per attribute put attribute a at rows 2a and 2a + 1; the fixed row numbers below
      // rely on this.
      for (int direction = 0; direction < 2; ++direction) rows.push_back(make_row(*plan, counts[kind], rng));
    }
    // Positive costs and heights; time-zone ids 0..2.
    for (std::size_t r : {0u, 1u, 6u, 7u}) {
      for (double& v : rows[r].values) v = std::fabs(v) + 1.0;
    }
    // Rows 8 and 9 belong to the fifth attribute. Replacing the values is enough, since int32 rows
    // are written from values.
    for (std::size_t r : {8u, 9u}) {
      for (std::size_t e = 0; e < counts[kind]; ++e) rows[r].values[e] = static_cast<double>(rng() % 3);
    }
    // The copy is made from a finished row, so y adds no draws. For edges and turns both rows keep
    // the same random numbers, and only junctions get real coordinates.
    Row x = make_row(float64_plan, counts[kind], rng), y = x;
    Row from = make_row(int32_plan, counts[kind], rng), to = from;
    // One drawn row serves as the pattern for four: its definition is what counts, since the loop
    // overwrites every element in each copy.
    Row partial = make_row(bit_plan, counts[kind], rng), hyper = partial, participation = partial, interior = partial;
    for (std::size_t e = 0; e < counts[kind]; ++e) {
      if (kind == 0) {
        x.values[e] = m.junctions[e].x;
        y.values[e] = m.junctions[e].y;
      }
      from.values[e] = static_cast<double>(rng() % 256);
      to.values[e] = static_cast<double>(rng() % 256);
      // Partial: the edge is one of several of its feature.
      const bool several = kind == 1 && m.edges[e].chain >= 0 &&
                           m.chains[static_cast<std::size_t>(m.edges[e].chain)].base.size() > 1;
      set(partial, e, several ? 1u : 0u);
      set(hyper, e, kind == 1 && m.edges[e].hyperedge ? 1u : 0u);
      set(participation, e, static_cast<std::uint32_t>(rng() % 2));
      set(interior, e, static_cast<std::uint32_t>(rng() % 2));
    }
    // These land in rows 10 to 17, right after the attribute rows; the order in this list is their
    // order in the file.
    for (Row* row : {&x, &y, &from, &to, &partial, &hyper, &participation, &interior}) rows.push_back(*row);
  }
}

// Builds the whole network in memory from one seeded generator, so the same options give the same
// model. The order of the steps matters: features create edges, edges create adjacency records,
// turns point into those, and handles are computed last, when no source gains objects any more.
// The grid needs at least two rows and two columns.
Model make_grid_network(const Options& options) {
  Model m;
  m.options = options;
  std::mt19937 rng(options.seed);
  const int columns = options.columns, rows = options.rows;
  // True for all versions other than 3, which is wider than the writer's own test for the padded
  // layout (version 0 or below).
  const bool legacy_sources = options.version != 3;
  // Sources in the order the dataset's document lists them (edge sources,
  // other junction sources, the system junctions, turn sources), which is
  // the order a definition read from the catalog numbers them.
  enum { streets = 0, ferries = 1, crossings = 2, system_junctions = 3, turns = 4 };
  // After the name come the kind (0 junction, 1 edge, 2 turn) and the lowest and highest object
  // id. A highest id one below the lowest means no objects yet: Crossings starts at 10..9, and its
  // first increment hands out 10.
  m.sources = {{"Streets", 1, 1, rows + columns}, {"Ferries", 1, 5, 7}, {"Crossings", 0, 10, 9},
               {"Streets_ND_Junctions", 0, 1, 0}, {"Turns", 2, 1, 0}};
  m.junction_restriction_attributes = {1, 4};
  m.edge_restriction_attributes = {1, 6};
  m.turn_restriction_attributes = {1, 7};
  // Must equal the sizes of the three lists above, because the writer takes its bit counts from
  // the lists and reads that many bits from each record.
  const std::size_t nj = 2, ne = 2, nt = 2;

  // Junctions of the grid, some with a feature of one of two sources.
  const int junction_count = columns * rows;
  std::vector<std::vector<bool>> junction_restricted;
  for (int id = 1; id <= junction_count; ++id) {
    Junction j;
    // Ids start at 1 and run along the rows, 100 units apart. With five columns, id 7 is at x 100,
    // y 100.
    j.x = (id - 1) % columns * 100.0;
    j.y = (id - 1) / columns * 100.0;
    // Tested before the multiples of five, so id 10 stays without a feature and does not become a
    // crossing.
    if (id % 7 == 3) {
      // no feature
    } else if (id % 5 == 0) {
      j.source = crossings;
      j.object_id = ++m.sources[crossings].max_object_id;
    } else {
      j.source = system_junctions;
      j.object_id = ++m.sources[system_junctions].max_object_id;
    }
    m.junctions.push_back(j);
    // Drawn once per junction and later copied to every record that leads there, so all neighbours
    // agree on its restrictions.
    junction_restricted.push_back(random_bits(nj, rng, 10));
  }
  auto junction_at = [&](int r, int c) { return r * columns + c + 1; };

  // Street features along rows and columns, ferries across cells.
  struct Feature {
    std::int32_t source, object_id;
    std::vector<std::int32_t> junctions;
  };
  std::vector<Feature> features;
  for (int r = 0; r < rows; ++r) {
    Feature f{streets, r + 1, {}};
    for (int c = 0; c < columns; ++c) f.junctions.push_back(junction_at(r, c));
    features.push_back(f);
  }
  for (int c = 0; c < columns; ++c) {
    // Column streets continue the object ids after the row streets, so the two groups together use
    // 1 to rows + columns, the range given to the source at the start.
    Feature f{streets, rows + c + 1, {}};
    for (int r = 0; r < rows; ++r) f.junctions.push_back(junction_at(r, c));
    features.push_back(f);
  }
  for (int k = 0; k < 3; ++k) {
    // The remainders keep r + 1 and c + 1 inside the grid. On four rows by five columns the
    // ferries start at cells (1,0), (2,2) and (0,0).
    const int r = (1 + k) % (rows - 1), c = (2 * k) % (columns - 1);  // inside the grid, also a small one
    features.push_back({ferries, 5 + k, {junction_at(r, c), junction_at(r + 1, c + 1)}});
    m.sources[ferries].max_object_id = 5 + k;
  }

  // Returns the new edge's id, which is its position plus one. Since no edge has id 0, a 0 in a
  // chain's base can stand for a gap.
  auto add_edge = [&](std::int32_t from, std::int32_t to, std::int32_t chain, bool hyper) {
    Edge e;
    e.from = from;
    e.to = to;
    e.chain = chain;
    e.hyperedge = hyper;
    m.edges.push_back(e);
    return static_cast<std::int32_t>(m.edges.size());
  };
  for (const Feature& f : features) {
    const std::size_t base = f.junctions.size() - 1;
    // Streets 2, 6, 10 and so on lose their middle element if they have at least three. The value
    // base means no gap, as the loops over elements stop before it.
    const std::size_t missing = f.source == streets && f.object_id % 4 == 2 && base >= 3 ? base / 2 : base;
    // The hyperedge over base elements hyper_first..hyper_last, if any.
    std::size_t hyper_first = base, hyper_last = base;
    if (f.source == streets && f.object_id % 3 == 0 && base >= 3) {
      // Street 3 has an odd quotient, so over six elements its hyperedge covers 1 to 4, whereas
      // street 6 covers all of 0 to 5. The tests on the gap keep it off both ends of the shortened
      // run.
      const bool inner = base >= 5 && (f.object_id / 3) % 2 == 1 && missing != 1 && missing != base - 2;
      hyper_first = inner ? 1 : 0;
      hyper_last = inner ? base - 2 : base - 1;
    }
    // Drawn per feature and not per piece, so splitting at a gap adds no draw here and both pieces
    // use the same form.
    const bool inline_count = rng() % 2 == 0;
    // The pieces stored as features (first and last junction of each): the
    // whole feature, its gap a null base element; or, with gaps as pieces,
    // the run before the gap (under a new object id) and the run after it
    // (the feature's), the hyperedge kept to the longer of its runs (the
    // later on a tie).
    std::vector<std::pair<std::size_t, std::size_t>> pieces = {{0, base}};
    if (options.gaps_as_pieces && missing < base) {
      pieces = {{0, missing}, {missing + 1, base}};
      if (hyper_first <= missing && missing <= hyper_last) {
        // With six elements, a gap at 3 and a hyperedge over 0 to 5, two elements remain after the
        // gap and three before it, so it shrinks to 0 to 2. With five elements and a gap at 2 both
        // sides have two, and the later run, 3 to 4, is kept.
        if (hyper_last - missing >= missing - hyper_first) {
          hyper_first = missing + 1;
        } else {
          hyper_last = missing - 1;
        }
        if (hyper_last < hyper_first + 1) hyper_first = hyper_last = base;  // a run of one: no hyperedge
      }
    }
    for (const auto& [first, last] : pieces) {
      Chain c;
      c.source = f.source;
      // The piece that reaches the feature's end keeps its object id. The one before the gap takes
      // a fresh id at the top of the source's range, which is one reason why handles cannot be
      // computed yet.
      c.object_id = last == base ? f.object_id : ++m.sources[static_cast<std::size_t>(f.source)].max_object_id;
      c.junctions.assign(f.junctions.begin() + static_cast<std::ptrdiff_t>(first),
                         f.junctions.begin() + static_cast<std::ptrdiff_t>(last) + 1);
      const std::int32_t chain_index = static_cast<std::int32_t>(m.chains.size());
      for (std::size_t k = first; k < last; ++k) {
        // The gap occurs here only when the feature is kept whole; the pieces are cut so that
        // neither includes it.
        c.base.push_back(k == missing ? 0 : add_edge(f.junctions[k], f.junctions[k + 1], chain_index, false));
      }
      // Only the piece that contains the whole run gets the hyperedge. Without one, hyper_last
      // equals base and is never below last.
      if (hyper_first >= first && hyper_last < last) {
        c.hyper_first = static_cast<std::int32_t>(hyper_first - first);
        c.hyper_last = static_cast<std::int32_t>(hyper_last - first);
        // Runs from the first covered element's start to the last one's end, hence the + 1. It is
        // added after the base edges of its piece and so has a higher id than they do.
        c.hyperedge = add_edge(f.junctions[hyper_first], f.junctions[hyper_last + 1], chain_index, true);
      }
      // Positions by length along the piece.
      for (std::size_t k = 1; k + 1 < c.junctions.size(); ++k) {
        // Grid steps are equal, so the fraction is just the position: five junctions give 0.25,
        // 0.5 and 0.75. The two ends are left out.
        c.positions.push_back(static_cast<float>(k) / static_cast<float>(c.junctions.size() - 1));
      }
      c.inline_count = inline_count;
      m.chains.push_back(c);
    }
  }
  for (Chain& c : m.chains) c.handle = 0;  // set once the source ranges are final

  // Hierarchy ranges by id; junctions in two levels, edges in three.
  const std::int32_t edge_count = static_cast<std::int32_t>(m.edges.size());
  // Each pair is the last id of a range and its level. With 40 edges, ids 1 to 10 get level 1, 11
  // to 20 level 2 and the rest level 3. The lookup below takes the first range that reaches the
  // id, so the pairs must ascend.
  m.edge_hierarchy_ranges = {{edge_count / 4, 1}, {edge_count / 2, 2}, {edge_count, 3}};
  m.junction_hierarchy_ranges = {{junction_count / 3, 1}, {junction_count, 2}};
  for (std::int32_t id = 1; id <= edge_count; ++id) {
    for (const auto& range : m.edge_hierarchy_ranges) {
      if (range.first >= id) {
        m.edges[static_cast<std::size_t>(id - 1)].hierarchy = range.second;
        break;
      }
    }
  }

  // Adjacency records: each edge at both ends, shuffled, in random groups
  // (or each its own).
  std::vector<std::vector<bool>> along(static_cast<std::size_t>(edge_count)), against(along.size());
  for (std::size_t e = 0; e < along.size(); ++e) {
    along[e] = random_bits(ne, rng, 6);
    // In one case of three both directions get the same bits, so that the shorter record form for
    // equal directions turns up often enough.
    against[e] = rng() % 3 == 0 ? along[e] : random_bits(ne, rng, 6);
  }
  for (std::int32_t id = 1; id <= edge_count; ++id) {
    const Edge& e = m.edges[static_cast<std::size_t>(id - 1)];
    for (int end = 0; end < 2; ++end) {
      Adjacency a;
      a.edge = id;
      a.orientation = end == 0;
      const std::int32_t here = end == 0 ? e.from : e.to;
      a.junction = end == 0 ? e.to : e.from;
      a.junction_bits = junction_restricted[static_cast<std::size_t>(a.junction - 1)];
      // Forward means leaving this junction. At the edge's far end that is against its own
      // direction, so the two sets change places and both records describe the same edge
      // consistently.
      a.forward_bits = a.orientation ? along[static_cast<std::size_t>(id - 1)] : against[static_cast<std::size_t>(id - 1)];
      a.backward_bits = a.orientation ? against[static_cast<std::size_t>(id - 1)] : along[static_cast<std::size_t>(id - 1)];
      m.junctions[static_cast<std::size_t>(here - 1)].adjacencies.push_back(a);
    }
  }
  for (Junction& j : m.junctions) {
    // The standard leaves open how std::shuffle uses the generator, so another standard library
    // may give a different model for the same seed.
    std::shuffle(j.adjacencies.begin(), j.adjacencies.end(), rng);
    for (Adjacency& a : j.adjacencies) {
      const bool drawn = rng() % 5 < 2;  // drawn either way: the rest of the model stays the same
      a.group_end = drawn || options.street_groups;
    }
    // Without this the last group of a junction could stay open, as the mark is otherwise drawn at
    // random.
    if (!j.adjacencies.empty()) j.adjacencies.back().group_end = true;
    m.max_valence = std::max(m.max_valence, static_cast<std::int32_t>(j.adjacencies.size()));
  }

  // Turns: local ones between two records of a junction, and some entered
  // from an edge elsewhere; grouped into turn features of one or two.
  for (Junction& j : m.junctions) {
    const std::uint32_t n = static_cast<std::uint32_t>(j.adjacencies.size());
    // A local turn needs two different records. With one record the loop that redraws y below
    // would never end.
    if (n < 2) continue;
    for (int k = 0; k < 2; ++k) {
      if (rng() % 3 != 0) continue;
      Turn_record t;
      t.turn = ++m.turn_count;
      t.x = rng() % n;
      do t.y = rng() % n;
      while (t.y == t.x);
      t.bits = random_bits(nt, rng, 3);
      j.turns.push_back(t);
    }
    if (rng() % 8 == 0) {
      Turn_record t;
      t.turn = ++m.turn_count;
      t.local = false;
      // An edge id from 1 to edge_count, not a position as in the local turns above; y is still a
      // position at this junction.
      t.x = static_cast<std::uint32_t>(1 + rng() % static_cast<std::uint32_t>(edge_count));
      t.y = rng() % n;
      t.direction_1 = rng() % 2 == 0;
      t.direction_2 = rng() % 2 == 0;
      t.bits = random_bits(nt, rng, 3);
      j.turns.push_back(t);
    }
  }
  m.turn_handles.assign(static_cast<std::size_t>(m.turn_count), -1);
  // The loop has no step of its own, since the body moves t on by as many turns as it uses.
  for (std::int32_t t = 1; t <= m.turn_count;) {
    if (t % 9 == 4) {
      ++t;  // a turn without a feature
      continue;
    }
    Turn_feature f;
    f.source = turns;
    f.object_id = ++m.sources[turns].max_object_id;
    // Turn 3, for instance, starts a feature holding turns 3 and 4. The test against turn_count
    // keeps a pair from reaching past the last turn.
    const int size = t % 3 == 0 && t < m.turn_count ? 2 : 1;
    for (int k = 0; k < size; ++k) f.turns.push_back(t++);
    m.turn_features.push_back(f);
  }
  // One empty turn feature, which has a handle but no turn.
  m.turn_features.push_back({turns, ++m.sources[turns].max_object_id, {}});

  // Versions before 3 store no minimum object ids: every source starts at 0.
  if (legacy_sources) {
    // This has to come before handle_of is called. The object ids stay as they are, so a source
    // with ids 1 to 9 now spans ten handles, the first of them unused.
    for (Source& s : m.sources) s.min_object_id = 0;
  }
  for (Chain& c : m.chains) c.handle = m.handle_of(c.source, c.object_id);
  for (const Turn_feature& f : m.turn_features) {
    for (std::int32_t t : f.turns) m.turn_handles[static_cast<std::size_t>(t - 1)] = m.handle_of(f.source, f.object_id);
  }

  // Weight rows of every storage form.
  // Without every form: one cost attribute, float64 both ways.
  const std::size_t plans = options.view_rows ? 0 : options.every_storage_form ? row_count : 2;
  if (options.view_rows) add_view_rows(m, rng);
  for (std::size_t k = 0; k < plans; ++k) {
    const Row_plan& plan = options.every_storage_form ? row_plans[k] : row_plans[0];
    // All three kinds get the same number of rows, which the schema needs because it stores one
    // count for all of them. Drawing in this order is part of what the seed reproduces.
    m.junction_rows.push_back(make_row(plan, static_cast<std::size_t>(junction_count), rng));
    m.edge_rows.push_back(make_row(plan, static_cast<std::size_t>(edge_count), rng));
    m.turn_rows.push_back(make_row(plan, static_cast<std::size_t>(m.turn_count), rng));
  }

  // Historical traffic.
  if (options.historical) {
    m.historical_profile_limit = options.historical_profile_limit;
    m.historical_max_value = options.historical_max_value;
    // Two records per edge, one for each direction: edge index e has 2e and 2e + 1, which is how
    // the writer finds them.
    for (std::int32_t e = 0; e < 2 * edge_count; ++e) {
      Historical h;
      h.present = rng() % 2 == 0;
      // Stays below 0xF000, so the base can never be the code 0xFFFF that stands for no value.
      h.base_code = static_cast<std::uint16_t>(rng() % 0xF000);
      h.single = rng() % 3 == 0;
      // At most 200, which leaves the top bit free for the writer's mark on a single profile. The
      // fields are drawn even for absent records, so presence does not change the later draws.
      for (auto& p : h.profiles) p = static_cast<std::uint16_t>(rng() % 201);
      m.historical.push_back(h);
    }
  }
  return m;
}

// Fills sixteen sections in memory first, because the schema file records their sizes and the
// largest record lengths, and then joins neighbouring sections into five data files. The model
// must be complete, with handles set.
void write_network_index(const Model& m, const std::string& base_path) {
  const bool legacy = m.options.version <= 0;
  const std::size_t junction_count = m.junctions.size(), edge_count = m.edges.size();
  const std::size_t nj = m.junction_restriction_attributes.size(), ne = m.edge_restriction_attributes.size(),
                    nt = m.turn_restriction_attributes.size();
  Bytes sections[16];

  // Adjacency lists and their offsets.
  std::int32_t max_adjacency_bytes = 0;
  // The leading 0 gives one offset more than there are junctions, so list k runs from entry k to
  // entry k + 1, and an empty list has two equal offsets.
  sections[1].i32(0);
  for (const Junction& j : m.junctions) {
    const Bytes list = adjacency_list(j, nj, ne, nt);
    max_adjacency_bytes = std::max(max_adjacency_bytes, static_cast<std::int32_t>(list.size()));
    sections[0].append(list);
    sections[1].i32(static_cast<std::int64_t>(sections[0].size()));
  }

  // Weight records.
  sections[2] = weight_records(m.junction_rows, junction_count);
  sections[3] = weight_records(m.edge_rows, edge_count);
  sections[4] = weight_records(m.turn_rows, static_cast<std::size_t>(m.turn_count));

  // Historical records in groups of eight edges: each group's base is one
  // before its first record, so that entry byte 0 stays "none".
  if (!m.historical.empty()) {
    for (std::size_t group = 0; group * 8 < edge_count; ++group) {
      const std::size_t base = sections[5].size();
      sections[6].i32(static_cast<std::int64_t>(base) - 1);
      for (std::size_t e = group * 8; e < std::min(edge_count, group * 8 + 8); ++e) {
        for (int d = 0; d < 2; ++d) {
          const Historical& h = m.historical[2 * e + static_cast<std::size_t>(d)];
          if (!h.present) {
            sections[7].u8(0);
            continue;
          }
          // One more than the distance from the group's start, since 0 means no record. Added to
          // the stored base of start - 1 this gives the record's position. It is kept in one byte,
          // so a group's last record must begin no more than 254 bytes in.
          sections[7].u8(static_cast<std::uint32_t>(sections[5].size() - base + 1));
          sections[5].u16(h.base_code);
          if (h.single) {
            // The top bit tells a reader that one profile follows and not the full list.
            sections[5].u16(0x8000u | h.profiles[0]);
          } else {
            for (std::uint16_t p : h.profiles) sections[5].u16(p);
          }
        }
      }
    }
  }

  // Edge chains and the chain of every edge.
  std::int32_t max_edge_chain_bytes = 0;
  std::vector<std::int64_t> chain_offsets;
  for (const Chain& c : m.chains) {
    chain_offsets.push_back(static_cast<std::int64_t>(sections[8].size()));
    const Bytes record = edge_chain_record(c);
    max_edge_chain_bytes = std::max(max_edge_chain_bytes, static_cast<std::int32_t>(record.size()));
    sections[8].append(record);
  }
  // Base edges and hyperedges alike carry the index of their chain, so every edge finds its record
  // by byte offset. Each edge must have one, because the index is used unchecked.
  for (const Edge& e : m.edges) sections[9].i32(chain_offsets[static_cast<std::size_t>(e.chain)]);

  // Source data: handles by element, elements by handle.
  auto highest_handle = [&](int kind) {
    // Starting at -1 turns the number of handles into the highest handle, and a kind without
    // objects gives -1 and so an empty dense list.
    std::int32_t h = -1;
    for (const Source& s : m.sources) {
      if (s.kind == kind) h += s.max_object_id - s.min_object_id + 1;
    }
    return h;
  };
  for (const Junction& j : m.junctions) sections[10].i32(j.source < 0 ? -1 : m.handle_of(j.source, j.object_id));
  auto write_ids_by_handle = [&](Bytes& out, int kind, const std::vector<std::pair<std::int32_t, std::int32_t>>& ids,
                                 bool sparse) {
    if (sparse) {
      // The sparse form lists all handles and then all ids in the same order. It takes the order
      // of the input, so the pairs are sorted by handle before the calls.
      for (const auto& p : ids) out.i32(p.first);
      for (const auto& p : ids) out.i32(p.second);
      return;
    }
    // The dense form has one place per handle. Element ids start at 1, so a 0 marks a handle that
    // nothing uses.
    std::vector<std::int32_t> dense(static_cast<std::size_t>(highest_handle(kind) + 1), 0);
    for (const auto& p : ids) dense[static_cast<std::size_t>(p.first)] = p.second;
    for (std::int32_t v : dense) out.i32(v);
  };
  std::vector<std::pair<std::int32_t, std::int32_t>> junction_ids, edge_ids;
  for (std::size_t k = 0; k < junction_count; ++k) {
    const Junction& j = m.junctions[k];
    if (j.source >= 0) junction_ids.emplace_back(m.handle_of(j.source, j.object_id), static_cast<std::int32_t>(k + 1));
  }
  for (const Chain& c : m.chains) {
    // A chain is found through one edge: its first base element that is not a gap, or the
    // hyperedge if there is no such element.
    const auto first = std::find_if(c.base.begin(), c.base.end(), [](std::int32_t e) { return e != 0; });
    edge_ids.emplace_back(c.handle, first == c.base.end() ? c.hyperedge : *first);
  }
  std::sort(junction_ids.begin(), junction_ids.end());
  std::sort(edge_ids.begin(), edge_ids.end());
  const bool v3 = m.options.version == 3;
  // The sparse forms are limited to version 3, as only that schema has the flags and counts needed
  // to read them.
  const bool sparse_j = v3 && m.options.sparse_junctions, sparse_e = v3 && m.options.sparse_edges,
             sparse_t = v3 && m.options.sparse_turns;
  write_ids_by_handle(sections[11], 0, junction_ids, sparse_j);
  write_ids_by_handle(sections[12], 1, edge_ids, sparse_e);
  for (std::int32_t h : m.turn_handles) sections[13].i32(h);
  std::vector<std::pair<std::int32_t, const Turn_feature*>> by_handle;
  for (const Turn_feature& f : m.turn_features) by_handle.emplace_back(m.handle_of(f.source, f.object_id), &f);
  std::sort(by_handle.begin(), by_handle.end());
  std::vector<std::int32_t> group_offsets;
  std::int32_t sparse_turns = 0;
  if (sparse_t) {
    for (const auto& p : by_handle) sections[15].i32(p.first);
    for (const auto& p : by_handle) {
      // Taken before the feature's turns are appended, and counted in entries of four bytes, not
      // in bytes. A feature without turns thus starts where the next one does.
      group_offsets.push_back(static_cast<std::int32_t>(sections[14].size() / 4));
      for (std::int32_t t : p.second->turns) sections[14].i32(t);
    }
    sparse_turns = static_cast<std::int32_t>(by_handle.size());
  } else {
    std::size_t next = 0;
    // Visits every handle, used or not, so that an offset can be found by handle alone. An unused
    // handle gets an empty run. Moving on with next works because by_handle is sorted.
    for (std::int32_t h = 0; h <= highest_handle(2); ++h) {
      group_offsets.push_back(static_cast<std::int32_t>(sections[14].size() / 4));
      if (next < by_handle.size() && by_handle[next].first == h) {
        for (std::int32_t t : by_handle[next].second->turns) sections[14].i32(t);
        ++next;
      }
    }
  }
  // The closing offset marks the end of the last run, in both forms. In the sparse form these
  // offsets follow the handles already written to the same section.
  group_offsets.push_back(static_cast<std::int32_t>(sections[14].size() / 4));
  for (std::int32_t o : group_offsets) sections[15].i32(o);

  // Legacy files keep every section (6 and 7 together) at a multiple of 8.
  if (legacy) {
    // Padding has to be done before the schema is built, since the sizes written there include it.
    for (int k = 0; k < 16; ++k) {
      if (k != 6 && k != 7) sections[k].pad_to(8);
    }
    while ((sections[6].size() + sections[7].size()) % 8 != 0) sections[7].u8(0);
  }

  // The schema file.
  Bytes s;
  // The schema has no tags, only values in a fixed order; moving or resizing one shifts everything
  // after it for a reader.
  s.i32(m.options.version);
  s.i32(static_cast<std::int64_t>(junction_count));
  s.i32(static_cast<std::int64_t>(edge_count));
  s.i32(m.turn_count);
  s.i32(m.max_valence);
  for (const auto* ranges : {&m.junction_hierarchy_ranges, &m.edge_hierarchy_ranges}) {
    s.i32(static_cast<std::int64_t>(ranges->size()));
    for (const auto& r : *ranges) {
      s.i32(r.first);
      s.i32(r.second);
    }
  }
  // This one count applies to junction, edge and turn rows alike.
  s.i32(static_cast<std::int64_t>(m.edge_rows.size()));
  for (const auto* rows : {&m.junction_rows, &m.edge_rows, &m.turn_rows}) {
    for (const Row& r : *rows) {
      const Bytes d = weight_definition(r);
      // The length goes in front because definitions differ in size with their tables, and a
      // reader can step over one.
      s.i32(static_cast<std::int64_t>(d.size()));
      s.append(d);
    }
  }
  for (const auto* list : {&m.junction_restriction_attributes, &m.edge_restriction_attributes,
                           &m.turn_restriction_attributes}) {
    s.i32(static_cast<std::int64_t>(list->size()));
    for (std::int32_t a : *list) s.i32(a);
  }
  if (v3) {
    s.i32(sparse_j ? static_cast<std::int64_t>(junction_ids.size()) : 0);
    s.i32(sparse_e ? static_cast<std::int64_t>(edge_ids.size()) : 0);
    s.i32(sparse_turns);
    s.u8(sparse_j);
    s.u8(sparse_e);
    s.u8(sparse_t);
  }
  s.i32(static_cast<std::int64_t>(m.sources.size()));
  for (const Source& src : m.sources) {
    // Version 3 has a one-byte kind and the lowest object id. The others use four bytes and store
    // no lowest id, which is why the model sets it to 0 for them.
    if (v3) {
      s.u8(static_cast<std::uint32_t>(src.kind));
      s.i32(src.min_object_id);
    } else {
      s.i32(src.kind);
    }
    s.i32(src.max_object_id);
  }
  s.i32(m.historical_profile_limit);
  s.f64(m.historical_max_value);
  if (legacy) {
    s.i32(15);
    // Fifteen sizes for sixteen sections: 6 also stands for 7, which is missing here. Sections 8
    // and 9 come after 12 in this list, although the data files keep plain numeric order.
    const int legacy_order[15] = {0, 1, 2, 3, 4, 5, 6, 10, 11, 12, 8, 9, 13, 14, 15};
    for (int k : legacy_order) {
      s.i32(k == 6 ? static_cast<std::int64_t>(sections[6].size() + sections[7].size())
                   : static_cast<std::int64_t>(sections[k].size()));
    }
  } else {
    s.i32(m.options.section_size_count);
    // The remainder lets the count exceed sixteen; 18 would repeat the sizes of sections 0 and 1
    // at the end.
    for (int k = 0; k < m.options.section_size_count; ++k) s.i32(static_cast<std::int64_t>(sections[k % 16].size()));
    s.i32(max_adjacency_bytes);
    s.i32(max_edge_chain_bytes);
    // These three are given in units of two bytes, and an odd size is rounded down.
    s.i32(static_cast<std::int64_t>(sections[0].size() / 2));
    s.i32(static_cast<std::int64_t>(sections[5].size() / 2));
    s.i32(static_cast<std::int64_t>(sections[8].size() / 2));
  }
  write_file(base_path + "_schema", s);

  const char* suffixes[5] = {"_adjacencies", "_weight_values", "_historical_traffic", "_edge_chains", "_source_data"};
  // File f takes the sections from its entry up to, but not including, the next, so the weight
  // file holds 2, 3 and 4. Nothing separates them in the file; a reader needs the sizes from the
  // schema.
  const int first_section[6] = {0, 2, 5, 8, 10, 16};
  for (int f = 0; f < 5; ++f) {
    Bytes file;
    for (int k = first_section[f]; k < first_section[f + 1]; ++k) file.append(sections[k]);
    write_file(base_path + suffixes[f], file);
  }
}

void zero_file_bytes(const std::string& path, std::size_t offset, std::size_t length) {
  // Opening for both reading and writing keeps the content and does not create a file, so a
  // missing one is reported instead of appearing empty.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  if (!file) throw std::runtime_error("zero_file_bytes: cannot open " + path);
  file.seekg(0, std::ios::end);
  const std::size_t size = static_cast<std::size_t>(file.tellg());
  // Also protects the next line, where size - offset would wrap. The range is cut at the end of
  // the file: 20 bytes from offset 90 of 100 clear just ten, and the file never grows.
  if (offset >= size) return;
  const std::string zeros(std::min(length, size - offset), '\0');
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

// Creates one table per source, with a point, a polyline or a turn type column depending on its
// kind, and fills it from the same model as the index files. Object ids are taken from the model,
// so rows and index handles refer to the same features.
void create_source_feature_classes(const std::shared_ptr<Geodatabase::Database>& database, const Model& m) {
  using namespace Geodatabase;
  for (std::size_t s = 0; s < m.sources.size(); ++s) {
    const Source& source = m.sources[s];
    Table_definition definition(source.name);
    definition.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
    if (source.kind == 0) {
      definition.add_field(Field_definition("SHAPE", Geometry::Geometry::Geometry_type::point, 3857),
                           Create_option::fail_existing);
    } else if (source.kind == 1) {
      definition.add_field(Field_definition("SHAPE", Geometry::Geometry::Geometry_type::polyline, 3857),
                           Create_option::fail_existing);
    } else {
      definition.add_field(Field_definition("TURNTYPE", Value_type::int32, Nullable::nullable, 0),
                           Create_option::fail_existing);
    }
    const std::int32_t source_index = static_cast<std::int32_t>(s);
    std::vector<const Feature_field*> fields;
    // Keeps pointers into the model's list, which stays unchanged during the call, so that each
    // row can look up its values without copying them.
    for (const Feature_field& f : m.feature_fields) {
      if (f.source != source_index) continue;
      fields.push_back(&f);
      definition.add_field(
          f.integer ? Field_definition(f.name, Value_type::int32, Nullable::nullable, 0)
                    : Field_definition(f.name, Value_type::text, Nullable::nullable, 64),
          Create_option::fail_existing);
    }
    // A feature's row: its id, shape and the values it has of the fields.
    const auto feature_row = [&fields](std::int32_t object_id, std::shared_ptr<Geometry::Geometry> shape) {
      Row_map row = {{"OBJECTID", static_cast<long long>(object_id)}, {"SHAPE", Row_value(std::move(shape))}};
      for (const Feature_field* f : fields) {
        if (f->integer) {
          // Values are kept by object id. A feature without an entry leaves the column out of its
          // row.
          const auto v = f->integers.find(object_id);
          if (v != f->integers.end()) row.emplace(f->name, v->second);
        } else {
          const auto v = f->texts.find(object_id);
          if (v != f->texts.end()) row.emplace(f->name, v->second);
        }
      }
      return row;
    };
    auto table = database->create(definition, Create_option::fail_existing);
    if (source.kind == 0) {
      for (const Junction& j : m.junctions) {
        if (j.source != source_index) continue;
        table->insert(feature_row(j.object_id, std::make_shared<Geometry::Point>(j.x, j.y)), false);
      }
    } else if (source.kind == 1) {
      // The line follows the junctions and not the edges, so a gap in the base elements is still
      // drawn as a straight piece.
      for (const Chain& c : m.chains) {
        if (c.source != source_index) continue;
        auto line = std::make_shared<Geometry::Polyline>();
        for (std::size_t k = 0; k < c.junctions.size(); ++k) {
          // Junction ids start at 1, so the position is one lower.
          const Junction& j = m.junctions[static_cast<std::size_t>(c.junctions[k] - 1)];
          if (k == 0) {
            line->start_path(j.x, j.y);
          } else {
            line->line_to(j.x, j.y);
          }
        }
        table->insert(feature_row(c.object_id, line), false);
      }
    } else {
      for (const Turn_feature& f : m.turn_features) {
        if (f.source == source_index) {
          // Turn tables have no SHAPE column, so the row is built here and not through
          // feature_row, which always adds one.
          table->insert({{"OBJECTID", static_cast<long long>(f.object_id)}, {"TURNTYPE", 1}}, false);
        }
      }
    }
  }
}

void create_landmark_feature_class(const std::shared_ptr<Geodatabase::Database>& database, const std::string& name,
                                   const std::string& label_field, const std::string& level_field,
                                   const std::vector<Landmark>& landmarks) {
  using namespace Geodatabase;
  Table_definition definition(name);
  definition.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  definition.add_field(Field_definition("SHAPE", Geometry::Geometry::Geometry_type::point, 3857),
                       Create_option::fail_existing);
  definition.add_field(Field_definition(label_field, Value_type::text, Nullable::nullable, 64),
                       Create_option::fail_existing);
  // An empty name means no level column at all; the row loop repeats the test so that it does not
  // fill a column that is not there.
  if (!level_field.empty()) {
    definition.add_field(Field_definition(level_field, Value_type::int32, Nullable::nullable, 0),
                         Create_option::fail_existing);
  }
  // The spatial index is part of the definition, so it is declared before the table is created and
  // the rows are inserted afterwards.
  definition.add_index(Index_definition("", Index_definition::Index_type::spatial, "SHAPE"),
                       Create_option::fail_existing);
  auto table = database->create(definition, Create_option::fail_existing);
  for (const Landmark& landmark : landmarks) {
    Row_map row = {{"OBJECTID", landmark.id},
                   {"SHAPE", Row_value(std::shared_ptr<Geometry::Geometry>(
                                 std::make_shared<Geometry::Point>(landmark.x, landmark.y)))}};
    if (landmark.label) row.emplace(label_field, *landmark.label);
    if (landmark.level && !level_field.empty()) row.emplace(level_field, *landmark.level);
    table->insert(row, false);
  }
}

void create_time_zone_table(const std::shared_ptr<Geodatabase::Database>& database, const std::string& name,
                            const std::vector<std::string>& names) {
  using namespace Geodatabase;
  Table_definition definition(name);
  definition.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  definition.add_field(Field_definition("MSTIMEZONE", Value_type::text, Nullable::nullable, 64),
                       Create_option::fail_existing);
  auto table = database->create(definition, Create_option::fail_existing);
  for (std::size_t k = 0; k < names.size(); ++k) {
    // Ids follow the list, starting at 1, so the order of the names decides which id each zone
    // gets. An empty name leaves the column out of the row but still uses up an id.
    Row_map row = {{"OBJECTID", static_cast<long long>(k + 1)}};
    if (!names[k].empty()) row.emplace("MSTIMEZONE", names[k]);
    table->insert(row, false);
  }
}

void create_profiles_table(const std::shared_ptr<Geodatabase::Database>& database, const std::string& name,
                           const std::vector<std::string>& slice_fields,
                           const std::vector<std::vector<double>>& factors) {
  using namespace Geodatabase;
  Table_definition definition(name);
  definition.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  definition.add_field(Field_definition("NAME", Value_type::text, Nullable::nullable, 16), Create_option::fail_existing);
  for (const std::string& field : slice_fields) {
    definition.add_field(Field_definition(field, Value_type::float64, Nullable::nullable, 0),
                         Create_option::fail_existing);
  }
  // Placed after the slice columns and left out of every row, so the slices are neither the last
  // columns nor the only ones besides the name.
  definition.add_field(Field_definition("NOTE", Value_type::text, Nullable::nullable, 16), Create_option::fail_existing);
  auto table = database->create(definition, Create_option::fail_existing);
  for (std::size_t p = 0; p < factors.size(); ++p) {
    Row_map row = {{"OBJECTID", static_cast<long long>(p + 1)}, {"NAME", std::string("profile")}};
    // Stops at the shorter of the two lists, so a profile may have fewer factors than there are
    // columns, and surplus factors are dropped.
    for (std::size_t k = 0; k < slice_fields.size() && k < factors[p].size(); ++k) {
      // NaN stands for a missing factor: {1.0, NaN} fills the first slice column and leaves the
      // second out of the row.
      if (!std::isnan(factors[p][k])) row.emplace(slice_fields[k], factors[p][k]);
    }
    table->insert(row, false);
  }
}

void create_signpost_tables(const std::shared_ptr<Geodatabase::Database>& database, const std::string& signs_name,
                            const std::string& streets_name, int branch_fields, int toward_fields,
                            const std::vector<Signpost_sign>& signs, const std::vector<Signpost_street>& streets) {
  using namespace Geodatabase;
  Table_definition sign_definition(signs_name);
  sign_definition.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  const auto text_field = [&sign_definition](const std::string& name) {
    sign_definition.add_field(Field_definition(name, Value_type::text, Nullable::nullable, 64),
                              Create_option::fail_existing);
  };
  text_field("ExitName");
  // Two branches give Branch0, Branch0Dir, Branch1 and Branch1Dir, numbered from 0. The row loop
  // below builds the same names again, so both must change together.
  for (int i = 0; i < branch_fields; ++i) {
    text_field("Branch" + std::to_string(i));
    text_field("Branch" + std::to_string(i) + "Dir");
  }
  for (int i = 0; i < toward_fields; ++i) text_field("Toward" + std::to_string(i));
  auto sign_table = database->create(sign_definition, Create_option::fail_existing);
  for (const Signpost_sign& sign : signs) {
    Row_map row = {{"OBJECTID", sign.id}};
    if (sign.exit_name) row.emplace("ExitName", *sign.exit_name);
    // Branches beyond the number of columns are dropped, because the table has no field for them.
    // The two texts of a branch are optional independently of each other.
    for (std::size_t i = 0; i < sign.branches.size() && static_cast<int>(i) < branch_fields; ++i) {
      if (sign.branches[i].first) row.emplace("Branch" + std::to_string(i), *sign.branches[i].first);
      if (sign.branches[i].second) row.emplace("Branch" + std::to_string(i) + "Dir", *sign.branches[i].second);
    }
    for (std::size_t i = 0; i < sign.towards.size() && static_cast<int>(i) < toward_fields; ++i) {
      if (sign.towards[i]) row.emplace("Toward" + std::to_string(i), *sign.towards[i]);
    }
    sign_table->insert(row, false);
  }

  Table_definition street_definition(streets_name);
  street_definition.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  for (const char* name : {"SignpostID", "Sequence", "EdgeFCID", "EdgeFID"}) {
    street_definition.add_field(Field_definition(name, Value_type::int32, Nullable::nullable, 0),
                                Create_option::fail_existing);
  }
  for (const char* name : {"EdgeFrmPos", "EdgeToPos"}) {
    street_definition.add_field(Field_definition(name, Value_type::float64, Nullable::nullable, 0),
                                Create_option::fail_existing);
  }
  auto street_table = database->create(street_definition, Create_option::fail_existing);
  long long oid = 0;
  for (const Signpost_street& street : streets) {
    // Street rows get running ids from 1, unlike signs, which bring their own. The casts match the
    // int32 columns, so these ids must fit into an int.
    street_table->insert({{"OBJECTID", ++oid},
                          {"SignpostID", static_cast<int>(street.sign)},
                          {"Sequence", static_cast<int>(street.sequence)},
                          {"EdgeFCID", static_cast<int>(street.edge_fcid)},
                          {"EdgeFID", static_cast<int>(street.edge_fid)},
                          {"EdgeFrmPos", street.from_position},
                          {"EdgeToPos", street.to_position}},
                         false);
  }
}

}  // namespace Network_index_gen
}  // namespace Kaldo_pelltide
