/*
 * Checks that the clip operator is registered, declines acceleration, and clips alike through its
 * single-geometry and cursor forms, with null input handled differently by each.
 */
#include "geometry/operators/clip/operator_clip.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

TEST(Operator_clip, registered_under_its_code_without_acceleration) {
  const std::shared_ptr<Operator> op = Operator_factory_local::get_instance()->get_operator(Operator::type_clip);
  EXPECT_EQ(Operator::type_clip, op->get_operator_type());
  // Pointer equality shows that the factory and the local accessor share one instance.
  EXPECT_EQ(op.get(), Operator_clip::local().get());
  Polygon square = Testing::polygon_of({Testing::rect(0, 0, 1, 1)});
  EXPECT_FALSE(op->can_accelerate_geometry(square));
  EXPECT_FALSE(op->accelerate_geometry(square, nullptr, acceleration_high));
  // Beyond the false return, the refused request must leave no accelerators attached to the
  // polygon.
  EXPECT_EQ(nullptr, static_cast<const Multi_vertex_geometry_impl&>(*square.get_impl_()).get_accelerators_());
}

TEST(Operator_clip, both_forms) {
  const Envelope_2D box(0, 0, 10, 10);
  auto inputs = std::make_shared<std::vector<std::shared_ptr<Geometry>>>();
  inputs->push_back(std::make_shared<Point>(5, 5));
  inputs->push_back(std::make_shared<Polygon>(Testing::polygon_of({Testing::rect(5, 5, 15, 15)})));
  // The vector is shared with the cursor, so the test can still compare results with the original
  // pointers.
  const auto cursor =
      Operator_clip::local()->execute(std::make_shared<Simple_geometry_cursor>(inputs), box, nullptr, nullptr);
  EXPECT_EQ(-1, cursor->get_geometry_ID());
  // A point inside the box comes back as the same object, not a copy.
  EXPECT_EQ((*inputs)[0], cursor->next());
  EXPECT_EQ(0, cursor->get_geometry_ID());
  // The square from 5 to 15 overlaps the box from 0 to 10 in a 5 by 5 corner, hence an area of 25.
  EXPECT_DOUBLE_EQ(25.0, cursor->next()->calculate_area_2D());
  EXPECT_EQ(1, cursor->get_geometry_ID());
  EXPECT_EQ(nullptr, cursor->next());

  EXPECT_DOUBLE_EQ(25.0, Operator_clip::local()->execute((*inputs)[1], box, nullptr, nullptr)->calculate_area_2D());
  // The typed null pointers here and below select the overload: a null geometry returns null, a
  // null cursor throws.
  EXPECT_EQ(nullptr, Operator_clip::local()->execute(std::shared_ptr<Geometry>(), box, nullptr, nullptr));
  EXPECT_THROW(Operator_clip::local()->execute(std::shared_ptr<Geometry_cursor>(), box, nullptr, nullptr),
               std::invalid_argument);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
