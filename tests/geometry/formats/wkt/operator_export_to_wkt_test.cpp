/*
 * Checks the WKT writer: exact texts for the geometry kinds and flags, refusals that leave the
 * output empty, and texts that GEOS parses into the same geometry. The helper wkt returns the text
 * for most tests, while the refusal test uses the overload that fills a string given by the
 * caller. The last test joins import, union, simplify and both writers, and lets GEOS judge the
 * validity of what comes out.
 */
#include "geometry/formats/wkt/operator_export_to_wkt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/wkb/operator_export_to_wkb.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/model/envelope.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/storage/byte_buffer.h"
#include "test_data_dir.h"
#include "tests/geometry/formats/format_samples.h"
#include "tests/geometry/formats/geos_formats.h"
#include "tests/support/refused_geometries.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using namespace Testing;
using Test_support::expect_refusal;
using Test_support::Refusal;
using Test_support::Refused_geometries;
using Wkt_writer = Operator_export_to_WKT;

std::string wkt(const Geometry& g, int flags = 0) { return Wkt_writer::local()->execute(flags, g, nullptr); }

TEST(Operator_export_to_WKT, registered_under_its_code) {
  const auto op = Operator_factory_local::get_instance()->get_operator(Operator::type_export_to_WKT);
  EXPECT_EQ(Operator::type_export_to_WKT, op->get_operator_type());
  // Lookup by code and local() must lead to one shared object.
  EXPECT_EQ(op.get(), Wkt_writer::local().get());
}

TEST(Operator_export_to_WKT, texts) {
  // Clockwise with y pointing up, which is how an outer ring is held here. The writer turns rings
  // round but keeps their start, so the text runs 0 0, 10 0, 10 10, 0 10 and closes with 0 0.
  const std::vector<V> cw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  Multi_point half_nan = multi_point_of(xy, {{0.5, 0}});
  // With just y unset the multipoint keeps its member and writes NAN in place of the number; it
  // does not become EMPTY.
  half_nan.set_xy(0, Point_2D(0.5, nan_value));
  Multi_point unset(sample_description(with_zm));
  // Adding x and y leaves the other attributes at their defaults, which the text shows as 0 for z
  // and NAN for m.
  unset.add(1, 2);
  Envelope box_z(sample_description(with_z));
  box_z.set_coords(0, 0, 2, 1);
  // The interval 5 to 6 has no fixed corner to belong to: the writer alternates its ends round the
  // box, 5, 6, 5, 6, and closes with the 5 of the start.
  box_z.set_interval(Vertex_description::z, 0, 5, 6);
  struct Case {
    std::shared_ptr<Geometry> geometry;
    int flags;
    const char* text;
  };
  // A polyline or polygon is written in its MULTI form unless a flag asks for the single one,
  // while an envelope is written as POLYGON by default. Numbers get up to 17 significant digits,
  // enough to read back the same double, which is why 0.1 shows as 0.10000000000000001. In the
  // polygon with three rings the second runs counter-clockwise and is a hole of the first; the
  // third is clockwise again and so starts the next polygon.
  const std::vector<Case> cases = {
      {std::make_shared<Point>(), 0, "POINT EMPTY"},
      {std::make_shared<Point>(sample_description(with_zm)), 0, "POINT ZM EMPTY"},
      {std::make_shared<Point>(sample_description(with_zm)), export_strip_zs, "POINT M EMPTY"},
      {std::make_shared<Point>(1, 2), 0, "POINT (1 2)"},
      {std::make_shared<Point>(point_of(with_zmid, {1, 2, 3, 4})), 0, "POINT ZM (1 2 3 4)"},
      {std::make_shared<Point>(point_of(with_zm, {1, 2, 3, 4})), export_strip_ms, "POINT Z (1 2 3)"},
      {std::make_shared<Point>(1, 2), export_as_multi_point, "MULTIPOINT ((1 2))"},
      {std::make_shared<Point>(), export_as_multi_point, "MULTIPOINT EMPTY"},
      {std::make_shared<Point>(0.1, 1.0 / 3), 0, "POINT (0.10000000000000001 0.33333333333333331)"},
      {std::make_shared<Point>(0.1, 1.0 / 3), 8192, "POINT (0.1 0.3333333333333333)"},
      {std::make_shared<Multi_point>(half_nan), 0, "MULTIPOINT ((0.5 NAN))"},
      {std::make_shared<Multi_point>(unset), 0, "MULTIPOINT ZM ((1 2 0 NAN))"},
      {std::make_shared<Multi_point>(multi_point_of(xy, {{1, 2}, {3, 4}})), 0, "MULTIPOINT ((1 2), (3 4))"},
      {std::make_shared<Multi_point>(multi_point_of(xy, {{1, 2}})), export_as_point, "POINT (1 2)"},
      {std::make_shared<Multi_point>(sample_description(with_m)), export_as_point, "POINT M EMPTY"},
      {std::make_shared<Multi_point>(sample_description(with_m)), 0, "MULTIPOINT M EMPTY"},
      {std::make_shared<Polyline>(multi_path_of<Polyline>(xy, {{{0, 0}, {1, 1}, {2, 0}}}, {true})), 0,
       "MULTILINESTRING ((0 0, 1 1, 2 0, 0 0))"},
      {std::make_shared<Polyline>(multi_path_of<Polyline>(xy, {{{0, 0}, {1, 1}, {2, 0}}})), export_as_line_string,
       "LINESTRING (0 0, 1 1, 2 0)"},
      {std::make_shared<Polyline>(multi_path_of<Polyline>(xy, {{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}})),
       export_as_multi_line_string, "MULTILINESTRING ((0 0, 1 1), (2 2, 3 3))"},
      {std::make_shared<Polyline>(sample_description(with_z)), export_as_line_string, "LINESTRING Z EMPTY"},
      {std::make_shared<Polyline>(), 0, "MULTILINESTRING EMPTY"},
      {std::make_shared<Polygon>(multi_path_of<Polygon>(xy, {cw})), 0,
       "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0)))"},
      {std::make_shared<Polygon>(multi_path_of<Polygon>(xy, {cw})), export_as_polygon,
       "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))"},
      {std::make_shared<Polygon>(
           multi_path_of<Polygon>(xy, {cw, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}, {{20, 20}, {20, 21}, {21, 21}}})),
       0, "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)), ((20 20, 21 21, 20 21, 20 20)))"},
      {std::make_shared<Polygon>(), 0, "MULTIPOLYGON EMPTY"},
      {std::make_shared<Polygon>(sample_description(with_m)), export_as_polygon, "POLYGON M EMPTY"},
      {std::make_shared<Envelope>(sample_description(with_z)), 0, "POLYGON Z EMPTY"},
      {std::make_shared<Envelope>(0, 0, 2, 1), 0, "POLYGON ((0 0, 2 0, 2 1, 0 1, 0 0))"},
      {std::make_shared<Envelope>(0, 0, 2, 1), export_as_multi_polygon, "MULTIPOLYGON (((0 0, 2 0, 2 1, 0 1, 0 0)))"},
      {std::make_shared<Envelope>(box_z), export_as_polygon, "POLYGON Z ((0 0 5, 2 0 6, 2 1 5, 0 1 6, 0 0 5))"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, wkt(*c.geometry, c.flags));
}

TEST(Operator_export_to_WKT, refusals_write_nothing) {
  // The geometries are shared by the cases, so a case must not change them; the one change comes
  // after the loop.
  const Refused_geometries g;
  // Two sorts of refusal are mixed here: flags that ask for a kind the geometry does not have or
  // cannot be reduced to, and geometries whose own state is refused, such as g.ccw and g.segment
  // with no flags set.
  const std::vector<Refusal> cases = {
      {&g.points, export_as_line_string, nullptr},
      {&g.points, export_as_polygon, nullptr},
      {&g.lines, export_as_point, nullptr},
      {&g.lines, export_as_multi_polygon, nullptr},
      {&g.two, export_as_multi_point, nullptr},
      {&g.two, export_as_line_string, nullptr},
      {&g.points, export_as_point, nullptr},
      {&g.lines, export_as_line_string, nullptr},
      {&g.two, export_as_polygon, "export_as_polygon: a multipolygon of 2 polygons cannot be written as one POLYGON",
       true},
      {&g.ccw, 0, "corrupted geometry"},
      {&g.two, export_fail_if_not_simple, "corrupted geometry"},
      {&g.segment, 0, "internal error"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.flags);
    // The old content shows that a refusal clears the string, so a caller is never left with text
    // from an earlier call.
    std::string out = "old";
    expect_refusal([&] { Wkt_writer::local()->execute(c.flags, *c.geometry, out, nullptr); }, c.message, c.argument);
    EXPECT_EQ("", out);
  }
  // Known strongly simple: written.
  static_cast<const Multi_vertex_geometry_impl&>(*g.two.get_impl_()).set_is_simple(2, 0.0, false);
  // Position 0 means that the text starts with the word, which is enough to show that it was
  // written. The mark had to be 2: a polygon marked 1 is still refused under this flag.
  EXPECT_EQ(0u, wkt(g.two, export_fail_if_not_simple).find("MULTIPOLYGON"));
}

TEST(Operator_export_to_WKT, rings_before_an_outer_ring_are_kept) {
  // Ring 0 is a hole: every ring is still written, none dropped.
  const Polygon odd = multi_path_of<Polygon>(xy, {{{2, 2}, {4, 2}, {4, 4}}, {{0, 0}, {0, 10}, {10, 10}, {10, 0}}});
  // Ring 0 runs counter-clockwise with no outer ring before it, so it is written as a polygon of
  // its own, turned round like the others; the clockwise ring after it starts a second polygon.
  EXPECT_EQ("MULTIPOLYGON (((2 2, 4 4, 4 2, 2 2)), ((0 0, 10 0, 10 10, 0 10, 0 0)))", wkt(odd));
}

// GEOS reads what is written here into the same geometry.
TEST(Operator_export_to_WKT, read_by_geos) {
  const Geos_formats geos;
  for (const Sample& s : format_samples()) {
    const std::string text = wkt(*s.geometry);
    // Without z, GEOS puts the m of the text in its z, where it can be compared; with z present m
    // has no place in GEOS and is left out of the comparison.
    const auto m_in =
        s.geometry->has_attribute(Vertex_description::z) ? Geos_formats::M_in::nowhere : Geos_formats::M_in::z;
    geos.expect_same(geos.read_wkt(text).get(), *s.geometry, m_in, s.name + ": " + text);
  }
}

// The writers write a polygon's rings as the engine holds them. The union
// of two neighbours whose shared border lies 0.1 mm apart holds a gap as an
// exterior ring that touches itself, which the engine's model allows and
// GEOS does not; Operator_simplify_OGC first gives its OGC form, a hole.
TEST(Operator_export_to_WKT, an_OGC_valid_form_of_a_union_through_simplify_OGC) {
  std::ifstream file(std::string(PELLTIDE_TEST_DATA) + "/borders_tenth_mm.wkt");
  std::string line;
  std::vector<std::shared_ptr<Geometry>> neighbours;
  const Geos_formats geos;
  Geos_oracle oracle;
  // The file holds one geometry per line. If it cannot be opened the loop does not run, and the
  // count of two below reports it.
  while (std::getline(file, line)) {
    // Both inputs are valid for GEOS to begin with, so the invalidity found later comes from how
    // the union is held.
    ASSERT_EQ("", oracle.validity_reason(geos.read_wkt(line).get()));
    neighbours.push_back(
        Operator_import_from_WKT::local()->execute(0, static_cast<Geometry::Geometry_type>(0), line, nullptr));
  }
  ASSERT_EQ(2u, neighbours.size());
  const auto both = Operator_union::local()->execute(neighbours[0], neighbours[1], nullptr, nullptr);
  Point_2D where;
  // The reason and the place are pinned, so a union that is invalid in some other way does not
  // pass.
  EXPECT_EQ("Ring Self-intersection", oracle.validity_reason(geos.read_wkt(wkt(*both)).get(), &where));
  EXPECT_EQ(500000, where.x);
  EXPECT_EQ(4960000, where.y);

  const auto ogc = Operator_simplify_OGC::local()->execute(both, nullptr, false, nullptr);
  const auto text = geos.read_wkt(wkt(*ogc));
  EXPECT_EQ("", oracle.validity_reason(text.get()));
  // The same geometry goes out as WKB too, since both writers have to keep the hole structure. The
  // record must stay alive while GEOS reads from its memory.
  const auto record = Operator_export_to_WKB::local()->execute(0, *ogc, nullptr);
  const auto binary =
      geos.read_wkb(reinterpret_cast<const unsigned char*>(record->data()), static_cast<size_t>(record->size()));
  EXPECT_EQ("", oracle.validity_reason(binary.get()));
  int holes = 0;
  // GEOSGetGeometryN_r returns a pointer into the parent, so the parts are not destroyed here and
  // text has to outlive the loop.
  for (int k = 0; k < GEOSGetNumGeometries_r(oracle.context(), text.get()); ++k)
    holes += GEOSGetNumInteriorRings_r(oracle.context(), GEOSGetGeometryN_r(oracle.context(), text.get(), k));
  EXPECT_EQ(19, holes);
  // Going from touching rings to holes must not change the area. The tolerance is relative, one
  // part in 10^9, because the sums run over different rings.
  EXPECT_NEAR(both->calculate_area_2D(), oracle.area(text.get()), 1e-9 * both->calculate_area_2D());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
