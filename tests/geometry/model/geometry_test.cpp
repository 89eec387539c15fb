/*
 * Covers the factory that builds geometries from a type code, the dimension encoded in those
 * codes, and the helper functions that throw Geometry_exception. The factory cases check type,
 * emptiness and attribute mask of the product, then the codes it refuses. The exception cases run
 * small captureless lambdas through a table, so that reason and value can be checked for each
 * thrower.
 */
#include "geometry/model/geometry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

TEST(Geometry, create_by_type_code) {
  // This reference is given back after the loop, since cases in the table point at the
  // description. A null description in the table yields mask 1.
  Vertex_description* zm = Vertex_description_designer::get_vertex_description(7);
  struct Case {
    Geometry::Geometry_type type;
    const Vertex_description* description;
    int mask;
    bool empty;  // a new segment runs from the origin to itself
  };
  for (const Case c : {Case{Geometry::point, nullptr, 1, true}, Case{Geometry::envelope, zm, 7, true},
                       Case{Geometry::line, nullptr, 1, false}, Case{Geometry::multi_point, zm, 7, true},
                       Case{Geometry::polyline, nullptr, 1, true}, Case{Geometry::polygon, nullptr, 1, true},
                       Case{Geometry::polygon, zm, 7, true}}) {
    const std::unique_ptr<Geometry> g = Geometry::create(c.type, c.description);
    EXPECT_EQ(g->get_geometry_type(), c.type);
    EXPECT_EQ(g->is_empty(), c.empty) << c.type;
    EXPECT_EQ(g->get_description()->get_attribute_mask(), c.mask) << c.type;
  }
  Vertex_description_designer::release_vertex_description(zm);

  for (int code : {0, 0x1403, 0x1404, 0x200, 0x6C09})
    EXPECT_THROW(Geometry::create(Geometry::Geometry_type(code), nullptr), std::invalid_argument) << code;
}

TEST(Geometry, dimension_agrees_with_the_type_bits) {
  const Point point;
  const Envelope envelope;
  const Line line;
  for (const Geometry* g : {static_cast<const Geometry*>(&point), static_cast<const Geometry*>(&envelope),
                            static_cast<const Geometry*>(&line)}) {
    const int code = g->get_geometry_type();
    // Bit 0x200 is looked at first and means dimension 0; otherwise 0x800 means 2, and a code with
    // neither is a curve of dimension 1.
    const int expected = (code & 0x200) ? 0 : (code & 0x800) ? 2 : 1;
    EXPECT_EQ(g->get_dimension(), expected) << code;
    EXPECT_EQ(g->get_impl_(), nullptr);
  }
}

TEST(Geometry_exception, throwers_carry_reason_and_value) {
  struct Case {
    void (*thrower)();
    Geometry_exception::Reason reason;
    int value;
  };
  for (const Case& c : {
           Case{[] { throw_geometry_exception(Geometry_exception::empty_geometry); },
                Geometry_exception::empty_geometry, 0},
           Case{[] { throw_geometry_exception(Geometry_exception::internal_error, 700); },
                Geometry_exception::internal_error, 700},
           Case{[] { geometry_release_assert_impl(); }, Geometry_exception::internal_error, 0},
       }) {
    try {
      c.thrower();
      // Reached only if the thrower returned; it records the failure and lets the loop go on.
      ADD_FAILURE() << "no exception";
    } catch (const Geometry_exception& e) {
      EXPECT_EQ(e.reason, c.reason);
      EXPECT_EQ(e.value, c.value);
    }
  }
  // The numbers of these two reasons are pinned, so reordering the enumeration would fail here.
  EXPECT_EQ(int(Geometry_exception::io_error), 12);
  EXPECT_EQ(int(Geometry_exception::buffer_too_small), 5);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
