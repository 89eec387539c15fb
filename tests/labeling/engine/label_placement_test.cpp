#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "labeling/engine/label_engine.h"
#include "tests/labeling/engine/engine_test_support.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Testing::extent;
using Testing::xy;
using Testing::Fixed_symbol;
using Testing::make_class;
using Testing::Recording_layer;

using Strings = std::vector<std::string>;
using Geometry::Point_2D;

// Labels measure 10 map units a byte by 12 at one unit per pixel.
class Placement : public ::testing::Test {
 protected:
  Recording_layer layer_;
  std::shared_ptr<Label_engine> engine_ = Label_engine::create(layer_);

  int add_class(Label_position position, int priority = -1, int buffer = 0,
                const std::shared_ptr<Label_symbol_interface>& symbol = std::make_shared<Fixed_symbol>()) {
    auto label_class = make_class(position, "[NAME]", symbol);
    label_class->set_label_priority(priority);
    label_class->set_num_label_buffer_pixels(buffer);
    classes_.push_back(label_class);
    return engine_->schedule_add_label_class(label_class);
  }
  void add_point(std::int64_t id, double x, double y, int label_class, const std::string& text, double width = 0) {
    engine_->schedule_add_feature(Feature_data::Id{-1, id}, Point_2D(x, y), width, label_class, text);
  }
  void add_line(std::int64_t id, std::vector<Point_2D> points, int label_class, const std::string& text) {
    engine_->schedule_line_add_feature(Feature_data::Id{-1, id}, points, 0, label_class, text);
  }
  void reload(double scale, double units_per_pixel = 1, double world_width = -1,
              const Map_renderer::Normalized_extent_2D& view = extent(-1000, -1000, 1000, 1000)) {
    engine_->schedule_reload_extent(view, scale, units_per_pixel, 0, world_width);
  }
  const Testing::Graphic_label& shown(const std::string& text) {
    const Testing::Graphic_label* label = layer_.find_shown(text);
    if (!label) ADD_FAILURE() << "not shown once: " << text;
    static const Testing::Graphic_label none;
    return label ? *label : none;
  }

  void SetUp() override {
    reload(1000);
    engine_->update_labels();
  }

  std::vector<std::shared_ptr<Label_class_>> classes_;
};

TEST_F(Placement, point_positions_put_the_label_box_around_the_point) {
  // Offsets of the text's lower-left corner from the anchor, for a text
  // 40 x 12 and a point symbol of no width.
  struct Row {
    Label_position position;
    Point_2D offset;
  };
  const Row rows[] = {{Point_center_right, {0, -6}},   {Point_above_right, {0, 0}},  {Point_above_center, {-20, 0}},
                      {Point_above_left, {-40, 0}},    {Point_center_left, {-40, -6}}, {Point_below_left, {-40, -12}},
                      {Point_below_center, {-20, -12}}, {Point_below_right, {0, -12}}, {Point_center_center, {-20, -6}}};
  int id = 0;
  for (const Row& row : rows) {
    const int label_class = add_class(row.position);
    const std::string text = std::string(1, char('a' + id)) + "xxx";
    add_point(id, id * 100.0, 0, label_class, text);
    engine_->update_labels();
    const auto& label = shown(text);
    EXPECT_EQ(xy(label.anchor), xy(Point_2D(id * 100.0, 0))) << row.position;
    ++id;
    EXPECT_EQ(xy(label.offset), xy(row.offset)) << row.position;
    EXPECT_EQ(label.angle_deg, 0) << row.position;
  }
}

TEST_F(Placement, a_blocked_point_label_tries_the_other_positions_counter_clockwise) {
  const int label_class = add_class(Point_above_right);
  // The obstacle covers the first two tries (above right, above centre) of
  // the label at (45, 0).
  add_point(1, 50, 5, label_class, "wall");
  engine_->update_labels();
  add_point(2, 45, 0, label_class, "bb");
  engine_->update_labels();
  EXPECT_EQ(xy(shown("bb").offset), xy(Point_2D(-20, 0)));  // above left

  // The position found is kept for later passes, even once the way is free.
  engine_->schedule_remove_feature(Feature_data::Id{-1, 1});
  reload(900);
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), Strings{"bb"});
  EXPECT_EQ(xy(shown("bb").offset), xy(Point_2D(-20, 0)));
}

TEST_F(Placement, a_label_without_a_free_position_is_hidden_and_starts_again_from_the_class) {
  const int label_class = add_class(Point_above_right);
  add_point(1, 0, 0, label_class, "aaaaaaaaaaaaaaaaaaaa");
  engine_->update_labels();
  // On the first label's lower edge: every position touches it.
  add_point(2, 100, 0, label_class, "b");
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), Strings{"aaaaaaaaaaaaaaaaaaaa"});
  engine_->schedule_remove_feature(Feature_data::Id{-1, 1});
  reload(900);
  engine_->update_labels();
  EXPECT_EQ(xy(shown("b").offset), xy(Point_2D(0, 0)));  // above right again
}

TEST_F(Placement, smaller_priority_values_win_after_review_and_settled_labels_block_all) {
  const int low = add_class(Point_center_center, 3);
  const int high = add_class(Point_center_center, 1);
  add_point(1, 0, 0, low, "low");
  engine_->update_labels();
  // The boxes overlap; neither point lies inside the other's box.
  add_point(2, 0, 7, high, "high");
  reload(900);
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), Strings{"high"});  // the new scale reviewed both: priority decides
  reload(900);
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), Strings{"high"});
}

TEST_F(Placement, settled_labels_block_new_ones_whatever_their_priority) {
  const int low = add_class(Point_center_center, 3);
  const int high = add_class(Point_center_center, 1);
  add_point(1, 0, 0, low, "low");
  engine_->update_labels();
  add_point(2, 0, 7, high, "high");
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), Strings{"low"});
}

TEST_F(Placement, a_visible_label_keeps_its_place_before_hidden_ones_compete) {
  const int label_class = add_class(Point_center_center);
  // Feature 2 comes later in the order but was visible first.
  add_point(2, 0, 0, label_class, "first");
  engine_->update_labels();
  add_point(1, 0, 7, label_class, "later");
  engine_->update_labels();
  reload(900);
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), Strings{"first"});
}

TEST_F(Placement, the_buffer_keeps_labels_apart_but_not_from_points) {
  // At 2 map units a pixel a 4-byte text is 80 x 24 units; the second label
  // starts 2 units after the first ends. A buffer of 3 pixels grows each
  // corner by 6 units along its diagonal (5.75 in x).
  struct Row {
    int buffer;
    Strings shown;
  };
  const Row rows[] = {{0, {"aaaa", "bbbb"}}, {3, {"aaaa"}}};
  for (const Row& row : rows) {
    Recording_layer layer;
    const auto engine = Label_engine::create(layer);
    auto label_class = make_class(Point_center_center);
    label_class->set_num_label_buffer_pixels(row.buffer);
    const int id = engine->schedule_add_label_class(label_class);
    engine->schedule_reload_extent(extent(-1000, -1000, 1000, 1000), 1000, 2, 0, -1);
    engine->schedule_add_feature(Feature_data::Id{-1, 1}, Point_2D(0, 0), 0, id, "aaaa");
    // A bare point 1 unit outside the first label: inside its buffer only.
    engine->schedule_add_feature(Feature_data::Id{-1, 2}, Point_2D(41, 0), 0, id, "");
    engine->schedule_add_feature(Feature_data::Id{-1, 3}, Point_2D(82, 0), 0, id, "bbbb");
    engine->update_labels();
    EXPECT_EQ(layer.shown(), row.shown) << row.buffer;
  }
}

TEST_F(Placement, a_point_symbol_blocks_other_labels) {
  const int label_class = add_class(Point_center_center);
  add_point(1, 0, 0, label_class, "aaaa");
  // A symbol 10 pixels wide at (15, 0), under the right end of the label.
  add_point(0, 15, 0, label_class, "", 10);
  engine_->update_labels();
  EXPECT_TRUE(layer_.shown().empty());
  engine_->schedule_set_feature_location(Feature_data::Id{-1, 0}, Point_2D(40, 0));
  engine_->update_labels();
  EXPECT_TRUE(layer_.shown().empty());  // nothing marked "aaaa" for review
  engine_->schedule_remove_feature(Feature_data::Id{-1, 0});
  reload(900);
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), Strings{"aaaa"});
}

TEST_F(Placement, duplicates_are_removed_by_feature_type_as_the_class_says) {
  // A point and then a point or a line with the same text, far apart.
  struct Row {
    int removal;
    bool second_is_line;
    size_t shown;
  };
  const Row rows[] = {{0, false, 2}, {1, false, 1}, {2, false, 1}, {1, true, 2}, {3, true, 1}, {3, false, 1}};
  for (const Row& row : rows) {
    Recording_layer layer;
    const auto engine = Label_engine::create(layer);
    auto points = make_class(Point_above_right);
    auto lines = make_class(Line_center_along);
    points->set_remove_duplicates(Label_class::Remove_duplicates(row.removal));
    lines->set_remove_duplicates(Label_class::Remove_duplicates(row.removal));
    const int point_class = engine->schedule_add_label_class(points);
    const int line_class = engine->schedule_add_label_class(lines);
    engine->schedule_add_feature(Feature_data::Id{-1, 1}, Point_2D(0, 0), 0, point_class, "same");
    if (row.second_is_line)
      engine->schedule_line_add_feature(Feature_data::Id{-1, 2}, {{500, 0}, {700, 0}}, 0, line_class, "same");
    else
      engine->schedule_add_feature(Feature_data::Id{-1, 2}, Point_2D(500, 0), 0, point_class, "same");
    engine->update_labels();
    EXPECT_EQ(layer.shown().size(), row.shown) << row.removal << " " << row.second_is_line;
  }
}

TEST_F(Placement, line_labels_follow_the_line_and_read_left_to_right) {
  const int along = add_class(Line_center_along);
  const int above = add_class(Line_above_along);
  // Drawn from east to west: the text is turned to read left to right.
  add_line(1, {{200, 0}, {0, 0}}, along, "west");
  add_line(2, {{0, 100}, {0, 300}}, above, "north");
  engine_->update_labels();
  const auto& west = shown("west");
  EXPECT_EQ(xy(west.anchor), xy(Point_2D(100, 0)));
  EXPECT_EQ(west.angle_deg, 0);  // turned to read left to right
  EXPECT_EQ(xy(west.offset), xy(Point_2D(-20, -6)));
  const auto& north = shown("north");
  EXPECT_EQ(xy(north.anchor), xy(Point_2D(0, 200)));
  EXPECT_DOUBLE_EQ(north.angle_deg, -90);  // degrees clockwise: straight up
  EXPECT_EQ(xy(north.offset), xy(Point_2D(-25, 0)));
}

TEST_F(Placement, a_change_between_passes_reaches_the_next_layout) {
  // Class settings changed on the class object without an event, and a line
  // simplified anew for a new scale range, lay the label out afresh in the
  // next pass: as an engine that had the change from the start does.
  struct Row {
    const char* name;
    Label_position position;
    std::vector<Point_2D> points;
    std::function<void(Label_class_&, Label_engine&, int)> change;
  };
  const Row rows[] = {
      {"offset angle", Point_offset_angle, {{0, 0}},
       [](Label_class_& label_class, Label_engine&, int) { label_class.set_offset_angle(3.0); }},
      // Drawn from east to west: turned to read left to right, until the
      // threshold lies below every direction.
      {"vertical threshold", Line_center_along, {{200, 0}, {0, 0}},
       [](Label_class_& label_class, Label_engine&, int) { label_class.set_vertical_threshold_deg(-180); }},
      // At a largest scale of 0.01 the zigzag simplifies to one straight
      // segment: the label moves from its first segment to the middle.
      {"simplification", Line_center_along, {{0, 0}, {100, 30}, {200, 0}, {300, 30}, {400, 0}},
       [](Label_class_&, Label_engine& engine, int id) { engine.schedule_set_label_class_scale_range(id, 0.01, 0); }},
  };
  for (const Row& row : rows) {
    Testing::Graphic_label before, after[2];
    for (const bool change_first : {false, true}) {
      Recording_layer layer;
      const auto engine = Label_engine::create(layer);
      const auto label_class = make_class(row.position);
      const int id = engine->schedule_add_label_class(label_class);
      engine->schedule_reload_extent(extent(-1000, -1000, 1000, 1000), 1000, 1, 0, -1);
      if (row.points.size() == 1)
        engine->schedule_add_feature(Feature_data::Id{-1, 1}, row.points.front(), 0, id, "abcd");
      else
        engine->schedule_line_add_feature(Feature_data::Id{-1, 1}, row.points, 0, id, "abcd");
      if (change_first) row.change(*label_class, *engine, id);
      engine->update_labels();
      ASSERT_EQ(layer.shown(), Strings{"abcd"}) << row.name;
      if (!change_first) {
        before = *layer.find_shown("abcd");
        row.change(*label_class, *engine, id);
      }
      // A new scale sends every label back to review.
      engine->schedule_reload_extent(extent(-1000, -1000, 1000, 1000), 1001, 1, 0, -1);
      engine->update_labels();
      ASSERT_EQ(layer.shown(), Strings{"abcd"}) << row.name;
      after[change_first] = *layer.find_shown("abcd");
    }
    EXPECT_EQ(xy(after[0].anchor), xy(after[1].anchor)) << row.name;
    EXPECT_EQ(xy(after[0].offset), xy(after[1].offset)) << row.name;
    EXPECT_EQ(after[0].angle_deg, after[1].angle_deg) << row.name;
    // The change moves the label.
    EXPECT_FALSE(same_point(before.anchor, after[0].anchor) && same_point(before.offset, after[0].offset) &&
                 before.angle_deg == after[0].angle_deg)
        << row.name;
  }
}

TEST_F(Placement, a_new_view_reaches_the_next_layout) {
  // Line labels 40 x 12 pixels along lines too short for a label to move
  // clear of the other. Two lines 20 apart: their labels meet at 2 map
  // units per pixel. Lines around 190 and -170: in a world 360 wide the
  // eastern label's footprint moves one world west, onto the other.
  struct Row {
    const char* name;
    double units_per_pixel, world_width;
    std::vector<Point_2D> a, b;
  };
  const Row rows[] = {
      {"units per pixel", 2, -1, {{75, 0}, {125, 0}}, {{75, 20}, {125, 20}}},
      {"world width", 1, 360, {{150, 0}, {230, 0}}, {{-210, 0}, {-130, 0}}},
  };
  for (const Row& row : rows) {
    Recording_layer layer;
    const auto engine = Label_engine::create(layer);
    const int id = engine->schedule_add_label_class(make_class(Line_center_along));
    engine->schedule_reload_extent(extent(-1000, -1000, 1000, 1000), 1000, 1, 0, -1);
    engine->schedule_line_add_feature(Feature_data::Id{-1, 1}, row.a, 0, id, "aaaa");
    engine->schedule_line_add_feature(Feature_data::Id{-1, 2}, row.b, 0, id, "bbbb");
    engine->update_labels();
    EXPECT_EQ(layer.shown().size(), 2u) << row.name;
    // A new scale too: a new unit per pixel alone sends no shown label back
    // to review.
    engine->schedule_reload_extent(extent(-1000, -1000, 1000, 1000), 1001, row.units_per_pixel, 0, row.world_width);
    engine->update_labels();
    EXPECT_EQ(layer.shown().size(), 1u) << row.name;
  }
}

TEST_F(Placement, a_blocked_along_label_moves_along_its_line) {
  const int points = add_class(Point_center_center);
  const int lines = add_class(Line_center_along);
  // A label over the middle of the line; the line label moves to the first
  // fraction of its length, alternating around the middle, that is free.
  add_point(1, 100, 0, points, "xxxx");
  engine_->update_labels();
  add_line(2, {{0, 0}, {200, 0}}, lines, "road");
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), (Strings{"road", "xxxx"}));
  // 0.5625, 0.4375, 0.625, 0.375, 0.6875 and 0.3125 still touch the box.
  EXPECT_EQ(xy(shown("road").anchor), xy(Point_2D(150, 0)));
}

TEST_F(Placement, only_along_labels_must_stay_inside_a_real_view) {
  // The line's label leaves the view at every fraction of its length; the
  // point's label sticks out on the right.
  struct Row {
    Map_renderer::Normalized_extent_2D view;
    Strings shown;
  };
  const Row rows[] = {{extent(0, 0, 100, 100), {"pt"}}, {extent(50, 50, 50, 50), {"pt", "road"}}};
  for (const Row& row : rows) {
    Recording_layer layer;
    const auto engine = Label_engine::create(layer);
    const int points = engine->schedule_add_label_class(make_class(Point_above_right));
    const int lines = engine->schedule_add_label_class(make_class(Line_center_along));
    engine->schedule_reload_extent(row.view, 1000, 1, 0, -1);
    engine->schedule_add_feature(Feature_data::Id{-1, 1}, Point_2D(95, 20), 0, points, "pt");
    engine->schedule_line_add_feature(Feature_data::Id{-1, 2}, {{80, 50}, {120, 50}}, 0, lines, "road");
    engine->update_labels();
    EXPECT_EQ(layer.shown(), row.shown) << row.view.first.xmax;
  }
}

TEST_F(Placement, labels_collide_across_the_wrap_around) {
  // A world 360 wide, a view across the seam. "east" at 175 reaches past
  // 180 and is tested one world further west, where "west" lies.
  struct Row {
    double world_width;
    Strings shown;
  };
  const Row rows[] = {{-1, {"east", "west"}}, {360, {"east"}}};
  for (const Row& row : rows) {
    Recording_layer layer;
    const auto engine = Label_engine::create(layer);
    const int id = engine->schedule_add_label_class(make_class(Point_center_center));
    Map_renderer::Normalized_extent_2D view = extent(-180, -50, -150, 50);
    view.second.set_coords(150, -50, 180, 50);
    view.count = 2;
    engine->schedule_reload_extent(view, 1000, 0.25, 0, row.world_width);
    engine->schedule_add_feature(Feature_data::Id{-1, 1}, Point_2D(178, 0), 0, id, "east");
    engine->schedule_add_feature(Feature_data::Id{-1, 2}, Point_2D(-179, 2), 0, id, "west");
    engine->update_labels();
    EXPECT_EQ(layer.shown(), row.shown) << row.world_width;
  }
}

TEST_F(Placement, connected_lines_with_one_text_show_one_label_on_the_longest_piece) {
  // Pieces A-B (100), B-C (40) and C-D (60), added in every order.
  const std::vector<std::vector<Point_2D>> pieces = {
      {{0, 0}, {100, 0}}, {{100, 0}, {140, 0}}, {{140, 0}, {200, 0}}};
  const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {0, 2, 1}};
  for (const auto& order : orders) {
    Recording_layer layer;
    const auto engine = Label_engine::create(layer);
    const int id = engine->schedule_add_label_class(make_class(Line_center_along));
    for (int k = 0; k < 3; ++k)
      engine->schedule_line_add_feature(Feature_data::Id{-1, k}, pieces[size_t(order[k])], 0, id, "road");
    engine->update_labels();
    ASSERT_EQ(layer.shown(), Strings{"road"}) << order[0] << order[1] << order[2];
    EXPECT_EQ(xy(layer.find_shown("road")->anchor), xy(Point_2D(50, 0))) << order[0] << order[1] << order[2];
  }
}

TEST_F(Placement, only_pieces_that_share_an_end_point_and_a_look_are_connected) {
  struct Row {
    const char* name;
    std::vector<Point_2D> first, second;
    float second_size;
    size_t shown;
  };
  const Row rows[] = {{"touching", {{0, 0}, {100, 0}}, {{100, 0}, {200, 0}}, 10, 1},
                      {"other size", {{0, 0}, {100, 0}}, {{100, 0}, {200, 0}}, 12, 2},
                      {"crossing inside", {{0, 0}, {200, 0}}, {{150, -100}, {150, 100}}, 10, 2}};
  for (const Row& row : rows) {
    Recording_layer layer;
    const auto engine = Label_engine::create(layer);
    const int first = engine->schedule_add_label_class(make_class(Line_center_along));
    const int second = engine->schedule_add_label_class(
        make_class(Line_center_along, "[NAME]", std::make_shared<Fixed_symbol>(row.second_size)));
    engine->schedule_line_add_feature(Feature_data::Id{-1, 1}, row.first, 0, first, "road");
    engine->schedule_line_add_feature(Feature_data::Id{-1, 2}, row.second, 0, second, "road");
    engine->update_labels();
    EXPECT_EQ(layer.shown().size(), row.shown) << row.name;
  }
}

TEST_F(Placement, removing_the_middle_piece_splits_the_group) {
  const int id = add_class(Line_center_along);
  add_line(1, {{0, 0}, {100, 0}}, id, "road");
  add_line(2, {{100, 0}, {160, 0}}, id, "road");
  add_line(3, {{160, 0}, {260, 0}}, id, "road");
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), Strings{"road"});
  engine_->schedule_remove_feature(Feature_data::Id{-1, 2});
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), (Strings{"road", "road"}));
}

TEST_F(Placement, a_longer_piece_hidden_by_a_shorter_one_takes_the_label_back_in_the_same_pass) {
  const int id = add_class(Line_center_along);
  add_line(1, {{0, 0}, {60, 0}}, id, "road");
  add_line(2, {{60, 0}, {260, 0}}, id, "street");
  engine_->update_labels();
  ASSERT_EQ(layer_.shown(), (Strings{"road", "street"}));
  // One text now: both shown labels are reviewed, the short piece's first;
  // placed, it hides the long piece's, which is then placed among the
  // hidden ones and wins.
  engine_->schedule_set_feature_text(Feature_data::Id{-1, 2}, "road");
  engine_->update_labels();
  ASSERT_EQ(layer_.shown(), Strings{"road"});
  EXPECT_EQ(xy(shown("road").anchor), xy(Point_2D(160, 0)));
}

TEST_F(Placement, a_cancelled_pass_leaves_its_line_labels_for_the_next) {
  const int id = add_class(Line_center_along);
  add_line(1, {{0, 0}, {100, 0}}, id, "road");
  engine_->update_labels();
  ASSERT_EQ(layer_.shown(), Strings{"road"});
  add_line(2, {{0, 50}, {100, 50}}, id, "street");
  engine_->cancel_update_labels();
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), Strings{"road"});
  reload(900);
  engine_->update_labels();
  EXPECT_EQ(layer_.shown(), (Strings{"road", "street"}));
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
