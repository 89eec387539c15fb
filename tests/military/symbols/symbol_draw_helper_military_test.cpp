// Symbol images and identifier predicates: the flags by letter positions,
// validity against fallback answers, the size limits, and images of the
// coloured test dictionary read back pixel by pixel (part colours where the
// parts are drawn, the image's share filled), also through the adapter.
#include "military/symbols/symbol_draw_helper_military.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "hal/image/image_argb_32.h"
#include "map_renderer/settings/renderer_settings.h"
#include "military/dictionary/symbol_dictionary.h"
#include "military/symbols/military_dictionary_adapter.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/military/data_gen/dictionary_writer.h"
#include "tests/military/log_checked_test.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Military_test::part_colour;

const std::string& coloured_folder_() {
  static const std::string folder = [] {
    const std::string path =
        Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::coloured_dictionary());
    return path.substr(0, path.rfind('/'));
  }();
  return folder;
}

class Symbol_draw_helper_military_test : public Military_test::Log_checked_test {
 protected:
  void SetUp() override {
    Log_checked_test::SetUp();
    helper_.set_dictionary(Cim_rule_engine::Symbol_dictionary::get_instance(coloured_folder_() + "/mil2525c.dat"));
    ASSERT_TRUE(helper_.dictionary());
  }
  void TearDown() override {
    set_export_image_color_byte_order(order_);
    Log_checked_test::TearDown();
  }
  Symbol_draw_helper_military helper_;

 private:
  Image_color_byte_order order_ = export_image_color_byte_order();
};

// Stored bytes red, green, blue, alpha (opaque parts, so not premultiplied).
struct Pixel {
  int red, green, blue, alpha;
};
Pixel pixel_at_(const HAL::Image_ARGB_32& image, int x, int y) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(image.get_sk_bitmap()->getAddr32(x, y));
  return Pixel{p[0], p[1], p[2], p[3]};
}
bool has_colour_(const HAL::Image_ARGB_32& image, int x, int y, const Military_test::Part_colour& c) {
  const Pixel p = pixel_at_(image, x, y);
  return p.alpha == 255 && p.red == c.red && p.green == c.green && p.blue == c.blue;
}

TEST(Symbol_draw_helper_military, identifier_flags) {
  Symbol_draw_helper_military without_dictionary;
  EXPECT_FALSE(without_dictionary.is_unit_symbol_id("SFGP"));
  EXPECT_FALSE(without_dictionary.is_dashed_frame("SFGAUCI--------"));
  EXPECT_FALSE(without_dictionary.is_valid_symbol_id("SFGPUCI--------"));
  EXPECT_FALSE(without_dictionary.create_image("SFGPUCI--------", 64, 64));

  Symbol_draw_helper_military helper;
  helper.set_dictionary(Cim_rule_engine::Symbol_dictionary::get_instance(
      Military_test::write_temporary_dictionary("mil2525c.dat", Military_test::standard_dictionary())));
  const struct {
    const char* id;
    bool unit, dashed_frame, dashed_all;
  } cases[] = {
      {"GFGP", true, false, false},              // four characters: too short to judge a unit
      {"GFG", true, false, false},               // at most 3: never dashed
      {"GFGPGLF--------", false, false, false},  // present tactical graphic
      {"GFGAGLF--------", false, false, true},   // anticipated
      {"GFGSGLF--------", false, false, true},   // suspect
      {"SFGPUCI--------", true, false, false},   // friend, present
      {"SFGAUCI--------", true, true, false},    // anticipated frame
      {"SSGPUCI--------", true, true, false},    // suspect
      {"SPGPUCI--------", true, true, false},    // pending
      {"SAGPUCI--------", true, true, false},    // assumed friend
      {"SGGPUCI--------", true, true, false},    // exercise pending
      {"SMGPUCI--------", true, true, false},    // exercise unknown
      {"IHGPSCC--------", true, false, false},
      {"OSVAA----------", true, true, false},
      {"EFOAA----------", true, true, false},
      {"WAS-PHT--------", false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(helper.is_unit_symbol_id(c.id), c.unit) << c.id;
    EXPECT_EQ(helper.is_dashed_frame(c.id), c.dashed_frame) << c.id;
    EXPECT_EQ(helper.is_dashed_all(c.id), c.dashed_all) << c.id;
  }
}

TEST_F(Symbol_draw_helper_military_test, validity) {
  const struct {
    const char* id;
    bool valid, point, line, area;
  } cases[] = {
      {"SFGPUCI--------", true, true, false, false},
      {"SFGPUCI----D---", true, true, false, false},
      {"SUGPU----------", true, true, false, false},  // the fallback itself, with its JSON
      {"GUGPGLB--------", true, false, true, false},
      {"WA-DPFC--------", true, false, true, false},
      {"GFGPGAA--------", true, false, false, true},
      {"SFGPUCI-------", false, false, false, false},    // 14 characters
      {"SFGPUCI---------", false, false, false, false},  // 16 characters
  };
  Platform::Android_log_capture log;  // short identifiers are logged as points
  for (const auto& c : cases) {
    EXPECT_EQ(helper_.is_valid_symbol_id(c.id), c.valid) << c.id;
    EXPECT_EQ(helper_.is_valid_point_symbol_id(c.id), c.point) << c.id;
    EXPECT_EQ(helper_.is_valid_line_symbol_id(c.id), c.line) << c.id;
    EXPECT_EQ(helper_.is_valid_area_symbol_id(c.id), c.area) << c.id;
  }
  // Answered by the dictionary's unknown symbol: not valid, and not drawn.
  EXPECT_FALSE(helper_.is_valid_symbol_id("SZGPUXX--------"));
  EXPECT_FALSE(helper_.create_image("SZGPUXX--------", 64, 64));
  EXPECT_FALSE(helper_.create_image("SFGPUCI-------", 64, 64));
  EXPECT_GT(log.count(Platform::Android_log_priority::warn, "does not contain 15 characters"), 0);
}

TEST_F(Symbol_draw_helper_military_test, size_limits) {
  const struct {
    int width, height;
    bool drawn;
  } cases[] = {{9, 64, false}, {64, 9, false}, {10, 10, true}, {10000, 10, true}, {10, 10000, true},
               {10001, 64, false}, {64, 10001, false}};
  for (const auto& c : cases) {
    const auto image = helper_.create_image("SFGPUCI--------", c.width, c.height);
    EXPECT_EQ(static_cast<bool>(image), c.drawn) << c.width << " x " << c.height;
    if (image) {
      EXPECT_EQ(image->width(), c.width);
      EXPECT_EQ(image->height(), c.height);
    }
  }
}

TEST_F(Symbol_draw_helper_military_test, point_symbols_fill_their_share) {
  // One part fills 0.8 of the image: a 100-pixel square from 10 to 90.
  const auto one = helper_.create_image("SFGPUCI--------", 100, 100);
  ASSERT_TRUE(one);
  const auto frame = part_colour("SFGPUCI---");
  EXPECT_TRUE(has_colour_(*one, 50, 50, frame));
  EXPECT_TRUE(has_colour_(*one, 13, 50, frame));
  EXPECT_TRUE(has_colour_(*one, 86, 86, frame));
  EXPECT_EQ(pixel_at_(*one, 6, 50).alpha, 0);
  EXPECT_EQ(pixel_at_(*one, 50, 94).alpha, 0);

  // Two parts: the first fills 0.5 (25 to 75), the modifier drawn on top at
  // the same scale (6 of 20 points: 15 pixels about the centre).
  const auto two = helper_.create_image("SFGPUCI----D---", 100, 100);
  ASSERT_TRUE(two);
  EXPECT_TRUE(has_colour_(*two, 50, 50, part_colour("SD-")));
  EXPECT_TRUE(has_colour_(*two, 30, 50, frame));
  EXPECT_EQ(pixel_at_(*two, 20, 50).alpha, 0);
}

TEST_F(Symbol_draw_helper_military_test, line_and_area_symbols) {
  for (const char* id : {"GUGPGLB--------", "GFGPGAA--------"}) {
    const auto image = helper_.create_image(id, 200, 120);
    ASSERT_TRUE(image) << id;
    const auto colour = part_colour(std::string(id).substr(0, 10));
    int coloured = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x) coloured += has_colour_(*image, x, y, colour);
    EXPECT_GT(coloured, 0) << id;
    // The corners stay clear: the samples are inset by 0.15 of the width.
    EXPECT_EQ(pixel_at_(*image, 0, 0).alpha, 0) << id;
    EXPECT_EQ(pixel_at_(*image, 199, 119).alpha, 0) << id;
  }
  // A line symbol with room to spare keeps its natural size: the 20-point
  // square is 20 × 96 / 72 ≈ 27 pixels tall at the default densities.
  const auto roomy = helper_.create_image("GUGPGLB--------", 400, 300);
  ASSERT_TRUE(roomy);
  const auto colour = part_colour("GUGPGLB---");
  int top = 300, bottom = -1;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x)
      if (has_colour_(*roomy, x, y, colour)) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_NEAR(bottom - top + 1, 27, 2);
}

TEST_F(Symbol_draw_helper_military_test, adapter_images_by_identifier_and_name) {
  const auto adapter = Military_dictionary_adapter::create(coloured_folder_(), "mil2525c");
  ASSERT_TRUE(adapter);
  const auto by_id = adapter->get_symbol_image("SFGPUCI--------", 64, 64);
  const auto by_name = adapter->get_symbol_image("Infantry", 64, 64);
  ASSERT_TRUE(by_id);
  ASSERT_TRUE(by_name);
  EXPECT_EQ(by_id->checksum(), by_name->checksum());
  EXPECT_FALSE(adapter->get_symbol_image("No Such Symbol", 64, 64));
  EXPECT_TRUE(adapter->is_dashed_frame("SFGAUCI--------"));
  EXPECT_TRUE(adapter->is_dashed_all("GFGAGLF--------"));

  set_export_image_color_byte_order(Image_color_byte_order::bgra);
  const auto bgra = adapter->get_symbol_image("SFGPUCI--------", 64, 64);
  ASSERT_TRUE(bgra);
  const auto c = part_colour("SFGPUCI---");
  ASSERT_NE(c.red, c.blue);
  EXPECT_TRUE(has_colour_(*bgra, 32, 32, Military_test::Part_colour{c.blue, c.green, c.red}));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
