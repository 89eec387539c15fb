// Table queries by their rows: the same selection done by the engine's
// table query and in plain SQL through SQLite's C interface, on a feature
// class of points with a spatial index, one without, and a change-tracked
// one read through its edit view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geodatabase/tables/tables_test_support.h"
#include "tests/support/peer_edge_sides.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Details::Table_schema;
using Geodatabase_test::error_code_of;
using Rows = std::vector<std::string>;

// A feature class of 20 x 20 points (X, Y) = (i, j), POP = 20 i + j, NAME
// one of seven, with X and Y also stored as plain columns for the SQL side.
Table_definition grid_definition(const std::string& name, bool indexed, bool tracked) {
  Table_definition table = Geodatabase_test::parcels_definition(name, true);
  if (!indexed) table.delete_index(table.get_spatial_index_name());
  table.add_field(Field_definition("X", Value_type::float64, Nullable::nullable, 0), Create_option::fail_existing);
  table.add_field(Field_definition("Y", Value_type::float64, Nullable::nullable, 0), Create_option::fail_existing);
  table.set_change_tracked(tracked);
  return table;
}

class Table_query_test : public Geodatabase_test::Table_database {
 protected:
  void SetUp() override {
    Table_database::SetUp();
    for (const char* name : {"Grid", "Loose", "Tracked"}) {
      const Table_definition table = grid_definition(name, std::string(name) != "Loose", std::string(name) == "Tracked");
      add_table(table);
      fill_(table);
    }
  }

  void fill_(const Table_definition& table) {
    const bool tracked = table.get_change_tracked();
    auto insert = db_->create_database_command_();
    insert->set_table_to_write(tracked ? table.get_name() + "_evw" : table.get_name());
    insert->set_fields_to_write({"OBJECTID", "NAME", "POP", "GlobalID", "SHAPE", "X", "Y"});
    insert->set_spatial_ref(table.get_field("SHAPE").get_spatial_ref());
    insert->prepare(Database_command::insert, nullptr);
    auto transaction = db_->create_transaction();
    transaction->start();
    for (int i = 0; i < 20; ++i) {
      for (int j = 0; j < 20; ++j) {
        const int pop = 20 * i + j;
        insert->bind(1, static_cast<long long>(pop + 1));
        insert->bind(2, std::string("n") + std::to_string(pop % 7));
        insert->bind(3, pop);
        insert->bind(4, db_->create_guid());
        insert->bind_geometry(5, std::make_shared<Geometry::Point>(double(i), double(j)));
        insert->bind(6, double(i));
        insert->bind(7, double(j));
        insert->execute();
        insert->reset();
      }
    }
    transaction->commit();
  }

  // Each row's columns joined by "|".
  static Rows rows_of(Cursor& cursor, const std::vector<std::string>& columns) {
    Rows result;
    while (cursor.next()) {
      std::string row;
      for (const std::string& column : columns) {
        if (!row.empty()) row += "|";
        Bound_row_value& value = cursor[column];
        row += value.is_null() ? "NULL" : text_of_(value);
      }
      result.push_back(row);
    }
    return result;
  }
  // The value as SQLite writes it as text: reals with 15 digits and ".0"
  // when integral.
  static std::string text_of_(const Bound_row_value& value) {
    switch (static_cast<Row_value>(value).get_type()) {
      case Value_type::int16:
      case Value_type::int32:
      case Value_type::int64:
      case Value_type::object_id: return std::to_string(static_cast<long long>(value));
      case Value_type::float32:
      case Value_type::float64: {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", static_cast<double>(value));
        std::string result = text;
        if (result.find_first_of(".e") == std::string::npos) result += ".0";
        return result;
      }
      default: return static_cast<std::string>(value);
    }
  }
  static Rows ids_of(Cursor& cursor) {
    Rows ids;
    while (cursor.next()) ids.push_back(std::to_string(cursor.get_id()));
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  Rows sorted_rows(const std::string& sql) const {
    Rows result = rows(sql);
    std::sort(result.begin(), result.end());
    return result;
  }
};

TEST_F(Table_query_test, spatial_filters_select_the_rows_plain_sql_selects) {
  auto grid = Table_schema::open(db_, "Grid");
  const std::string box = "X between 2 and 5 and Y between 3 and 7";
  struct Case {
    const char* what;
    std::function<void(Query_filter&)> fill;
    std::string plain;
  };
  const auto square = [] {
    auto polygon = std::make_shared<Geometry::Polygon>();
    polygon->add_envelope(Geometry::Envelope_2D(2, 3, 5, 7), false);
    return polygon;
  };
  const Case cases[] = {
      {"envelope", [](Query_filter& f) { f.set_search_envelope(std::make_shared<Geometry::Envelope>(2, 3, 5, 7)); },
       box},
      {"envelope and where",
       [](Query_filter& f) {
         f.set_search_envelope(std::make_shared<Geometry::Envelope>(2, 3, 5, 7));
         f.set_where_clause("POP % 2 = 0");
       },
       "(" + box + ") and POP % 2 = 0"},
      {"intersects a polygon", [&](Query_filter& f) { f.set_intersects(square()); }, box},
      {"within a polygon", [&](Query_filter& f) { f.set_search_geometry(Spatial_operator::within, square()); },
       "X > 2 and X < 5 and Y > 3 and Y < 7"},
      {"two windows",
       [](Query_filter& f) {
         f.set_search_envelopes({Geometry::Envelope(0, 0, 1, 1), Geometry::Envelope(18, 17, 30, 30)});
       },
       "(X <= 1 and Y <= 1) or (X >= 18 and Y >= 17)"},
      {"disjoint", [](Query_filter& f) { f.set_search_geometry(Spatial_operator::disjoint, std::make_shared<Geometry::Envelope>(0, 0, 18.5, 18.5)); },
       "X > 18.5 or Y > 18.5"},
  };
  for (const Case& c : cases) {
    Query_filter filter;
    filter.set_subfields("NAME");
    c.fill(filter);
    for (const char* table : {"Grid", "Loose", "Tracked"}) {
      Cursor cursor = Table_schema::open(db_, table)->query(filter);
      EXPECT_EQ(ids_of(cursor), sorted_rows(std::string("select OBJECTID from ") + table + " where " + c.plain))
          << c.what << " on " << table;
    }
  }
}

TEST_F(Table_query_test, a_corrupted_shape_names_its_table_and_object_id) {
  // One row's shape blob passes the column's check (the marker, 18 bytes)
  // but its point header counts two points; reading it through a cursor or
  // a spatial query is the file's corrupt data, naming the table, the row,
  // the field and the file.
  db_->execute_sql_("update Loose set SHAPE = x'640000000200000004000000000000000000' where OBJECTID = 42");
  const struct {
    const char* what;
    std::function<void(Query_filter&)> fill;
  } cases[] = {
      {"a cursor", [](Query_filter&) {}},
      {"a spatial query",
       [](Query_filter& f) {
         f.set_search_geometry(Spatial_operator::within, std::make_shared<Geometry::Envelope>(-1, -1, 30, 30));
       }},
  };
  for (const auto& c : cases) {
    Query_filter filter;
    c.fill(filter);
    Cursor cursor = Table_schema::open(db_, "Loose")->query(filter);
    std::string message;
    EXPECT_EQ(error_code_of(
                  [&] {
                    while (cursor.next()) {
                      const std::shared_ptr<Geometry::Geometry> shape = cursor["SHAPE"];
                    }
                  },
                  &message),
              9)
        << c.what;
    EXPECT_EQ(message, "Corrupted shape. Table: Loose, object id: 42, field: SHAPE (file: " + db_->get_file() + ")")
        << c.what;
  }
}

// The spatial index keeps 32-bit float boxes rounded outwards, so a point
// less than a float step outside a window's edge is one of its candidates;
// an envelope query (on the table and through the edit view) still returns
// only the points inside, the edges included, in the order of their ids.
// Without a global id an id query is answered by the index alone, the
// shapes read only at the window's edges; with a later-bound window too.
TEST_F(Table_query_test, envelope_query_is_exact_at_float_rounding_edges) {
  const double xmin = 10.3, ymin = 20.7, xmax = 30.1, ymax = 40.9;
  // Just outside an edge, between it and the float next to it there, so
  // that the box of the point, rounded outwards, reaches the edge.
  const auto below = [](double edge) {
    float up = static_cast<float>(edge);
    if (double(up) < edge) up = std::nextafter(up, 2 * up);
    return (double(std::nextafter(up, 0.0f)) + edge) / 2;
  };
  const auto above = [](double edge) {
    float down = static_cast<float>(edge);
    if (double(down) > edge) down = std::nextafter(down, 0.0f);
    return (double(std::nextafter(down, 2 * down)) + edge) / 2;
  };
  const double mid_x = (xmin + xmax) / 2, mid_y = (ymin + ymax) / 2;
  const struct {
    double x, y;
    bool inside;
  } points[] = {
      {below(xmin), mid_y, false}, {above(xmax), mid_y, false}, {mid_x, below(ymin), false},
      {mid_x, above(ymax), false}, {above(xmax), above(ymax), false},
      {above(xmin), mid_y, true},  {xmax, mid_y, true},         {mid_x, ymin, true},
      {xmin, ymax, true},          {mid_x, mid_y, true},
  };
  const struct {
    const char* name;
    bool tracked, global_id;
  } tables[] = {{"Edges", false, true}, {"EdgesTracked", true, true}, {"EdgesIndexOnly", false, false}};
  for (const auto& t : tables) {
    Table_definition definition = Geodatabase_test::parcels_definition(t.name, true);
    if (!t.global_id) {
      definition = Table_definition(t.name);
      definition.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
      definition.add_field(Field_definition("SHAPE", Geometry::Geometry::Geometry_type::point, 4326),
                           Create_option::fail_existing);
      definition.add_index(Index_definition("", Index_definition::Index_type::spatial, "SHAPE"),
                           Create_option::fail_existing);
    }
    definition.set_change_tracked(t.tracked);
    add_table(definition);
    auto table = Table_schema::open(db_, definition.get_name());
    std::vector<long long> inside_ids;
    // Inserted from the last point on, so that the index's order is not
    // the ids' own.
    for (std::size_t k = std::size(points); k-- > 0;) {
      const auto& p = points[k];
      const long long id = table->insert({{"SHAPE", Row_value(std::make_shared<Geometry::Point>(p.x, p.y))}}, false);
      if (p.inside) inside_ids.push_back(id);
    }
    std::sort(inside_ids.begin(), inside_ids.end());
    Rows inside;
    for (long long id : inside_ids) inside.push_back(std::to_string(id));
    const std::string index = quote_name(unquote_name(definition.get_spatial_index_name()));
    char candidates[256];
    std::snprintf(candidates, sizeof candidates,
                  "select count(*) from %s where maxx >= %.17g and minx <= %.17g and maxy >= %.17g and miny <= %.17g",
                  index.c_str(), xmin, xmax, ymin, ymax);
    ASSERT_EQ(rows(candidates), Rows{std::to_string(std::size(points))}) << "every point is a candidate of the index";
    const auto ids_in_order = [](Cursor& cursor) {
      Rows ids;
      while (cursor.next()) ids.push_back(std::to_string(cursor.get_id()));
      return ids;
    };
    for (const char* subfields : {"OBJECTID", "\"OBJECTID\"", "*"}) {
      for (const bool bound_later : {false, true}) {
        Query_filter filter;
        filter.set_subfields(subfields);
        if (bound_later) {
          filter.set_will_bind_spatial(true);
        } else {
          filter.set_search_envelope(std::make_shared<Geometry::Envelope>(xmin, ymin, xmax, ymax));
        }
        Cursor cursor = table->query(filter);
        if (bound_later) cursor.bind_search_envelope(Geometry::Envelope(xmin, ymin, xmax, ymax));
        EXPECT_EQ(ids_in_order(cursor), inside) << t.name << " " << subfields << (bound_later ? " bound later" : "");
      }
    }
    Query_filter first_two;
    first_two.set_subfields("OBJECTID");
    first_two.set_limit(2);
    first_two.set_search_envelope(std::make_shared<Geometry::Envelope>(xmin, ymin, xmax, ymax));
    Cursor cursor = table->query(first_two);
    EXPECT_EQ(ids_in_order(cursor), Rows(inside.begin(), inside.begin() + 2)) << t.name;
  }
}

// An id query the spatial index answers reads its rows at the first step
// and serves them in id order, whatever order the index keeps them in:
// every way of reading a row gives what SQLite gives for it, a reset runs
// the query again (with a window bound anew), a limit keeps the lowest ids,
// and an index entry whose row is gone still gives its id.
TEST_F(Table_query_test, an_id_query_the_index_answers_reads_like_its_sql) {
  Table_definition definition("Served");
  definition.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
  definition.add_field(Field_definition("SHAPE", Geometry::Geometry::Geometry_type::point, 4326),
                       Create_option::fail_existing);
  definition.add_index(Index_definition("", Index_definition::Index_type::spatial, "SHAPE"),
                       Create_option::fail_existing);
  add_table(definition);
  // The index keeps its entries in the order they came, not the ids'.
  const struct {
    long long id;
    double x, y;
  } points[] = {{5, 15, 25}, {2, 30.1, 30}, {4, 20, 35}, {1, 50, 50}, {3, 25, 22}};
  auto insert = db_->create_database_command_();
  insert->set_table_to_write("Served");
  insert->set_fields_to_write({"OBJECTID", "SHAPE"});
  insert->set_spatial_ref(definition.get_field("SHAPE").get_spatial_ref());
  insert->prepare(Database_command::insert, nullptr);
  auto transaction = db_->create_transaction();
  transaction->start();
  for (const auto& p : points) {
    insert->bind(1, p.id);
    insert->bind_geometry(2, std::make_shared<Geometry::Point>(p.x, p.y));
    insert->execute();
    insert->reset();
  }
  transaction->commit();
  const std::string index = quote_name(unquote_name(definition.get_spatial_index_name()));
  // Entries without rows: 9's box inside the window, 7's across its edge.
  db_->execute_sql_("insert into " + index + " values (9, 12, 13, 22, 23), (7, 29, 31, 30, 31)");
  ASSERT_EQ(rows("select group_concat(pkid) from " + index), Rows{"5,2,4,1,3,9,7"});
  const Geometry::Envelope window(10, 20, 30.1, 40);

  auto table = Table_schema::open(db_, "Served");
  Query_filter filter;
  filter.set_subfields("OBJECTID");
  filter.set_search_envelope(std::make_shared<Geometry::Envelope>(window));
  Cursor cursor = table->query(filter);
  // Point 2 lies on the edge its float box crosses: the one shape read.
  const Rows expected = {"2|" + rows("select hex(SHAPE) from Served where OBJECTID = 2")[0], "3|NULL", "4|NULL",
                         "5|NULL", "7|NULL", "9|NULL"};
  for (int round = 0; round < 2; ++round) {
    Rows seen;
    while (cursor.next()) {
      const std::string id = cursor["OBJECTID"];
      EXPECT_EQ(id, std::to_string(cursor.get_id()));
      EXPECT_EQ(static_cast<double>(cursor["OBJECTID"]), double(cursor.get_id()));
      std::string shape = "NULL";
      if (!cursor["SHAPE"].is_null()) {
        shape.clear();
        for (unsigned char byte : static_cast<Byte_vector>(cursor["SHAPE"])) {
          static const char digits[] = "0123456789ABCDEF";
          shape += digits[byte >> 4];
          shape += digits[byte & 15];
        }
        const auto point = std::dynamic_pointer_cast<Geometry::Point>(
            static_cast<std::shared_ptr<Geometry::Geometry>>(cursor["SHAPE"]));
        ASSERT_TRUE(point);
        EXPECT_NEAR(point->get_xy().x, 30.1, 1e-6);
      }
      seen.push_back(id + "|" + shape);
    }
    EXPECT_FALSE(cursor.next());
    EXPECT_EQ(seen, expected) << "round " << round;
    cursor.reset();
  }

  const auto ids_in_order = [](Cursor& c) {
    Rows ids;
    while (c.next()) ids.push_back(std::to_string(c.get_id()));
    return ids;
  };
  Query_filter later;
  later.set_subfields("OBJECTID");
  later.set_will_bind_spatial(true);
  Cursor rebound = table->query(later);
  rebound.bind_search_envelope(window);
  EXPECT_EQ(ids_in_order(rebound), (Rows{"2", "3", "4", "5", "7", "9"}));
  rebound.reset();
  rebound.bind_search_envelope(Geometry::Envelope(19, 21, 26, 36));
  EXPECT_EQ(ids_in_order(rebound), (Rows{"3", "4"}));

  filter.set_limit(2);
  Cursor first_two = table->query(filter);
  EXPECT_EQ(ids_in_order(first_two), (Rows{"2", "3"}));
}

TEST_F(Table_query_test, a_reused_filter_takes_each_tables_own_index) {
  Query_filter filter;
  filter.set_search_envelope(std::make_shared<Geometry::Envelope>(2, 3, 5, 7));
  const std::string plain = "select OBJECTID from Grid where X between 2 and 5 and Y between 3 and 7";
  Cursor grid = Table_schema::open(db_, "Grid")->query(filter);
  EXPECT_EQ(ids_of(grid), sorted_rows(plain));
  // Loose has no spatial index: the index of Grid must not answer for it.
  db_->execute_sql_("delete from Grid");
  Cursor loose = Table_schema::open(db_, "Loose")->query(filter);
  EXPECT_EQ(filter.get_sql_("\"Loose\"", "OBJECTID", "", "SHAPE", "").find("pkid"), std::string::npos);
  EXPECT_EQ(ids_of(loose), sorted_rows("select OBJECTID from Loose where X between 2 and 5 and Y between 3 and 7"));
  // Nor does the forced order of the edit view stay.
  Cursor tracked = Table_schema::open(db_, "Tracked")->query(filter);
  EXPECT_EQ(ids_of(tracked).size(), 20u);
  Query_filter plain_filter;
  plain_filter.set_subfields("NAME");
  Table_schema::open(db_, "Tracked")->query(plain_filter);
  Table_schema::open(db_, "Loose")->query(plain_filter);
  EXPECT_EQ(plain_filter.get_sql_("\"Loose\"", "OBJECTID", "", "", ""), "select NAME,\"OBJECTID\" from \"Loose\" ");
}

TEST_F(Table_query_test, grouping_ordering_distinct_limit_and_statistics) {
  auto grid = Table_schema::open(db_, "Grid");
  {
    Query_filter filter;
    filter.set_subfields("NAME,count(*) as N");
    filter.set_group_by("NAME");
    filter.set_having("count(*) > 57");
    filter.set_order_by("NAME desc");
    filter.set_limit(2);
    Cursor cursor = grid->query(filter);
    EXPECT_EQ(rows_of(cursor, {"NAME", "N"}),
              rows("select NAME, count(*) from Grid group by NAME having count(*) > 57 order by NAME desc limit 2"));
  }
  {
    Query_filter filter;
    filter.set_subfields("NAME");
    filter.set_distinct();
    filter.set_where_clause("POP < 5");
    filter.set_order_by("NAME");
    Cursor cursor = grid->query(filter);
    EXPECT_EQ(rows_of(cursor, {"NAME"}), rows("select distinct NAME from Grid where POP < 5 order by NAME"));
  }
  {
    Query_filter filter;
    filter.add_statistics_field(Statistic::count, "*", "N");
    filter.add_statistics_field(Statistic::avg, "POP", "");
    filter.add_statistics_field(Statistic::max, "POP", "TOP");
    filter.add_statistics_field(Statistic::total, "X", "T");
    filter.set_where_clause("Y > 15");
    Cursor cursor = grid->query(filter);
    EXPECT_EQ(rows_of(cursor, {"N", "avg(POP)", "TOP", "T"}),
              rows("select count(*), avg(POP), max(POP), total(X) from Grid where Y > 15"));
  }
  {
    // A limit with an order, read by column name with ids.
    Query_filter filter;
    filter.set_subfields("NAME,POP");
    filter.set_order_by("POP desc");
    filter.set_limit(3);
    Cursor cursor = grid->query(filter);
    Rows seen;
    while (cursor.next()) {
      seen.push_back(std::to_string(cursor.get_id()) + "|" + static_cast<std::string>(cursor["name"]) + "|" +
                     to_string(cursor.get_global_id(), Guid_option::braced));
    }
    EXPECT_EQ(seen, rows("select OBJECTID, NAME, GlobalID from Grid order by POP desc limit 3"));
  }
}

TEST_F(Table_query_test, a_tracked_table_shows_its_current_rows) {
  edit_at(1, "update Tracked_evw set NAME = 'moved' where POP = 22");
  edit_at(2, "delete from Tracked_evw where POP = 23");
  auto tracked = Table_schema::open(db_, "Tracked");
  Query_filter filter;
  filter.set_subfields("NAME");
  filter.set_search_envelope(std::make_shared<Geometry::Envelope>(1, 1, 1, 4));
  Cursor cursor = tracked->query(filter);
  Rows seen = rows_of(cursor, {"OBJECTID", "NAME"});
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, sorted_rows("select OBJECTID, NAME from Tracked_evw where X = 1 and Y between 1 and 4"));
  EXPECT_EQ(seen.size(), 3u);
  // The old versions stay in the base table and in its spatial index.
  EXPECT_EQ(rows("select count(*) from Tracked where POP in (22, 23)")[0], "3");
}

TEST_F(Table_query_test, the_caller_binds_the_window_later) {
  Query_filter filter;
  filter.set_will_bind_spatial(true);
  filter.set_subfields("POP");
  for (const char* table : {"Grid", "Loose"}) {
    Cursor cursor = Table_schema::open(db_, table)->query(filter);
    cursor.bind_search_envelope(Geometry::Envelope(3, 3, 4, 4));
    EXPECT_EQ(ids_of(cursor), sorted_rows(std::string("select OBJECTID from ") + table +
                                         " where X between 3 and 4 and Y between 3 and 4"))
        << table;
  }
}

TEST_F(Table_query_test, shapes_come_back_in_the_output_spatial_reference) {
  auto grid = Table_schema::open(db_, "Grid");
  Query_filter filter;
  filter.set_where_clause("POP = 21");  // the point (1, 1)
  Cursor native = grid->query(filter);
  ASSERT_TRUE(native.next());
  EXPECT_EQ(native.get_output_spatial_reference(), grid->describe().get_field("SHAPE").get_spatial_ref()->get_spatial_ref());
  const auto web_mercator = Geometry::Spatial_reference::create(3857);
  filter.set_output_spatial_reference(web_mercator);
  Cursor projected = grid->query(filter);
  ASSERT_TRUE(projected.next());
  EXPECT_EQ(projected.get_output_spatial_reference(), web_mercator);
  const auto point = std::dynamic_pointer_cast<Geometry::Point>(
      static_cast<std::shared_ptr<Geometry::Geometry>>(projected["SHAPE"]));
  ASSERT_TRUE(point);
  EXPECT_NEAR(point->get_xy().x, 111319.49, 0.01);
  EXPECT_NEAR(point->get_xy().y, 111325.14, 0.01);
}

TEST_F(Table_query_test, queries_of_one_filter_keep_their_own_windows) {
  auto grid = Table_schema::open(db_, "Grid");
  Query_filter filter;
  filter.set_subfields("NAME");
  const auto window = [&](double xmin, double ymin, double xmax, double ymax) {
    filter.set_search_envelope(std::make_shared<Geometry::Envelope>(xmin, ymin, xmax, ymax));
    char where[96];
    std::snprintf(where, sizeof where, "X between %g and %g and Y between %g and %g", xmin, xmax, ymin, ymax);
    return sorted_rows(std::string("select OBJECTID from Grid where ") + where);
  };
  const Rows first_rows = window(2, 3, 5, 7);
  Cursor first = grid->query(filter);
  ASSERT_TRUE(first.next());
  const std::string first_id = std::to_string(first.get_id());
  // The same text while the first cursor still steps, then again after.
  const Rows second_rows = window(10, 10, 11, 12);
  Cursor second = grid->query(filter);
  EXPECT_EQ(ids_of(second), second_rows);
  Rows rest = ids_of(first);
  rest.push_back(first_id);
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(rest, first_rows);
  const Rows third_rows = window(0, 0, 1, 2);
  Cursor third = grid->query(filter);
  EXPECT_EQ(ids_of(third), third_rows);
}

TEST_F(Table_query_test, a_clause_sqlite_refuses_fails_at_prepare) {
  Query_filter filter;
  filter.set_where_clause("POP >");
  EXPECT_NE(error_code_of([&] { Table_schema::open(db_, "Grid")->query(filter); }), -1);
}

// A search geometry given in another system than the table's is the region
// its edges, straight in its own system, bound there. Points 1 m (or 1e-5
// degrees) inside and outside the middle of each long edge, placed by the
// peer projection library, are kept and left out alike by within and
// intersects, through the spatial index and without one, where the edge
// through the projected vertices alone lies metres to kilometres away.
class Search_geometry_sides_test : public Geodatabase_test::Table_database {};

TEST_F(Search_geometry_sides_test, points_either_side_of_long_edges) {
  using Ring = std::vector<std::pair<double, double>>;
  Ring hexagon;  // 60 km edges in UTM 32N, two of them east-west
  for (int k = 0; k < 6; ++k) {
    hexagon.emplace_back(500000 + 60000 * std::cos(k * M_PI / 3), 6000000 + 60000 * std::sin(k * M_PI / 3));
  }
  const struct {
    const char* what;
    int given, stored;
    Ring ring;
    double offset;
  } cases[] = {
      {"a hexagon in UTM over degrees", 32632, 4326, hexagon, 1},
      {"degrees over UTM", 4326, 32632, {{6.5, 52}, {11.5, 52.6}, {10.5, 55.5}, {6.8, 54.9}}, 1e-5},
      {"Web Mercator over degrees", 3857, 4326, {{0, 6.0e6}, {1.5e6, 7.0e6}, {0.4e6, 8.2e6}}, 1},
      {"polar stereographic over degrees", 3031, 4326, {{1.0e6, 1.0e6}, {2.0e6, 1.2e6}, {1.8e6, 2.1e6}}, 1},
  };
  int table_number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto points = Test_support::peer_edge_side_points(c.ring, c.offset, "EPSG:" + std::to_string(c.given),
                                                            "EPSG:" + std::to_string(c.stored));
    auto given = Geometry::Spatial_reference::create(c.given);
    auto ring = std::make_shared<Geometry::Polygon>();
    ring->start_path(c.ring[0].first, c.ring[0].second);
    for (std::size_t i = 1; i < c.ring.size(); ++i) ring->line_to(c.ring[i].first, c.ring[i].second);
    for (const bool indexed : {true, false}) {
      const std::string name = "Sides" + std::to_string(++table_number);
      Table_definition table(name);
      table.add_field(Field_definition("OBJECTID", Value_type::object_id, 0), Create_option::fail_existing);
      table.add_field(Field_definition("SHAPE", Geometry::Geometry::Geometry_type::point, c.stored),
                      Create_option::fail_existing);
      if (indexed) {
        table.add_index(Index_definition("", Index_definition::Index_type::spatial, "SHAPE"),
                        Create_option::fail_existing);
      }
      add_table(table);
      const std::shared_ptr<Table> open = Table_schema::open(db_, name);
      Rows inside;
      for (const auto& p : points) {
        Row_map row;
        row["SHAPE"] = std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>(p.x, p.y));
        const long long id = open->insert(row, false);
        if (p.inside) inside.push_back(std::to_string(id));
      }
      for (const Spatial_operator relation : {Spatial_operator::within, Spatial_operator::intersects}) {
        Query_filter filter;
        filter.set_search_geometry(relation, ring, given);
        Cursor cursor = open->query(filter);
        Rows kept;
        while (cursor.next()) kept.push_back(std::to_string(cursor.get_id()));
        EXPECT_EQ(kept, inside) << (indexed ? "indexed" : "without an index") << ", relation "
                                << static_cast<int>(relation);
      }
    }
  }
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
