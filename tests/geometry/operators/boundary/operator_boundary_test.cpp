/*
 * Checks what the boundary operator returns for different geometry types, first one geometry at a
 * time and then through a cursor. An area gives a polyline, a polyline gives the multipoint of its
 * ends, and points give an empty point, so a result exists even where there is no boundary. The
 * cursor test relies on that: results stay in step with the inputs and carry their IDs. The
 * remaining tests cover the lookup through the factory and the refusal of a null cursor.
 */
#include "geometry/operators/boundary/operator_boundary.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/vertex_description_designer.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::polygon_of;
using Testing::polyline_of;
using Testing::rect;

TEST(Operator_boundary, registered_under_its_code) {
  const std::shared_ptr<Operator> op = Operator_factory_local::get_instance()->get_operator(Operator::type_boundary);
  EXPECT_EQ(Operator::type_boundary, op->get_operator_type());
  // The raw pointers are compared, so the factory and local() must hand out the same object, not
  // two of one type.
  EXPECT_EQ(op.get(), Operator_boundary::local().get());
  EXPECT_FALSE(op->can_accelerate_geometry(polygon_of({rect(0, 0, 1, 1)})));
}

TEST(Operator_boundary, one_geometry_form_per_type) {
  const auto boundary = Operator_boundary::local();
  const auto polygon = std::make_shared<Polygon>(polygon_of({rect(0, 0, 10, 10), Testing::reversed(rect(2, 2, 4, 4))}));
  const auto rings = boundary->execute(polygon, nullptr);
  // The type is asserted first because the static_cast below is unchecked and would be undefined
  // on another type.
  ASSERT_EQ(Geometry::polyline, rings->get_geometry_type());
  EXPECT_EQ(2, static_cast<const Polyline&>(*rings).get_path_count());

  const auto ends = boundary->execute(std::make_shared<Polyline>(polyline_of({{{0, 0}, {1, 1}}})), nullptr);
  ASSERT_EQ(Geometry::multi_point, ends->get_geometry_type());
  EXPECT_EQ(2, static_cast<const Multi_point&>(*ends).get_point_count());

  const auto outline = boundary->execute(std::make_shared<Envelope>(0, 0, 2, 3), nullptr);
  ASSERT_EQ(Geometry::polyline, outline->get_geometry_type());
  // The outline is the perimeter of the 2 by 3 envelope: 2 * (2 + 3) = 10.
  EXPECT_DOUBLE_EQ(10.0, outline->calculate_length_2D());

  // Points and multipoints have none: an empty point with the input's
  // vertex description stands for it, never a null pointer.
  const Vertex_description* xyz = Vertex_description_designer::get_vertex_description(0x3);
  const auto points = std::make_shared<Multi_point>(xyz);
  // Gives back the reference taken above. This comes after the multipoint is built with the
  // description, and the multipoint goes on using it below.
  Vertex_description_designer::release_vertex_description(xyz);
  points->add(1, 2, 3);
  const auto none = boundary->execute(points, nullptr);
  ASSERT_EQ(Geometry::point, none->get_geometry_type());
  EXPECT_TRUE(none->is_empty());
  EXPECT_EQ(points->get_description(), none->get_description());
}

TEST(Operator_boundary, cursor_yields_each_boundary_with_its_input_ID) {
  auto inputs = std::make_shared<std::vector<std::shared_ptr<Geometry>>>();
  // The ends are (0, 0), (1, 0), (1, 0) and (2, 0). As (1, 0) occurs twice, an even count, the
  // mod-2 rule leaves (0, 0) and (2, 0).
  inputs->push_back(std::make_shared<Polyline>(polyline_of({{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}})));
  inputs->push_back(std::make_shared<Point>(5, 5));
  inputs->push_back(std::make_shared<Polygon>(polygon_of({rect(0, 0, 1, 1)})));
  const auto cursor = Operator_boundary::local()->execute(std::make_shared<Simple_geometry_cursor>(inputs), nullptr);
  EXPECT_EQ(-1, cursor->get_geometry_ID());
  const Geometry::Geometry_type expected[] = {Geometry::multi_point, Geometry::point, Geometry::polyline};
  for (int i = 0; i < 3; ++i) {
    const auto b = cursor->next();
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(expected[i], b->get_geometry_type());
    EXPECT_EQ(i, cursor->get_geometry_ID());
  }
  // The shared end point of the two paths drops out (mod-2 rule).
  EXPECT_EQ(nullptr, cursor->next());
  // An exhausted cursor keeps returning null, and its ID stays at that of the last input, 2.
  EXPECT_EQ(nullptr, cursor->next());
  EXPECT_EQ(2, cursor->get_geometry_ID());
}

TEST(Operator_boundary, errors) {
  // The null is typed as a cursor pointer because a bare nullptr would fit the single-geometry
  // overload as well.
  EXPECT_THROW(Operator_boundary::local()->execute(std::shared_ptr<Geometry_cursor>(), nullptr), std::invalid_argument);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
