/*
 * Checks that the union operator merges its whole input into one geometry, by area, type and
 * object identity. Most of the work goes through unite, which wraps a list in a cursor and takes
 * the first result. Other tests look at the cursor's own contract: its IDs, its end, and the
 * failure it keeps when it returns null. A recording input cursor shares a counter with the
 * progress callback, which shows after which read a batch was dissolved. The last test runs pairs
 * with nearly coincident vertices and compares the union with a reference area and with the areas
 * of its parts.
 */
#include "geometry/operators/overlay/operator_union.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::rect;
using Shared = std::shared_ptr<Geometry>;

Shared union_polygon(const Testing::Paths& rings) { return std::make_shared<Polygon>(Testing::polygon_of(rings)); }

// Only the first result is taken, since a union has just one. No spatial reference and no progress
// tracker are passed, and an empty list gives null.
Shared unite(std::vector<Shared> geometries) {
  return Operator_union::local()
      ->execute(std::make_shared<Simple_geometry_cursor>(std::move(geometries)), nullptr, nullptr)
      ->next();
}

// The number is compared as well as the enumerator, so a renumbered enum fails. A null input
// cursor is rejected by execute itself, before any read of a result.
TEST(Operator_union, registered_under_its_code) {
  EXPECT_EQ(10001,
            int(Operator_factory_local::get_instance()->get_operator(Operator::type_union)->get_operator_type()));
  EXPECT_THROW(Operator_union::local()->execute(nullptr, nullptr, nullptr), std::invalid_argument);
}

TEST(Operator_union, what_takes_part) {
  const Shared square = union_polygon({rect(0, 0, 2, 2)});
  const Shared empty_polygon = std::make_shared<Polygon>();
  const Shared point = std::make_shared<Point>(5, 5);

  // A single input is returned itself, not simplified.
  EXPECT_EQ(square, unite({square}));
  // The highest dimension wins; lower dimensions and empty inputs of the
  // same dimension are dropped.
  EXPECT_EQ(square, unite({square, point}));
  // The empty polygon has the winning dimension but adds nothing, and the polyline has a lower
  // one. That leaves a single input, which is returned as the same object.
  EXPECT_EQ(square, unite({square, empty_polygon, std::make_shared<Polyline>()}));
  // The dimension is settled before emptiness is looked at: an empty polygon outranks a point that
  // has content, so the point is lost and the result is empty.
  EXPECT_EQ(empty_polygon, unite({point, empty_polygon}));
  // A point comes back as a multipoint.
  const Shared one = unite({point});
  ASSERT_EQ(Geometry::multi_point, one->get_geometry_type());
  EXPECT_EQ(1, static_cast<const Multi_point&>(*one).get_point_count());
  // An empty point follows the same type rule and gives an empty multipoint, not null. Null is
  // what an input without geometries gives.
  const Shared none = unite({std::make_shared<Point>()});
  ASSERT_EQ(Geometry::multi_point, none->get_geometry_type());
  EXPECT_TRUE(none->is_empty());
  EXPECT_EQ(nullptr, unite({}));
}

TEST(Operator_union, dissolves_and_simplifies) {
  const Shared a = union_polygon({rect(0, 0, 2, 2)}), b = union_polygon({rect(1, 1, 3, 3)});
  const Shared r = unite({a, b});
  // The squares have area 4 each and share the unit square from (1, 1) to (2, 2), so 4 + 4 - 1 =
  // 7.
  EXPECT_DOUBLE_EQ(7.0, r->calculate_area_2D());
  EXPECT_TRUE(Operator_simplify::local()->is_simple_as_feature(*r, nullptr, nullptr));
  // The pair form has to give the same geometry as the cursor form, compared by content because
  // the two results are separate objects.
  const Shared pair = Operator_union::local()->execute(a, b, nullptr, nullptr);
  EXPECT_TRUE(pair->equals(*r));
  // Envelopes and polygons are of one dimension.
  EXPECT_DOUBLE_EQ(7.0, unite({a, std::make_shared<Envelope>(1, 1, 3, 3)})->calculate_area_2D());
}

TEST(Operator_union, cursor_ids_and_done) {
  auto inputs = std::make_shared<Simple_geometry_cursor>(
      Simple_geometry_cursor::Geometry_vector{union_polygon({rect(0, 0, 1, 1)}), union_polygon({rect(5, 5, 6, 6)})});
  const auto cursor = Operator_union::local()->execute(inputs, nullptr, nullptr);
  // Nothing has been read yet, so there is no input whose ID could be reported.
  EXPECT_EQ(-1, cursor->get_geometry_ID());
  // The squares do not touch, so the areas simply add up: 1 + 1 = 2.
  EXPECT_DOUBLE_EQ(2.0, cursor->next()->calculate_area_2D());
  EXPECT_EQ(-1, cursor->get_geometry_ID()) << "the input's ID before its first geometry";
  // All inputs went into the one result, so the second call ends the cursor.
  EXPECT_EQ(nullptr, cursor->next());
}

TEST(Operator_union, failures_give_null) {
  // A throwing progress callback cancels.
  Progress_tracker cancel(nullptr, [](const std::shared_ptr<void>&) { throw std::runtime_error("cancelled"); });
  auto cursor = Operator_union::local()->execute(
      std::make_shared<Simple_geometry_cursor>(union_polygon({rect(0, 0, 1, 1)})), nullptr, &cancel);
  // The exception does not leave next(); the caller sees only a null, which an empty input gives
  // too.
  EXPECT_EQ(nullptr, cursor->next());
  // The kept failure is what tells a cancelled union from one that had no input. The cast is
  // unchecked and relies on execute returning this cursor class.
  EXPECT_NE(nullptr, static_cast<OperatorUnionCursor&>(*cursor).get_failure_());
}

TEST(Operator_union, levels_and_vertex_counts) {
  // The expected levels fit the base 4 logarithm rounded to the nearest whole number, halves
  // upwards: 8 gives 1.5 and so level 2, 32 gives 2.5 and so 3, and 10004 gives about 6.64 and so
  // 7. Counts below 2, negative ones included, are level 0.
  struct Case {
    int count, level;
  } const cases[] = {{-3, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {8, 2}, {32, 3}, {10004, 7}};
  for (const Case& c : cases) EXPECT_EQ(c.level, OperatorUnionCursor::get_level_(c.count)) << c.count;
  EXPECT_EQ(1, OperatorUnionCursor::get_vertex_count_(Point(1, 1)));
  // An envelope counts as its four corners, the same as a rectangular polygon.
  EXPECT_EQ(4, OperatorUnionCursor::get_vertex_count_(Envelope(0, 0, 1, 1)));
  // The fifth vertex (0.5, 0) lies on the straight bottom edge and still counts: the count is of
  // stored vertices, not of corners.
  EXPECT_EQ(5,
            OperatorUnionCursor::get_vertex_count_(Testing::polygon_of({{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5, 0}}})));
  // Both thread counts are fixed at one, so the batches are expected to be worked off by a single
  // thread.
  EXPECT_EQ(1, OperatorUnionCursor::get_num_threads_());
  EXPECT_EQ(1, OperatorUnionCursor::get_max_threads_());
}

// Records how many progress reports had been made when each input was read:
// the union reports once per read, and a dissolve between two reads adds
// the topology engine's reports.
class Recording_cursor final : public Geometry_cursor {
 public:
  // The counter is only borrowed, so it has to outlive the cursor; the geometries are moved in and
  // kept.
  Recording_cursor(std::vector<Shared> geometries, const int* reports)
      : geometries_(std::move(geometries)), reports_(reports) {}
  Shared next() override {
    // The count is noted before anything is returned, also on the read that finds the end. A full
    // pass over n geometries therefore leaves n + 1 entries.
    reports_at_read_.push_back(*reports_);
    // At the end the index is not moved on, so further reads keep giving null and the ID stays
    // that of the last geometry.
    if (index_ + 1 >= int(geometries_.size())) return nullptr;
    return geometries_[size_t(++index_)];
  }
  int get_geometry_ID() override { return index_; }
  // The reads after which a dissolve ran (1-based read numbers).
  std::vector<int> dissolves() const {
    std::vector<int> out;
    // Entry k - 1 was noted at read number k, and entry k at the read after it, so their
    // difference is the work done after read k. Entries of 5, 6 and 40 give differences of 1 and
    // 34: the first is the plain report of a read, the second puts a 2 in the list. Work after the
    // final read has no later entry and is not listed.
    for (size_t k = 1; k < reports_at_read_.size(); ++k)
      if (reports_at_read_[k] - reports_at_read_[k - 1] > 1) out.push_back(int(k));
    return out;
  }

 private:
  std::vector<Shared> geometries_;
  // Points at the counter that the progress callback raises; read here, never written.
  const int* reports_;
  std::vector<int> reports_at_read_;
  // Stays at -1 until the first read, which matches the ID expected of an unread input.
  int index_ = -1;
};

TEST(Operator_union, squares_are_dissolved_in_batches_of_more_than_ten_thousand_vertices) {
  // 2 600 overlapping unit squares of 4 vertices, in level 1: the 2501st
  // brings the level to 10 004 vertices, and the 2 501 are dissolved at once.
  std::vector<Shared> squares;
  for (int i = 0; i < 2600; ++i) {
    // The squares form 50 columns and 52 rows at steps of 0.5, so neighbours overlap by half. The
    // division i / 50 has to be an integer division, as it gives the row. The last square starts
    // at (24.5, 25.5) and ends at (25.5, 26.5), so the union is one rectangle of those sides.
    const double x = (i % 50) * 0.5, y = (i / 50) * 0.5;
    squares.push_back(union_polygon({rect(x, y, x + 1, y + 1)}));
  }
  // The tracker keeps the counter as untyped shared data and the callback casts it back to int, so
  // the type made here and the type in the cast have to agree.
  auto reports = std::make_shared<int>(0);
  Progress_tracker count(reports, [](const std::shared_ptr<void>& data) { ++*static_cast<int*>(data.get()); });
  // The pointer to the recording cursor is kept, as its notes are needed after the union has used
  // it up.
  auto input = std::make_shared<Recording_cursor>(squares, reports.get());
  const Shared r = Operator_union::local()->execute(input, nullptr, &count)->next();
  ASSERT_NE(nullptr, r);
  EXPECT_DOUBLE_EQ(25.5 * 26.5, r->calculate_area_2D());
  // 2 500 squares make exactly 10 000 vertices, which is not yet over the limit; the next one
  // makes 10 004. The 99 squares left after that hold 396 vertices and do not fill another batch.
  EXPECT_EQ(std::vector<int>{2501}, input->dissolves()) << "the rest is merged after the last read";
}

// Pairs valid to GEOS whose union lost area (down to nothing): one on the
// integer grid, where a crossing rounds to just below a level edge, and
// grid polygons whose vertices were moved by 1e-9 or less (1e-10 near 1e5),
// as data from two sources are. The union keeps GEOS's area (and so the
// sum of both less their intersection), in both orders; the pair of areas
// 14 and 3 that united into nothing also with a spatial reference.
TEST(Operator_union, pairs_with_near_coincident_vertices_keep_their_area) {
  // Each case holds two polygons as text and the area their union must have. The coordinates carry
  // up to 17 significant digits, enough to name one double exactly, so the tiny offsets survive
  // the reading; shortening them would remove what the case is about.
  struct Case {
    const char* a;
    const char* b;
    double geos_area;
  } const cases[] = {
      {"POLYGON ((5 5, 3 3, 4 0, 5 5))", "POLYGON ((11 3, 11 6, 8 7, 6 6, 4 5, 3 4, 3 1, 6 1, 7 0, 10 -1, 11 1, 11 3))",
       46.2666666667},
      {"POLYGON ((100009.00000000004 100007, 100007.00000000001 100009.99999999997, 100003.99999999997 "
       "100005.99999999999, 100007.00000000001 100003.99999999997, 100009.00000000004 100007))",
       "POLYGON ((100009.00000000004 100007.99999999997, 100008.00000000004 100007.99999999997, 100005.99999999999 "
       "100008.00000000004, 100005.00000000001 100008.99999999999, 100005.00000000004 100008.00000000001, "
       "100003.99999999996 100006.99999999997, 100003.99999999997 100005.99999999997, 100005.00000000003 "
       "100005.99999999999, 100005.99999999997 100006, 100007.00000000001 100006.00000000003, 100008 "
       "100006.00000000001, 100009.00000000004 100007.99999999997))",
       16.6190476193},
      {"POLYGON ((100006.99999999999 100003, 100004.00000000004 100004.00000000001, 100002.99999999999 100006, "
       "100002.00000000003 100004.00000000003, 100000 100003, 100001.00000000003 100002.00000000003, "
       "100002.00000000003 99999.999999999971, 100004.00000000003 99999.999999999956, 100005.99999999999 "
       "100000.99999999999, 100006.99999999999 100003))",
       "POLYGON ((100004.99999999996 100007, 100005.99999999999 100009, 100005.00000000004 100011.00000000001, "
       "100002.99999999999 100011.99999999997, 100001.00000000001 100011.99999999997, 100001.00000000003 "
       "100008.99999999999, 100000.00000000001 100008.00000000004, 99999.999999999985 100005.99999999996, "
       "99998.999999999971 100005.00000000004, 100000.99999999999 100003.99999999996, 100002.00000000001 "
       "100004.00000000004, 100004.00000000004 100004.99999999999, 100005.99999999999 100003.99999999997, "
       "100007.00000000004 100005.99999999997, 100004.99999999996 100007))",
       59.8000000001},
      {"POLYGON ((100009.00000000004 100006.00000000001, 100006.00000000004 100008, 100003.00000000003 100004, 100008 "
       "100003.99999999997, 100009.00000000004 100006.00000000001))",
       "POLYGON ((100008.00000000003 100005.99999999997, 100006.99999999997 100006.00000000001, 100006.00000000004 "
       "100007, 100005.00000000003 100005.99999999997, 100004.00000000003 100005.00000000001, 100005.00000000003 "
       "100003.99999999997, 100006 100003.00000000004, 100007.00000000001 100004, 100008.00000000003 "
       "100005.99999999997))",
       15},
      {"POLYGON ((100008.99999999996 100006.00000000004, 100008.99999999997 100007, 100007.99999999997 "
       "100009.00000000003, 100007.00000000001 100007.99999999996, 100005.99999999999 100008.99999999996, "
       "100005.00000000004 100008.00000000001, 100004.99999999996 100007.00000000003, 100004.99999999997 "
       "100006.00000000001, 100006.00000000003 100005.00000000001, 100004.99999999997 100003.00000000004, 100007 "
       "100004.99999999999, 100008.00000000003 100003.99999999999, 100009.99999999997 100003.00000000003, 100010 "
       "100004.99999999999, 100008.99999999996 100006.00000000004))",
       "POLYGON ((100005.00000000003 100006, 100005.99999999999 100008.99999999996, 100002.99999999999 100012, "
       "99998.999999999985 100008.00000000004, 99998.999999999971 100005.00000000003, 100000.00000000004 "
       "100001.00000000001, 100003 100004.00000000001, 100007.00000000004 100004, 100005.00000000003 100006))",
       63.9999999999},
      {"POLYGON ((10.000000000024427 4.9999999996328057, 9.0000000000499583 6.0000000000091793, 8.0000000000861959 "
       "7.0000000000515152, 7.0000000004101866 7.0000000004775922, 6.0000000004813101 6.000000000059944, "
       "5.0000000002375788 6.0000000001721077, 4.0000000000435421 3.9999999995394253, 5.9999999997395213 "
       "4.0000000004595604, 6.9999999999664153 2.0000000000416174, 8.000000000436895 3.0000000002200853, "
       "9.0000000000615366 4.0000000000195826, 10.000000000024427 4.9999999996328057))",
       "POLYGON ((7.0000000001664562 3.0000000000135416, 6.0000000002807976 3.9999999998061253, 5.0000000000719718 "
       "3.9999999997369069, 5.0000000004614034 3.9999999999509588, 4.0000000001628608 3.9999999996949591, "
       "2.9999999997162052 3.0000000001856937, 3.999999999820306 2.0000000000855436, 4.999999999849341 "
       "1.0000000000624616, 5.9999999998538787 2.0000000003962124, 7.0000000004850831 2.0000000002619513, "
       "7.0000000001664562 3.0000000000135416))",
       21.9999999992},
      {"POLYGON ((9.0000000000169926 8.0000000002221903, 7.0000000004468967 8.9999999999125837, 4.9999999998240465 "
       "10.000000000325835, 2.9999999999685087 10.999999999932429, 4.0000000004224807 7.0000000003680043, "
       "3.0000000004922027 6.0000000000746585, 1.9999999997354243 4.0000000003871135, 3.9999999996735531 "
       "2.9999999996526348, 5.9999999999589937 6.0000000003640555, 7.0000000004074714 6.0000000000932658, "
       "9.0000000000169926 8.0000000002221903))",
       "POLYGON ((5.9999999995608464 4.0000000004373231, 6.9999999997934186 6.0000000003772769, 4.9999999995916582 "
       "5.0000000003838379, 3.9999999995698707 7.0000000000398934, 3.9999999998303077 4.9999999999837668, "
       "2.0000000000327489 3.9999999999260272, 3.9999999997102793 2.9999999997645888, 3.9999999997702123 "
       "0.99999999990292054, 6.9999999997630225 2.0000000004667244, 7.9999999997011315 1.9999999999153273, "
       "5.9999999995608464 4.0000000004373231))",
       32.6249999988},
      {"POLYGON ((8.0000000001832792 5.9999999998875255, 2.9999999998990337 6.0000000003644933, 5.0000000001011724 "
       "3.9999999999929052, 8.0000000001832792 5.9999999998875255))",
       "POLYGON ((6.0000000001058584 4.9999999996978719, 4.9999999996936939 5.9999999996994093, 3.9999999997664655 "
       "6.0000000004286083, 3.9999999995413358 7.0000000001949596, 3.9999999996667168 6.0000000003067537, "
       "2.9999999997582356 5.9999999996720161, 3.000000000403896 5.0000000001737419, 2.0000000004188672 "
       "5.0000000003730198, 2.9999999996581166 4.0000000002459837, 3.9999999999562248 4.0000000001312674, "
       "4.0000000003048974 2.999999999903137, 4.0000000002172467 4.000000000137641, 5.0000000004072067 "
       "4.0000000000759748, 4.9999999995380211 4.9999999996314521, 6.0000000001058584 4.9999999996978719))",
       7.50000000084},
      {"POLYGON ((7.0000000001585585 3.9999999997656932, 8.0000000002451586 5.9999999999531219, 6.0000000000013562 "
       "6.9999999995177378, 4.9999999999137659 6.0000000004361036, 2.999999999802335 5.9999999998648406, "
       "2.9999999998880811 4.9999999997591811, 2.999999999700901 4.0000000001102878, 3.0000000000933742 "
       "2.9999999999817604, 4.0000000004165139 3.0000000003027836, 4.9999999997216307 2.0000000002134608, "
       "7.0000000001802229 1.9999999998058295, 6.0000000002216609 3.999999999611124, 7.0000000001585585 "
       "3.9999999997656932))",
       "POLYGON ((7.0000000001230749 3.9999999998402997, 8.0000000003370424 6.0000000000733005, 7.0000000001183746 "
       "6.9999999995371152, 4.9999999996825863 7.0000000002865841, 3.9999999997319979 5.99999999991382, "
       "3.9999999999091065 5.0000000000392655, 1.9999999999572098 5.0000000003580443, 1.9999999997048168 "
       "3.9999999996268625, 2.0000000003196585 2.0000000000332596, 3.0000000003033689 1.0000000000054015, "
       "4.9999999999215632 3.0000000002246527, 5.999999999525639 3.0000000003433622, 6.999999999614249 "
       "1.9999999997678342, 7.0000000001879989 3.0000000004905192, 7.0000000001230749 3.9999999998402997))",
       23.7500000011},
      {"POLYGON ((1000007.9999999998 1000005.9999999999, 1000005.0000000005 1000004.9999999995, 1000006 "
       "1000003.9999999998, 1000007.9999999998 1000005.9999999999))",
       "POLYGON ((1000006 1000003.9999999999, 1000005 1000005.9999999998, 1000001.9999999997 1000008, "
       "1000002.0000000001 1000005.0000000001, 999998.99999999965 1000005.0000000003, 1000000.0000000002 "
       "1000002.9999999998, 1000003.0000000005 1000002.9999999995, 1000003.9999999999 1000001.0000000005, "
       "1000005.0000000002 1000003.0000000003, 1000006 1000003.9999999999))",
       22.2142857144},
      {"POLYGON ((1000010 1000007.0000000001, 1000009.0000000005 1000008.0000000003, 1000009.0000000001 1000010, "
       "1000007.0000000002 1000008, 1000004.9999999999 1000009, 1000003.9999999997 1000007.0000000002, "
       "1000004.0000000003 1000005.0000000002, 1000005 1000003.9999999997, 1000006.0000000003 1000003.9999999997, "
       "1000007.9999999995 1000001.9999999997, 1000009.0000000003 1000003.0000000001, 1000010.0000000003 "
       "1000005.0000000002, 1000010 1000007.0000000001))",
       "POLYGON ((1000011.9999999998 1000004, 1000009.0000000003 1000007.0000000003, 1000004.0000000005 "
       "1000009.0000000003, 1000005.0000000001 1000003.9999999997, 1000007.0000000002 1000001.9999999998, "
       "1000010.9999999999 1000001.0000000003, 1000011.9999999998 1000004))",
       42.0476190477},
      {"POLYGON ((1000007.0000000001 1000004.9999999997, 1000006.9999999999 1000007.0000000005, 1000003.9999999997 "
       "1000008.9999999999, 1000002.9999999999 1000006.9999999997, 1000003 1000004.9999999997, 1000001.9999999999 "
       "1000002.0000000003, 1000005.9999999999 1000002.0000000003, 1000007.9999999997 1000003.0000000001, "
       "1000007.0000000001 1000004.9999999997))",
       "POLYGON ((1000005.0000000003 1000002.9999999998, 1000004.9999999997 1000006.0000000002, 1000002.0000000003 "
       "1000003.9999999997, 1000002.9999999997 1000001.9999999999, 1000005 1000002.0000000002, 1000005.0000000003 "
       "1000002.9999999998))",
       26.9571428554},
      {"POLYGON ((1000005.0000000001 1000005.0000000003, 1000005 1000006.9999999997, 1000004.0000000005 "
       "1000007.9999999997, 1000002.9999999999 1000008.0000000005, 1000002.0000000002 1000007.0000000001, "
       "1000001.0000000001 1000005.9999999995, 1000000.0000000002 1000004.9999999998, 1000000.0000000001 1000004, "
       "1000002.0000000003 1000002.9999999995, 1000002.9999999998 1000001.9999999995, 1000004.0000000002 "
       "1000002.9999999997, 1000005 1000001.9999999995, 1000005.0000000003 1000004.0000000001, 1000005.0000000001 "
       "1000005.0000000003))",
       "POLYGON ((1000005.9999999999 1000006.0000000001, 1000006.0000000005 1000007.0000000005, 1000004.9999999997 "
       "1000008, 1000004.0000000003 1000006.9999999999, 1000003.0000000001 1000006, 1000004 1000004.9999999999, "
       "1000005.0000000005 1000004, 1000004.9999999999 1000005.0000000001, 1000006.9999999997 1000005.0000000005, "
       "1000005.9999999999 1000006.0000000001))",
       23.7500000012},
  };
  // Turns the text of a case into a geometry, so both operands go through the same import.
  const auto read = [](const char* wkt) {
    return Operator_import_from_WKT::local()->execute(0, Geometry::Geometry_type(0), wkt, nullptr);
  };
  for (const Case& c : cases) {
    const Shared a = read(c.a), b = read(c.b);
    const double intersection = Operator_intersection::local()->execute(a, b, nullptr, nullptr)->calculate_area_2D();
    // The area of a union is the sum of both areas less the shared part. In the first case the
    // triangle has area 4 and the other polygon 46. Only the tip of the triangle below y = 1
    // sticks out, about 0.2667, so 3.7333 is shared and 4 + 46 - 3.7333 gives 46.2667.
    const double sum = a->calculate_area_2D() + b->calculate_area_2D() - intersection;
    // Starts with a null entry, so that each case runs at least once without a spatial reference.
    std::vector<std::shared_ptr<Spatial_reference>> references{nullptr};
    // Picks one case of the table by its expected area, so changing that value would silently drop
    // the two extra runs. On the whole-number grid its polygons have areas 14 and 8 and share 7,
    // hence 15. The references are Web Mercator in metres and WGS 84 in degrees, applied to the
    // same coordinates.
    if (std::fabs(c.geos_area - 15) < 1e-9)
      references = {nullptr, Spatial_reference::create(3857), Spatial_reference::create(4326)};
    for (const auto& sr : references)
      for (const bool swapped : {false, true}) {
        // Both orders are run because the result must not depend on which operand comes first.
        const Shared u = Operator_union::local()->execute(swapped ? b : a, swapped ? a : b, sr, nullptr);
        // A failed union gives null, so the test has to stop here before the area is read through
        // the pointer.
        ASSERT_NE(nullptr, u) << c.a;
        // Vertices moved by 1e-9 along a boundary of some tens of units change the area by roughly
        // 1e-8. The limit of 1e-6 leaves room for that and for the rounded reference values, while
        // a lost piece of a polygon is far larger.
        EXPECT_NEAR(c.geos_area, u->calculate_area_2D(), 1e-6) << c.a << "\n" << c.b << (swapped ? " swapped" : "");
        // This check does not use the reference area. If it fails while the one above holds, the
        // intersection or the areas of the operands are off, not the union.
        EXPECT_NEAR(sum, u->calculate_area_2D(), 1e-6) << c.a;
      }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
