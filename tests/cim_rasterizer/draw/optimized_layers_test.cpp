// The traversal's use of the layer optimizer: top-level layers are replaced
// by their texture layers exactly where the primitives answer that they draw
// that texture kind, each with its own texture marker, and drawn as they are
// otherwise.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"

namespace Kaldo_pelltide {
namespace Cim_test {
namespace {

// A hatch fill (blue lines) and a dashed red outline.
std::shared_ptr<cim::Symbol> hatched_and_dashed() {
  auto dash = std::make_shared<cim::Geometric_effect>();
  dash->set_type(14);
  dash->set_as_double_array(0, {4, 2});
  dash->set_as_integer(1, 1);
  auto outline = stroke_layer(1, k_red);
  outline->add_effect(dash);
  return symbol_of({fill_layer(std::make_shared<cim::Hatch_pattern>(k_blue, 1, 5, 0)), outline});
}

int count_strokes(const Recording_draw_helper& helper, cim::Color_RGBA color, double width) {
  int n = 0;
  for (const auto& call : helper.of("stroke")) n += call.color == color && call.width == width;
  return n;
}

TEST(Optimized_layer_drawing, texture_layers_replace_layers_where_the_primitives_take_them) {
  struct Case {
    bool fill_textures, stroke_textures;
  };
  const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fill_textures) + " " + std::to_string(c.stroke_textures));
    const auto symbol = hatched_and_dashed();
    Recording_draw_helper helper;
    helper.fill_textures = c.fill_textures;
    helper.stroke_textures = c.stroke_textures;
    helper.draw(symbol, square(0, 0, 12, 12));

    const auto fills = helper.of("textured_fill");
    ASSERT_EQ(fills.size(), c.fill_textures ? 1u : 0u);
    if (c.fill_textures) {
      EXPECT_EQ(fills[0].marker->get_identifier(), "0_0");
      ASSERT_EQ(fills[0].paths.size(), 1u);
      ASSERT_EQ(fills[0].paths[0].size(), 4u);
      expect_near_point(fills[0].paths[0][2], Point_2D(12, 12));
    } else {
      // The general path: hatch lines inside a clip.
      EXPECT_EQ(helper.of("push_clip").size(), 1u);
      const auto lines = helper.of("stroke");
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0].color, k_blue);
      EXPECT_GT(lines[0].paths.size(), 1u);
    }

    const auto strokes = helper.of("textured_stroke");
    ASSERT_EQ(strokes.size(), c.stroke_textures ? 1u : 0u);
    if (c.stroke_textures) {
      EXPECT_EQ(strokes[0].marker->get_identifier(), "1_0");
      // The dash is in the texture: the whole ring is stroked with it.
      ASSERT_EQ(strokes[0].paths.size(), 1u);
      expect_near_point(strokes[0].paths[0].front(), Point_2D(0, 0));
      EXPECT_EQ(strokes[0].paths[0].size(), 4u);
    } else {
      // 48 units of outline in periods of 6: a dash each.
      EXPECT_EQ(count_strokes(helper, k_red, 1), 8);
    }
    // The source layers are left as they were.
    EXPECT_EQ(symbol->get_layer(1)->get_effect_count(), 1u);
  }
}

TEST(Optimized_layer_drawing, layers_inside_markers_are_not_replaced) {
  // The hatch fill inside a vector marker's graphic draws its lines even
  // when the primitives take textures: only top-level layers are replaced.
  auto inner = symbol_of({fill_layer(std::make_shared<cim::Hatch_pattern>(k_blue, 1, 5, 0))});
  auto marker = std::make_shared<cim::Vector_marker>();
  marker->add_graphic(square(-5, -5, 5, 5), inner);
  marker->set_size(10);
  Recording_draw_helper helper;
  helper.fill_textures = true;
  helper.stroke_textures = true;
  helper.draw(symbol_of({marker_layer(marker)}), point_at(0, 0));
  EXPECT_TRUE(helper.of("textured_fill").empty());
  EXPECT_EQ(helper.of("push_clip").size(), 1u);
  EXPECT_FALSE(helper.of("stroke").empty());
}

// A drawing target written against the traversal's declared primitives: the
// texture queries are plain member functions, not const ones, and its
// overrides are the ones the traversal asks.
class Texture_fill_target : public cim::Symbol_draw_helper {
 public:
  void draw_solid_fill(const Geometry::Multi_path&, cim::Color_RGBA) override { ++solid_fills; }
  void draw_stroke(const Geometry::Multi_path&, double, cim::Cap_type, cim::Join_type, cim::Color_RGBA) override {
    ++strokes;
  }
  void draw_text(const std::string&, const cim::Font_info&, const cim::Text_info&, const Placement&) override {}
  void draw_image(const std::shared_ptr<cim::Image>&, const Placement&) override {}
  bool supports_fill_textures() override {
    ++fill_queries;
    return true;
  }
  bool supports_stroke_textures() override { return false; }
  void draw_textured_fill(const Geometry::Multi_path&, const std::shared_ptr<cim::Marker>&, double) override {
    ++textured_fills;
  }

  int solid_fills = 0, strokes = 0, fill_queries = 0, textured_fills = 0;
};

TEST(Optimized_layer_drawing, a_target_declaring_non_const_texture_queries_takes_texture_fills) {
  Texture_fill_target target;
  target.draw(hatched_and_dashed(), square(0, 0, 12, 12));
  EXPECT_GT(target.fill_queries, 0);
  EXPECT_EQ(target.textured_fills, 1);
  // The dashed outline is drawn by the traversal itself, dash by dash.
  EXPECT_EQ(target.strokes, 8);
}

}  // namespace
}  // namespace Cim_test
}  // namespace Kaldo_pelltide
