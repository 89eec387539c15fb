// Geometry columns and spatial filters of commands: shapes written and read
// on the table's grid, projection to an output spatial reference, the index
// parameters bound into the SQL and the exact post-filter of next().
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_database.h"
#include "geometry/model/envelope.h"
#include "geometry/model/map_geometry.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geodatabase/geodatabase_test_support.h"
#include "tests/support/peer_edge_sides.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geometry::Envelope;
using Geometry::Point;
using Geometry::Polygon;

std::shared_ptr<Geometry::Geometry> square(double x0, double y0, double x1, double y1) {
  auto polygon = std::make_shared<Polygon>();
  polygon->add_envelope(Geometry::Envelope_2D(x0, y0, x1, y1), false);
  return polygon;
}

// Each row's SQL with its bound values, as SQLite runs it.
struct Expanded_sql {
  // Statements in the order they were run, so back() is the latest one.
  std::vector<std::string> statements;
  // The connection keeps the address of this object as the callback's context, so it must not be
  // copied or moved while statements run.
  explicit Expanded_sql(sqlite3* handle) {
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void* self, void* statement, void*) {
          // SQLite allocates the expanded text and it must go back through sqlite3_free. It is
          // null when memory or the length limit runs out; an empty string then keeps the count of
          // statements right.
          char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
          static_cast<Expanded_sql*>(self)->statements.emplace_back(sql != nullptr ? sql : "");
          sqlite3_free(sql);
          return 0;
        },
        this);
  }
};

class Spatial_filter_test : public ::testing::Test {
 protected:
  void SetUp() override {
    db_ = Database::create_memory_database(4096);
    wgs84_ = Spatial_ref::create(4326);
    // The box columns stand in for a spatial index table.
    db_->execute_sql_(
        "create table f (oid integer primary key, name text, shape geometryblob, xmin float64, xmax float64, "
        "ymin float64, ymax float64)");
    // The layout behind the expected names below: one point inside small search squares, one well
    // away from them, a square from 0 to 2 and a row without a shape. The object ids follow this
    // order.
    add("point a", std::make_shared<Point>(1.0, 1.0));
    add("point b", std::make_shared<Point>(5.0, 5.0));
    add("square c", square(0.0, 0.0, 2.0, 2.0));
    add("empty", nullptr);
  }

  void add(const std::string& name, const std::shared_ptr<Geometry::Geometry>& shape) {
    auto insert = db_->create_database_command_();
    insert->set_table_to_write("f");
    // The order of the fields gives the parameter numbers used below: 1 is the name, 2 the shape
    // and 3 to 6 the box.
    insert->set_fields_to_write({"name", "shape", "xmin", "xmax", "ymin", "ymax"});
    insert->set_spatial_ref(wgs84_);
    insert->prepare(Database_command::insert, nullptr);
    insert->bind(1, name);
    // Without a shape, parameters 2 to 6 stay unbound, which SQLite stores as NULL. Such a row
    // fails each comparison on its box.
    if (shape) {
      Geometry::Envelope_2D box;
      // The box is taken from what bind_geometry returns and not from the shape passed in, so the
      // index columns fit the bound geometry.
      insert->bind_geometry(2, shape).query_envelope(box);
      insert->bind(3, box.xmin);
      insert->bind(4, box.xmax);
      insert->bind(5, box.ymin);
      insert->bind(6, box.ymax);
    }
    insert->execute();
  }

  // The names of the rows a query keeps.
  std::string names(Cursor& rows) {
    // Reads the cursor to its end, so it can be called once per run. No rows give an empty string.
    std::string kept;
    while (rows.next()) kept += (kept.empty() ? "" : ",") + static_cast<std::string>(rows["name"]);
    return kept;
  }

  Cursor query(const std::string& sql, const std::string& spatial_index = "",
               boost::optional<Spatial_operator> relation = boost::none,
               std::vector<Envelope> envelopes = {}) {
    // The settings go in before prepare, and the search geometry is bound afterwards on the
    // returned cursor, which takes the command over.
    auto command = db_->create_database_command_();
    command->set_sql(sql);
    command->set_spatial_ref(wgs84_);
    command->set_spatial_index(spatial_index);
    // No pattern is given here, so a test of Spatial_operator::relation must set its own
    // afterwards.
    if (relation) command->set_spatial_relation(*relation, boost::none);
    command->set_search_envelopes(std::move(envelopes));
    command->prepare(Database_command::query, nullptr);
    return Cursor(command);
  }

  sqlite3* handle() { return static_cast<Sqlite_database&>(db_->get_connection_()).get_handle(); }

  std::shared_ptr<Database> db_;
  std::shared_ptr<Spatial_ref> wgs84_;
};

const char* const all_rows_ = "select name, shape from f order by oid";
// Two boxes meet when each begins before the other ends, on both axes. For a search box from 4 to
// 6, point b passes with 5 >= 4 and 5 <= 6, and point a fails at 1 >= 4.
const char* const indexed_rows_ =
    "select name, shape from f where xmax >= :xmin and xmin <= :xmax and ymax >= :ymin and ymin <= :ymax order by oid";

TEST_F(Spatial_filter_test, shapes_read_back_on_the_grid) {
  Cursor rows = query(all_rows_);
  ASSERT_TRUE(rows.next());
  auto a = std::dynamic_pointer_cast<Point>(static_cast<std::shared_ptr<Geometry::Geometry>>(rows["shape"]));
  ASSERT_NE(a, nullptr);
  // Coordinates are stored as steps of the grid, so they come back close to the input and not
  // always bit for bit.
  EXPECT_NEAR(a->get_xy().x, 1.0, 1e-8);
  EXPECT_NEAR(a->get_xy().y, 1.0, 1e-8);
  ASSERT_TRUE(rows.next());
  // Steps over point b to reach the square in the third row.
  ASSERT_TRUE(rows.next());
  Row_value c(rows["shape"]);
  // The value now holds a geometry with its spatial reference, and it still compares equal to the
  // bare square.
  c = Geometry::Map_geometry(static_cast<std::shared_ptr<Geometry::Geometry>>(c), wgs84_->get_spatial_ref());
  EXPECT_TRUE(c == Row_value(square(0.0, 0.0, 2.0, 2.0)));
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(static_cast<std::shared_ptr<Geometry::Geometry>>(rows["shape"]), nullptr);
  // A missing shape reads as a null pointer, and as a row value without a type instead of an empty
  // geometry.
  EXPECT_EQ(Row_value(rows["shape"]).get_type(), Value_type::none);
}

TEST_F(Spatial_filter_test, output_spatial_reference_projects_only_when_different) {
  for (int wkid : {4326, 3857}) {
    Cursor rows = query(all_rows_);
    // Set on a command that is already prepared: the output reference acts when a shape is read,
    // so it only has to come before the read.
    rows.get_command_().set_output_spatial_reference(Geometry::Spatial_reference::create(wkid));
    ASSERT_TRUE(rows.next());
    ASSERT_TRUE(rows.next());
    auto b = std::dynamic_pointer_cast<Point>(static_cast<std::shared_ptr<Geometry::Geometry>>(rows["shape"]));
    ASSERT_NE(b, nullptr);
    // In 3857 one degree of longitude is about 111319.49 m, so 5 degrees give 556597.45. In 4326
    // the value must stay 5.
    EXPECT_NEAR(b->get_xy().x, wkid == 4326 ? 5.0 : 556597.4539663679, 1e-3) << wkid;
  }
}

TEST_F(Spatial_filter_test, post_filter_keeps_rows_meeting_the_search_geometry) {
  // The relation reads from row to search geometry. Square c ends at 2 and lies within the search
  // square from 0 to 3 but cannot contain it. The row without a shape is dropped even by disjoint.
  // index_intersects makes no exact test, and as this SQL has no index condition, all four rows
  // remain.
  const struct {
    Spatial_operator relation;
    const char* kept;
  } cases[] = {
      {Spatial_operator::intersects, "point a,square c"},
      {Spatial_operator::within, "point a,square c"},
      {Spatial_operator::contains, ""},
      {Spatial_operator::disjoint, "point b"},
      {Spatial_operator::envelope_intersects, "point a,square c"},
      {Spatial_operator::index_intersects, "point a,point b,square c,empty"},
  };
  for (const auto& c : cases) {
    Cursor rows = query(all_rows_, "", c.relation);
    // Each relation gets a new cursor, so no filter state carries over from the case before.
    rows.bind_search_geometry(square(0.0, 0.0, 3.0, 3.0));
    EXPECT_EQ(names(rows), c.kept) << static_cast<int>(c.relation);
  }
  Cursor relate = query(all_rows_, "", Spatial_operator::relation);
  // The first place of the pattern asks that the interiors meet; the stars accept anything. The
  // point at (1, 1) and square c both share interior with the search square, point b does not.
  relate.get_command_().set_spatial_relation(Spatial_operator::relation, std::string("T********"));
  relate.bind_search_geometry(square(0.5, 0.5, 1.5, 1.5));
  EXPECT_EQ(names(relate), "point a,square c");
}

TEST_F(Spatial_filter_test, search_geometry_in_another_spatial_reference_is_projected) {
  Cursor rows = query(all_rows_, "", Spatial_operator::intersects);
  // 400000 and 700000 m are about 3.6 and 6.3 degrees, so the projected square holds the point at
  // (5, 5) and misses square c, which ends at 2.
  rows.bind_search_geometry(square(400000.0, 400000.0, 700000.0, 700000.0), Geometry::Spatial_reference::create(3857));
  EXPECT_EQ(names(rows), "point b");
}

// The geometry a cursor binds in its own system keeps its edges straight
// there: of points 1 m either side of the middles of a hexagon's 60 km edges
// in UTM 32N (placed by the peer projection library), the inner ones.
TEST_F(Spatial_filter_test, a_bound_search_geometry_keeps_its_edges_straight_in_its_own_system) {
  std::vector<std::pair<double, double>> corners;
  auto hexagon = std::make_shared<Polygon>();
  for (int k = 0; k < 6; ++k) {
    // Corners lie 60 degrees apart on a circle of 60 km about (500000, 6000000). In a regular
    // hexagon the side equals that radius, which gives the 60 km edges.
    corners.emplace_back(500000 + 60000 * std::cos(k * M_PI / 3), 6000000 + 60000 * std::sin(k * M_PI / 3));
    if (k == 0) hexagon->start_path(corners[0].first, corners[0].second);
    // Five lines are drawn; the sixth edge, back to the first corner, is the polygon's own closing
    // edge.
    if (k > 0) hexagon->line_to(corners[k].first, corners[k].second);
  }
  std::string inside;
  int n = 0;
  for (const auto& p : Test_support::peer_edge_side_points(corners, 1, "EPSG:32632", "EPSG:4326")) {
    const std::string name = "p" + std::to_string(++n);
    add(name, std::make_shared<Point>(p.x, p.y));
    // Names are gathered in the order of insertion, which is the order of the object ids the query
    // sorts by.
    if (p.inside) inside += (inside.empty() ? "" : ",") + name;
  }
  // The pattern also matches point a and point b from the fixture. They lie far from the hexagon,
  // so the filter must drop them too.
  Cursor rows = query("select name, shape from f where name like 'p%' order by oid", "", Spatial_operator::within);
  rows.bind_search_geometry(hexagon, Geometry::Spatial_reference::create(32632));
  EXPECT_EQ(names(rows), inside);
}

TEST_F(Spatial_filter_test, index_parameters_are_bound_from_the_search_geometry) {
  // The trace is set before the query runs, since SQLite reports a statement when it starts.
  Expanded_sql trace(handle());
  Cursor rows = query(indexed_rows_, "f_index", Spatial_operator::envelope_intersects);
  rows.bind_search_envelope(Envelope(4.0, 4.0, 6.0, 6.0));
  // The index stage decides alone.
  EXPECT_EQ(names(rows), "point b");
  // Checks the bound numbers in the SQL itself: the row names alone would also come out right if
  // an exact filter had done the work.
  EXPECT_NE(trace.statements.back().find("xmax >= 4.0 and xmin <= 6.0 and ymax >= 4.0 and ymin <= 6.0"),
            std::string::npos)
      << trace.statements.back();

  // Rows outside the search box are the ones wanted here, so the box cannot preselect them and its
  // parameters stay unbound. They expand to NULL, the comparisons are not true, and this SQL gives
  // no rows.
  Cursor disjoint = query(indexed_rows_, "f_index", Spatial_operator::disjoint);
  disjoint.bind_search_geometry(square(0.0, 0.0, 3.0, 3.0));
  EXPECT_EQ(names(disjoint), "");
  EXPECT_NE(trace.statements.back().find("xmax >= NULL"), std::string::npos) << trace.statements.back();
}

TEST_F(Spatial_filter_test, search_envelopes_bind_numbered_parameters) {
  Expanded_sql trace(handle());
  // Envelope n fills the parameters ending in n, counted from 1. Point a and square c meet the
  // first box, point b the second, and the row without a box meets neither.
  Cursor rows = query(
      "select name, shape from f where (xmin <= :xmax1 and xmax >= :xmin1 and ymin <= :ymax1 and ymax >= :ymin1) or "
      "(xmin <= :xmax2 and xmax >= :xmin2 and ymin <= :ymax2 and ymax >= :ymin2) order by oid",
      "f_index", Spatial_operator::index_intersects, {Envelope(0.5, 0.5, 1.5, 1.5), Envelope(4.0, 4.0, 6.0, 6.0)});
  EXPECT_EQ(names(rows), "point a,point b,square c");
  EXPECT_NE(trace.statements.back().find("xmax >= 4.0 and ymin <= 6.0"), std::string::npos);
  // This SQL has the parameters without numbers, so the envelope finds no place for its values.
  // The error comes while the query is being set up, before any row is read.
  EXPECT_EQ(error_code_of([&] { query(indexed_rows_, "f_index", Spatial_operator::intersects, {Envelope(0, 0, 1, 1)}); }),
            24);
}

TEST_F(Spatial_filter_test, search_geometry_needs_a_geometry_column) {
  Cursor rows = query("select name from f", "", Spatial_operator::intersects);
  // Binding succeeds; that the result has no geometry column is reported by the first next().
  rows.bind_intersects(square(0.0, 0.0, 3.0, 3.0));
  EXPECT_EQ(error_code_of([&] { rows.next(); }), 58);
  EXPECT_EQ(error_code_of([&] { rows.bind_search_point(Point(0.0, 0.0), 1.0); }), 26);
}

TEST_F(Spatial_filter_test, map_geometry_is_written_in_the_table_spatial_reference) {
  db_->execute_sql_("create table blobs (shape geometryblob)");
  // Makes a new insert for each way of binding, so the three rows differ only in the call passed
  // in.
  auto write = [&](const std::function<void(Database_command&)>& bind) {
    auto insert = db_->create_database_command_();
    insert->set_table_to_write("blobs");
    insert->set_fields_to_write({"shape"});
    insert->set_spatial_ref(wgs84_);
    insert->prepare(Database_command::insert, nullptr);
    bind(*insert);
    insert->execute();
  };
  auto point = std::make_shared<Point>(5.0, 5.0);
  write([&](Database_command& c) { c.bind_geometry(1, point); });
  // A geometry without a spatial reference is taken to be in the table's own, so it must store the
  // same bytes as the plain bind above.
  write([&](Database_command& c) { c.bind_map_geometry(1, Geometry::Map_geometry(point, nullptr)); });
  write([&](Database_command& c) {
    // The same place as (5, 5) in degrees, given in metres.
    c.bind_map_geometry(1, Geometry::Map_geometry(std::make_shared<Point>(556597.4539663679, 557305.2572745768),
                                                  Geometry::Spatial_reference::create(3857)));
  });
  // hex() turns the stored blob into text, so two rows can be compared byte by byte without
  // reading the shape.
  Cursor rows = query("select hex(shape) as h, shape from blobs");
  ASSERT_TRUE(rows.next());
  const std::string first = rows["h"];
  EXPECT_EQ(first.substr(0, 2), "64");
  ASSERT_TRUE(rows.next());
  EXPECT_EQ(static_cast<std::string>(rows["h"]), first);
  ASSERT_TRUE(rows.next());
  auto projected = std::dynamic_pointer_cast<Point>(static_cast<std::shared_ptr<Geometry::Geometry>>(rows["shape"]));
  ASSERT_NE(projected, nullptr);
  // Compared with a tolerance and not by bytes, since projecting back can differ in the last
  // digits.
  EXPECT_NEAR(projected->get_xy().x, 5.0, 1e-7);
  EXPECT_NEAR(projected->get_xy().y, 5.0, 1e-7);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
