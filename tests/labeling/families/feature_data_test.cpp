#include "labeling/families/feature_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "labeling/classes/label_class.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Point_2D;

TEST(Feature_data, rings_are_stored_closed) {
  const Label_class_ label_class;
  struct Case {
    std::vector<Point_2D> ring;
    std::size_t stored;
  };
  const Case cases[] = {{{{0, 0}, {1, 0}, {1, 1}}, 4}, {{{0, 0}, {1, 0}, {0, 0}}, 3}, {{}, 0}, {{{5, 5}}, 1}};
  for (const Case& c : cases) {
    Feature_data_ record(label_class);
    record.add_ring(c.ring);
    ASSERT_EQ(record.geometry().size(), 1u);
    const auto& stored = record.geometry()[0].points;
    ASSERT_EQ(stored.size(), c.stored);
    if (!stored.empty()) {
      EXPECT_TRUE(same_point(stored.back(), stored.front()));
    }
  }
}

TEST(Feature_data, parts_clear_swap_and_copy) {
  const Label_class_ label_class;
  Feature_data_ record(label_class);
  record.set_id({3, -7});
  record.set_text("Main St");
  record.set_width_pixel(12);
  record.set_offset_angle(0.5);
  record.add_point({1, 2});
  record.add_line({{0, 0}, {4, 0}});
  ASSERT_EQ(record.geometry().size(), 2u);
  EXPECT_EQ(record.geometry()[1].points.size(), 2u);

  Feature_data_ copy = record;
  copy.geometry()[0].points[0].x = 99;
  EXPECT_EQ(record.geometry()[0].points[0].x, 1);  // parts are copied deeply

  Feature_data_ other(label_class);
  other.add_point({8, 8});
  record.swap_geometry(other);
  EXPECT_EQ(record.geometry().size(), 1u);
  EXPECT_EQ(other.geometry().size(), 2u);

  record.clear();
  EXPECT_TRUE(record.geometry().empty());
  EXPECT_EQ(record.get_id(), Feature_data::Id(3, -7));
  EXPECT_EQ(record.text(), "Main St");
  EXPECT_EQ(record.get_width_pixel(), 12);
  EXPECT_EQ(record.offset_angle(), 0.5);
  EXPECT_EQ(&record.get_label_class(), &label_class);
}

TEST(Feature_data, ids_order_by_source_then_signed_feature) {
  std::vector<Feature_data::Id> ids = {{1, 5}, {1, -1}, {0, 9}, {2, -100}};
  std::sort(ids.begin(), ids.end());
  const std::vector<Feature_data::Id> expected = {{0, 9}, {1, -1}, {1, 5}, {2, -100}};
  EXPECT_EQ(ids, expected);
  EXPECT_NE(Feature_data::Id(1, 5), Feature_data::Id(2, 5));
  EXPECT_EQ(Feature_data::Id(), Feature_data::Id(0, 0));
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
