// The read side of a traversal result over a generated grid network: field
// values from the batched caches and from single-row reads, and the partial
// edge geometry cut from a source shape (replaced per case by a shape of
// known vertices) in travel order, with and without measures.
#include "routing/solve/traversal_result.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/tables/table.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using View = Geodatabase::Transportation_network_view;
using Semantics = Geometry::Vertex_description::Semantics;

class Traversal_results : public ::testing::Test {
 protected:
  Traversal_results() : view_(net_.network, 3), traversal_(view_) {}

  // Street feature object_id of source 0 now has these vertices (one path
  // per list).
  void set_shape(long long object_id, const std::vector<std::vector<Geometry::Point_2D>>& paths) {
    auto line = std::make_shared<Geometry::Polyline>();
    for (const auto& path : paths) {
      for (std::size_t k = 0; k < path.size(); ++k) {
        if (k == 0) {
          line->start_path(path[k]);
        } else {
          line->line_to(path[k]);
        }
      }
    }
    net_.network->get_table_for_source(0)->update(
        object_id, {{"SHAPE", Geodatabase::Row_value(std::shared_ptr<Geometry::Geometry>(line))}});
  }
  // One record on street object 1 between the two positions; one cycle.
  void one_record(double from, double to) {
    traversal_.start_editing({"Minutes"});
    Traversal_result::Traversal_result_record r;
    r.edge = View::Edge_range{1, 0.0, 1.0};
    r.edge_source = View::Source_object_range{{0, 1}, from, to};
    traversal_.add_record(r);
    traversal_.stop_editing({0.0});
  }

  Route_test::Test_network net_{[] {
    Route_test::Network_options o;
    o.columns = 4;
    o.rows = 3;
    return o;
  }()};
  View view_;
  Traversal_result traversal_;
};

TEST_F(Traversal_results, field_values_from_caches_and_single_rows) {
  one_record(0.0, 1.0);
  ASSERT_NE(traversal_.get_cached_field_values(0, 1, false), nullptr);
  EXPECT_EQ(static_cast<long long>(traversal_.get_field_value({0, 1}, "OBJECTID")), 1);
  // Not queued: one row read into the member that the next read replaces.
  const Geodatabase::Row_value& first = traversal_.get_field_value({0, 2}, "OBJECTID");
  EXPECT_EQ(static_cast<long long>(first), 2);
  traversal_.get_field_value({0, 3}, "OBJECTID");
  EXPECT_EQ(static_cast<long long>(first), 3);
  // Another letter case misses the cache and is read as a row.
  EXPECT_EQ(static_cast<long long>(traversal_.get_field_value({0, 1}, "objectid")), 1);
  EXPECT_EQ(&traversal_.get_field_value({0, 1}, "objectid"), &first);
  // A stored name is one identifier: a name that spells a column list and
  // a comment names no column rather than reading others.
  EXPECT_THROW(traversal_.get_field_value({0, 2}, "OBJECTID,SHAPE from Streets --"), Geodatabase::geodatabase_error);
  try {
    traversal_.get_field_value({0, 9999}, "OBJECTID");
    FAIL() << "no row";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unable to retrieve the requested source object information");
  }
}

struct Cut_case {
  const char* name;
  std::vector<std::vector<Geometry::Point_2D>> shape;
  double from, to;
  bool with_measures;
  double to_measure;
  std::vector<Geometry::Point_2D> expected;
  std::vector<double> expected_m;  // NaN: the default M
};

TEST_F(Traversal_results, partial_edge_geometry_cuts) {
  const double nan = std::nan("");
  // A path of four segments of lengths 10, 10, 20, 60 (total 100).
  const std::vector<std::vector<Geometry::Point_2D>> bent{{{0, 0}, {10, 0}, {10, 10}, {30, 10}, {30, 70}}};
  // The end measure is the piece's length: every M is the distance
  // travelled from the piece's start.
  const std::vector<Cut_case> cases = {
      {"whole along", bent, 0.0, 1.0, true, 100, {{0, 0}, {10, 0}, {10, 10}, {30, 10}, {30, 70}}, {0, 10, 20, 40, 100}},
      {"whole against", bent, 1.0, 0.0, true, 100, {{30, 70}, {30, 10}, {10, 10}, {10, 0}, {0, 0}},
       {0, 60, 80, 90, 100}},
      {"inside one segment", bent, 0.45, 0.55, true, 10, {{30, 15}, {30, 25}}, {0, 10}},
      {"across vertices", bent, 0.05, 0.7, true, 65, {{5, 0}, {10, 0}, {10, 10}, {30, 10}, {30, 40}},
       {0, 5, 15, 35, 65}},
      {"against, across vertices", bent, 0.7, 0.05, true, 65, {{30, 40}, {30, 10}, {10, 10}, {10, 0}, {5, 0}},
       {0, 30, 50, 60, 65}},
      // A start within 1e-6 below a vertex snaps to it, not repeated.
      {"start snaps to a vertex", bent, 0.1 - 1e-9, 0.3, true, 20, {{10, 0}, {10, 10}, {20, 10}}, {0, 10, 20}},
      {"end on a vertex", bent, 0.0, 0.2, true, 20, {{0, 0}, {10, 0}, {10, 10}}, {0, 10, 20}},
      {"zero length", bent, 0.3, 0.3, true, 0, {{20, 10}, {20, 10}}, {0, 0}},
      // Without measures: m0 at the first vertex, the default elsewhere.
      {"no measures", bent, 0.05, 0.7, false, 65, {{5, 0}, {10, 0}, {10, 10}, {30, 10}, {30, 40}},
       {0, nan, nan, nan, nan}},
      // Two paths of 50 each: the sub-curve operator, measures always set,
      // paths in travel order against the digitized direction.
      {"multipart", {{{0, 0}, {50, 0}}, {{100, 0}, {100, 50}}}, 0.2, 0.8, false, 60,
       {{20, 0}, {50, 0}, {100, 0}, {100, 30}}, {0, 30, 30, 60}},
      {"multipart against", {{{0, 0}, {50, 0}}, {{100, 0}, {100, 50}}}, 0.8, 0.2, true, 60,
       {{100, 30}, {100, 0}, {50, 0}, {20, 0}}, {0, 30, 30, 60}},
  };
  for (const Cut_case& c : cases) {
    SCOPED_TRACE(c.name);
    set_shape(1, c.shape);
    one_record(c.from, c.to);
    auto piece = std::make_shared<Geometry::Polyline>();
    piece->start_path(-1, -1);
    piece->line_to(-2, -2);
    traversal_.get_partial_edge_geometry(0, piece, c.with_measures, 0.0, c.to_measure);
    ASSERT_TRUE(piece->has_attribute(Semantics::m));
    ASSERT_EQ(piece->get_point_count(), static_cast<int>(c.expected.size()));
    for (int k = 0; k < piece->get_point_count(); ++k) {
      const Geometry::Point_2D p = piece->get_xy(k);
      EXPECT_NEAR(p.x, c.expected[static_cast<std::size_t>(k)].x, 1e-9) << k;
      EXPECT_NEAR(p.y, c.expected[static_cast<std::size_t>(k)].y, 1e-9) << k;
      const double m = piece->get_attribute_as_dbl(Semantics::m, k, 0);
      const double want = c.expected_m[static_cast<std::size_t>(k)];
      if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(m)) << k << " " << m;
      } else {
        EXPECT_NEAR(m, want, 1e-6) << k;
      }
    }
  }
}

TEST_F(Traversal_results, partial_edge_geometry_of_a_cycle_and_bad_shapes) {
  // The distances are kept per feature for the cycle: a second cut of the
  // same feature in one cycle reads the same vertices.
  set_shape(1, {{{0, 0}, {100, 0}}});
  one_record(0.25, 0.5);
  auto piece = std::make_shared<Geometry::Polyline>();
  traversal_.get_partial_edge_geometry(0, piece, true, 2.0, 4.0);
  ASSERT_EQ(piece->get_point_count(), 2);
  EXPECT_DOUBLE_EQ(piece->get_xy(0).x, 25);
  EXPECT_DOUBLE_EQ(piece->get_xy(1).x, 50);
  EXPECT_DOUBLE_EQ(piece->get_attribute_as_dbl(Semantics::m, 1, 0), 4.0);

  // A null shape comes back as text: a data type mismatch.
  net_.network->get_table_for_source(0)->update(1, {{"SHAPE", Geodatabase::Row_value()}});
  one_record(0.0, 1.0);
  EXPECT_THROW(traversal_.get_partial_edge_geometry(0, piece, true, 0, 1), Geodatabase::geodatabase_error);

  Geometry::Point_2D p;
  Traversal_result::calculate_sub_curve_point({0, 0}, {10, 20}, 7, 2, 10, p);
  EXPECT_DOUBLE_EQ(p.x, 5);
  EXPECT_DOUBLE_EQ(p.y, 10);
}

// Rows of features the network's index holds, damaged in the geodatabase:
// refused as the file's, naming table, object id and file, where a feature
// the index lacks stays the caller's (field_values_from_caches_and_single_rows).
TEST_F(Traversal_results, damaged_rows_of_network_features_refused_naming_the_file) {
  struct Case {
    const char* what;
    long long street;
    const char* sql;
    int code;
    const char* text;  // "%s" the file
  };
  const Case cases[] = {
      {"a street's row gone", 2, "delete from Streets where OBJECTID = 2", 93,
       "%s: The network's index files name a feature that its table lacks. Table: Streets, object id: 2"},
      {"a street's shape a crossing's point", 3,
       "update Streets set SHAPE = (select SHAPE from Crossings limit 1) where OBJECTID = 3", 9,
       "A shape other than the polyline its field holds. Table: Streets, object id: 3, field: SHAPE (file: %s)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net_.db->execute_sql_(c.sql);
    traversal_.start_editing({"Minutes"});
    Traversal_result::Traversal_result_record r;
    r.edge = View::Edge_range{1, 0.0, 1.0};
    r.edge_source = View::Source_object_range{{0, c.street}, 0.0, 1.0};
    traversal_.add_record(r);
    traversal_.stop_editing({0.0});
    std::string text = c.text;
    text.replace(text.find("%s"), 2, net_.db->get_file());
    try {
      auto piece = std::make_shared<Geometry::Polyline>();
      traversal_.get_partial_edge_geometry(0, piece, true, 0.0, 1.0);
      ADD_FAILURE() << "not refused";
    } catch (const Geodatabase::geodatabase_error& e) {
      EXPECT_EQ(e.get_error(), c.code);
      EXPECT_EQ(e.get_additional_information(), text);
    }
  }
}

TEST_F(Traversal_results, partial_edge_geometry_of_adjacent_edges) {
  // Every adjacency at the first record's junction: its piece runs over its
  // own source range, from the range's from position.
  one_record(0.0, 1.0);
  traversal_.start_editing({"Minutes"});
  Traversal_result::Traversal_result_record r;
  const std::int64_t edge = Route_test::row_street_edge(view_, net_, 50, true);
  r.edge = View::Edge_range{edge, 0.0, 1.0};
  r.edge_source = view_.get_source_object_for_edge(r.edge);
  r.junction_eid = view_.get_from_to_junctions(edge).second;
  traversal_.add_record(r);
  traversal_.stop_editing({0.0});
  const int count = traversal_.get_adjacent_edge_count(0);
  ASSERT_GT(count, 0);
  for (int a = 0; a < count; ++a) {
    const View::Source_object_range range = traversal_.get_adjacent_edge_source_range_info(0, a);
    auto piece = std::make_shared<Geometry::Polyline>();
    traversal_.get_partial_edge_geometry(0, a, piece, false, 0.0, 0.0);
    ASSERT_GE(piece->get_point_count(), 2);
    const std::shared_ptr<Geometry::Geometry> value = traversal_.get_field_value(range.source_object, "SHAPE");
    const auto shape = std::dynamic_pointer_cast<Geometry::Polyline>(value);
    ASSERT_TRUE(shape);
    Geometry::Point along;
    shape->query_point_along_path(0, range.from_position * shape->calculate_length_2D(), along);
    EXPECT_NEAR(piece->get_xy(0).x, along.get_xy().x, 1e-6) << a;
    EXPECT_NEAR(piece->get_xy(0).y, along.get_xy().y, 1e-6) << a;
    EXPECT_NEAR(piece->calculate_length_2D(),
                std::fabs(range.to_position - range.from_position) * shape->calculate_length_2D(), 1e-6)
        << a;
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
