// The built-in texture font "Sys_default" read into a shared atlas: its
// metrics, advances, the listed character entries, the drawing style of its
// atlas image, and text measuring and layout with it.
#include "map_renderer/pipeline/default_texture_font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using H = Texture_font::Horizontal_alignment;
using V = Texture_font::Vertical_alignment;

// The image and the atlas are built once for the suite, and the tests read them without adding to
// them. That keeps the tests independent of their order; a test that changes an atlas needs one of
// its own, as the last one makes.
class Default_texture_font : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The image comes first because create() takes it together with the font document. Both shared
    // pointers live on the heap, so they are released in TearDownTestSuite and not during static
    // destruction.
    image_ = new std::shared_ptr<HAL::Image_ARGB_32>(Texture_mosaic::extract_texfont_image(c_default_texfont_json));
    mosaic_ = new Texture_mosaic::sptr(Texture_mosaic::create(2048, 1024, true, c_default_texfont_json, *image_));
  }
  static void TearDownTestSuite() {
    delete mosaic_;
    delete image_;
  }
  static std::shared_ptr<Texture_font> font() { return (*mosaic_)->font("Sys_default"); }

  static std::shared_ptr<HAL::Image_ARGB_32>* image_;
  static Texture_mosaic::sptr* mosaic_;
};
std::shared_ptr<HAL::Image_ARGB_32>* Default_texture_font::image_ = nullptr;
Texture_mosaic::sptr* Default_texture_font::mosaic_ = nullptr;

TEST_F(Default_texture_font, has_the_metrics_and_95_characters) {
  ASSERT_TRUE(*image_ && (*image_)->has_data());
  EXPECT_EQ((*image_)->width(), 2048);
  EXPECT_EQ((*image_)->height(), 40);
  auto f = font();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->font_height, 13);
  EXPECT_EQ(f->font_top, 12);
  EXPECT_EQ(f->font_ascent, 10);
  EXPECT_EQ(f->font_descent, -3);
  EXPECT_EQ(f->font_bottom, -3);
  EXPECT_EQ(f->font_leading, 4);
  // The codes run from 32 to 126, and 126 - 32 + 1 = 95, so this size together with those two ends
  // leaves no gap.
  ASSERT_EQ(f->characters.size(), 95u);
  EXPECT_EQ(f->characters.begin()->first, 32);
  EXPECT_EQ(f->characters.rbegin()->first, 126);
  EXPECT_EQ(f->mosaic.lock(), *mosaic_);
  for (int code = 32; code <= 126; ++code) {
    // With false a missing code gives null. With true, '?' would stand in for it and hide the gap.
    auto glyph = f->character(code, false);
    ASSERT_TRUE(glyph) << code;
    EXPECT_EQ(glyph->name, "Sys_default-UNICODE " + std::to_string(code));
    EXPECT_EQ((*mosaic_)->glyph(glyph->name), glyph);
    EXPECT_EQ(glyph->advance_y, 0);
    // Upper row from top 1 down to 16 at most, lower row from 19 to 35,
    // both from x = 1105, 5 to 16 wide and 4 to 16 high.
    const float top = 1024 - glyph->atlas_top, bottom = 1024 - glyph->atlas_bottom;
    // Atlas coordinates count up from the bottom of the 1024 high atlas, so 1024 minus them gives
    // image rows from the top. 'g' (103) is the last character of the upper row and 'h' (104) the
    // first of the lower one.
    EXPECT_EQ(top, code < 104 ? 1 : 19) << code;
    EXPECT_LE(bottom, code < 104 ? 16 : 35) << code;
    EXPECT_GE(glyph->atlas_left, 1105) << code;
    EXPECT_GE(glyph->width, 5) << code;
    EXPECT_LE(glyph->width, 16) << code;
    EXPECT_GE(glyph->height, 4) << code;
    EXPECT_LE(glyph->height, 16) << code;
    EXPECT_GE(-glyph->quad_left, 1) << code;
    EXPECT_LE(-glyph->quad_left, 4) << code;
  }
}

TEST_F(Default_texture_font, advances_follow_the_table) {
  const std::pair<int, const char*> table[] = {
      {4, " !',-./:;\\`|ijl"}, {5, "()[]{}If"}, {6, "rt"}, {7, "\"*_z"}, {8, "?svy"},
      {9, "#$+0123456789<=>^~EFJLPSTZabcdeghknopqux"}, {10, "@ABCDRVXY"}, {11, "GHKNOQU"},
      {12, "&Mw"}, {13, "%Wm"}};
  int count = 0;
  for (const auto& [advance, characters] : table)
    for (const char* c = characters; *c; ++c, ++count) EXPECT_EQ(font()->character(*c, false)->advance_x, advance) << *c;
  // A character left out of the table would go unnoticed without this count: the ten groups hold
  // 15 + 8 + 2 + 4 + 4 + 40 + 9 + 7 + 3 + 3 = 95.
  EXPECT_EQ(count, 95);
}

// Left, top, right, bottom, anchor x, anchor y, advance as the document has them.
TEST_F(Default_texture_font, listed_entries_are_placed_as_given) {
  struct Entry {
    char c;
    float left, top, right, bottom, anchor_x, anchor_y, advance;
  };
  const Entry entries[] = {{' ', 1105, 1, 1112, 5, 1107, 3, 4},
                           {'A', 1507, 1, 1519, 14, 1509, 13, 10},
                           {'g', 2033, 1, 2044, 14, 2035, 10, 9},
                           {'y', 1337, 19, 1349, 32, 1340, 28, 8}};
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.c);
    auto g = font()->character(e.c, false);
    // Quad edges are distances from the anchor. For 'A' the left edge is 1507 - 1509 = -2 and the
    // right one 1519 - 1509 = 10.
    EXPECT_EQ(g->quad_left, e.left - e.anchor_x);
    // Rows in the document grow downwards and quads upwards, hence the swapped subtraction: for
    // 'A' the bottom is 13 - 14 = -1 and the top 13 - 1 = 12.
    EXPECT_EQ(g->quad_bottom, e.anchor_y - e.bottom);
    EXPECT_EQ(g->quad_right, e.right - e.anchor_x);
    EXPECT_EQ(g->quad_top, e.anchor_y - e.top);
    EXPECT_FLOAT_EQ(g->tex_u0, e.left / 2048);
    EXPECT_FLOAT_EQ(g->tex_u1, e.right / 2048);
    // The v axis starts at the bottom of the atlas, so v0 belongs to the lower edge: (1024 - 14) /
    // 1024 for 'A', with v1 at (1024 - 1) / 1024.
    EXPECT_FLOAT_EQ(g->tex_v0, (1024 - e.bottom) / 1024);
    EXPECT_FLOAT_EQ(g->tex_v1, (1024 - e.top) / 1024);
    EXPECT_EQ(g->width, e.right - e.left);
    EXPECT_EQ(g->height, e.bottom - e.top);
    EXPECT_EQ(g->advance_x, e.advance);
  }
  auto a = font()->character('A', false);
  EXPECT_EQ(a->quad_left, -2);
  EXPECT_EQ(a->quad_bottom, -1);
  EXPECT_EQ(a->quad_right, 10);
  EXPECT_EQ(a->quad_top, 12);
}

// Dark glyphs inside white outlines whose outer ring is half transparent;
// nothing outside the character rectangles.
TEST_F(Default_texture_font, atlas_is_drawn_in_the_outlined_style) {
  const auto& image = **image_;
  std::vector<std::uint8_t> pixels(std::size_t(image.byte_count()));
  image.copy_pixel_data(pixels.data(), pixels.size());
  std::vector<bool> inside(2048 * 40, false);
  // Marks the pixels covered by character rectangles, right and bottom edges exclusive. The image
  // lies at the top of the atlas, so atlas rows serve as image rows; the lowest edge, 35, stays
  // within the 40 rows of the mask.
  for (const auto& [code, g] : font()->characters)
    for (int y = int(1024 - g->atlas_top); y < int(1024 - g->atlas_bottom); ++y)
      for (int x = int(g->atlas_left); x < int(g->atlas_right); ++x) inside[std::size_t(y * 2048 + x)] = true;
  int dark = 0, white = 0, ring = 0, stray = 0;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    const std::uint8_t* p = &pixels[i * 4];
    if (!inside[i]) {
      stray += p[3] != 0;
      continue;
    }
    if (p[3] == 255 && p[0] < 40) ++dark;
    if (p[3] == 255 && p[0] == 255) ++white;
    if (p[3] == 127 && p[0] == 127) ++ring;  // premultiplied white at alpha 127
  }
  EXPECT_EQ(stray, 0);
  // A few of each per character.
  EXPECT_GT(dark, 95 * 3);
  EXPECT_GT(white, 95 * 3);
  EXPECT_GT(ring, 95 * 5);
}

TEST_F(Default_texture_font, measures_one_line) {
  // Widths are sums of advances: 'H' 11 and 'i' 4 give 15. A tab adds nothing, nor do the two
  // bytes above 127, while code 127 counts as '?' with 8, so 'H' followed by it is 11 + 8 = 19.
  const std::pair<std::string, float> cases[] = {
      {"Hi", 15}, {"x", 9}, {"", 0}, {"\t", 0}, {"a\tb", 18}, {"\xc3\xa9", 0}, {"H\x7f", 19}, {" ", 4}};
  for (const auto& [text, width] : cases) EXPECT_EQ(font()->measure_single_text_line_width(text), width) << text;
}

TEST_F(Default_texture_font, falls_back_to_the_question_mark) {
  auto question = font()->character('?', false);
  EXPECT_EQ(font()->character(200, true), question);
  EXPECT_EQ(font()->character(127, true), question);
  EXPECT_EQ(font()->character(127, false), nullptr);
  // Control codes and negative codes give null even with the fall-back, so a caller must test for
  // null. A byte such as 0xE9 held in a signed char arrives as -23.
  EXPECT_EQ(font()->character(10, true), nullptr);
  EXPECT_EQ(font()->character(-23, true), nullptr);
}

TEST_F(Default_texture_font, boxes_one_line_around_the_anchor) {
  struct Case {
    H h;
    V v;
    Geometry::Envelope_2D box;
  };
  // "Hi" is 15 wide and one line takes font_height, 13: centred, that is 7.5 and 6.5 on each side.
  // In these cases justify is placed horizontally like center, and baseline vertically like
  // bottom.
  const Case cases[] = {{H::center, V::center, {-7.5, -6.5, 7.5, 6.5}}, {H::left, V::bottom, {0, 0, 15, 13}},
                        {H::right, V::top, {-15, -13, 0, 0}},        {H::justify, V::baseline, {-7.5, 0, 7.5, 13}}};
  for (const Case& c : cases) {
    const auto box = font()->measure_single_line_text_box("Hi", c.h, c.v);
    EXPECT_EQ(box.xmin, c.box.xmin);
    EXPECT_EQ(box.ymin, c.box.ymin);
    EXPECT_EQ(box.xmax, c.box.xmax);
    EXPECT_EQ(box.ymax, c.box.ymax);
  }
}

TEST_F(Default_texture_font, lays_out_lines) {
  struct Line {
    const char* text;
    // Start of the line's baseline relative to the anchor. Aligned right, each x is minus the
    // line's own width: -18 for "ab" and -15 for "Hi".
    double x, y;
    int width;
  };
  struct Case {
    const char* what;
    std::string text;
    H h;
    V v;
    std::vector<Line> lines;
    // Two lines are 15 + 17 = 32 high. From the top, the first baseline lies font_top, 12, below
    // the anchor, the second at -12 - 17 = -29, and the box ends 3 further down, at -32. From the
    // bottom, the last baseline is at 3 and the one above it at 20.
    float max_width, height;
    Geometry::Envelope_2D box;
  };
  // "ab" and "cd" are 18 wide, "Hi" 15; the line step is 17 and one line 15 high.
  const Case cases[] = {
      {"hanging below the anchor", "ab\ncd", H::left, V::top, {{"ab", 0, -12, 18}, {"cd", 0, -29, 18}}, 18, 32,
       {0, -32, 18, 0}},
      {"standing on it, each line right-aligned by its width", "ab\nHi", H::right, V::bottom,
       {{"ab", -18, 20, 18}, {"Hi", -15, 3, 15}}, 18, 32, {-18, 0, 0, 32}},
      {"centred in both directions", "Hi", H::center, V::center, {{"Hi", -7.5, -4.5, 15}}, 15, 15, {-7.5, -7.5, 7.5, 7.5}},
      {"a trailing line feed counts an empty line", "ab\n", H::left, V::baseline, {{"ab", 0, -12, 18}, {"", 0, -29, 0}},
       18, 32, {0, -32, 18, 0}},
      {"an empty text has no lines", "", H::left, V::top, {}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Texture_font::Line_info> lines;
    // Start values that no result has, so the empty text must really set both to 0.
    float max_width = -1, height = -1;
    Geometry::Envelope_2D box;
    font()->measure_multi_line_text(c.text, c.h, c.v, lines, max_width, height, box);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, c.lines[i].text);
      EXPECT_EQ(lines[i].x, c.lines[i].x);
      EXPECT_EQ(lines[i].y, c.lines[i].y);
      EXPECT_EQ(lines[i].width, c.lines[i].width);
    }
    EXPECT_EQ(max_width, c.max_width);
    EXPECT_EQ(height, c.height);
    if (c.lines.empty()) {
      EXPECT_TRUE(box.is_empty());
      continue;
    }
    EXPECT_EQ(box.xmin, c.box.xmin);
    EXPECT_EQ(box.ymin, c.box.ymin);
    EXPECT_EQ(box.xmax, c.box.xmax);
    EXPECT_EQ(box.ymax, c.box.ymax);
  }
}

TEST_F(Default_texture_font, shared_atlas_packs_below_the_font_image) {
  auto mosaic = Texture_mosaic::create(2048, 1024, true, c_default_texfont_json, *image_);
  EXPECT_TRUE(mosaic->accepting());
  // The glyph starts with only a name and a size; try_add_glyph gives it its atlas rectangle,
  // whose top edge ends up at 1024 - 38 = 986.
  auto glyph = Texture_glyph::create("marker", 10, 10);
  ASSERT_TRUE(mosaic->try_add_glyph(glyph, HAL::Image_ARGB_32::create(10, 10), nullptr));
  // The rectangle is widened by 2 on each side into the gap.
  EXPECT_EQ(1024 - glyph->atlas_top, 40 - 2);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
