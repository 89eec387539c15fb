/*
 * Checks the geometry factory, the meaning of the bits in a type code, and the exceptions the
 * module throws. Geometry::create turns a code and an optional vertex description into an empty
 * geometry, and the tests read the code, the attribute mask and the dimension back through the
 * base class. Codes it cannot serve fall into two groups, told apart by the exception they raise.
 */
#include "geometry/geometry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "geometry/envelope.h"
#include "geometry/geometry_exception.h"
#include "geometry/line.h"
#include "geometry/point.h"
#include "geometry/vertex_description_designer.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

TEST(Geometry, create_by_type_code) {
  const std::unique_ptr<Geometry> point = Geometry::create(Geometry::point, nullptr);
  EXPECT_EQ(point->get_geometry_type(), 0x201);
  EXPECT_TRUE(point->is_empty());
  // A null description selects a default one, whose mask is 1.
  EXPECT_EQ(point->get_description()->get_attribute_mask(), 1);

  Vertex_description* zm = Vertex_description_designer::get_vertex_description(7);
  const std::unique_ptr<Geometry> envelope = Geometry::create(Geometry::envelope, zm);
  // The caller gives up its reference before the envelope is queried, so the mask of 7 read below
  // must come from a description the envelope keeps alive by itself.
  Vertex_description_designer::release_vertex_description(zm);
  EXPECT_EQ(envelope->get_geometry_type(), 0xC05);
  EXPECT_EQ(envelope->get_description()->get_attribute_mask(), 7);
  EXPECT_TRUE(envelope->is_empty());

  // None of these codes names a type that create accepts; 0x200, for example, is the point's 0x201
  // without its low bit. The cast is needed to pass such numbers as the enum.
  for (int code : {0, 0x1403, 0x1404, 0x200, 0x6C09})
    EXPECT_THROW(Geometry::create(Geometry::Geometry_type(code), nullptr), std::invalid_argument) << code;
  const std::unique_ptr<Geometry> line = Geometry::create(Geometry::line, nullptr);
  EXPECT_EQ(line->get_geometry_type(), 0x1402);
  EXPECT_EQ(line->get_description()->get_attribute_mask(), 1);

  // These are real types that create does not build, so they report not_implemented and not a bad
  // argument.
  for (Geometry::Geometry_type type : {Geometry::multi_point, Geometry::polyline, Geometry::polygon}) {
    try {
      Geometry::create(type, nullptr);
      ADD_FAILURE() << type;
    } catch (const Geometry_exception& e) {
      EXPECT_EQ(e.reason, Geometry_exception::not_implemented);
    }
  }
}

TEST(Geometry, dimension_agrees_with_the_type_bits) {
  const Point point;
  const Envelope envelope;
  const Line line;
  // The casts give the list one element type, without which it could not be deduced from three
  // classes.
  for (const Geometry* g : {static_cast<const Geometry*>(&point), static_cast<const Geometry*>(&envelope),
                            static_cast<const Geometry*>(&line)}) {
    const int code = g->get_geometry_type();
    // Bit 0x200 marks dimension 0 and 0x800 dimension 2; with neither, it is 1. So 0x201 gives 0,
    // 0xC05 gives 2 and 0x1402 gives 1.
    const int expected = (code & 0x200) ? 0 : (code & 0x800) ? 2 : 1;
    EXPECT_EQ(g->get_dimension(), expected) << code;
    EXPECT_EQ(g->get_impl_(), nullptr);
  }
}

TEST(Geometry_exception, throwers_carry_reason_and_value) {
  struct Case {
    // Lambdas without captures convert to this plain function pointer.
    void (*thrower)();
    Geometry_exception::Reason reason;
    int value;
  };
  for (const Case& c : {
           Case{[] { throw_geometry_exception(Geometry_exception::empty_geometry); }, Geometry_exception::empty_geometry, 0},
           Case{[] { throw_geometry_exception(Geometry_exception::internal_error, 700); },
                Geometry_exception::internal_error, 700},
           Case{[] { geometry_release_assert_impl(); }, Geometry_exception::internal_error, 0},
       }) {
    try {
      c.thrower();
      ADD_FAILURE() << "no exception";
    } catch (const Geometry_exception& e) {
      EXPECT_EQ(e.reason, c.reason);
      EXPECT_EQ(e.value, c.value);
    }
  }
  // The numbers are pinned, so inserting or reordering reasons before these two breaks the test.
  EXPECT_EQ(int(Geometry_exception::io_error), 12);
  EXPECT_EQ(int(Geometry_exception::buffer_too_small), 5);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
