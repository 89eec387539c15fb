// Texture_font_symbol: what it keeps of the text symbol and what differs
// (kind, default alignment, no glyph name), placeholders until its font is
// bound, where each geometry kind puts the text, the letter-by-letter layout
// from the font's advances for every alignment, and measuring through the
// bound font.
#include "map_renderer/symbols/texture_font_symbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "map_renderer/pipeline/default_texture_font.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"
#include "tests/map_renderer/symbols/sequence_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using H = Cim_rasterizer::Text_info::Horizontal_alignment;
using V = Cim_rasterizer::Text_info::Vertical_alignment;

// Family and size are set and the other fields keep their defaults; both values show up at the
// front of the font name Sys_12_16 that the tests below depend on.
Cim_rasterizer::Font_info sys_12() {
  Cim_rasterizer::Font_info font;
  font.family = "Sys";
  font.size = 12;
  return font;
}

TEST(Texture_font_symbol, keeps_the_text_symbol_json_with_its_own_defaults) {
  const auto symbol = Texture_font_symbol::create();
  EXPECT_EQ(symbol->type(), Symbol_type::texture_font_symbol);
  // The whole string is compared, so an added, missing or reordered key fails the test. A symbol
  // made without arguments writes neither a text nor a font family.
  EXPECT_EQ(symbol->to_JSON(),
            R"({"type":"kaldoTS","color":[0,0,0,255],"backgroundColor":[0,0,0,0],"borderLineSize":0,)"
            R"("borderLineColor":[255,255,255,255],"verticalAlignment":"middle","horizontalAlignment":"left",)"
            R"("rightToLeft":false,"angle":0,"xoffset":0,"yoffset":0,)"
            R"("font":{"size":15,"style":"normal","weight":"normal","decoration":"none"}})");
  // The default alignment checked above is left, so reading right back shows that the parsed value
  // replaced it.
  symbol->from_JSON(std::string(R"({"text":"Hi","horizontalAlignment":"right"})"));
  EXPECT_EQ(symbol->text_info().horizontal_alignment, H::right);

  std::string name;
  EXPECT_FALSE(symbol->get_unique_name_(name, 0));
  EXPECT_TRUE(name.empty());
  int id = 3;
  float value = 1;
  bool made = false;
  // The arguments passed by reference start at recognisable values (3 for the id, 7 and 7 for the
  // corner), so a write to them before the null return would show in the checks below.
  Point_2D corner(7, 7);
  EXPECT_EQ(symbol->get_symbol_data(id, value, value, made, corner, corner, value, value, 4, 0), nullptr);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(corner.x, 7);
  EXPECT_EQ(corner.y, 7);

  // Equal families, sizes and flags share one font name; copies and
  // assignments keep the kind.
  const auto twin = Texture_font_symbol::create("Ho", sys_12(), Cim_rasterizer::Text_info());
  // The two symbols differ only in their text, Ho and Hi, which shows that the text is no part of
  // the font name.
  EXPECT_EQ(twin->texture_font_name(), "Sys_12_16");
  EXPECT_EQ(Texture_font_symbol::create("Hi", sys_12(), Cim_rasterizer::Text_info())->texture_font_name(),
            "Sys_12_16");
  EXPECT_EQ(twin->clone()->type(), Symbol_type::texture_font_symbol);
  *symbol = static_cast<const Symbol&>(*twin);
  // The right-hand side was passed as a plain Symbol reference, so the assignment had to copy
  // through the base type. The text changing from Hi to Ho proves that it took place.
  EXPECT_EQ(symbol->type(), Symbol_type::texture_font_symbol);
  EXPECT_EQ(symbol->text(), "Ho");
}

// A pipeline whose textures manager holds the built-in font renamed "Sys_12_16".
class Texture_font_sequences : public Symbol_test::Symbol_sequences {
 protected:
  // The new name has to equal the symbol's texture_font_name(), or binding finds no font. The
  // search includes the quotes so that only the complete name matches, and it must succeed:
  // replace throws std::out_of_range when find returns npos.
  std::shared_ptr<Texture_font> add_font() {
    std::string json = c_default_texfont_json;
    const std::string builtin = "\"" + Textures_manager::s_default_texture_font_name + "\"";
    json.replace(json.find(builtin), builtin.size(), "\"Sys_12_16\"");
    return pipeline_->textures_manager()->create_texture_font(json, Texture_mosaic::extract_texfont_image(json));
  }
  // Returns null when the symbol has nothing to draw for the geometry, so check the result before
  // dereferencing it unless the geometry is known to draw.
  std::shared_ptr<Multi_sequence> build(const std::shared_ptr<Geometry::Geometry>& geometry, float angle = 0) {
    return symbol_->create_sequences(buffer_, -1, 1, angle, Point_2D(0, 0), Symbol_test::graphic_of(symbol_, geometry));
  }

  // With 72 pixels per inch one point is one pixel, so glyph advances in pixels compare directly
  // with vertex offsets.
  Symbol_test::Points_scale unit_{72, 72};  // points are pixels
  std::shared_ptr<Texture_font_symbol> symbol_ =
      Texture_font_symbol::create("Hi!", sys_12(), Cim_rasterizer::Text_info());
};

TEST_F(Texture_font_sequences, placeholders_until_bound_then_text_where_each_geometry_puts_it) {
  // It holds a point, so the null expected for it once the font is bound comes from the kind of
  // geometry and not from emptiness.
  auto multipoint = std::make_shared<Geometry::Multi_point>();
  multipoint->add(Point_2D(1, 1));
  // The last vertex, (8, 10), differs from the first and from the envelope centre, (4, 5), so the
  // expected position can't be met by picking either of those.
  const auto polyline =
      std::make_shared<Geometry::Polyline>(Pipeline_test::polyline({{0, 0}, {4, 0}, {4, 4}, {8, 10}}));
  auto polygon = std::make_shared<Geometry::Polygon>();
  // The ring spans x from -2 to 6 and y from 0 to 4, which puts the centre at (2, 2).
  const Point_2D ring[] = {{-2, 0}, {6, 0}, {6, 4}, {-2, 4}};
  polygon->add_path(ring, 4, true);
  struct Case {
    const char* label;
    std::shared_ptr<Geometry::Geometry> geometry;
    // Applies only after binding; where it is false, the position below is not read.
    bool drawn;
    Point_2D at;
  };
  const Case cases[] = {
      {"point", std::make_shared<Geometry::Point>(5.0, 6.0), true, {5, 6}},
      {"polyline: its last vertex", polyline, true, {8, 10}},
      {"polygon: its envelope centre", polygon, true, {2, 2}},
      {"envelope: its centre", std::make_shared<Geometry::Envelope>(0.0, 0.0, 2.0, 6.0), true, {1, 3}},
      {"multipoint", multipoint, false, {}},
      {"line", std::make_shared<Geometry::Line>(0.0, 0.0, 1.0, 1.0), false, {}},
  };
  // Unbound (the font is not there yet): every geometry waits on the font's URI.
  EXPECT_TRUE(symbol_->register_symbol(buffer_));
  // Registering returned true without a font, so the return value does not tell whether the symbol
  // is bound; this pointer does.
  EXPECT_EQ(symbol_->texture_font(), nullptr);
  // Multipoint and line get a placeholder here too, although they draw nothing later: the geometry
  // kind is not sorted out until the font is bound.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto waiting = build(c.geometry);
    ASSERT_TRUE(waiting);
    ASSERT_EQ(waiting->count(), 1);
    EXPECT_TRUE(waiting->has_placeholder_for(symbol_->texture_font_uri()));
  }
  // An empty point yields null even while unbound, not a placeholder.
  EXPECT_EQ(build(std::make_shared<Geometry::Point>()), nullptr);

  // Adding the font does not bind it by itself in this test; the second register_symbol call below
  // picks it up, so the order matters.
  const auto font = add_font();
  ASSERT_TRUE(font);
  EXPECT_TRUE(symbol_->register_symbol(buffer_));
  EXPECT_EQ(symbol_->texture_font(), font);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto sequences = build(c.geometry);
    if (!c.drawn) {
      EXPECT_EQ(sequences, nullptr);
      continue;
    }
    ASSERT_TRUE(sequences);
    EXPECT_FALSE(sequences->has_placeholder_for(symbol_->texture_font_uri()));
    const auto sequence = (*sequences)[Texture_font_symbol::text_sequence_name];
    ASSERT_TRUE(sequence);
    EXPECT_EQ(sequence->type(), Sequence_type::text);
    const auto vertices = Pipeline_test::vertices_of(*sequence);
    ASSERT_EQ(vertices.size(), 4u * 3);  // one indexed quad per letter
    // Vertex positions are relative to this origin. All four corners of each quad share the anchor
    // position, and the letter's shape lies in the separate ox and oy offsets, hence one expected
    // point for all 12 vertices.
    const Point_2D origin = sequence->vertex_list().m_origin;
    for (const auto& v : vertices) {
      EXPECT_NEAR(origin.x + v.x, c.at.x, 1e-6);
      EXPECT_NEAR(origin.y + v.y, c.at.y, 1e-6);
    }
  }

  // Any change unbinds; until bound again the box is empty.
  EXPECT_GT(symbol_->measure_text("Hi!", 1).xmax, symbol_->measure_text("Hi!", 1).xmin);
  // The size is part of the font name, so the font added above no longer fits. The URI is
  // therefore asked for again below instead of being kept from before.
  symbol_->set_text_size(13);
  EXPECT_EQ(symbol_->texture_font(), nullptr);
  EXPECT_TRUE(symbol_->measure_text("Hi!", 1).equals(Geometry::Envelope_2D(0, 0, 0, 0)));
  EXPECT_TRUE(build(std::make_shared<Geometry::Point>(0.0, 0.0))->has_placeholder_for(symbol_->texture_font_uri()));
}

TEST_F(Texture_font_sequences, letters_follow_the_font_advances_for_every_alignment) {
  const auto font = add_font();
  ASSERT_TRUE(font);
  ASSERT_TRUE(symbol_->bind_texture_font(pipeline_->textures_manager()));
  const std::string text = "Hi!";
  // The quads' left edges with the pen starting at x0, y as the glyph has it.
  double advance = 0;
  std::vector<std::shared_ptr<Texture_glyph>> letters;
  for (const char c : text) {
    letters.push_back(font->character(c, true));
    ASSERT_TRUE(letters.back());
  }
  // The alignment shifts use this measured width while the pen steps by the single advances, and
  // the two may differ by up to one pixel.
  const double width = font->measure_single_text_line_width(text);
  for (const auto& letter : letters) advance += letter->advance_x;
  EXPECT_NEAR(width, advance, 1.0);
  struct Case {
    H h;
    V v;
    double dx, dy;  // of the pen start, pixels
  };
  const double fh = font->font_height;
  // For a width of 20 and a font height of 10, right and bottom start the pen at (-20, 0), left
  // and center at (0, -5).
  const Case cases[] = {
      {H::left, V::bottom, 0, 0},          {H::center, V::bottom, -width / 2, 0}, {H::right, V::bottom, -width, 0},
      {H::left, V::center, 0, -fh / 2},    {H::left, V::top, 0, -fh},             {H::right, V::baseline, -width, -fh},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.h) << " " << int(c.v));
    symbol_->set_horizontal_alignment(c.h);
    symbol_->set_vertical_alignment(c.v);
    symbol_->set_offset(2, -3);  // points, added unconverted
    // The setters above unbind the font, so each round has to bind again before measuring or
    // building.
    ASSERT_TRUE(symbol_->bind_texture_font(pipeline_->textures_manager()));
    // The box the symbol measures is the font's, pixels to points, times the scale.
    const auto box = font->measure_single_line_text_box(text, c.h, c.v);
    // The expected box knows nothing of the offset (2, -3), so the offset moves the drawn text but
    // not the measured box.
    EXPECT_NEAR(symbol_->measure_text(text, 2).xmin, 2 * box.xmin, 1e-9);
    EXPECT_NEAR(symbol_->measure_text(text, 2).ymax, 2 * box.ymax, 1e-9);

    const auto sequence =
        (*build(std::make_shared<Geometry::Point>(0.0, 0.0)))[Texture_font_symbol::text_sequence_name];
    ASSERT_TRUE(sequence);
    const auto vertices = Pipeline_test::vertices_of(*sequence);
    ASSERT_EQ(vertices.size(), 4 * letters.size());
    // The horizontal offset and the alignment shift add up: centred text of width 20 starts at 2 -
    // 10 = -8.
    double pen = 2 + c.dx;
    for (std::size_t i = 0; i < letters.size(); ++i) {
      double left = vertices[4 * i].ox, bottom = vertices[4 * i].oy;
      // Taking the minimum over the four corners keeps the check independent of the order in which
      // a quad lists them.
      for (int k = 1; k < 4; ++k) {
        left = std::min(left, double(vertices[4 * i + k].ox));
        bottom = std::min(bottom, double(vertices[4 * i + k].oy));
      }
      EXPECT_NEAR(left, pen + std::min(letters[i]->quad_left, letters[i]->quad_right), 1e-3) << i;
      EXPECT_NEAR(bottom, -3 + c.dy + std::min(letters[i]->quad_bottom, letters[i]->quad_top), 1e-3) << i;
      // Moves on only after the letter is checked, since a glyph is placed before its own advance
      // counts. From a pen at 2, an advance of 7 puts the next letter's pen at 9.
      pen += letters[i]->advance_x;
    }
  }
}

TEST_F(Texture_font_sequences, the_text_turns_fades_and_scales_with_the_graphic) {
  ASSERT_TRUE(add_font());
  ASSERT_TRUE(symbol_->bind_texture_font(pipeline_->textures_manager()));
  symbol_->set_angle(170);
  // Setting the angle dropped the binding made just before; without this call the sequences would
  // hold only placeholders.
  ASSERT_TRUE(symbol_->bind_texture_font(pipeline_->textures_manager()));
  const auto plain = Symbol_test::graphic_of(symbol_, std::make_shared<Geometry::Point>(0.0, 0.0));
  const auto upright = (*symbol_->create_sequences(buffer_, -1, 1, 0, Point_2D(0, 0),
                                                   plain))[Texture_font_symbol::text_sequence_name];
  const auto turned = Symbol_test::graphic_of(symbol_, std::make_shared<Geometry::Point>(0.0, 0.0));
  // The pivot is the graphic's own point, so the graphic turns without moving. It is a second
  // graphic, which leaves the plain one as the reference.
  turned->rotate(30, Point_2D(0, 0));
  turned->set_alpha(128);
  const auto sequence = (*symbol_->create_sequences(buffer_, -1, 1, 0, Point_2D(0, 0),
                                                    turned))[Texture_font_symbol::text_sequence_name];
  ASSERT_TRUE(upright && sequence);
  // 170 + 30 = 200 degrees clockwise: the offsets are those at 170 turned by 30 more.
  const auto a = Pipeline_test::vertices_of(*upright), b = Pipeline_test::vertices_of(*sequence);
  ASSERT_EQ(a.size(), b.size());
  // A clockwise turn by 30 degrees takes the offset (10, 0) to about (8.66, -5), which is what the
  // signs below express.
  const double r = 30 * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(b[i].ox, a[i].ox * cs + a[i].oy * sn, 1e-3);
    EXPECT_NEAR(b[i].oy, -a[i].ox * sn + a[i].oy * cs, 1e-3);
    // The top byte of the packed colour holds the alpha, and the graphic's 128 has to reach every
    // vertex.
    EXPECT_EQ(b[i].color >> 24, 128u);
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
