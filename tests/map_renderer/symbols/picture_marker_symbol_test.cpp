// Tests of the picture marker symbol: "kaldoPMS" JSON read and written, the
// sizing from the picture and the top-left-relative offsets, round trips
// that keep the picture, the glyph key and raster, the placeholder while the
// picture is awaited, and on real GL its scale, turn, offset, tint and
// opacity, and its arrival from a host serving files through a graphics layer.
#include "map_renderer/symbols/picture_marker_symbol.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/base64.h"
#include "common/exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/placeholder_sequence.h"
#include "map_renderer/pipeline/point_sequence.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/symbols/symbol_picture.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/pipeline/resource_test_support.h"
#include "tests/map_renderer/symbols/picture_symbol_test_support.h"
#include "tests/map_renderer/symbols/sequence_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"
#include "tests/support/gl_harness.h"
#include "tests/support/pixels.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Symbol_test::failure_of;
using Symbol_test::Unit_points;
using Cim_rasterizer::Color_RGBA;
using Geometry::Point_2D;
using Picture_test::encoded;
using Picture_test::image_data_of;
using Picture_test::solid;
using Test_support::Rgba;

// Drives a picture marker from JSON text or from pixels made in memory and checks what it becomes:
// written JSON, a size and offsets, a glyph key, sequences, and at last pixels read back from a
// frame. The key ties the later stages together, since the glyph, the placeholder for an awaited
// picture and the layer's search for that placeholder use the same name. Tests holding a
// Unit_points compare the symbol's sizes with pixel counts directly; the download test holds none
// and converts with pixels_to_device_points. Sequence tests need no GL, while the last two
// fixtures draw for real.
std::shared_ptr<Picture_marker_symbol> picture_marker_symbol_read(const std::string& json) {
  auto symbol = Picture_marker_symbol::create();
  symbol->from_JSON(json);
  return symbol;
}

// The extra members are spliced in straight after the closing quote of "imageData", so the text
// must be empty or begin with a comma: `, "height": 5` becomes the next member of the object. The
// picture is thus read before any size given here. It is plain red, w × h pixels, encoded as PNG.
std::string with_png(const std::string& members, int w = 20, int h = 10) {
  return R"({"type": "kaldoPMS", "imageData": ")" + encoded(solid(w, h, 0xff0000), 1) + "\"" + members + "}";
}

TEST(Picture_marker_symbol_JSON, reads_in_any_order_and_writes_type_first_with_three_digits) {
  struct Case {
    const char* json;
    const char* written;
  };
  // In the second case 12.25 lies exactly between two three-digit values and goes to the even one,
  // 12.2; 123.456 becomes 123, and 1500 needs the exponent form 1.5e+03. The channel 256 keeps its
  // low 8 bits, which are 0. The "url" nested in "other" does not replace the symbol's own, and
  // null "imageData" is passed over. In the third case values of the wrong type leave the defaults
  // in place.
  const Case cases[] = {
      {R"({"type": "kaldoPMS"})",
       R"({"type":"kaldoPMS","contentType":"image/png","color":[255,255,255,255],"width":0,"height":0,"angle":0,"xoffset":0,"yoffset":0})"},
      {R"({"yoffset": -2.5, "width": 12.25, "other": {"url": "x"}, "angle": 123.456, "url": "https://host/pin.png",
          "color": [256, 1, 2, 128], "xoffset": 1500, "height": 8, "contentType": "image/jpeg", "angleAlignment": "map",
          "__offsetTopLeftRelative": null, "imageData": null})",
       R"({"type":"kaldoPMS","url":"https://host/pin.png","contentType":"image/jpeg","color":[0,1,2,128],"width":12.2,"height":8,"angle":123,"xoffset":1.5e+03,"yoffset":-2.5})"},
      {R"({"color": ["x", 3], "width": "ten", "angle": [4], "url": 7, "contentType": 1})",
       R"({"type":"kaldoPMS","contentType":"image/png","color":[255,255,255,255],"width":0,"height":0,"angle":0,"xoffset":0,"yoffset":0})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(picture_marker_symbol_read(c.json)->to_JSON(), c.written);
    // Reading the written text must give the same text again, so the rounding happens once and
    // does not drift: 12.25 is written as 12.2, and 12.2 stays 12.2.
    EXPECT_EQ(picture_marker_symbol_read(c.written)->to_JSON(), c.written);
  }
}

TEST(Picture_marker_symbol_JSON, the_picture_gives_the_size_unless_json_sets_it) {
  // Held for the whole test, so that a picture 20 pixels wide can be compared with a symbol width
  // of 20.
  const Unit_points unit;
  struct Case {
    std::string members;
    float width, height;
  };
  // The two sizes behave differently. A height of 5 alone halves the 20 × 10 picture to 10 × 5,
  // while a width of 7 alone leaves the height at 10. Zero and negative sizes count as not given,
  // so the last case falls back to 20 × 10.
  const Case cases[] = {
      {"", 20, 10},
      {R"(, "height": 5)", 10, 5},  // the proportions stay
      {R"(, "width": 7)", 7, 10},
      {R"(, "width": 7, "height": 3)", 7, 3},
      {R"(, "width": -1, "height": 0)", 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    const auto symbol = picture_marker_symbol_read(with_png(c.members));
    EXPECT_FLOAT_EQ(symbol->width(), c.width);
    EXPECT_FLOAT_EQ(symbol->height(), c.height);
    ASSERT_NE(symbol->image(), nullptr);
    // The symbol's size does not resample the picture: the image keeps its 20 pixels even where
    // the symbol is 7 wide.
    EXPECT_EQ(symbol->image()->width(), 20);
  }
  // Offsets measured from the picture's top-left corner become offsets of
  // its centre, once.
  const auto corner =
      picture_marker_symbol_read(with_png(R"(, "__offsetTopLeftRelative": 1, "xoffset": 4, "yoffset": 2)", 16, 8));
  // For this 16 × 8 picture the JSON offsets (4, 2) come out as (4, -2), so the vertical one
  // changes sign here.
  EXPECT_FLOAT_EQ(corner->xoffset(), 4);
  EXPECT_FLOAT_EQ(corner->yoffset(), -2);
  // The conversion was used up by the first picture. A second picture of another size must leave
  // the offset at 4 instead of converting it again.
  corner->set_image(solid(4, 4, 0xff), false);
  EXPECT_FLOAT_EQ(corner->xoffset(), 4);
}

TEST(Picture_marker_symbol_JSON, failures_name_what_was_wrong_and_keep_what_was_read) {
  struct Case {
    std::string json;
    const char* message;
  };
  // In each object "angle" stands before the failing member, so it has been read by the time the
  // failure comes. A number as "imageData" fails like data that does not decode, unlike null,
  // which is passed over. Content types are compared with their letter case: "IMAGE/PNG" is as
  // unknown as "image/gif".
  const Case cases[] = {
      {"[1]", "Invalid JSON. Current token is not a start object"},
      {R"({"angle": 30, "imageData": "bm90IGFuIGltYWdl"})", "Invalid JSON. pictureMaker failed to create image"},
      {R"({"angle": 30, "imageData": 12})", "Invalid JSON. pictureMaker failed to create image"},
      {R"({"angle": 30, "imageData": ""})", "Invalid JSON. pictureMaker failed to create image"},
      {R"({"angle": 30, "contentType": "image/gif"})", "Invalid JSON. pictureMaker contentType unknown"},
      {R"({"angle": 30, "contentType": "IMAGE/PNG"})", "Invalid JSON. pictureMaker contentType unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto symbol = Picture_marker_symbol::create();
    EXPECT_EQ(failure_of([&] { symbol->from_JSON(c.json); }), c.message);
    // The array case fails before any member is read, so only the objects can show a kept angle.
    if (c.json[0] == '{') {
      EXPECT_EQ(symbol->angle(), 30);
    }
  }
}

// A PNG header claiming a picture beyond the platform's pixel cap decodes
// into nothing, and so does text too long to hold a picture within it.
TEST(Picture_marker_symbol_JSON, image_data_is_decoded_within_the_image_cap) {
  // Starting from a real 2 × 2 PNG keeps the signature and the chunk layout genuine; only the
  // claimed size is changed below.
  auto header = Common::base64_decode(encoded(solid(2, 2, 0), 1));
  // The IHDR width and height, big-endian at bytes 16 and 20.
  for (int i : {16, 20}) {
    // The four bytes 0, 1, 0, 0 read big-endian as 65536. With both sides set so, the header
    // claims 65536 × 65536 = 2^32 pixels, a count that would wrap to 0 in 32 bits.
    header[std::size_t(i)] = 0;
    header[std::size_t(i) + 1] = 1;
    header[std::size_t(i) + 2] = 0;
    header[std::size_t(i) + 3] = 0;
  }
  const std::string huge = Common::base64_encode(reinterpret_cast<const unsigned char*>(header.data()),
                                                 unsigned(header.size()));
  EXPECT_EQ(failure_of([&] { picture_marker_symbol_read(R"({"imageData": ")" + huge + "\"}"); }),
            "Invalid JSON. pictureMaker failed to create image");
  // Four base64 characters carry three bytes, so max / 3 * 4 characters hold the limit less the up
  // to 2 bytes lost in the division. The 8 further characters add 6 bytes, which puts the text
  // over the limit whatever the remainder was.
  EXPECT_EQ(Picture_data::decode(std::string(Picture_data::max_encoded_bytes() / 3 * 4 + 8, 'A')).image, nullptr);
}

// Writing used to encode the picture anew, JPEG at quality 0: every round
// trip lost detail. The bytes read are written back as they were.
TEST(Picture_marker_symbol_JSON, a_round_trip_keeps_the_picture) {
  const auto original = Picture_test::gradient(24, 16);
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type);
    const std::string data = encoded(original, type);
    const std::string content = type == 0 ? "image/jpeg" : "image/png";
    const auto first =
        picture_marker_symbol_read(R"({"contentType": ")" + content + R"(", "imageData": ")" + data + "\"}");
    const std::string written = first->to_JSON();
    // Comparing the text, not just the pixels, is what shows that the bytes were kept: even a
    // careful new JPEG encoding could alter them while the picture still looked alike.
    EXPECT_EQ(image_data_of(written), data);
    EXPECT_NE(written.find(content), std::string::npos);
    const auto second = picture_marker_symbol_read(written);
    EXPECT_EQ(second->image()->checksum(), first->image()->checksum());
    EXPECT_EQ(Picture_test::largest_difference(*second->image(), *first->image()), 0);
    EXPECT_EQ(second->to_JSON(), written);
  }
  // A picture set from pixels is encoded at high quality: PNG exactly, JPEG
  // within a few levels; from then on the bytes travel unchanged.
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type);
    // JPEG gets the smooth picture because its loss there stays small enough to bound. At 24 × 16
    // the slopes reach only 23 * 8 = 184 and 15 * 8 = 120, so no channel wraps round and makes a
    // sharp edge. PNG can take the detailed one.
    const auto pixels = type == 0 ? Picture_test::smooth(24, 16) : original;
    const auto symbol = picture_marker_symbol_read(type == 0 ? R"({"contentType": "image/jpeg"})" : "{}");
    symbol->set_image(pixels, false);
    const auto once = picture_marker_symbol_read(symbol->to_JSON());
    // JPEG may differ by up to 6 levels in any byte; PNG must not differ at all.
    EXPECT_LE(Picture_test::largest_difference(*once->image(), *pixels), type == 0 ? 6 : 0);
    if (type == 1) {
      EXPECT_EQ(once->image()->checksum(), pixels->checksum());
    }
    const auto twice = picture_marker_symbol_read(once->to_JSON());
    // The picture in `once` came from JSON, so it already has encoded bytes. Writing it again must
    // not add a second round of JPEG loss, hence equal checksums for both types.
    EXPECT_EQ(twice->image()->checksum(), once->image()->checksum());
  }
  // A new picture drops the bytes of the old one.
  const auto replaced = picture_marker_symbol_read(with_png(""));
  // The symbol was read with a red 20 × 10 PNG. Had its bytes survived the new picture, the JSON
  // would still give back the red one instead of the blue 3 × 3.
  replaced->set_image(solid(3, 3, 0xff), true);
  EXPECT_EQ(picture_marker_symbol_read(replaced->to_JSON())->image()->checksum(), solid(3, 3, 0xff)->checksum());
}

TEST(Picture_marker_symbol, setters_copies_and_the_same_picture) {
  const Unit_points unit;
  const auto symbol = Picture_marker_symbol::create(solid(8, 8, 0xff00));
  EXPECT_FLOAT_EQ(symbol->width(), 8);
  // Builds the drawing form, so that the checks below can tell which setters drop it.
  symbol->get_internal_symbol();
  // This is a different image object with the same pixels, so the comparison has to go by content
  // and not by pointer.
  symbol->set_image(solid(8, 8, 0xff00), true);  // equal pixels: nothing changes
  EXPECT_TRUE(symbol->has_internal_symbol());
  // Opacity replaces only the alpha of the colour, and because the look has changed the drawing
  // form is dropped.
  symbol->set_opacity(128);
  EXPECT_EQ(symbol->color(), Color_RGBA(255, 255, 255, 128));
  EXPECT_FALSE(symbol->has_internal_symbol());

  const auto source = picture_marker_symbol_read(
      R"({"url": "file:a.png", "contentType": "image/jpeg", "width": 12, "color": [1, 2, 3, 4]})");
  source->set_image(solid(4, 4, 0xff), false);
  const auto by_symbol = Picture_marker_symbol::create();
  *static_cast<Symbol*>(by_symbol.get()) = *source;
  const auto copy = std::dynamic_pointer_cast<Picture_marker_symbol>(source->clone());
  // Assignment through the root class and clone() must carry over the same state: URL, content
  // type, size, colour and picture.
  for (const auto& target : {by_symbol, copy}) {
    EXPECT_EQ(target->to_JSON(), source->to_JSON());
    EXPECT_EQ(target->content_type(), Picture_data::jpeg);
    // Pointer equality: copies share the image object and do not duplicate its pixels.
    EXPECT_EQ(target->image(), source->image());
  }
}

TEST(Picture_marker_symbol, glyph_names_key_the_url_or_the_picture_and_the_size) {
  const Unit_points unit;
  std::string name;
  // With neither URL nor picture there is nothing to key, so the call fails and leaves the name as
  // it was.
  EXPECT_FALSE(Picture_marker_symbol::create()->get_unique_name_(name, 0));
  EXPECT_EQ(name, "");
  const auto image = solid(32, 32, 0xff);
  ASSERT_TRUE(Picture_marker_symbol::create(image)->get_unique_name_(name, 0));
  EXPECT_EQ(name, "pms_" + std::to_string(image->checksum()) + "_32_32");

  const auto named = [](const std::string& json, const std::shared_ptr<HAL::Image_ARGB_32>& picture) {
    auto symbol = picture_marker_symbol_read(json);
    if (picture) symbol->set_image(picture, false);
    std::string out;
    symbol->get_unique_name_(out, 0);
    return out;
  };
  const std::string url = "https://host/a.png";
  const std::string key = std::to_string(Picture_data::murmur_hash2(url.data(), url.size(), 0xc70f6907));
  EXPECT_EQ(named(R"({"url": "https://host/a.png", "width": 16, "height": 16})", nullptr), "pms_" + key + "_16_16");
  // Once there is a URL, the picture itself stays out of the key: 5 × 5 red and 7 × 7 blue get one
  // name. That lets a placeholder named before the download match the glyph made after it.
  EXPECT_EQ(named(R"({"url": "https://host/a.png", "width": 16, "height": 16})", solid(5, 5, 0xff0000)),
            named(R"({"url": "https://host/a.png", "width": 16, "height": 16})", solid(7, 7, 0xff)));
  // A width of 0.4 is below one pixel. Both sizes then turn into -1 in the key, although the
  // height of 16 alone would be usable.
  EXPECT_EQ(named(R"({"width": 0.4, "height": 16})", image), "pms_" + std::to_string(image->checksum()) + "_-1_-1");
}

TEST(Picture_marker_symbol, a_size_below_a_pixel_leaves_only_the_halo_border) {
  const Unit_points unit;
  const auto symbol = picture_marker_symbol_read(R"({"width": 0.4, "height": 16})");
  symbol->set_image(solid(8, 8, 0xff), false);
  // The id, the anchor and the flag start with values other than those expected below, so the
  // checks show that the call wrote them.
  int id = 0;
  float ax = 0, ay = 0, w = 0, h = 0;
  bool made = true;
  Point_2D p1, p2;
  const auto raster = symbol->get_symbol_data(id, ax, ay, made, p1, p2, w, h, 3, 0);
  ASSERT_NE(raster, nullptr);
  // The 3 passed in is the border on each side. The picture adds nothing, which leaves 0 + 2 * 3 =
  // 6 pixels each way, all of them transparent, with the anchor in the middle at 3.
  EXPECT_EQ(raster->width(), 6);
  EXPECT_EQ(raster->height(), 6);
  for (auto byte : Picture_test::pixels_of(*raster)) EXPECT_EQ(byte, 0);
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(made);
  EXPECT_EQ(p2.x, 6);
  EXPECT_EQ(p2.y, 6);
  EXPECT_FLOAT_EQ(ax, 3);
}

class Picture_marker_sequences : public Symbol_test::Symbol_sequences {};

TEST_F(Picture_marker_sequences, an_awaited_picture_draws_a_placeholder_named_by_the_glyph_key) {
  const auto symbol = picture_marker_symbol_read(R"({"url": "file:pin.png"})");
  // Registering reports false while the picture is awaited. The fixture's sequences_of expects it
  // to succeed, so this test calls create_sequences itself.
  EXPECT_FALSE(symbol->register_symbol(buffer_));
  const auto point = Symbol_test::graphic_of(symbol, std::make_shared<Geometry::Point>(1.0, 2.0));
  const auto set = symbol->create_sequences(buffer_, -1, 1, 0, Point_2D(0, 0), point);
  ASSERT_NE(set, nullptr);
  const auto placeholder =
      std::dynamic_pointer_cast<Placeholder_sequence>((*set)[Picture_marker_symbol::picture_sequence_name]);
  ASSERT_NE(placeholder, nullptr);
  std::string name;
  symbol->get_unique_name_(name, 0);
  // The names must agree, because a waiting graphic is looked up by this key when the picture
  // arrives.
  EXPECT_EQ(placeholder->resource_name(), name);
  EXPECT_EQ(placeholder->stands_for(), Sequence_type::point);
  EXPECT_TRUE(symbol->image_download_required());

  // Without URL and picture, or for an area, nothing is drawn.
  const auto empty = Picture_marker_symbol::create();
  // The same point geometry as above is used, so the missing picture source is the only reason for
  // the null result.
  EXPECT_EQ(empty->create_sequences(buffer_, -1, 1, 0, Point_2D(0, 0), Symbol_test::graphic_of(empty, point->geometry())),
            nullptr);
  const auto ready = Picture_marker_symbol::create(solid(4, 4, 0xff));
  EXPECT_EQ(sequences_of(ready, Symbol_test::graphic_of(ready, std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Envelope>(0, 0, 1, 1)))),
            nullptr);
}

TEST_F(Picture_marker_sequences, one_quad_per_vertex_and_one_glyph_per_picture_and_size) {
  const auto image = solid(6, 6, 0xff);
  const auto a = Picture_marker_symbol::create(image);
  const auto b = Picture_marker_symbol::create(image);
  // The angle is left out of the glyph key, so the turned marker shares the glyph of the upright
  // one, as the equal names below show.
  b->set_angle(45);
  auto multipoint = std::make_shared<Geometry::Multi_point>();
  for (int i = 0; i < 3; ++i) multipoint->add(Point_2D(i, i));
  const auto set = sequences_of(a, Symbol_test::graphic_of(a, multipoint));
  ASSERT_NE(set, nullptr);
  const auto points = std::dynamic_pointer_cast<Point_sequence>((*set)[Picture_marker_symbol::picture_sequence_name]);
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->vertex_list().vertex_count(), 3u * 4u);  // indexed quads
  EXPECT_TRUE(sequences_of(b, Symbol_test::graphic_of(b, std::make_shared<Geometry::Point>(0.0, 0.0))));
  std::string name_a, name_b;
  a->get_unique_name_(name_a, 0);
  b->get_unique_name_(name_b, 0);
  EXPECT_EQ(name_a, name_b);
  // sequences_of registered `a`, which cleared its dirty state; unregistering sets it again, so
  // that a later use registers anew.
  EXPECT_FALSE(a->is_dirty());
  EXPECT_TRUE(a->unregister_symbol(buffer_));
  EXPECT_TRUE(a->is_dirty());
}

class Picture_marker_GL : public Symbol_test::Symbol_GL {
 protected:
  // Draws a marker at map (0, 0), the frame's centre (pixel corner 32, 32).
  Test_support::Rgba_image draw_at_centre(const std::shared_ptr<Picture_marker_symbol>& symbol) {
    return draw(symbol, std::make_shared<Geometry::Point>(0.0, 0.0));
  }
  // Scaled or turned edges can be partly transparent; a pixel counts as part of the picture from
  // half coverage on.
  static bool half_covered(const Rgba& c) { return c.a >= 128; }
  // A member and not a local, so it is in force for the whole of each test and JSON sizes equal
  // frame pixels.
  const Unit_points unit_;
};

// Quadrants: red top left, green top right, blue bottom left, white bottom right.
std::shared_ptr<HAL::Image_ARGB_32> quadrants() {
  return Picture_test::picture(10, 10, [](int x, int y) -> std::uint32_t {
    if (y < 5) return x < 5 ? 0xff0000 : 0x00ff00;
    return x < 5 ? 0x0000ff : 0xffffff;
  });
}

TEST_F(Picture_marker_GL, the_picture_is_drawn_at_its_size_turned_and_offset) {
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
  struct Case {
    const char* what;
    const char* json;
    Test_support::Pixel_box box;  // the pixels at least half covered
    Rgba top_left, top_right, bottom_left, bottom_right;  // at the quadrants' centres
  };
  // The 10 × 10 picture around pixel corner 32 covers 32 - 5 = 27 to 37, and twice the size covers
  // 22 to 42. A positive yoffset moves up, towards smaller rows: the top goes from 27 to 27 - 3 =
  // 24 and the left side from 27 to 32. A quarter turn clockwise brings the bottom left quadrant,
  // blue, to the top left.
  const Case cases[] = {
      {"natural size", "{}", {27, 27, 37, 37}, red, green, blue, white},
      {"twice the size", R"({"width": 20, "height": 20})", {22, 22, 42, 42}, red, green, blue, white},
      {"turned a quarter clockwise", R"({"angle": 90})", {27, 27, 37, 37}, blue, red, white, green},
      {"turned a half", R"({"angle": -180})", {27, 27, 37, 37}, white, blue, green, red},
      {"offset right and up", R"({"xoffset": 5, "yoffset": 3})", {32, 24, 42, 34}, red, green, blue, white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto symbol = picture_marker_symbol_read(c.json);
    symbol->set_image(quadrants(), false);
    const auto frame = draw_at_centre(symbol);
    const auto box = Test_support::bounding_box(frame, half_covered);
    EXPECT_NEAR(box.left, c.box.left, 1);
    EXPECT_NEAR(box.top, c.box.top, 1);
    EXPECT_NEAR(box.right, c.box.right, 1);
    EXPECT_NEAR(box.bottom, c.box.bottom, 1);
    // The centres of the quadrants, a quarter of the box in from its sides.
    const int qx = (c.box.right - c.box.left) / 4, qy = (c.box.bottom - c.box.top) / 4;
    // For the box 27 to 37 the quarter is 10 / 4 = 2, which samples columns 29 and 34, each two
    // pixels away from the seam between the quadrants. Filtering there would mix the colours.
    EXPECT_TRUE(Test_support::pixel_is(frame, c.box.left + qx, c.box.top + qy, c.top_left, 2));
    EXPECT_TRUE(Test_support::pixel_is(frame, c.box.right - 1 - qx, c.box.top + qy, c.top_right, 2));
    EXPECT_TRUE(Test_support::pixel_is(frame, c.box.left + qx, c.box.bottom - 1 - qy, c.bottom_left, 2));
    EXPECT_TRUE(Test_support::pixel_is(frame, c.box.right - 1 - qx, c.box.bottom - 1 - qy, c.bottom_right, 2));
    EXPECT_TRUE(Test_support::pixel_is(frame, 2, 2, Rgba{0, 0, 0, 0}));
  }
}

TEST_F(Picture_marker_GL, the_colour_tints_and_the_opacity_fades_the_picture) {
  struct Case {
    const char* what;
    const char* json;
    int opacity;
    Rgba centre;
    int tolerance;
  };
  // The half opaque value follows from the opacity entering the colour twice and the alpha once:
  // 255 * (128 / 255)² is about 64, while the alpha stays 128.
  const Case cases[] = {
      {"white picture", "{}", 255, Rgba{255, 255, 255, 255}, 0},
      {"tinted red", R"({"color": [255, 0, 0, 255]})", 255, Rgba{255, 0, 0, 255}, 0},
      {"tinted red without alpha", R"({"color": [255, 0, 0]})", 255, Rgba{255, 0, 0, 255}, 0},
      {"half opaque", "{}", 128, Rgba{64, 64, 64, 128}, 2},  // blended over the clear frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto symbol = picture_marker_symbol_read(c.json);
    symbol->set_image(solid(10, 10, 0xffffff), false);
    symbol->set_opacity(c.opacity);
    const auto frame = draw_at_centre(symbol);
    // The picture covers 27 to 37. The tested box leaves out one pixel on each side, so soft edges
    // cannot disturb the exact comparison.
    EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{28, 28, 36, 36}, c.centre, c.tolerance));
  }
}

// The glyph key follows the picture: a marker given a new picture after it
// was drawn draws the new one, not the glyph of the old.
TEST_F(Picture_marker_GL, a_new_picture_is_drawn_after_the_old_one) {
  const auto symbol = Picture_marker_symbol::create(solid(10, 10, 0xff0000));
  EXPECT_TRUE(Test_support::pixel_is(draw_at_centre(symbol), 32, 32, Rgba{255, 0, 0, 255}));
  // Both pictures are 10 × 10, so the checksum is the one part of the glyph key that differs
  // between them.
  symbol->set_image(solid(10, 10, 0x0000ff), false);
  EXPECT_TRUE(Test_support::pixel_is(draw_at_centre(symbol), 32, 32, Rgba{0, 0, 255, 255}));
}

// The host serves the picture from a file: until it answers the graphic
// draws nothing, then the layer replaces the placeholder with the picture.
class Picture_marker_download : public Test_support::Gl_test {
 protected:
  Picture_marker_download() : frame_(64, 48) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }
  Test_support::Rgba_image settle_and_draw() {
    const auto draw = [this] {
      // Looked up on every draw because the layer may not have a graphic buffer yet. An interval
      // of 0 keeps updates from being put off to a later draw.
      if (auto buffer = layer_->graphic_buffer()) buffer->set_update_interval_ms(0);
      frame_.bind();
      map_->draw(device_);
    };
    EXPECT_TRUE(Graphics_test::settle(*map_, {layer_.get()}, draw));
    // One more draw after settling puts the final state into the frame before it is read.
    draw();
    return frame_.read_back();
  }

  std::shared_ptr<Map> map_ = Graphics_test::make_map(64, 48);
  std::shared_ptr<Graphics_layer> layer_ = Graphics_test::make_layer();
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
};

TEST_F(Picture_marker_download, the_placeholder_gives_way_to_the_picture_when_it_arrives) {
  Resource_test::Temp_dir dir;
  const auto host = std::make_shared<Resource_test::File_host>();
  host->serve("file:pin.png", dir.write("pin.png", Common::base64_decode(encoded(solid(8, 6, 0x0000ff), 1))));
  map_->initialize_resource_request_manager(host);
  map_->add_layer(layer_);
  const auto symbol = picture_marker_symbol_read(R"({"url": "file:pin.png"})");
  const auto graphic = Graphics_test::graphic(symbol, std::make_shared<Geometry::Point>(20.0, 30.0));
  layer_->add_graphic(graphic);

  const Rgba white{255, 255, 255, 255}, blue{0, 0, 255, 255};
  const auto waiting = settle_and_draw();
  EXPECT_EQ(Test_support::coverage(waiting, white), std::size_t(64 * 48));
  ASSERT_TRUE(host->wait_for_requests(1));
  // Settling may draw several times, yet the list must hold exactly one request: a picture already
  // being awaited is not asked for again.
  EXPECT_EQ(host->requests(), std::vector<std::string>{"file:pin.png"});
  ASSERT_TRUE(graphic->sequences());
  std::string name;
  symbol->get_unique_name_(name, 0);
  EXPECT_TRUE(graphic->has_placeholder_sequence_for(name));

  // The host holds its answers until this call, so the white frame above does not depend on
  // timing.
  host->answer_all(*map_);
  const auto arrived = settle_and_draw();
  // Map (20, 30) is column 20, row 18 (48 − 30): the 8 × 6 picture around it.
  EXPECT_TRUE(Test_support::region_is(arrived, Test_support::Pixel_box{16, 15, 24, 21}, blue));
  // The exact count, 8 * 6 = 48, also rules out a second copy elsewhere and soft edges. Together
  // with the white count it accounts for every pixel of the frame.
  EXPECT_EQ(Test_support::coverage(arrived, blue), std::size_t(48));
  EXPECT_EQ(Test_support::coverage(arrived, white), std::size_t(64 * 48 - 48));
  // The JSON gave no width, so the symbol takes it from the picture on arrival, converted from
  // pixels to points.
  EXPECT_FLOAT_EQ(symbol->width(), Symbol::pixels_to_device_points(8));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
