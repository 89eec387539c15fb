// Point, text, area and placeholder sequences: glyph quads around their
// anchor, text layout with alignment and missing characters, fills through
// the tessellator, placeholders.
#include "map_renderer/pipeline/point_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "common/exception.h"
#include "geometry/model/polygon.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/placeholder_sequence.h"
#include "map_renderer/pipeline/sequence_tessellator.h"
#include "map_renderer/pipeline/text_sequence.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Pipeline_test::quad_glyph;
using Pipeline_test::vertices_of;
using Color = Cim_rasterizer::Color_RGBA;
using H = Text_sequence::Horizontal_alignment;
using V = Text_sequence::Vertical_alignment;


// Each case adds one glyph to a fresh sequence. The quad spans (-2, -12) to (12, 2) and becomes
// two triangles, A B D and D B C, so vertices 3 and 4 repeat D and B.
TEST(Point_sequence, a_glyph_quad_turns_clockwise_about_its_centre) {
  struct Case {
    const char* what;
    double angle;
    Point_2D offset, centre;
    std::vector<std::pair<float, float>> offsets;  // per vertex, or the first only
  };
  // A clockwise quarter turn maps (x, y) to (y, -x), so corner A at (-2, 2) lands on (2, 2). The
  // opposite turn gives (-2, -2), which 270 and -450 must both reach. Half a turn about (10, 0)
  // gives (20 + 2, 0 - 2) = (22, -2). The offset (5, 1) is simply added: (-2 + 5, 2 + 1) = (3, 3).
  const Case cases[] = {
      {"angle 0", 0, {0, 0}, {0, 0}, {{-2, 2}, {-2, -12}, {12, 2}, {12, 2}, {-2, -12}, {12, -12}}},
      {"90 turns clockwise", 90, {0, 0}, {0, 0}, {{2, 2}}},
      {"270 is -90", 270, {0, 0}, {0, 0}, {{-2, -2}}},
      {"-450 is -90", -450, {0, 0}, {0, 0}, {{-2, -2}}},
      {"offset moves the quad", 0, {5, 1}, {0, 0}, {{3, 3}}},
      {"about another centre", 180, {0, 0}, {10, 0}, {{22, -2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto sequence =
        Point_sequence::create(nullptr, Point_2D(0, 0), 360, Sequence::Z_order(0, 0, 0), Color(), 7, 1);
    sequence->add_glyph(quad_glyph("g"), Point_2D(190, 5), c.offset, Color(9, 8, 7, 6), c.angle, c.centre);
    const auto v = vertices_of(*sequence);
    // Stops the test here if the count is off, because the checks below index up to v[5].
    ASSERT_EQ(v.size(), 6u);
    // Runs over the expected offsets, not the vertices: cases that list one pair check corner A
    // alone.
    for (std::size_t i = 0; i < c.offsets.size(); ++i) {
      EXPECT_NEAR(v[i].ox, c.offsets[i].first, 1e-5) << i;
      EXPECT_NEAR(v[i].oy, c.offsets[i].second, 1e-5) << i;
    }
    // All corners at the position folded into the central world.
    for (const auto& vertex : v) {
      // The world is 360 wide, so 190 becomes 190 - 360 = -170, while y stays as given. The
      // glyph's offsets are kept apart in ox and oy and do not move this position.
      EXPECT_EQ(vertex.x, -170);
      EXPECT_EQ(vertex.y, 5);
      EXPECT_EQ(vertex.color, Color(9, 8, 7, 6).to_uint32());
      EXPECT_EQ(vertex.id, 7u);
    }
    // Texture corners A (u0, v1), B (u0, v0), D (u1, v1), C (u1, v0).
    EXPECT_EQ(v[0].u, 0.25f);
    EXPECT_EQ(v[0].v, 0.375f);
    EXPECT_EQ(v[1].v, 0.125f);
    EXPECT_EQ(v[2].u, 0.5f);
    EXPECT_EQ(v[5].v, 0.125f);
  }
}

class Text_sequence_test : public ::testing::Test {
 protected:
  // The line step is ascent 13 plus 3 below the baseline plus leading 1, which makes 17. The
  // height of one line is 12 + 3 = 15, from font_top to font_bottom. The expected pens below are
  // worked out from these metrics and from the advances 7 and 9, so changing one means
  // recalculating the tables.
  Text_sequence_test() : font_(Texture_font::create("font")) {
    font_->font_height = 14;
    font_->font_top = 12;
    font_->font_bottom = -3;
    font_->font_ascent = 13;
    font_->font_descent = -3;
    font_->font_leading = 1;  // line step 17, one line 15 high
    font_->characters['A'] = quad_glyph("A", 7);
    font_->characters['B'] = quad_glyph("B", 9);
  }
  // Every text gets the offset (1, 0) from its anchor, which is why left-aligned pens start at x =
  // 1 and not at 0.
  std::shared_ptr<Text_sequence> text(const std::string& content, H h, V v, bool multi_line = false) {
    auto sequence = Text_sequence::create(font_, Point_2D(0, 0), 0, Sequence::Z_order(0, 0, 0), Color(), 1, 4);
    if (multi_line) {
      sequence->add_text_string(font_, Point_2D(0, 0), Point_2D(1, 0), content, Color(), h, v, 0);
    } else {
      sequence->add_single_line_text_string(font_, Point_2D(0, 0), Point_2D(1, 0), content, Color(), h, v, 0);
    }
    return sequence;
  }
  std::shared_ptr<Texture_font> font_;
};

// The first vertex of glyph i is its quad's top-left corner: pen + (-2, 2).
TEST_F(Text_sequence_test, lines_start_where_their_alignment_puts_the_pen) {
  struct Case {
    const char* what;
    std::string content;
    H h;
    V v;
    bool multi_line;
    std::vector<std::pair<float, float>> pens;  // per glyph
  };
  // "AB" is 7 + 9 = 16 wide, so right alignment starts at 1 - 16 = -15 and center at 1 - 8 = -7.
  // Single lines shift down by font_height 14 for top, or by half of it for center. Multi-line
  // text hangs from font_top instead: the first pen is at -12, the next at -12 - 17 = -29. For
  // "A\n" at the bottom, the block is 17 + 15 = 32 high, so the first pen is at 32 - 12 = 20.
  const Case cases[] = {
      {"left bottom", "AB", H::left, V::bottom, false, {{1, 0}, {8, 0}}},
      {"center: half of 7 + 9", "AB", H::center, V::center, false, {{-7, -7}, {0, -7}}},
      {"right top", "AB", H::right, V::top, false, {{-15, -14}, {-8, -14}}},
      {"justify baseline", "AB", H::justify, V::baseline, false, {{1, -14}, {8, -14}}},
      {"two lines hang below the anchor", "A\nBA", H::left, V::top, true, {{1, -12}, {1, -29}, {10, -29}}},
      {"an empty last line still goes the multi-line way", "A\n", H::left, V::bottom, true, {{1, 20}}},
      {"lines align by their own width", "AB\nA", H::right, V::top, true, {{-15, -12}, {-8, -12}, {-6, -29}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto sequence = text(c.content, c.h, c.v, c.multi_line);
    const auto v = vertices_of(*sequence);
    // Six vertices per pen also proves that a line break adds no quad: "A\nBA" has to give 18.
    ASSERT_EQ(v.size(), 6 * c.pens.size());
    for (std::size_t i = 0; i < c.pens.size(); ++i) {
      EXPECT_FLOAT_EQ(v[6 * i].ox, c.pens[i].first - 2) << i;
      EXPECT_FLOAT_EQ(v[6 * i].oy, c.pens[i].second + 2) << i;
    }
  }
}

TEST_F(Text_sequence_test, missing_characters_fall_back_to_the_question_mark_or_are_skipped) {
  // Z has no glyph either, so A alone leaves its six vertices. The character after \xC8 must not
  // be a hex digit: a B placed there would be read as part of the escape.
  EXPECT_EQ(text("A\xC8Z", H::left, V::bottom)->vertex_list().vertex_count(), 6);  // no "?" yet
  EXPECT_EQ(text("", H::left, V::bottom)->vertex_list().vertex_count(), 0);
  // text() lays out with this same font object, so the new glyph counts for the texts made from
  // here on.
  font_->characters['?'] = quad_glyph("?", 5);
  // 200 reads as a negative code and is skipped; Z falls back, the tab (below 32) does not.
  auto sequence = text("A\xC8Z\tB", H::left, V::bottom);
  const auto v = vertices_of(*sequence);
  ASSERT_EQ(v.size(), 18u);
  // The pen starts at 1 and A advances it to 8; "?" then takes it to 13. The skipped characters
  // move it by nothing. The -2 is the quad's left edge.
  EXPECT_FLOAT_EQ(v[6].ox, 8 - 2);    // "?" after A's 7
  EXPECT_FLOAT_EQ(v[12].ox, 13 - 2);  // B after "?"'s 5
}

TEST_F(Text_sequence_test, built_in_font_texts_are_marked) {
  EXPECT_EQ(text("A", H::left, V::bottom)->flags() & 0x40u, 0u);
  auto built_in = Texture_font::create("Sys_default");
  // No text is added here and the font has no glyphs, so the bit must already be set by create.
  auto sequence = Text_sequence::create(built_in, Point_2D(0, 0), 0, Sequence::Z_order(0, 0, 0), Color(), 1, 1);
  EXPECT_EQ(sequence->flags() & 0x40u, 0x40u);
  EXPECT_EQ(sequence->type(), Sequence_type::text);
  EXPECT_EQ(sequence->vertex_attributes_format(), HAL::Vertex_attributes_format::point);
  EXPECT_EQ(sequence->texture_mosaic(), nullptr);  // the font has no mosaic
}

TEST(Area_sequence, fills_through_the_tessellator_with_the_pattern_tile_at_the_centre_of_gravity) {
  Geometry::Polygon square;
  square.start_path(0, 0);
  square.line_to(4, 0);
  square.line_to(4, 2);
  // The path has three points, so the centre is their mean: (0 + 4 + 4) / 3 = 8/3 and (0 + 0 + 2)
  // / 3 = 2/3.
  const Point_2D g = compute_center_of_gravity(square);
  EXPECT_DOUBLE_EQ(g.x, 8.0 / 3);
  EXPECT_DOUBLE_EQ(g.y, 2.0 / 3);
  // An empty polygon has no area to weigh by and still has to yield 0.
  EXPECT_EQ(compute_center_of_gravity(Geometry::Polygon()).x, 0);

  auto pattern = Texture_glyph::create("pattern", 10, 10);
  pattern->width = 10;
  pattern->height = 10;
  auto tessellator = std::make_shared<Pipeline_test::Fan_tessellator>();
  auto area = Area_sequence::create(nullptr, Point_2D(1, 1), 360, Sequence::Z_order(0, 0, 0), Color(), 3, 3);
  area->add_fill(tessellator, square, pattern, 0, Color(5, 6, 7, 255), 2, 3);
  EXPECT_FLOAT_EQ(area->texture_aspect(), 1.5f);
  EXPECT_EQ(area->fill_color(), Color(5, 6, 7, 255));
  // The tile starts at the centre of gravity and measures the pattern size times the scales: 10 ×
  // 2 = 20 wide and 10 × 3 = 30 high. It is read from tile_seen, copied during the call, because
  // m_tile is empty again once add_fill returns.
  EXPECT_DOUBLE_EQ(tessellator->tile_seen.xmin, g.x);
  EXPECT_DOUBLE_EQ(tessellator->tile_seen.xmax, g.x + 20);
  EXPECT_DOUBLE_EQ(tessellator->tile_seen.ymax, g.y + 30);
  EXPECT_TRUE(tessellator->m_wraps);
  EXPECT_EQ(tessellator->m_world_width, 360);
  EXPECT_EQ(tessellator->m_local_origin.x, 1);
  EXPECT_EQ(tessellator->m_sequence, nullptr);
  EXPECT_TRUE(tessellator->m_tile.is_empty());
  const auto v = vertices_of(*area);
  ASSERT_EQ(v.size(), 3u);
  // Positions are stored relative to the local origin: corner (4, 0) less (1, 1) has x = 3.
  EXPECT_EQ(v[1].x, 3);
  EXPECT_EQ(v[1].color, Color(5, 6, 7, 255).to_uint32());

  // A failing tessellation throws its status and keeps what it added.
  tessellator->status = 7;
  try {
    area->add_fill(tessellator, square, pattern, 0, Color(), 1, 1);
    // Without this line, a call that returned normally would skip the checks in the handler
    // unnoticed.
    ADD_FAILURE() << "no exception";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_STREQ(e->what(), "Area sequence tesselation failed");
    EXPECT_EQ(e->code(), 7);
  }
  // The fan appends its triangle before returning the status, so the failed call's 3 vertices join
  // the first 3.
  EXPECT_EQ(area->vertex_list().vertex_count(), 6);
  // The tessellator outlives the call, so its sequence pointer has to be cleared on the throwing
  // path as well.
  EXPECT_EQ(tessellator->m_sequence, nullptr);
}

TEST(Area_sequence, is_map_oriented_and_never_a_halo) {
  auto area = Area_sequence::create(nullptr, Point_2D(0, 0), 0, Sequence::Z_order(0, 0, 0), Color(), 1, 0);
  EXPECT_EQ(area->orientation_mode(), HAL::Orientation_mode::map);
  // The setting is stored and reads back as true, yet halo() stays false, so halo_active() alone
  // does not tell whether an area has a halo.
  area->set_halo_active(true);
  EXPECT_TRUE(area->halo_active());
  EXPECT_FALSE(area->halo());
  EXPECT_EQ(area->type(), Sequence_type::area);
  EXPECT_EQ(area->vertex_attributes_format(), HAL::Vertex_attributes_format::area);
}

TEST(Placeholder_sequence, stands_for_a_sequence_waiting_on_a_resource) {
  auto placeholder = Placeholder_sequence::create("http://host/image.png", Sequence_type::point);
  EXPECT_EQ(placeholder->type(), Sequence_type::placeholder);
  EXPECT_EQ(placeholder->vertex_attributes_format(), HAL::Vertex_attributes_format::placeholder);
  // type() names the placeholder itself; the kind of the awaited sequence is reported here only.
  EXPECT_EQ(placeholder->stands_for(), Sequence_type::point);
  EXPECT_EQ(placeholder->resource_name(), "http://host/image.png");
  EXPECT_EQ(placeholder->vertex_list().vertex_count(), 0);
  EXPECT_EQ(placeholder->flags() & 0x08u, 0u);
  // create takes no Z order, so the placeholder starts at all zeros.
  EXPECT_EQ(placeholder->z_order(), Sequence::Z_order(0, 0, 0));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
