#include "geometry/operators/overlay/operator_union.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::rect;
using Shared = std::shared_ptr<Geometry>;

Shared union_polygon(const Testing::Paths& rings) { return std::make_shared<Polygon>(Testing::polygon_of(rings)); }

Shared unite(std::vector<Shared> geometries) {
  return Operator_union::local()
      ->execute(std::make_shared<Simple_geometry_cursor>(std::move(geometries)), nullptr, nullptr)
      ->next();
}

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
  EXPECT_EQ(square, unite({square, empty_polygon, std::make_shared<Polyline>()}));
  EXPECT_EQ(empty_polygon, unite({point, empty_polygon}));
  // A point comes back as a multipoint.
  const Shared one = unite({point});
  ASSERT_EQ(Geometry::multi_point, one->get_geometry_type());
  EXPECT_EQ(1, static_cast<const Multi_point&>(*one).get_point_count());
  const Shared none = unite({std::make_shared<Point>()});
  ASSERT_EQ(Geometry::multi_point, none->get_geometry_type());
  EXPECT_TRUE(none->is_empty());
  EXPECT_EQ(nullptr, unite({}));
}

TEST(Operator_union, dissolves_and_simplifies) {
  const Shared a = union_polygon({rect(0, 0, 2, 2)}), b = union_polygon({rect(1, 1, 3, 3)});
  const Shared r = unite({a, b});
  EXPECT_DOUBLE_EQ(7.0, r->calculate_area_2D());
  EXPECT_TRUE(Operator_simplify::local()->is_simple_as_feature(*r, nullptr, nullptr));
  const Shared pair = Operator_union::local()->execute(a, b, nullptr, nullptr);
  EXPECT_TRUE(pair->equals(*r));
  // Envelopes and polygons are of one dimension.
  EXPECT_DOUBLE_EQ(7.0, unite({a, std::make_shared<Envelope>(1, 1, 3, 3)})->calculate_area_2D());
}

TEST(Operator_union, cursor_ids_and_done) {
  auto inputs = std::make_shared<Simple_geometry_cursor>(
      Simple_geometry_cursor::Geometry_vector{union_polygon({rect(0, 0, 1, 1)}), union_polygon({rect(5, 5, 6, 6)})});
  const auto cursor = Operator_union::local()->execute(inputs, nullptr, nullptr);
  EXPECT_EQ(-1, cursor->get_geometry_ID());
  EXPECT_DOUBLE_EQ(2.0, cursor->next()->calculate_area_2D());
  EXPECT_EQ(-1, cursor->get_geometry_ID()) << "the input's ID before its first geometry";
  EXPECT_EQ(nullptr, cursor->next());
}

TEST(Operator_union, failures_give_null) {
  // A throwing progress callback cancels.
  Progress_tracker cancel(nullptr, [](const std::shared_ptr<void>&) { throw std::runtime_error("cancelled"); });
  auto cursor = Operator_union::local()->execute(
      std::make_shared<Simple_geometry_cursor>(union_polygon({rect(0, 0, 1, 1)})), nullptr, &cancel);
  EXPECT_EQ(nullptr, cursor->next());
  EXPECT_NE(nullptr, static_cast<OperatorUnionCursor&>(*cursor).get_failure_());
}

TEST(Operator_union, levels_and_vertex_counts) {
  struct Case {
    int count, level;
  } const cases[] = {{-3, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {8, 2}, {32, 3}, {10004, 7}};
  for (const Case& c : cases) EXPECT_EQ(c.level, OperatorUnionCursor::get_level_(c.count)) << c.count;
  EXPECT_EQ(1, OperatorUnionCursor::get_vertex_count_(Point(1, 1)));
  EXPECT_EQ(4, OperatorUnionCursor::get_vertex_count_(Envelope(0, 0, 1, 1)));
  EXPECT_EQ(5,
            OperatorUnionCursor::get_vertex_count_(Testing::polygon_of({{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5, 0}}})));
  EXPECT_EQ(1, OperatorUnionCursor::get_num_threads_());
  EXPECT_EQ(1, OperatorUnionCursor::get_max_threads_());
}

// Records how many progress reports had been made when each input was read:
// the union reports once per read, and a dissolve between two reads adds
// the topology engine's reports.
class Recording_cursor final : public Geometry_cursor {
 public:
  Recording_cursor(std::vector<Shared> geometries, const int* reports)
      : geometries_(std::move(geometries)), reports_(reports) {}
  Shared next() override {
    reports_at_read_.push_back(*reports_);
    if (index_ + 1 >= int(geometries_.size())) return nullptr;
    return geometries_[size_t(++index_)];
  }
  int get_geometry_ID() override { return index_; }
  // The reads after which a dissolve ran (1-based read numbers).
  std::vector<int> dissolves() const {
    std::vector<int> out;
    for (size_t k = 1; k < reports_at_read_.size(); ++k)
      if (reports_at_read_[k] - reports_at_read_[k - 1] > 1) out.push_back(int(k));
    return out;
  }

 private:
  std::vector<Shared> geometries_;
  const int* reports_;
  std::vector<int> reports_at_read_;
  int index_ = -1;
};

TEST(Operator_union, squares_are_dissolved_in_batches_of_more_than_ten_thousand_vertices) {
  // 2 600 overlapping unit squares of 4 vertices, in level 1: the 2501st
  // brings the level to 10 004 vertices, and the 2 501 are dissolved at once.
  std::vector<Shared> squares;
  for (int i = 0; i < 2600; ++i) {
    const double x = (i % 50) * 0.5, y = (i / 50) * 0.5;
    squares.push_back(union_polygon({rect(x, y, x + 1, y + 1)}));
  }
  auto reports = std::make_shared<int>(0);
  Progress_tracker count(reports, [](const std::shared_ptr<void>& data) { ++*static_cast<int*>(data.get()); });
  auto input = std::make_shared<Recording_cursor>(squares, reports.get());
  const Shared r = Operator_union::local()->execute(input, nullptr, &count)->next();
  ASSERT_NE(nullptr, r);
  EXPECT_DOUBLE_EQ(25.5 * 26.5, r->calculate_area_2D());
  EXPECT_EQ(std::vector<int>{2501}, input->dissolves()) << "the rest is merged after the last read";
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
