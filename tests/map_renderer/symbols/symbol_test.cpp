/*
 * Exercises the symbol classes through their public calls, from line widths and composite parts to
 * texture fonts and colours read from JSON. The table-driven tests stream the case into most of
 * their checks, so that a failing row can be told from its neighbours. The texture font tests
 * belong together: one fixes how a font's name is made from family, size and style flags, and the
 * other adds a font under such a name to a manager and sees the symbol find it. The line width
 * test changes process-wide scale settings and puts them back before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/pipeline/default_texture_font.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/composite_symbol.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/text_symbol.h"
#include "map_renderer/symbols/texture_font_symbol.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Symbol_test::Picture_symbol;

TEST(Symbol, new_symbols_get_their_own_index_and_colour_changes_mark_them_dirty) {
  const auto a = Simple_line_symbol::create();
  const auto b = Simple_line_symbol::create();
  EXPECT_NE(a->index(), b->index());
  EXPECT_EQ(a->type(), Symbol_type::simple_line_symbol);
  EXPECT_EQ(a->color(), Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
  EXPECT_EQ(a->style(), Simple_line_symbol_style::solid);
  EXPECT_FLOAT_EQ(a->width_points(), 1.0f);

  // Assignment must leave the target's index alone: two live symbols would otherwise share one,
  // and the index could no longer tell them apart.
  const int index = a->index();
  *a = *b;
  EXPECT_EQ(a->index(), index);
}

TEST(Line_symbol, widths_are_half_pixels_and_equal_quantised_widths_are_kept) {
  // Both settings are process-wide, so the values found here go back at the end; later tests would
  // otherwise measure with 120 and 160. The checks in between are all EXPECT, which do not leave
  // the test early, so a failed one does not skip the restoring.
  const float ppi = pixels_per_inch(), factor = points_conversion_factor();
  // With these two values a point is 120 / 160 = 0.75 pixel.
  set_pixels_per_inch(120);
  set_points_conversion_factor(160);
  const auto line = Simple_line_symbol::create();
  line->set_width_points(1.04f);  // 0.78 px → 1.0, the same as 1 point (0.75 px)
  // The getter still gives 1.0 and not 1.04: a width that comes to the same half pixel as the
  // current one is not stored.
  EXPECT_FLOAT_EQ(line->width_points(), 1.0f);
  EXPECT_EQ(line->width_sub_pixels(), 10);
  // Widths go up to the next half pixel, not to the nearest one, which for 1.125 would be 1.0.
  line->set_width_points(1.5f);  // 1.125 px → 1.5
  EXPECT_FLOAT_EQ(line->width_points(), 1.5f);
  EXPECT_FLOAT_EQ(line->width_pixels(), 1.5f);
  EXPECT_EQ(line->width_sub_pixels(), 15);
  // Widths past an int's tenths saturate; NaN differs from every width.
  struct Extreme {
    float points;
    // Expected width in tenths of a pixel, as 1.5 pixels give 15 above.
    int sub_pixels;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Minus infinity stops at min() + 1, which leaves min() itself to stand for NaN alone.
  for (const Extreme& e : {Extreme{inf, std::numeric_limits<int>::max()}, Extreme{1e30f, std::numeric_limits<int>::max()},
                           Extreme{-inf, std::numeric_limits<int>::min() + 1},
                           Extreme{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<int>::min()}}) {
    const auto extreme = Simple_line_symbol::create();
    // Built before the change, so that its absence afterwards shows that the setter dropped it.
    extreme->get_internal_symbol();
    extreme->set_width_points(e.points);
    EXPECT_FALSE(extreme->has_internal_symbol()) << e.points;
    EXPECT_EQ(extreme->width_sub_pixels(), e.sub_pixels) << e.points;
  }
  line->set_width_points(1.5f);
  // With 1.5 points still set, the null style reports one pixel, and a sub-pixel width of 1 where
  // a drawn line of one pixel has 10.
  line->set_style(Simple_line_symbol_style::null);
  EXPECT_FLOAT_EQ(line->width_pixels(), 1.0f);
  EXPECT_EQ(line->width_sub_pixels(), 1);
  EXPECT_FALSE(line->is_scale_dependent());
  set_pixels_per_inch(ppi);
  set_points_conversion_factor(factor);
}

TEST(Symbol_image, a_download_is_required_only_without_pixels_and_with_a_source) {
  const auto with_pixels = HAL::Image_ARGB_32::create(2, 2);
  const auto without_pixels = HAL::Image_ARGB_32::create();
  struct Case {
    const char* url;
    std::shared_ptr<HAL::Image_ARGB_32> image;
    bool required;
  };
  // An image object created without a size counts like no image: the second row still asks for the
  // download that the third, with its 2 by 2 pixels, does not.
  const Case cases[] = {
      {"file:a.png", nullptr, true},
      {"file:a.png", without_pixels, true},
      {"file:a.png", with_pixels, false},
      {"", nullptr, false},
  };
  for (const auto& c : cases) {
    const auto symbol = Picture_symbol::create(c.url);
    // Picture_symbol ignores the second argument, so false has no effect here.
    symbol->set_image(c.image, false);
    EXPECT_EQ(symbol->image_download_required(), c.required) << c.url << " " << (c.image != nullptr);
  }
}

TEST(Composite_symbol, keeps_its_parts_in_order_and_ignores_null) {
  const auto composite = Composite_symbol::create();
  const auto first = Simple_line_symbol::create();
  const auto second = Picture_symbol::create("x");
  composite->add_symbol(first);
  // Null is dropped without leaving a gap, so the next symbol lands at position 1.
  composite->add_symbol(nullptr);
  composite->add_symbol(second);
  // Fatal on a mismatch, because the next lines index both parts without a check of their own.
  ASSERT_EQ(composite->get_symbols().size(), 2u);
  // Compares pointers: the composite holds the very symbols it was given, not copies.
  EXPECT_EQ(composite->get_symbols()[0], first);
  EXPECT_EQ(composite->get_symbols()[1], second);
  EXPECT_EQ(composite->type(), Symbol_type::composite_symbol);
}

TEST(Texture_font, names_and_request_uris_of_font_descriptions) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* family;
    double size;
    unsigned flags;
    const char* name;
    const char* uri;
  };
  using F = Cim_rasterizer::Font_info;
  // The last part of a name is the sum of the style bits: strikethrough alone is 8, bold with
  // italic 3, and 28 adds underline and antialiasing to the 8. Antialiasing shows only in the
  // name, not in the JSON. Underline wins when strikethrough is set too, since the decoration
  // takes one value. A NaN size is written as nan in the name and left out of the JSON, which has
  // no such number.
  const Case cases[] = {
      {"sans", 10, 0, "sans_10_0",
       R"(texturefont: {"texture_font_name":"sans_10_0","family":"sans","size":10,"style":"normal","weight":"normal","decoration":"none"})"},
      {"sans", 12, F::k_bold | F::k_italic, "sans_12_3",
       R"(texturefont: {"texture_font_name":"sans_12_3","family":"sans","size":12,"style":"italic","weight":"bold","decoration":"none"})"},
      {"serif", 10.5, F::k_underline | F::k_strikethrough | F::k_antialiased, "serif_10.5_28",
       R"(texturefont: {"texture_font_name":"serif_10.5_28","family":"serif","size":10.5,"style":"normal","weight":"normal","decoration":"underline"})"},
      {"", 8, F::k_strikethrough, "_8_8",
       R"(texturefont: {"texture_font_name":"_8_8","size":8,"style":"normal","weight":"normal","decoration":"line-through"})"},
      {"mono", nan, 0, "mono_nan_0",
       R"(texturefont: {"texture_font_name":"mono_nan_0","family":"mono","style":"normal","weight":"normal","decoration":"none"})"},
  };
  for (const auto& c : cases) {
    F font;
    font.family = c.family;
    font.size = static_cast<float>(c.size);
    font.style_flags = c.flags;
    const Cim_rasterizer::Text_info text;
    EXPECT_EQ(Texture_font::texture_font_name(font, text), c.name);
    EXPECT_EQ(Texture_font::texture_font_uri(font, text), c.uri);
    // A symbol must give the same URI as the static function, since placeholders are looked up by
    // it.
    const auto symbol = Texture_font_symbol::create("Hi", font, text);
    EXPECT_EQ(symbol->texture_font_uri(), c.uri);
  }
}

TEST(Texture_font_symbol, binds_a_font_the_textures_manager_holds_until_it_changes) {
  const auto manager = Textures_manager::create();
  Cim_rasterizer::Font_info font;
  font.family = "Sys";
  font.size = 12;
  font.style_flags = 0;
  const auto symbol = Texture_font_symbol::create("Hi", font, Cim_rasterizer::Text_info());
  // The manager holds no font named Sys_12_0 yet, so binding fails and the symbol stays without a
  // font.
  EXPECT_FALSE(symbol->bind_texture_font(manager));
  EXPECT_EQ(symbol->texture_font(), nullptr);

  // Unbound, a graphic waits on a placeholder for the font's URI.
  const auto graphic = Graphic_2D::create(symbol, std::make_shared<Geometry::Point>(1.0, 2.0));
  const auto waiting = symbol->create_sequences(nullptr, -1, 1, 0, Geometry::Point_2D(0, 0), graphic);
  ASSERT_NE(waiting, nullptr);
  ASSERT_EQ(waiting->count(), 1);
  EXPECT_EQ(waiting->name(0), Texture_font_symbol::text_sequence_name);
  EXPECT_TRUE(waiting->has_placeholder_for(symbol->texture_font_uri()));
  // With no graphic to wait for the font, the same call returns null instead of a placeholder.
  EXPECT_EQ(symbol->create_sequences(nullptr, -1, 1, 0, Geometry::Point_2D(0, 0), nullptr), nullptr);

  // The built-in document renamed to the symbol's font name.
  std::string json = c_default_texfont_json;
  // The quotes are part of the search text, so that only a whole JSON string matches and not a
  // piece of a longer name.
  const std::string builtin = "\"" + Textures_manager::s_default_texture_font_name + "\"";
  // Family Sys, size 12 and flags 0 give this name. Were the built-in name absent, find would
  // return npos and replace would throw, ending the test here.
  json.replace(json.find(builtin), builtin.size(), "\"Sys_12_0\"");
  const auto added = manager->create_texture_font(json, Texture_mosaic::extract_texfont_image(json));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->name, "Sys_12_0");

  EXPECT_TRUE(symbol->bind_texture_font(manager));
  EXPECT_EQ(symbol->texture_font(), added);
  EXPECT_TRUE(symbol->bind_texture_font(nullptr));  // still bound
  // A colour change releases the bound font, although the name Sys_12_0 has no colour in it.
  symbol->set_color(Cim_rasterizer::Color_RGBA(1, 2, 3, 4));
  EXPECT_EQ(symbol->texture_font(), nullptr);
}

// Every colour member of the symbol JSON reads an array without its alpha
// as opaque; the channels it has keep their places.
TEST(Symbol_JSON, a_colour_without_alpha_is_opaque) {
  using Color = Cim_rasterizer::Color_RGBA;
  struct Case {
    const char* json;
    Color color;
  };
  // Missing channels are filled one by one: [10, 20] gets blue 0 but alpha 255. An alpha that is
  // given stays, even 0.
  const Case cases[] = {
      {R"({"type": "kaldoSLS", "color": [255, 0, 0]})", Color(255, 0, 0, 255)},
      {R"({"type": "kaldoSFS", "color": [255, 0, 0], "style": "kaldoSFSSolid"})", Color(255, 0, 0, 255)},
      {R"({"type": "kaldoSMS", "color": [0, 128, 0]})", Color(0, 128, 0, 255)},
      {R"({"type": "kaldoPMS", "color": [1, 2, 3]})", Color(1, 2, 3, 255)},
      {R"({"type": "kaldoSLS", "color": [10, 20]})", Color(10, 20, 0, 255)},
      {R"({"type": "kaldoSLS", "color": [10, 20, 30, 0]})", Color(10, 20, 30, 0)},
  };
  for (const Case& c : cases) {
    const auto symbol = Symbol_2D::create(std::string(c.json));
    ASSERT_TRUE(symbol) << c.json;
    EXPECT_EQ(symbol->color(), c.color) << c.json;
  }
  const auto text = Text_symbol::create();
  // The three colours differ, so a value read into the wrong member of the text info would show.
  text->from_JSON(R"({"color": [255, 0, 0], "backgroundColor": [0, 255, 0], "borderLineColor": [0, 0, 255]})");
  EXPECT_EQ(text->text_info().text_color, Color(255, 0, 0, 255));
  EXPECT_EQ(text->text_info().background_color, Color(0, 255, 0, 255));
  EXPECT_EQ(text->text_info().outline_color, Color(0, 0, 255, 255));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
