// Texture_font_reader through Texture_mosaic: reading texture font
// documents into fonts and placed glyphs, finding their image, and the
// refusal of documents that do not fit the reading steps.
#include "map_renderer/pipeline/texture_font_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "common/exception.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Base64 PNG of a w × h opaque red image.
std::string png_text(int w, int h) {
  auto image = HAL::Image_ARGB_32::create(w, h);
  image->fill(255, 0, 0, 255);
  std::string text;
  EXPECT_TRUE(image->get_encoded_data(1, text));
  return text;
}

std::string document(const std::string& font_members) { return "{\"font\": {" + font_members + "}}"; }

const char* const c_one_character =
    "\"character\": [{\"name\": \"A\", \"index\": 65, \"left\": 2, \"top\": 1, \"right\": 8, \"bottom\": 9, "
    "\"anchorx\": 3, \"anchory\": 7, \"advancex\": 7, \"advancey\": 0}]";

using Error = std::shared_ptr<Common::Exception>;

// The message of the Common::Exception that reading the document into a
// 16 × 16 atlas throws ("" for none).
std::string read_error(const std::string& json) {
  return Test_support::message_of<Error>(
      [&] { Texture_mosaic::create(16, 16, false, json, HAL::Image_ARGB_32::create(16, 16)); });
}

TEST(Texture_font_reader, reads_a_font_and_places_its_characters) {
  const std::string json = document("\"name\": \"F\", \"imageData\": \"" + png_text(16, 16) +
                                    "\", \"index\": 3, \"fontheight\": 11, \"fonttop\": 9, \"fontascent\": 8, "
                                    "\"fontdescent\": -2, \"fontbottom\": -2.9, \"fontleading\": null, \"extra\": "
                                    "{\"name\": \"other\", \"fonttop\": 99}, " +
                                    c_one_character + "");
  auto image = Texture_mosaic::extract_texfont_image(json);
  ASSERT_TRUE(image && image->has_data());
  auto mosaic = Texture_mosaic::create(json, image);
  // A nested member is passed over whole: its "name" makes no font.
  ASSERT_EQ(mosaic->fonts().size(), 1u);
  auto font = mosaic->font("F");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->font_height, 11);
  EXPECT_EQ(font->font_top, 9);
  EXPECT_EQ(font->font_ascent, 8);
  EXPECT_EQ(font->font_descent, -2);
  EXPECT_EQ(font->font_bottom, -2);  // numbers are read as int32
  EXPECT_EQ(font->font_leading, 0);  // null keeps the default
  auto a = font->character(65, false);
  ASSERT_TRUE(a);
  EXPECT_EQ(mosaic->glyph("F-A"), a);
  EXPECT_EQ(a->mosaic.lock(), mosaic);
  // (left - anchorx, anchory - bottom) to (right - anchorx, anchory - top)
  EXPECT_EQ(a->quad_left, -1);
  EXPECT_EQ(a->quad_bottom, -2);
  EXPECT_EQ(a->quad_right, 5);
  EXPECT_EQ(a->quad_top, 6);
  EXPECT_FLOAT_EQ(a->tex_u0, 2.0f / 16);
  EXPECT_FLOAT_EQ(a->tex_v0, 7.0f / 16);
  EXPECT_EQ(a->advance_x, 7);
  EXPECT_EQ(a->advance_y, 0);
  // The font image fills the atlas: nothing more is packed.
  EXPECT_FALSE(mosaic->accepting());
}

TEST(Texture_font_reader, fills_defaults_and_keeps_the_first_duplicate) {
  const std::string json = document(
      "\"name\": \"F\", \"character\": [{\"name\": \"a\", \"index\": 5, \"right\": 4, \"bottom\": 3}, "
      "{\"name\": \"b\", \"index\": 5, \"right\": 6, \"bottom\": 2, \"advancex\": -1, \"advancey\": 2}, 7, [1, 2], "
      "{\"right\": 2.8, \"bottom\": 3.9, \"advancex\": \"wide\"}]");
  auto mosaic = Texture_mosaic::create(16, 16, false, json, HAL::Image_ARGB_32::create(4, 4));
  auto font = mosaic->font("F");
  ASSERT_TRUE(font);
  EXPECT_EQ(font->characters.size(), 2u);
  // Without "advancex", or with -1, a character advances by its width; without
  // "advancey" by 1.
  auto a = font->character(5, false);
  EXPECT_EQ(a->name, "F-a");
  EXPECT_EQ(a->advance_x, 4);
  EXPECT_EQ(a->advance_y, 1);
  auto b = mosaic->glyph("F-b");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->advance_x, 6);
  EXPECT_EQ(b->advance_y, 2);
  // Non-objects are passed over; a character without name or index is "F-"
  // under -1, its numbers converted and its string advance ignored.
  auto unnamed = font->character(-1, false);
  ASSERT_TRUE(unnamed);
  EXPECT_EQ(unnamed->name, "F-");
  EXPECT_EQ(unnamed->width, 2);
  EXPECT_EQ(unnamed->height, 3);
  EXPECT_EQ(unnamed->advance_x, 2);
  // Below the font image, with 4 rows to spare, the atlas still packs.
  EXPECT_TRUE(mosaic->accepting());
}

TEST(Texture_font_reader, refuses_documents_that_do_not_fit) {
  const std::string rect = "\"name\": \"F\", \"character\": [{\"index\": 1, ";
  const std::pair<std::string, std::string> cases[] = {
      {document("\"fontheight\": 3, \"name\": \"F\", " + std::string(c_one_character)),
       "Texture font does not begin with its name"},
      {document("\"name\": null, " + std::string(c_one_character)), "Texture font does not begin with its name"},
      {document("\"name\": 4"), "Texture font does not begin with its name"},
      {document(""), "Texture font does not begin with its name"},
      {document("\"name\": \"F\", \"character\": []"), "Texture font has no characters"},
      {document("\"name\": \"F\", \"character\": [3, \"x\"]"), "Texture font has no characters"},
      {document("\"name\": \"F\", \"character\": {\"index\": 1}"), "Texture font has no characters"},
      {document(rect + "\"right\": 17, \"bottom\": 2}]"), "Texture font character lies outside its atlas"},
      {document(rect + "\"right\": 2, \"bottom\": 17}]"), "Texture font character lies outside its atlas"},
      {document(rect + "\"left\": -1, \"right\": 2}]"), "Texture font character lies outside its atlas"},
      {document(rect + "\"left\": 5, \"right\": 2}]"), "Texture font character lies outside its atlas"},
      {document(rect + "\"top\": 3, \"bottom\": 2}]"), "Texture font character lies outside its atlas"},
      {document(rect + "\"right\": 16, \"bottom\": 16}]"), ""},
      {document("\"name\": \"F\", \"character\": null"), ""},
  };
  for (const auto& [json, message] : cases) EXPECT_EQ(read_error(json), message) << json;
}

// Members of the document other than "font" are passed over whole, nested
// ones included, so that their members are not taken for the font's.
TEST(Texture_font_reader, passes_over_other_members_of_the_document) {
  auto mosaic = Texture_mosaic::create(
      16, 16, false, "{\"other\": {\"font\": {\"name\": \"G\"}}, " + document("\"name\": \"F\", " + std::string(c_one_character)).substr(1),
      HAL::Image_ARGB_32::create(4, 4));
  ASSERT_EQ(mosaic->fonts().size(), 1u);
  EXPECT_TRUE(mosaic->has_font("F"));
}

TEST(Texture_font_reader, refuses_a_font_image_the_atlas_cannot_hold) {
  const std::string json = document("\"name\": \"F\", " + std::string(c_one_character));
  const char* const smaller = "Mosaic image is smaller than resource image";
  const std::shared_ptr<HAL::Image_ARGB_32> images[] = {
      HAL::Image_ARGB_32::create(17, 4), HAL::Image_ARGB_32::create(4, 17),
      HAL::Image_ARGB_32::create(std::string("bm90IGFuIGltYWdl")), nullptr};
  for (const auto& image : images)
    Test_support::expect_throw_with_message<Error>([&] { Texture_mosaic::create(16, 16, false, json, image); },
                                                  smaller);
  Test_support::expect_throw_with_message<Error>([&] { Texture_mosaic::create(json, images[2]); }, smaller);
}

TEST(Texture_font_reader, raises_a_font_atlas_to_powers_of_two) {
  const std::string json = document("\"name\": \"F\", " + std::string(c_one_character));
  auto mosaic = Texture_mosaic::create(json, HAL::Image_ARGB_32::create(100, 40));
  EXPECT_EQ(mosaic->mosaic_width(), 128);
  EXPECT_EQ(mosaic->mosaic_height(), 64);
}

TEST(Texture_font_reader, finds_the_image_only_before_the_characters) {
  const std::string image = "\"imageData\": \"" + png_text(3, 2) + "\"";
  const std::pair<std::string, bool> cases[] = {
      {document("\"name\": \"F\", " + image + ", " + c_one_character), true},
      {document("\"name\": \"F\", " + std::string(c_one_character) + ", " + image), false},
      {document("\"name\": \"F\""), false},
      {document("\"name\": \"F\", \"imageData\": 5"), false},
      {"{\"other\": {" + image + "}}", false},
      {"{\"other\": {\"font\": 1}, " + document(image).substr(1), true},
      {"[" + document(image) + "]", false},
  };
  for (const auto& [json, found] : cases) {
    auto decoded = Texture_mosaic::extract_texfont_image(json);
    EXPECT_EQ(bool(decoded), found) << json;
    if (decoded) {
      EXPECT_EQ(decoded->width(), 3);
    }
  }
  // Text that does not decode gives an image without pixels.
  auto broken = Texture_mosaic::extract_texfont_image(document("\"imageData\": \"AAAA\""));
  ASSERT_TRUE(broken);
  EXPECT_FALSE(broken->has_data());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
