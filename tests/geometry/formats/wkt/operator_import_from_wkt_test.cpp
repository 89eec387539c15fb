/*
 * Checks the WKT reader by writing its results back as text, by its type filter and simplicity
 * marks, and by comparison with GEOS. Text goes through read_wkt into a geometry, and wkt_of turns
 * that into text again with the project's writer, so expected strings show the effect of reader
 * and writer together. Where the text cannot tell, as with ring grouping or simplicity, the tests
 * look into the geometry's implementation.
 */
#include "geometry/formats/wkt/operator_import_from_wkt.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/wkt/operator_export_to_wkt.h"
#include "geometry/model/multi_path_impl.h"
#include "tests/geometry/formats/format_samples.h"
#include "tests/geometry/formats/geos_formats.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using namespace Testing;
using Wkt_reader = Operator_import_from_WKT;

// Type 0 accepts whatever kind the text names; another value has to match it.
std::shared_ptr<Geometry> read_wkt(const std::string& text, int type = 0, int flags = 0) {
  return Wkt_reader::local()->execute(flags, static_cast<Geometry::Geometry_type>(type), text, nullptr);
}
// A geometry collection is read as null, and the word null lets the table of texts state that as
// an expected result.
std::string wkt_of(const std::shared_ptr<Geometry>& g) {
  return g ? Operator_export_to_WKT::local()->execute(0, *g, nullptr) : "null";
}
// Gives -1 when nothing is known and 1 when the geometry is marked weakly simple. The cast is
// unchecked, so a Point must not be passed.
int simplicity(const Geometry& g) {
  double tolerance = 0;
  return static_cast<const Multi_vertex_geometry_impl&>(*g.get_impl_()).get_is_simple(0.0, tolerance);
}

TEST(Operator_import_from_WKT, registered_under_its_code) {
  const auto op = Operator_factory_local::get_instance()->get_operator(Operator::type_import_from_WKT);
  EXPECT_EQ(Operator::type_import_from_WKT, op->get_operator_type());
  EXPECT_EQ(op.get(), Wkt_reader::local().get());
}

// Every kind with and without attributes comes back equal (identifiers are
// not carried; closed polyline paths come back open, repeating their start).
TEST(Operator_import_from_WKT, round_trips) {
  for (const Sample& s : format_samples()) {
    SCOPED_TRACE(s.name);
    // The expected side loses what text cannot carry, or the comparison would fail on identifiers
    // and closed paths.
    const auto expected = opened(*s.geometry);
    expected->drop_attribute(Vertex_description::id);
    const std::string text = Operator_export_to_WKT::local()->execute(0, *s.geometry, nullptr);
    const auto back = read_wkt(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(expected->equals(*back)) << text << " gives " << wkt_of(back);
  }
}

TEST(Operator_import_from_WKT, texts) {
  struct Case {
    const char* text;
    const char* geometry;  // as written back
  };
  // The right column is the writer's form: MULTI kinds for lines and polygons, and rings turned
  // round and closed. A ring holds at least two points, so 5 5 alone is doubled and the closing
  // point makes three. In the Z ring the last point differs from the first in z, 2 against 1, so
  // it is kept and the writer adds one more. EMPTY members are dropped. A collection gives null
  // whatever follows the word.
  const std::vector<Case> cases = {
      {"POINT EMPTY", "POINT EMPTY"},
      {"POINT ZM EMPTY", "POINT ZM EMPTY"},
      {"point m (1 2 3)", "POINT M (1 2 3)"},
      {"LINESTRING (1 2)", "MULTILINESTRING ((1 2, 1 2))"},
      {"LINESTRING Z EMPTY", "MULTILINESTRING Z EMPTY"},
      {"LINESTRING (0 0, 1 1, 0 0)", "MULTILINESTRING ((0 0, 1 1, 0 0))"},
      // Counter-clockwise text turns clockwise, keeping its start.
      {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))", "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0)))"},
      {"POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0))", "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0)))"},
      {"POLYGON ((0 0, 1 1, 0 0))", "MULTIPOLYGON (((0 0, 1 1, 0 0)))"},
      {"POLYGON ((0 0, 0 0))", "MULTIPOLYGON (((0 0, 0 0, 0 0)))"},
      {"POLYGON ((5 5))", "MULTIPOLYGON (((5 5, 5 5, 5 5)))"},
      {"POLYGON Z ((0 0 1, 1 0 1, 1 1 1, 0 0 2))", "MULTIPOLYGON Z (((0 0 1, 1 0 1, 1 1 1, 0 0 2, 0 0 1)))"},
      {"POLYGON (EMPTY, (0 0, 1 0, 1 1, 0 0))", "MULTIPOLYGON (((0 0, 1 0, 1 1, 0 0)))"},
      // Clockwise text is kept as it is, so it is written back reversed.
      {"MULTIPOLYGON (((0 0, 0 1, 1 1, 0 0)), ((5 5, 5 6, 6 6, 5 5)))",
       "MULTIPOLYGON (((0 0, 1 1, 0 1, 0 0)), ((5 5, 6 6, 5 6, 5 5)))"},
      {"MULTIPOLYGON (EMPTY)", "MULTIPOLYGON EMPTY"},
      {"MULTILINESTRING (EMPTY, (1 2, 3 4))", "MULTILINESTRING ((1 2, 3 4))"},
      {"MULTILINESTRING (EMPTY)", "MULTILINESTRING EMPTY"},
      {"MULTIPOINT (1 2, 3 4)", "MULTIPOINT ((1 2), (3 4))"},
      {"MULTIPOINT ((1 2), (3 4))", "MULTIPOINT ((1 2), (3 4))"},
      {"MULTIPOINT (EMPTY, (1 2), EMPTY)", "MULTIPOINT ((1 2))"},
      {"MULTIPOINT Z EMPTY", "MULTIPOINT Z EMPTY"},
      {"POINT (nan 2)", "POINT EMPTY"},
      {"GEOMETRYCOLLECTION (POINT (1 2))", "null"},
      {"GEOMETRYCOLLECTION garbage", "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.geometry, wkt_of(read_wkt(c.text))) << c.text;

  // Both rings of a multipolygon start a polygon.
  const auto two = read_wkt("MULTIPOLYGON (((0 0, 0 1, 1 1, 0 0)), ((5 5, 5 6, 6 6, 5 5)))");
  const auto& impl = static_cast<const Multi_path_impl&>(*two->get_impl_());
  // Polygon rings are closed paths without a repeated last point, unlike polylines read from text,
  // which stay open.
  EXPECT_TRUE(impl.is_closed_path(0) && impl.is_closed_path(1));
  EXPECT_TRUE(impl.is_exterior_ring(0) && impl.is_exterior_ring(1));
}

TEST(Operator_import_from_WKT, ring_grouping_comes_from_the_text) {
  // A second ring inside the first that the text gives as a polygon of its
  // own stays one (areas alone would make it a hole).
  const auto g = read_wkt("MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0)), ((2 2, 4 2, 4 4, 2 4, 2 2)))");
  const auto& impl = static_cast<const Multi_path_impl&>(*g->get_impl_());
  // Ring 1 lies within ring 0, so its position cannot be the source of this mark; the brackets of
  // the text are.
  EXPECT_TRUE(impl.is_exterior_ring(1));
}

TEST(Operator_import_from_WKT, type_filter_and_simplicity) {
  EXPECT_EQ("POINT (1 2)", wkt_of(read_wkt("POINT (1 2)", Geometry::point)));
  // The kind has to match exactly: a multipoint of one point is no point, a line is no polygon,
  // and an empty geometry is checked like a full one. Asking for an envelope fails even for a
  // POLYGON text, the form in which envelopes are written.
  for (const auto& c : std::vector<std::pair<const char*, int>>{{"POINT (1 2)", Geometry::polyline},
                                                                {"LINESTRING (1 2, 3 4)", Geometry::polygon},
                                                                {"MULTIPOINT (1 2)", Geometry::point},
                                                                {"POLYGON EMPTY", Geometry::envelope},
                                                                {"POINT EMPTY", Geometry::envelope}}) {
    SCOPED_TRACE(c.first);
    expect_throw_with_message<std::invalid_argument>([&] { read_wkt(c.first, c.second); }, "invalid shapetype");
  }
  // Polygons are marked weakly simple on trust, also when empty. The flag import_non_trusted turns
  // that off, and a polyline gets no mark even without the flag, so a caller that needs to know
  // has to have it checked.
  EXPECT_EQ(1, simplicity(*read_wkt("POLYGON ((0 0, 0 1, 1 1, 0 0))")));
  EXPECT_EQ(1, simplicity(*read_wkt("POLYGON EMPTY")));
  EXPECT_EQ(-1, simplicity(*read_wkt("POLYGON ((0 0, 0 1, 1 1, 0 0))", 0, import_non_trusted)));
  EXPECT_EQ(-1, simplicity(*read_wkt("LINESTRING (0 0, 0 1)")));
  // A polygon read from text is only weakly simple: refused by the strict writer.
  EXPECT_THROW(Operator_export_to_WKT::local()->execute(export_fail_if_not_simple,
                                                        *read_wkt("POLYGON ((0 0, 0 1, 1 1, 0 0))"), nullptr),
               std::runtime_error);
}

// GEOS's texts of polygons with holes, multipolygons, lines, points, empties
// and z are read here into the geometries GEOS holds.
TEST(Operator_import_from_WKT, reads_geos_texts) {
  const Geos_formats geos;
  for (const char* source :
       {"POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2), (6 6, 6 8, 8 8, 6 6))",
        "MULTIPOLYGON (((0 0, 10 0, 10 10, 0 10, 0 0), (2 2, 2 4, 4 4, 4 2, 2 2)), ((20 20, 30 20, 25 28, 20 20)))",
        "MULTIPOLYGON Z (((0 0 1, 10 0 2, 10 10 3, 0 0 1)), ((20 20 4, 30 20 5, 25 28 6, 20 20 4)))",
        "LINESTRING (0.1 0.2, 1e-7 3.5e12, -7 8)", "MULTILINESTRING Z ((0 0 0, 1 1 1), (2 2 2, 3 3 3, 2 2 2))",
        "POINT (-1.5 2.25)", "POINT Z (1 2 3)", "MULTIPOINT (1 2, 3 4, 5 6)", "MULTIPOINT Z (1 2 3, 4 5 6)",
        "POINT EMPTY", "LINESTRING EMPTY", "POLYGON EMPTY", "MULTIPOLYGON EMPTY", "MULTIPOINT EMPTY"}) {
    const auto g = geos.read_wkt(source);
    // The reader gets the text as GEOS formats it, not the source string, so differences in number
    // format or member brackets are covered as well.
    const std::string text = geos.write_wkt(g.get());
    const auto ours = read_wkt(text);
    ASSERT_TRUE(ours) << text;
    // The comparison is with the geometry GEOS parsed from the source, so the project's writer has
    // no part in it.
    geos.expect_same(g.get(), *ours, Geos_formats::M_in::nowhere, text);
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
