// Tests of the textures manager: glyph names, the get-or-make pattern, where
// glyphs are stored (shared atlases, atlases of their own, new atlases when
// one is full), line and fill pattern images, texture fonts, and preparing
// and releasing the atlases on real GL.
#include "map_renderer/pipeline/textures_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cim_rasterizer/model/vector_marker.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/default_texture_font.h"
#include "map_renderer/pipeline/simple_fill_styles.h"
#include "map_renderer/symbols/symbol_data_provider.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"
#include "tests/hal/hal_test_support.h"
#include "tests/platform/raster/raster_pixels.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Test_support::Rgba;
using Test_support::Rgba_image;
using Line = Simple_line_symbol_style;
using Fill = Simple_fill_symbol_style;
using Wrap = Graphics_abstraction::Texture_wrap_mode;

Rgba_image textures_manager_pixels_of(const HAL::Image_ARGB_32& image) {
  return Test_support::image_of(*image.get_sk_bitmap());
}

Textures_manager::sptr initialized_manager() {
  auto manager = Textures_manager::create();
  EXPECT_TRUE(manager->initialize());
  return manager;
}

// The mosaic that holds the glyph.
std::shared_ptr<Texture_mosaic> mosaic_of(const std::shared_ptr<Texture_glyph>& glyph) { return glyph->mosaic.lock(); }

// A symbol that hands out an opaque red w × h image, counting its calls.
class Box_provider : public Symbol_data_provider {
 public:
  Box_provider(int w, int h, bool halo = true) : w_(w), h_(h), halo_(halo) {}
  std::shared_ptr<HAL::Image_ARGB_32> get_symbol_data(int&, float& anchor_x, float& anchor_y, bool&,
                                                      Geometry::Point_2D& glyph_min, Geometry::Point_2D& glyph_max,
                                                      float& width, float& height, int margin, int last) override {
    ++calls;
    margin_seen = margin;
    last_seen = last;
    if (w_ <= 0) return nullptr;
    anchor_x = float(w_) / 2;
    anchor_y = float(h_) / 2;
    glyph_min = Geometry::Point_2D(0, 0);
    glyph_max = Geometry::Point_2D(w_, h_);
    width = float(w_);
    height = float(h_);
    auto image = HAL::Image_ARGB_32::create(w_, h_);
    image->fill(255, 0, 0, 255);
    return image;
  }
  bool symbol_supports_halo() const override { return halo_; }

  int calls = 0, margin_seen = -1, last_seen = -1;

 private:
  int w_, h_;
  bool halo_;
};

TEST(Textures_manager, glyph_names) {
  struct Case {
    std::string name, expected;
  };
  const Case cases[] = {
      {Textures_manager::simple_line_symbol_glyph_name(Line::solid, 1), "slss_5_10"},
      {Textures_manager::simple_line_symbol_glyph_name(Line::solid, 1.2f), "slss_5_15"},
      {Textures_manager::simple_line_symbol_glyph_name(Line::solid, 1.5f), "slss_5_15"},
      {Textures_manager::simple_line_symbol_glyph_name(Line::dash, 0), "slss_0_0"},
      {Textures_manager::simple_line_symbol_glyph_name(Line::dot, 0.1f), "slss_3_5"},
      {Textures_manager::simple_line_symbol_glyph_name(Line::dash_dot, -1), "slss_1_-10"},
      // Widths no int holds are clamped, NaN gives 0, rather than converting undefined.
      {Textures_manager::simple_line_symbol_glyph_name(Line::solid, std::nanf("")), "slss_5_0"},
      {Textures_manager::simple_line_symbol_glyph_name(Line::solid, 1e30f), "slss_5_2147483647"},
      {Textures_manager::simple_fill_symbol_glyph_name(Fill::horizontal), "sfss_4"},
      {Textures_manager::simple_fill_symbol_glyph_name(Fill::null), "sfss_5"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, c.expected);
}

TEST(Textures_manager, initialize_adds_the_first_shared_atlas_once) {
  auto manager = Textures_manager::create();
  EXPECT_EQ(manager->default_font(), nullptr);
  EXPECT_TRUE(manager->initialize());
  ASSERT_EQ(manager->mosaics().size(), 1u);
  const auto atlas = manager->mosaics().front();
  EXPECT_EQ(atlas->mosaic_width(), 2048);
  EXPECT_EQ(atlas->mosaic_height(), 1024);
  EXPECT_TRUE(atlas->halo_half());
  ASSERT_NE(manager->default_font(), nullptr);
  EXPECT_EQ(manager->default_font(), atlas->font("Sys_default"));
  EXPECT_EQ(manager->default_font()->characters.size(), 95u);
  EXPECT_EQ(atlas->manager().lock(), manager);
  EXPECT_TRUE(manager->initialize());
  EXPECT_EQ(manager->mosaics().size(), 1u);
}

TEST(Textures_manager, line_glyphs_are_made_once_in_atlases_of_their_own) {
  auto manager = initialized_manager();
  auto glyph = manager->get_line_glyph(Line::solid, 1);
  ASSERT_NE(glyph, nullptr);
  EXPECT_EQ(glyph->name, "slss_5_10");
  EXPECT_EQ(manager->get_line_glyph(Line::solid, 1), glyph);
  auto wider = manager->get_line_glyph(Line::solid, 1.2f);
  ASSERT_NE(wider, nullptr);
  EXPECT_EQ(wider->name, "slss_5_15");
  EXPECT_NE(wider, glyph);

  // Each at the back, alone, repeating; its rectangle is the upper half of
  // the doubled image, the halo the lower half.
  const auto mosaics = manager->mosaics();
  ASSERT_EQ(mosaics.size(), 3u);
  EXPECT_EQ(mosaics[1], mosaic_of(glyph));
  EXPECT_EQ(mosaics[2], mosaic_of(wider));
  EXPECT_EQ(mosaic_of(glyph)->wrap_mode(), Wrap::repeat);
  EXPECT_FALSE(mosaic_of(glyph)->accepting());
  EXPECT_FLOAT_EQ(glyph->tex_v0, 0.5f);
  EXPECT_FLOAT_EQ(glyph->tex_v1, 1.0f);
  EXPECT_FLOAT_EQ(glyph->tex_u0, 0.0f);
  EXPECT_FLOAT_EQ(glyph->tex_u1, 1.0f);
}

// Keeps atlases at their images' sizes for the scope.
class Exact_atlas_sizes {
 public:
  Exact_atlas_sizes() { Texture_mosaic::s_non_power_of_two_textures_are_supported = true; }
  ~Exact_atlas_sizes() { Texture_mosaic::s_non_power_of_two_textures_are_supported = false; }
};

TEST(Textures_manager, line_pattern_images_carry_their_halo_below) {
  struct Case {
    const char* what;
    Line style;
    float width;
    int image_width, pattern_height;  // the pattern is the upper half
    bool pattern_drawn;
  };
  // sel 4: solid 1.2 is 2 × 12, a dash of 3 is 12 × 13; width 0 draws the
  // null pattern (2 wide, 2 · 4 + 3 high), which leaves its half transparent.
  const Case cases[] = {
      {"solid 1.2", Line::solid, 1.2f, 2, 12, true},
      {"dash 3", Line::dash, 3, 12, 13, true},
      {"dash 0 draws the null pattern", Line::dash, 0, 2, 11, false},
      {"null 2", Line::null, 2, 2, 11, false},
  };
  Exact_atlas_sizes exact;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto manager = initialized_manager();
    auto glyph = manager->get_line_glyph(c.style, c.width);
    ASSERT_NE(glyph, nullptr);
    const auto pixels = textures_manager_pixels_of(*mosaic_of(glyph)->image());
    ASSERT_EQ(pixels.width(), c.image_width);
    ASSERT_EQ(pixels.height(), 2 * c.pattern_height);
    auto inked_rows = [&](int top, int bottom) {
      std::size_t inked = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = 0; x < pixels.width(); ++x) inked += pixels.at(x, y).a != 0;
      return inked;
    };
    EXPECT_EQ(inked_rows(0, c.pattern_height) != 0, c.pattern_drawn);
    EXPECT_GT(inked_rows(c.pattern_height, pixels.height()), 0u);
    EXPECT_FLOAT_EQ(glyph->width, float(c.image_width));
    EXPECT_FLOAT_EQ(glyph->height, float(c.pattern_height));
  }
  // The dash of 3 is white from x = 1.5 to 7.5 on its centre rows (5 to 8),
  // nothing at the period's end; its halo reaches the rows under it.
  auto manager = initialized_manager();
  const auto pixels = textures_manager_pixels_of(*mosaic_of(manager->get_line_glyph(Line::dash, 3))->image());
  EXPECT_TRUE(Test_support::pixel_is(pixels, 4, 6, Rgba{255, 255, 255, 255}));
  EXPECT_EQ(pixels.at(11, 6).a, 0);
  EXPECT_EQ(pixels.at(4, 0).a, 0);
  EXPECT_GT(pixels.at(4, 13 + 6).a, 0);
}

TEST(Textures_manager, fill_glyphs) {
  auto manager = initialized_manager();
  EXPECT_EQ(manager->get_fill_glyph(Fill(8)), nullptr);
  EXPECT_EQ(manager->get_fill_glyph(Fill(-1)), nullptr);
  auto none = manager->get_fill_glyph(Fill::null);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->name, "sfss_5");
  EXPECT_FLOAT_EQ(none->width, 2);
  EXPECT_FLOAT_EQ(none->height, 2);
  const auto pixels = textures_manager_pixels_of(*mosaic_of(none)->image());
  EXPECT_EQ(Test_support::coverage(pixels, Test_support::is_inked), 0u);
  auto hatch = manager->get_fill_glyph(Fill::horizontal);
  ASSERT_NE(hatch, nullptr);
  EXPECT_EQ(manager->get_fill_glyph(Fill::horizontal), hatch);
  EXPECT_EQ(mosaic_of(hatch)->wrap_mode(), Wrap::repeat);
  EXPECT_EQ(manager->mosaics().back(), mosaic_of(hatch));
  // Only the solid pattern is opaque white throughout, drawn as its colour alone.
  EXPECT_TRUE(manager->get_fill_glyph(Fill::solid)->plain);
  EXPECT_FALSE(hatch->plain);
  EXPECT_FALSE(none->plain);
}

// The pattern images, decoded: white, opaque on the pattern's lines, faint
// (alpha 96) beside the diagonals, transparent elsewhere.
TEST(Textures_manager, fill_pattern_images_decode_to_their_patterns) {
  auto near = [](int x, int centre) { return x == (centre + 1) % 10 || x == (centre + 9) % 10; };
  struct Case {
    Fill style;
    int size;
    std::function<int(int, int)> alpha;
  };
  const Case cases[] = {
      {Fill::backward_diagonal, 10, [&](int x, int y) { return x == 9 - y ? 255 : near(x, 9 - y) ? 96 : 0; }},
      {Fill::cross, 10, [](int x, int y) { return x == 4 || x == 5 || y == 4 || y == 5 ? 255 : 0; }},
      {Fill::diagonal_cross, 10,
       [&](int x, int y) { return x == y || x == 9 - y ? 255 : near(x, y) || near(x, 9 - y) ? 96 : 0; }},
      {Fill::forward_diagonal, 10, [&](int x, int y) { return x == y ? 255 : near(x, y) ? 96 : 0; }},
      {Fill::horizontal, 10, [](int, int y) { return y == 4 || y == 5 ? 255 : 0; }},
      {Fill::solid, 16, [](int, int) { return 255; }},
      {Fill::vertical, 10, [](int x, int) { return x == 4 || x == 5 ? 255 : 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.style));
    auto image = HAL::Image_ARGB_32::create(std::string(c_simple_fill_styles[int(c.style)]));
    ASSERT_TRUE(image->has_data());
    ASSERT_EQ(image->width(), c.size);
    ASSERT_EQ(image->height(), c.size);
    const auto pixels = textures_manager_pixels_of(*image);
    for (int y = 0; y < c.size; ++y) {
      for (int x = 0; x < c.size; ++x) {
        const std::uint8_t a = std::uint8_t(c.alpha(x, y));
        // Premultiplied white.
        ASSERT_EQ(pixels.at(x, y), (Rgba{a, a, a, a})) << x << ", " << y;
      }
    }
  }
  EXPECT_STREQ(c_simple_fill_styles[int(Fill::null)], "");
}

TEST(Textures_manager, provider_glyphs_are_packed_or_get_an_atlas_of_their_own) {
  struct Case {
    const char* what;
    int w, h;
    Textures_manager::Storage_hint hint;
    bool own;
  };
  // sel 4: 127 pixels beyond 2 · 4 + 4 margin pixels still pack.
  const Case cases[] = {
      {"139 wide packs", 139, 20, Textures_manager::packed, false},
      {"140 wide gets its own", 140, 20, Textures_manager::packed, true},
      {"140 high gets its own", 20, 140, Textures_manager::packed, true},
      {"own_mosaic asked", 8, 8, Textures_manager::own_mosaic, true},
      {"3 counts as own_mosaic", 8, 8, Textures_manager::Storage_hint(3), true},
      {"1 counts as packed", 8, 8, Textures_manager::Storage_hint(1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto manager = initialized_manager();
    Box_provider provider(c.w, c.h, !c.own);
    auto glyph = manager->get_symbol_glyph("box", &provider, c.hint);
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(provider.margin_seen, 4);
    EXPECT_EQ(provider.last_seen, 0);
    const auto mosaics = manager->mosaics();
    ASSERT_EQ(mosaics.size(), c.own ? 2u : 1u);
    EXPECT_EQ(mosaic_of(glyph), c.own ? mosaics.back() : mosaics.front());
    EXPECT_EQ(mosaic_of(glyph)->wrap_mode(), c.own ? Wrap::repeat : Wrap::clamp);
    EXPECT_EQ(manager->get_symbol_glyph("box", &provider, c.hint), glyph);
    EXPECT_EQ(provider.calls, 1);
  }
}

// A glyph shared by name stays while any user holds it: the last let-go
// removes it (a later get makes it anew); letting go of a name not held,
// or held no more, changes nothing.
TEST(Textures_manager, a_held_glyph_goes_with_its_last_user) {
  auto manager = initialized_manager();
  Box_provider provider(8, 8);
  ASSERT_NE(manager->get_symbol_glyph("box", &provider, Textures_manager::packed), nullptr);
  const auto present = [&] { return manager->get_symbol_glyph("box", nullptr, Textures_manager::packed) != nullptr; };
  manager->let_go_symbol_glyph("box");  // never held
  EXPECT_TRUE(present());
  manager->hold_symbol_glyph("box");
  manager->hold_symbol_glyph("box");
  manager->let_go_symbol_glyph("box");
  EXPECT_TRUE(present());
  manager->let_go_symbol_glyph("box");
  EXPECT_FALSE(present());
  manager->let_go_symbol_glyph("box");
  EXPECT_FALSE(present());
  EXPECT_NE(manager->get_symbol_glyph("box", &provider, Textures_manager::packed), nullptr);
  EXPECT_EQ(provider.calls, 2);
}

TEST(Textures_manager, provider_glyphs_have_a_halo_copy_when_the_symbol_supports_it) {
  for (bool halo : {true, false}) {
    SCOPED_TRACE(halo);
    auto manager = initialized_manager();
    Box_provider provider(10, 10, halo);
    auto glyph = manager->get_symbol_glyph("box", &provider, Textures_manager::packed);
    ASSERT_NE(glyph, nullptr);
    // Packed below the built-in font at (4, 40); the halo copy lies half the
    // atlas lower, a blurred white shape.
    const auto pixels = textures_manager_pixels_of(*mosaic_of(glyph)->image());
    EXPECT_EQ(pixels.at(9, 45), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixels.at(9, 512 + 45).a != 0, halo);
  }
  auto manager = initialized_manager();
  EXPECT_EQ(manager->get_symbol_glyph("none", nullptr, Textures_manager::packed), nullptr);
  Box_provider empty(0, 0);
  EXPECT_EQ(manager->get_symbol_glyph("none", &empty, Textures_manager::packed), nullptr);
  EXPECT_EQ(empty.calls, 1);
}

// A CIM marker of 10 × 10 points (a red square over its frame).
std::shared_ptr<Cim_rasterizer::Vector_marker> square_marker() {
  auto marker = std::make_shared<Cim_rasterizer::Vector_marker>();
  marker->set_size(10);
  marker->set_frame(Geometry::Envelope_2D(0, 0, 10, 10));
  marker->add_graphic(Cim_test::square(0, 0, 10, 10), Cim_test::symbol_of({Cim_test::solid_fill(Cim_test::k_red)}));
  return marker;
}

TEST(Textures_manager, marker_glyphs_by_geometry_type) {
  struct Case {
    const char* what;
    Geometry_type type;
    int image_w, image_h;  // scale 2, scaled sel 3: extras 2 · 3 + 2
    bool own;
    float glyph_width;
  };
  // A point glyph leaves out a one-pixel border of the marker image and,
  // packed, keeps two pixels of padding on each side; line and area
  // textures repeat the whole image.
  const Case cases[] = {
      {"point", Geometry_type::point, 28, 28, false, 26 + 4},
      {"line: halo room in height, doubled", Geometry_type::line, 20, 2 * 28, true, 20},
      {"area: no extras", Geometry_type::area, 20, 20, true, 20},
  };
  Exact_atlas_sizes exact;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto manager = initialized_manager();
    auto glyph = manager->get_symbol_glyph("marker", square_marker(), 2, c.type, Textures_manager::packed);
    ASSERT_NE(glyph, nullptr);
    const auto mosaic = mosaic_of(glyph);
    EXPECT_EQ(mosaic == manager->mosaics().back() && manager->mosaics().size() == 2, c.own);
    if (c.own) {
      EXPECT_EQ(mosaic->mosaic_width(), c.image_w);
      EXPECT_EQ(mosaic->mosaic_height(), c.image_h);
    }
    EXPECT_FLOAT_EQ(glyph->width, c.glyph_width);
    EXPECT_EQ(manager->get_symbol_glyph("marker", square_marker(), 2, c.type, Textures_manager::packed), glyph);
  }
  auto manager = initialized_manager();
  EXPECT_EQ(manager->get_symbol_glyph("marker", nullptr, 2, Geometry_type::point, Textures_manager::packed), nullptr);
}

TEST(Textures_manager, a_full_shared_atlas_opens_a_new_one_at_the_front) {
  auto manager = initialized_manager();
  const auto first = manager->mosaics().front();
  const std::string letter = "Sys_default-UNICODE 65";
  EXPECT_EQ(mosaic_of(manager->get_symbol_glyph(letter, nullptr, Textures_manager::packed)), first);
  Box_provider provider(139, 139, false);
  std::shared_ptr<Texture_glyph> glyph;
  int made = 0;
  while (manager->mosaics().size() == 1 && made < 1000) {
    glyph = manager->get_symbol_glyph("box " + std::to_string(made++), &provider, Textures_manager::packed);
    ASSERT_NE(glyph, nullptr);
  }
  const auto mosaics = manager->mosaics();
  ASSERT_EQ(mosaics.size(), 2u);
  EXPECT_EQ(mosaics.back(), first);
  EXPECT_EQ(mosaic_of(glyph), mosaics.front());
  EXPECT_EQ(mosaics.front()->mosaic_width(), 2048);
  EXPECT_EQ(mosaics.front()->mosaic_height(), 1024);
  // The newer atlas has its own built-in font, found first; the default
  // font stays the first atlas's.
  const auto newer_font = mosaics.front()->font("Sys_default");
  ASSERT_NE(newer_font, nullptr);
  EXPECT_EQ(manager->get_texture_font("Sys_default", false), newer_font);
  EXPECT_EQ(manager->default_font(), first->font("Sys_default"));
  EXPECT_NE(manager->default_font(), newer_font);
  // So does its copy of a built-in character's glyph, though the older copy
  // was found before.
  EXPECT_EQ(mosaic_of(manager->get_symbol_glyph(letter, nullptr, Textures_manager::packed)), mosaics.front());
  // The next glyph goes where there is room: the first atlas is full.
  auto next = manager->get_symbol_glyph("one more", &provider, Textures_manager::packed);
  EXPECT_EQ(mosaic_of(next), mosaics.front());
}

// A thread finds a glyph again without the lock until the store changes: the
// shortcut must never answer for another manager, nor outlive a release.
TEST(Textures_manager, a_glyph_found_before_is_found_again_only_in_its_own_unchanged_store) {
  auto one = initialized_manager();
  auto other = initialized_manager();
  Box_provider provider(8, 8);
  const auto mine = one->get_symbol_glyph("box", &provider, Textures_manager::packed);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(one->get_symbol_glyph("box", nullptr, Textures_manager::packed), mine);
  EXPECT_EQ(other->get_symbol_glyph("box", nullptr, Textures_manager::packed), nullptr);
  const auto theirs = other->get_symbol_glyph("box", &provider, Textures_manager::packed);
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(one->get_symbol_glyph("box", nullptr, Textures_manager::packed), mine);
  EXPECT_EQ(other->get_symbol_glyph("box", nullptr, Textures_manager::packed), theirs);
  EXPECT_EQ(provider.calls, 2);

  // Released here, and released by another thread.
  one->release_symbol_glyph("box");
  EXPECT_EQ(one->get_symbol_glyph("box", nullptr, Textures_manager::packed), nullptr);
  std::thread([&] { other->release_symbol_glyph("box"); }).join();
  EXPECT_EQ(other->get_symbol_glyph("box", nullptr, Textures_manager::packed), nullptr);

  // A manager made where a destroyed one was starts without its glyphs.
  auto made = one->get_symbol_glyph("box", &provider, Textures_manager::packed);
  ASSERT_NE(made, nullptr);
  one.reset();
  auto fresh = initialized_manager();
  EXPECT_EQ(fresh->get_symbol_glyph("box", nullptr, Textures_manager::packed), nullptr);
}

TEST(Textures_manager, a_glyph_that_fits_no_atlas_gives_null) {
  // With a selection size of 200 pixels a 500-pixel image still counts as
  // small (500 − 404 ≤ 127), but it is higher than a shared atlas's 472
  // free rows above its halo half.
  struct Wide_selection {
    Wide_selection() { Vector_pipeline::set_selection_size(150); }  // 150 points at 96 / 72 = 200 pixels
    ~Wide_selection() { Vector_pipeline::set_selection_size(3); }   // back to 4 pixels
  };
  auto manager = initialized_manager();
  {
    Wide_selection wide;
    ASSERT_EQ(Vector_pipeline::selection_size_in_pixels(), 200);
    Box_provider provider(500, 500, false);
    EXPECT_EQ(manager->get_symbol_glyph("tall", &provider, Textures_manager::packed), nullptr);
  }
  ASSERT_EQ(Vector_pipeline::selection_size_in_pixels(), 4);
  // The fresh atlas stays for the glyphs after it.
  EXPECT_EQ(manager->mosaics().size(), 2u);
}

TEST(Textures_manager, texture_fonts) {
  auto manager = initialized_manager();
  EXPECT_EQ(manager->get_texture_font("Missing", false), nullptr);
  EXPECT_EQ(manager->get_texture_font("Missing", true), manager->default_font());
  EXPECT_FALSE(manager->has_texture_font("Missing"));
  EXPECT_TRUE(manager->has_texture_font("Sys_default"));

  auto font = manager->create_texture_font(c_default_texfont_json,
                                           Texture_mosaic::extract_texfont_image(c_default_texfont_json));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->name, "Sys_default");
  const auto mosaics = manager->mosaics();
  ASSERT_EQ(mosaics.size(), 2u);
  EXPECT_EQ(mosaics.front()->font("Sys_default"), font);
  EXPECT_EQ(mosaics.front()->manager().lock(), manager);
  EXPECT_EQ(manager->get_texture_font("Sys_default", false), font);

  // A document without a font adds an atlas without glyphs and gives null.
  EXPECT_EQ(manager->create_texture_font("{\"other\": 1}", Texture_mosaic::extract_texfont_image(c_default_texfont_json)),
            nullptr);
  EXPECT_EQ(manager->mosaics().size(), 3u);
  // An image the atlas cannot hold: the mosaic's exception reaches the caller.
  EXPECT_EQ(Test_support::hal_failure([&] { manager->create_texture_font(c_default_texfont_json, nullptr); }),
            "Mosaic image is smaller than resource image");
}

TEST(Textures_manager, empty_names_throw_and_leave_the_lock_free) {
  auto manager = initialized_manager();
  Box_provider provider(4, 4);
  const std::function<void()> glyph_calls[] = {
      [&] { manager->get_symbol_glyph("", &provider, Textures_manager::packed); },
      [&] { manager->get_symbol_glyph("", square_marker(), 1, Geometry_type::point, Textures_manager::packed); },
      [&] { manager->release_symbol_glyph(""); },
  };
  for (const auto& call : glyph_calls) EXPECT_EQ(Test_support::hal_failure(call), "Unique glyph name is empty");
  const std::function<void()> font_calls[] = {
      [&] { manager->get_texture_font("", true); },
      [&] { manager->has_texture_font(""); },
  };
  for (const auto& call : font_calls) EXPECT_EQ(Test_support::hal_failure(call), "Texture font name is empty");
  // Both locks were released: a write goes through.
  EXPECT_NE(manager->get_fill_glyph(Fill::cross), nullptr);
  manager->release_symbol_glyph("sfss_1");
}

TEST(Textures_manager, many_glyphs_of_their_own_are_each_found_once_made) {
  auto manager = initialized_manager();
  std::vector<std::unique_ptr<Box_provider>> providers;
  std::vector<std::shared_ptr<Texture_glyph>> glyphs;
  for (int i = 0; i < 40; ++i) {
    providers.push_back(std::make_unique<Box_provider>(8, 8, false));
    glyphs.push_back(manager->get_symbol_glyph("own_" + std::to_string(i), providers.back().get(),
                                               Textures_manager::own_mosaic));
    ASSERT_NE(glyphs.back(), nullptr);
  }
  Box_provider packed(8, 8);
  auto shared = manager->get_symbol_glyph("packed", &packed, Textures_manager::packed);
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(manager->get_symbol_glyph("own_" + std::to_string(i), providers[i].get(), Textures_manager::own_mosaic),
              glyphs[i]);
    EXPECT_EQ(providers[i]->calls, 1);
  }
  EXPECT_EQ(manager->get_symbol_glyph("packed", &packed, Textures_manager::packed), shared);

  // Released, a glyph is made again, in an atlas of its own or packed.
  manager->release_symbol_glyph("own_7");
  auto again = manager->get_symbol_glyph("own_7", providers[7].get(), Textures_manager::own_mosaic);
  EXPECT_NE(again, glyphs[7]);
  EXPECT_EQ(providers[7]->calls, 2);
  EXPECT_EQ(manager->get_symbol_glyph("own_7", providers[7].get(), Textures_manager::own_mosaic), again);
  manager->release_symbol_glyph("own_8");
  auto repacked = manager->get_symbol_glyph("own_8", providers[8].get(), Textures_manager::packed);
  EXPECT_EQ(mosaic_of(repacked), manager->mosaics().front());
  EXPECT_EQ(manager->get_symbol_glyph("own_8", providers[8].get(), Textures_manager::own_mosaic), repacked);
  EXPECT_EQ(providers[8]->calls, 2);
}

class Textures_manager_GL : public Test_support::Hal_test {};

TEST_F(Textures_manager_GL, prepare_uploads_and_drops_released_atlases) {
  auto manager = initialized_manager();
  auto hatch = manager->get_fill_glyph(Fill::vertical);
  auto line = manager->get_line_glyph(Line::dot, 2);
  ASSERT_NE(hatch, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(hatch->texture(), nullptr);
  EXPECT_TRUE(manager->prepare(device_));
  for (const auto& mosaic : manager->mosaics()) EXPECT_NE(mosaic->texture(), nullptr);
  EXPECT_EQ(Test_support::gl_error(), 0u);

  // Released: the next prepare drops the atlas, a later get makes it anew.
  const auto hatch_atlas = mosaic_of(hatch);
  manager->release_symbol_glyph(hatch->name);
  manager->release_symbol_glyph(hatch->name);  // a second release finds nothing
  EXPECT_EQ(manager->mosaics().size(), 3u);
  manager->prepare(device_);
  const auto kept = manager->mosaics();
  ASSERT_EQ(kept.size(), 2u);
  for (const auto& mosaic : kept) EXPECT_NE(mosaic, hatch_atlas);
  auto again = manager->get_fill_glyph(Fill::vertical);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, hatch);
  EXPECT_NE(mosaic_of(again), hatch_atlas);

  // The GPU release drops every texture; the next prepare uploads again.
  manager->release_graphics_hardware_resources(device_);
  for (const auto& mosaic : manager->mosaics()) EXPECT_EQ(mosaic->texture(), nullptr);
  manager->prepare(device_);
  for (const auto& mosaic : manager->mosaics()) EXPECT_NE(mosaic->texture(), nullptr);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

TEST_F(Textures_manager_GL, glyphs_are_found_after_prepare_drops_a_front_atlas) {
  auto manager = initialized_manager();
  // A texture-font atlas without glyphs stands in front of the shared atlas
  // until prepare drops it.
  EXPECT_EQ(manager->create_texture_font("{\"other\": 1}", Texture_mosaic::extract_texfont_image(c_default_texfont_json)),
            nullptr);
  Box_provider packed(8, 8), own(8, 8, false);
  auto shared = manager->get_symbol_glyph("packed", &packed, Textures_manager::packed);
  ASSERT_EQ(manager->mosaics().size(), 2u);
  manager->prepare(device_);
  ASSERT_EQ(manager->mosaics().size(), 1u);
  EXPECT_EQ(manager->get_symbol_glyph("packed", &packed, Textures_manager::packed), shared);
  auto alone = manager->get_symbol_glyph("alone", &own, Textures_manager::own_mosaic);
  ASSERT_EQ(manager->mosaics().size(), 2u);
  EXPECT_EQ(manager->get_symbol_glyph("packed", &packed, Textures_manager::packed), shared);
  EXPECT_EQ(manager->get_symbol_glyph("alone", &own, Textures_manager::own_mosaic), alone);
  EXPECT_EQ(packed.calls + own.calls, 2);
}

TEST_F(Textures_manager_GL, texts_share_atlases_of_their_own_that_go_with_their_last_text) {
  auto manager = initialized_manager();
  const auto shared_atlas = manager->mosaics().front();
  Box_provider label(300, 60, false), haloed(300, 60), wide(900, 20, false), marker(8, 8, false);
  std::vector<std::shared_ptr<Texture_glyph>> first;
  std::shared_ptr<Texture_glyph> overflow;
  for (int i = 0; i < 100 && !overflow; ++i) {
    auto text = manager->get_symbol_glyph("text_" + std::to_string(i), &label, Textures_manager::text_atlas);
    ASSERT_NE(text, nullptr);
    if (!first.empty() && mosaic_of(text) != mosaic_of(first.front())) overflow = text;
    else first.push_back(text);
  }
  ASSERT_NE(overflow, nullptr);
  ASSERT_GT(first.size(), 1u);
  const auto full_atlas = mosaic_of(first.front());
  EXPECT_NE(full_atlas, shared_atlas);
  EXPECT_FALSE(full_atlas->halo_half());
  EXPECT_EQ(full_atlas->glyphs().size(), first.size());
  // A text with a halo goes to a text atlas with a halo half, one too wide to an atlas of its own.
  auto halo_text = manager->get_symbol_glyph("halo_text", &haloed, Textures_manager::text_atlas);
  ASSERT_NE(halo_text, nullptr);
  EXPECT_TRUE(mosaic_of(halo_text)->halo_half());
  auto wide_text = manager->get_symbol_glyph("wide_text", &wide, Textures_manager::text_atlas);
  ASSERT_NE(wide_text, nullptr);
  EXPECT_EQ(mosaic_of(wide_text)->wrap_mode(), Wrap::repeat);
  EXPECT_EQ(mosaic_of(wide_text)->glyphs().size(), 1u);
  // Markers stay out of the text atlases.
  EXPECT_EQ(mosaic_of(manager->get_symbol_glyph("marker", &marker, Textures_manager::packed)), shared_atlas);
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(manager->get_symbol_glyph("text_" + std::to_string(i), &label, Textures_manager::text_atlas), first[i]);
  }

  // The full atlas goes with its last text; the open one stays, also empty,
  // and what is packed into it later is uploaded.
  for (const auto& text : first) manager->release_symbol_glyph(text->name);
  manager->release_symbol_glyph(overflow->name);
  manager->prepare(device_);
  const auto open_atlas = mosaic_of(overflow);
  bool full_kept = false, open_kept = false;
  for (const auto& mosaic : manager->mosaics()) {
    full_kept = full_kept || mosaic == full_atlas;
    open_kept = open_kept || mosaic == open_atlas;
  }
  EXPECT_FALSE(full_kept);
  EXPECT_TRUE(open_kept);
  auto later = manager->get_symbol_glyph("later", &label, Textures_manager::text_atlas);
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(mosaic_of(later), open_atlas);
  manager->prepare(device_);
  EXPECT_NE(later->texture(), nullptr);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
