/*
 * Checks the factories that create attribute streams by persistence, by vertex semantics or by
 * element type. The streams are inspected through the base class alone: expect_all reads the
 * elements back as doubles and compares them with the fill value as the element type can hold it.
 * Sizes and persistences that cannot be served must throw.
 */
#include "geometry/storage/attribute_stream_base.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Vd = Vertex_description;

// NaN is unequal to itself, so it needs its own branch. A failed size check leaves only this
// helper, not the calling test, but it does keep the loop from reading past the end.
void expect_all(const Attribute_stream_base& s, int size, double value) {
  ASSERT_EQ(size, s.get_size());
  for (int i = 0; i < size; ++i) {
    if (std::isnan(value)) {
      EXPECT_TRUE(std::isnan(s.read_as_dbl(i))) << i;
    } else {
      EXPECT_EQ(value, s.read_as_dbl(i)) << i;
    }
  }
}

// Fractions are cut towards zero, so -1.5 becomes -1. Eight-bit streams then wrap modulo 256: 300
// - 256 = 44 and 200 - 256 = -56. The 32-bit and 64-bit streams clamp to their limits instead, and
// NaN becomes 0 in a 64-bit stream.
TEST(Attribute_stream_base, create_by_persistence_converts_the_fill) {
  struct Case {
    int persistence;
    double fill, stored;
  } const cases[] = {
      {Vd::persist_int8, 300.0, 44},
      {Vd::persist_int8, -1.5, -1},
      {Vd::persist_int8, 200.0, -56},
      {Vd::persist_int32, -2.7, -2},
      {Vd::persist_int32, 1e20, 2147483647},  // saturates instead of wrapping
      {Vd::persist_int64, -1e30, -9223372036854775807.0 - 1},
      {Vd::persist_int64, std::nan(""), 0},
      {Vd::persist_float, 0.1, static_cast<double>(0.1f)},
      {Vd::persist_double, 0.1, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    auto s = Attribute_stream_base::create_attribute_stream(static_cast<Vd::Persistence>(c.persistence), 2, c.fill);
    EXPECT_EQ(c.persistence, s->get_persistence());
    expect_all(*s, 2, c.stored);
    // The stream must already be owned by the returned pointer, or shared_from_this would fail or
    // yield another owner.
    EXPECT_EQ(s, s->shared_from_this());
  }
  EXPECT_THROW(Attribute_stream_base::create_attribute_stream(static_cast<Vd::Persistence>(5), 1), std::logic_error);
  EXPECT_THROW(Attribute_stream_base::create_attribute_stream(Vd::persist_double, -1), std::invalid_argument);
}

// The size asked for counts vertices, while the stream counts components: four normals of three
// components make 12 elements. Without an explicit fill, m starts as NaN and the others as 0.
TEST(Attribute_stream_base, create_by_semantics) {
  struct Case {
    Vd::Semantics semantics;
    int persistence, size;
    double fill;
  } const cases[] = {
      {Vd::position, Vd::persist_double, 8, 0},
      {Vd::z, Vd::persist_double, 4, 0},
      {Vd::m, Vd::persist_double, 4, std::numeric_limits<double>::quiet_NaN()},
      {Vd::id, Vd::persist_int32, 4, 0},
      {Vd::normal, Vd::persist_float, 12, 0},
      {Vd::texture_2D, Vd::persist_float, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.semantics);
    auto s = Attribute_stream_base::create_attribute_stream(c.semantics, 4);
    EXPECT_EQ(c.persistence, s->get_persistence());
    expect_all(*s, c.size, c.fill);
  }
  // Three components times 0x40000000 vertices is 3221225472, beyond the range of int, so the
  // product has to be checked before it is used as a size.
  EXPECT_THROW(Attribute_stream_base::create_attribute_stream(Vd::normal, 0x40000000), std::invalid_argument);
}

TEST(Attribute_stream_base, typed_factories) {
  expect_all(*Attribute_stream_base::create_byte_stream(3, -7), 3, -7);
  expect_all(*Attribute_stream_base::create_index_stream(3, 9), 3, 9);
  expect_all(*Attribute_stream_base::create_double_stream(3, 2.5), 3, 2.5);
  EXPECT_EQ(Vd::persist_int8, Attribute_stream_base::create_byte_stream(1)->get_persistence());
  EXPECT_EQ(Vd::persist_int32, Attribute_stream_base::create_index_stream(1)->get_persistence());
  EXPECT_EQ(0, Attribute_stream_base::create_double_stream(0)->get_size());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
