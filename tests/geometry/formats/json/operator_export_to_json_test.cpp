/*
 * Compares the JSON written for each geometry kind with exact texts, including number formatting,
 * empties and stripped attributes. The small helper runs the shared operator without a spatial
 * reference or progress object and returns the text. Exact comparison also fixes the member order:
 * hasZ and hasM come before the coordinate array. The last tests look at how a ring's closing
 * vertex is decided and at what remains in the output string when there is nothing to write or the
 * kind is refused.
 */
#include "geometry/formats/json/operator_export_to_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "tests/geometry/formats/format_samples.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using namespace Testing;
using Json_writer = Operator_export_to_JSON;

std::string json(const Geometry& g, int flags = 0) {
  return Json_writer::local()->execute(flags, &g, nullptr, nullptr);
}

TEST(Operator_export_to_JSON, registered_under_its_code) {
  const auto op = Operator_factory_local::get_instance()->get_operator(Operator::type_export_to_JSON);
  EXPECT_EQ(Operator::type_export_to_JSON, op->get_operator_type());
  // The factory and local() must hand out the same object, not two operators of one type.
  EXPECT_EQ(op.get(), Json_writer::local().get());
}

TEST(Operator_export_to_JSON, texts) {
  const double inf = std::numeric_limits<double>::infinity();
  Point infinite(inf, 2);
  Envelope boxed(sample_description(with_zm));
  boxed.set_coords(0, 1, 2, 3);
  // Only z gets an interval. The m interval stays unset and is expected as null for both mmin and
  // mmax.
  boxed.set_interval(Vertex_description::z, 0, -1, 1);
  // One shape is closed by its flag and the other by a stored repeat of its first vertex. Both
  // must be written with a single closing vertex.
  Polyline closed = multi_path_of<Polyline>(xy, {{{0, 0}, {0, 1}, {1, 1}}}, {true});
  Polygon stored_closed = multi_path_of<Polygon>(xy, {{{0, 0}, {0, 1}, {1, 1}, {0, 0}}});
  struct Case {
    std::shared_ptr<Geometry> geometry;
    int flags;
    const char* text;
  };
  // A NaN y makes the point empty, so x is written as null too, while an infinite x turns only
  // itself into null. With no flags 0.1 takes 17 significant digits, enough to read the same
  // double back, and -0.0 keeps its sign. Identifiers are not written. An empty point names its
  // attributes with null values, whereas empty multi-vertex kinds keep the hasZ or hasM flag and
  // an empty array. Stripping z from [1,2,3,4] moves m into third place, giving [1,2,4].
  const std::vector<Case> cases = {
      {std::make_shared<Point>(1, 2), 0, R"({"x":1,"y":2})"},
      {std::make_shared<Point>(0.1, -0.0), 0, R"({"x":0.10000000000000001,"y":-0})"},
      {std::make_shared<Point>(1e21, 0.5), 0, R"({"x":1e+21,"y":0.5})"},
      {std::make_shared<Point>(sample_description(with_zm)), 0, R"({"x":null,"y":null,"z":null,"m":null})"},
      {std::make_shared<Point>(sample_description(with_zm)), Json_writer::export_JSON_strip_zs,
       R"({"x":null,"y":null,"m":null})"},
      {std::make_shared<Point>(1, nan_value), 0, R"({"x":null,"y":null})"},
      {std::make_shared<Point>(infinite), 0, R"({"x":null,"y":2})"},
      {std::make_shared<Point>(point_of(with_zmid, {1, 2, 3, 4, 5})), 0, R"({"x":1,"y":2,"z":3,"m":4})"},
      {std::make_shared<Point>(point_of(with_zm, {1, 2, 3, 4})), Json_writer::export_JSON_strip_ms,
       R"({"x":1,"y":2,"z":3})"},
      {std::make_shared<Point>(0.1, 1.0 / 3), 0xE000, R"({"x":0.1,"y":0.3333333333})"},
      {std::make_shared<Point>(0.1, 1.0 / 3), 0x2000, R"({"x":0.1,"y":0.3333333333333333})"},
      {std::make_shared<Polygon>(multi_path_of<Polygon>(xy, {{{0, 0}, {0, 1}, {1, 1}}})), 0,
       R"({"rings":[[[0,0],[0,1],[1,1],[0,0]]]})"},
      {std::make_shared<Polygon>(stored_closed), 0, R"({"rings":[[[0,0],[0,1],[1,1],[0,0]]]})"},
      {std::make_shared<Polyline>(multi_path_of<Polyline>(xy, {{{0, 0}, {0, 1}, {1, 1}}})), 0,
       R"({"paths":[[[0,0],[0,1],[1,1]]]})"},
      {std::make_shared<Polyline>(closed), 0, R"({"paths":[[[0,0],[0,1],[1,1],[0,0]]]})"},
      {std::make_shared<Polyline>(sample_description(with_z)), 0, R"({"hasZ":true,"paths":[]})"},
      {std::make_shared<Polygon>(sample_description(with_m)), 0, R"({"hasM":true,"rings":[]})"},
      {std::make_shared<Multi_point>(multi_point_of(with_zm, {{1, 2, 3, nan_value}})), 0,
       R"({"hasZ":true,"hasM":true,"points":[[1,2,3,null]]})"},
      {std::make_shared<Multi_point>(multi_point_of(with_zm, {{1, 2, 3, 4}, {5, 6, 7, 8}})),
       Json_writer::export_JSON_strip_zs, R"({"hasM":true,"points":[[1,2,4],[5,6,8]]})"},
      {std::make_shared<Multi_point>(), 0, R"({"points":[]})"},
      {std::make_shared<Envelope>(1, 2, 3, 4), 0, R"({"xmin":1,"ymin":2,"xmax":3,"ymax":4})"},
      {std::make_shared<Envelope>(boxed), 0,
       R"({"xmin":0,"ymin":1,"xmax":2,"ymax":3,"zmin":-1,"zmax":1,"mmin":null,"mmax":null})"},
      {std::make_shared<Envelope>(sample_description(with_zm)), 0,
       R"({"xmin":null,"ymin":null,"xmax":null,"ymax":null,"zmin":null,"zmax":null,"mmin":null,"mmax":null})"},
  };
  // The operator returns a std::string, so this compares characters and not pointers.
  for (const Case& c : cases) EXPECT_EQ(c.text, json(*c.geometry, c.flags));
}

TEST(Operator_export_to_JSON, closing_vertex_compares_written_attributes) {
  // The last vertex repeats the first in x and y but not in z: the ring is
  // written closed again, unless z is stripped.
  const Polygon ring = multi_path_of<Polygon>(with_z, {{{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {0, 0, 2}}});
  // The stored last vertex has z 2 and the first z 1, so a fifth vertex repeating the first is
  // added. Without z the two are equal and four vertices are enough.
  EXPECT_EQ(R"({"hasZ":true,"rings":[[[0,0,1],[0,1,1],[1,1,1],[0,0,2],[0,0,1]]]})", json(ring));
  EXPECT_EQ(R"({"rings":[[[0,0],[0,1],[1,1],[0,0]]]})", json(ring, Json_writer::export_JSON_strip_zs));
}

TEST(Operator_export_to_JSON, nothing_for_no_geometry_and_failures) {
  std::string out = "old";
  // The overload with an output string replaces its content: a null geometry leaves it empty
  // instead of keeping the old text.
  Json_writer::local()->execute(0, nullptr, nullptr, out, nullptr);
  EXPECT_EQ("", out);
  const Line segment(Point_2D(0, 0), Point_2D(1, 1));
  out = "old";
  EXPECT_THROW(Json_writer::local()->execute(0, &segment, nullptr, out, nullptr), std::logic_error);
  // A segment has no JSON form here, but the opening brace is written before the kind is refused.
  // A caller that catches the exception must not use the string.
  EXPECT_EQ("{", out);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
