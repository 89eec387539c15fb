#include "labeling/families/label_family.h"

#include <gtest/gtest.h>

#include <vector>

#include "labeling/classes/label_class.h"
#include "labeling/families/feature_family.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Point_2D;

struct Two_parts : ::testing::Test {
  Two_parts() {
    feature.parts = {Points({{0, 0}, {1, 0}}), Points({{5, 5}, {6, 5}})};
    label_class.set_placement_position(Line_above_along);
  }
  Label_class_ label_class;
  Feature_family feature;
};

TEST_F(Two_parts, new_labels_and_their_parts) {
  Label_family family(label_class, feature);
  ASSERT_EQ(family.labels.size(), 2u);
  const Label& label = family.labels[1];
  EXPECT_EQ(label.family, &family);
  EXPECT_EQ(label.graphic_id, -1);
  EXPECT_FALSE(label.visible);
  EXPECT_TRUE(label.needs_review);
  EXPECT_FALSE(label.pending);
  EXPECT_EQ(label.graphic_dirty, 0u);
  EXPECT_EQ(label.position, -1);
  EXPECT_EQ(label.render_position.angle().x, 1);
  EXPECT_EQ(label.get_geometry(), &feature.parts[1]);
  EXPECT_EQ(family.labels[0].get_geometry(), &feature.parts[0]);
  const Label stray = label;  // not among its family's labels
  EXPECT_EQ(stray.get_geometry(), nullptr);
  EXPECT_EQ(&family.get_feature_family(), &feature);
  EXPECT_TRUE(family.any_labels_need_review());
  EXPECT_TRUE(family.any_labels_invisible());
  EXPECT_FALSE(family.any_labels_visible());
  family.labels[0].set_is_visible(true);
  family.labels[0].needs_review = false;
  family.labels[1].needs_review = false;
  EXPECT_TRUE(family.any_labels_visible());
  EXPECT_FALSE(family.any_labels_need_review());
}

TEST_F(Two_parts, text_and_resizing) {
  Label_family family(label_class, feature);
  family.set_text("");
  EXPECT_EQ(family.labels[0].graphic_dirty, 0u);
  family.set_text("Elm");
  for (const Label& l : family.labels) EXPECT_TRUE(l.is_graphic_dirty(Label::text_dirty));
  EXPECT_EQ(family.labels[1].get_text(), "Elm");
  family.labels[0].set_graphic_clean();
  family.set_text("Elm");
  EXPECT_FALSE(family.labels[0].is_graphic_dirty(Label::any_dirty));
  family.set_text("Elms");
  EXPECT_EQ(family.labels[0].graphic_dirty, static_cast<unsigned>(Label::text_dirty));

  family.labels[0].graphic_id = 4;
  family.labels[1].graphic_id = 9;
  family.resize_labels(3, [](int) { FAIL(); });
  ASSERT_EQ(family.labels.size(), 3u);
  EXPECT_EQ(family.labels[2].graphic_id, -1);
  EXPECT_EQ(family.labels[2].family, &family);
  std::vector<int> removed;
  family.resize_labels(0, [&](int id) { removed.push_back(id); });
  EXPECT_EQ(removed, (std::vector<int>{-1, 9, 4}));
  EXPECT_TRUE(family.labels.empty());
}

TEST_F(Two_parts, render_positions_flag_what_changed) {
  Label_family family(label_class, feature);
  Label& label = family.labels[0];
  struct Case {
    Point_2D anchor, offset, angle;
    bool align;
    std::uint32_t flags;
    Point_2D stored_anchor;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}, {1, 0}, false, 0, {0, 0}, "the same"},
      {{10, 5}, {0, 0}, {1, 0}, true, Label::anchor_dirty, {10, 5}, "anchor"},
      {{370, 5}, {0, 0}, {1, 0}, true, 0, {10, 5}, "one world further: kept"},
      {{-710, 5}, {0, 0}, {1, 0}, true, 0, {10, 5}, "two worlds back: kept"},
      {{370, 6}, {0, 0}, {1, 0}, true, Label::anchor_dirty, {370, 6}, "and a step north"},
      {{370, 6}, {3, 4}, {0, 1}, false, Label::offset_dirty | Label::angle_dirty, {370, 6}, "offset and angle"},
  };
  for (const Case& c : cases) {
    label.set_graphic_clean();
    Render_position_ rp;
    rp.set_feature_anchor(c.anchor);
    rp.set_offset(c.offset);
    rp.set_angle(c.angle);
    rp.set_align_to_map(c.align);
    label.set_render_position(rp, 360);
    EXPECT_EQ(label.graphic_dirty, c.flags) << c.what;
    EXPECT_EQ(label.render_position.feature_anchor().x, c.stored_anchor.x) << c.what;
    EXPECT_EQ(label.render_position.feature_anchor().y, c.stored_anchor.y) << c.what;
    EXPECT_EQ(label.render_position.align_to_map(), c.align) << c.what;
  }
  // Without a wrapping world a move by 360 is a move.
  label.set_graphic_clean();
  Render_position_ rp = label.render_position;
  rp.set_feature_anchor({730, 6});
  label.set_render_position(rp, 0);
  EXPECT_EQ(label.graphic_dirty, static_cast<unsigned>(Label::anchor_dirty));
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
