/*
 * Runs the auto-complete operator on a cursor of polygons and a cursor of polylines and checks
 * which new polygons come out. The table test hands its inputs to complete(), which drains the
 * result cursor and returns the areas, so a case states its expected polygons by area alone. The
 * last test drives a cursor by hand to check its geometry ID around a next() that yields nothing.
 */
#include "geometry/operators/auto_complete/operator_auto_complete.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Shared = std::shared_ptr<Geometry>;
using Vector = Simple_geometry_cursor::Geometry_vector;

// The areas of every new polygon.
std::vector<double> complete(Vector polygons, Vector polylines) {
  const auto cursor = Operator_auto_complete::local()->execute(
      std::make_shared<Simple_geometry_cursor>(std::move(polygons)),
      std::make_shared<Simple_geometry_cursor>(std::move(polylines)), nullptr, nullptr);
  std::vector<double> areas;
  // The first null ends the results. The ID is compared before the area is stored, so the first
  // polygon must have ID 0 and the next ones count up from there.
  while (const Shared g = cursor->next()) {
    EXPECT_EQ(int(areas.size()), cursor->get_geometry_ID());
    areas.push_back(g->calculate_area_2D());
  }
  return areas;
}

Shared line(const Testing::Paths& p) { return std::make_shared<Polyline>(Testing::polyline_of(p)); }
Shared square(double x0, double y0, double x1, double y1) {
  return std::make_shared<Polygon>(Testing::polygon_of({Testing::rect(x0, y0, x1, y1)}));
}

TEST(Operator_auto_complete, closes_gaps) {
  EXPECT_EQ(
      10008,
      int(Operator_factory_local::get_instance()->get_operator(Operator::type_auto_complete)->get_operator_type()));
  // The gap between the squares spans x from 10 to 20 and y from 0 to 10, so top and bottom
  // together enclose 10 * 10 = 100; with top alone the lower side stays open.
  const Shared left = square(0, 0, 10, 10), right = square(20, 0, 30, 10);
  const Shared top = line({{{10, 10}, {20, 10}}}), bottom = line({{{10, 0}, {20, 0}}});
  struct Case {
    const char* name;
    Vector polygons, polylines;
    std::vector<double> areas;
  } const cases[] = {
      {"no polylines", {left, right}, {}, {}},
      {"only empty polylines and other kinds",
       {left},
       {std::make_shared<Polyline>(), std::make_shared<Point>(1, 1)},
       {}},
      {"two lines close the gap together", {left, right}, {top, bottom}, {100}},
      {"one line closes nothing", {left, right}, {top}, {}},
      {"a line inside a polygon", {left}, {line({{{1, 1}, {9, 9}}})}, {}},
      {"lines alone", {}, {line({{{0, 0}, {0, 5}, {5, 5}, {5, 0}, {0, 0}}})}, {25}},
      {"an envelope counts as its polygon", {std::make_shared<Envelope>(0, 0, 10, 10), right}, {top, bottom}, {100}},
      {"overlapping polygons are united first", {left, square(5, 0, 20, 10), right}, {top, bottom}, {}},
  };
  // complete() takes its vectors by value and moves from those copies, so the table keeps its own.
  // The geometries themselves are shared between cases.
  for (const Case& c : cases) EXPECT_EQ(c.areas, complete(c.polygons, c.polylines)) << c.name;
}

TEST(Operator_auto_complete, nothing_before_the_first_next) {
  const auto cursor =
      Operator_auto_complete::local()->execute(std::make_shared<Simple_geometry_cursor>(square(0, 0, 1, 1)),
                                               std::make_shared<Simple_geometry_cursor>(Vector{}), nullptr, nullptr);
  // The ID is -1 before the first next() and stays so afterwards, as no polygon was produced to
  // number.
  EXPECT_EQ(-1, cursor->get_geometry_ID());
  EXPECT_EQ(nullptr, cursor->next());
  EXPECT_EQ(-1, cursor->get_geometry_ID());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
