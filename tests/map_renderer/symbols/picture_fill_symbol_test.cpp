// Tests of the picture fill symbol: "kaldoPFS" JSON read and written, the
// sizing from the picture, round trips that keep the picture, copies, the
// glyph key, the sequences of areas (the placeholder while the picture is
// awaited, the outline), and on real GL the picture repeated over an area,
// scaled and turned as a pattern.
#include "map_renderer/symbols/picture_fill_symbol.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/model/polygon.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/placeholder_sequence.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "tests/map_renderer/pipeline/draw_test_support.h"
#include "tests/map_renderer/symbols/picture_symbol_test_support.h"
#include "tests/map_renderer/symbols/sequence_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"
#include "tests/support/pixels.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Symbol_test::failure_of;
using Symbol_test::Unit_points;
using Geometry::Point_2D;
using Picture_test::encoded;
using Picture_test::solid;
using Test_support::Rgba;

// Reads into a fresh symbol, so whatever the JSON leaves out shows its default.
std::shared_ptr<Picture_fill_symbol> picture_fill_symbol_read(const std::string& json) {
  auto symbol = Picture_fill_symbol::create();
  symbol->from_JSON(json);
  return symbol;
}

// A square about the origin with sides of twice half; the ring is left open, without a line back
// to its start.
std::shared_ptr<Geometry::Polygon> square(double half) {
  auto polygon = std::make_shared<Geometry::Polygon>();
  polygon->start_path(-half, -half);
  polygon->line_to(half, -half);
  polygon->line_to(half, half);
  polygon->line_to(-half, half);
  return polygon;
}

// The digits are significant ones, not decimals: 12.25 is written as 12.2, 33.333 as 33.3 and 1500
// as 1.5e+03. A url is written only where one was read.
TEST(Picture_fill_symbol_JSON, reads_in_any_order_and_writes_type_first_with_three_digits) {
  struct Case {
    const char* json;
    const char* written;
  };
  // The second case has members the symbol does not know; they are dropped, and the url nested in
  // "other" must not replace the real one. In the third, a contentType that is a number and an
  // imageData of null are passed over without failing, so the type stays image/png.
  const Case cases[] = {
      {R"({"type": "kaldoPFS"})",
       R"({"type":"kaldoPFS","contentType":"image/png","width":0,"height":0,"angle":0,"xoffset":0,"yoffset":0,"xscale":1,"yscale":1})"},
      {R"({"yscale": 0.125, "xscale": 2, "angle": 33.333, "url": "https://host/tile.png", "color": [1, 2, 3, 4],
          "yoffset": 1500, "xoffset": -1, "width": 12.25, "height": 6, "contentType": "image/jpeg", "other": {"url": 1}})",
       R"({"type":"kaldoPFS","url":"https://host/tile.png","contentType":"image/jpeg","width":12.2,"height":6,"angle":33.3,"xoffset":-1,"yoffset":1.5e+03,"xscale":2,"yscale":0.125})"},
      {R"({"contentType": 1, "outline": {"type": "kaldoSLS", "style": "kaldoSLSDash", "color": [0, 0, 255, 255], "width": 2}, "imageData": null})",
       R"({"type":"kaldoPFS","contentType":"image/png","outline":{"type":"kaldoSLS","style":"kaldoSLSDash","color":[0,0,255,255],"width":2},)"
       R"("width":0,"height":0,"angle":0,"xoffset":0,"yoffset":0,"xscale":1,"yscale":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(picture_fill_symbol_read(c.json)->to_JSON(), c.written);
    // What was written must read back to the same text, so rounding happens once and does not
    // drift with further trips.
    EXPECT_EQ(picture_fill_symbol_read(c.written)->to_JSON(), c.written);
  }
}

// A side missing from the JSON follows from the picture, here 10 × 5.
TEST(Picture_fill_symbol_JSON, the_picture_gives_the_size_unless_json_sets_it) {
  const Unit_points unit;
  const std::string data = encoded(solid(10, 5, 0xff), 1);
  struct Case {
    const char* members;
    float width, height;
  };
  // A height of 20 alone is 4 times the picture's 5, so the width becomes 4 × 10 = 40. Zero and
  // negative sides count as not given. With both sides given they are taken as they are, even
  // where 3 × 4 distorts the picture.
  const Case cases[] = {
      {"", 10, 5},
      {R"(, "height": 20)", 40, 20},  // the proportions stay
      {R"(, "width": 0, "height": -3)", 10, 5},
      {R"(, "width": 3, "height": 4)", 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    // The members bring their own leading comma, so the empty string still leaves valid JSON.
    const auto symbol = picture_fill_symbol_read(R"({"imageData": ")" + data + "\"" + c.members + "}");
    EXPECT_FLOAT_EQ(symbol->width(), c.width);
    EXPECT_FLOAT_EQ(symbol->height(), c.height);
  }
}

TEST(Picture_fill_symbol_JSON, failures_name_what_was_wrong_and_keep_what_was_read) {
  struct Case {
    const char* json;
    const char* message;
  };
  // In the cases that are objects xscale stands before the faulty member, so it has been read by
  // the time the failure is raised. An outline fails both when it is no object and when its type
  // is not a line symbol's.
  const Case cases[] = {
      {"[7]", "Invalid JSON. Current token is not a start object"},
      {R"({"xscale": 3, "imageData": "AAAA"})", "Invalid JSON. picturefillSymbol failed to create image"},
      {R"({"xscale": 3, "contentType": "image/gif"})", "Invalid JSON. picturefillSymbol contentType unknown"},
      {R"({"xscale": 3, "outline": {"type": "kaldoSFS"}})",
       "Invalid JSON. picturefillSymbol failed to create outline symbol"},
      {R"({"xscale": 3, "outline": [1]})", "Invalid JSON. picturefillSymbol failed to create outline symbol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto symbol = Picture_fill_symbol::create();
    EXPECT_EQ(failure_of([&] { symbol->from_JSON(c.json); }), c.message);
    // The array case has no xscale to keep, so only the objects are checked for it.
    if (c.json[0] == '{') {
      EXPECT_EQ(symbol->xscale(), 3);
    }
  }
}

// Writing used to encode the picture anew, JPEG at quality 0: every round
// trip lost detail. The bytes read are written back as they were.
TEST(Picture_fill_symbol_JSON, a_round_trip_keeps_the_picture) {
  const auto original = Picture_test::gradient(16, 12);
  // Type 0 is JPEG and 1 is PNG, matched by the contentType below. JPEG is the telling one,
  // because encoding it again could change the pixels, while PNG is lossless.
  for (const int type : {0, 1}) {
    SCOPED_TRACE(type);
    const std::string data = encoded(original, type);
    const auto first =
        picture_fill_symbol_read(std::string(R"({"contentType": ")") + (type == 0 ? "image/jpeg" : "image/png") +
                                 R"(", "imageData": ")" + data + "\"}");
    const std::string written = first->to_JSON();
    // Compares the encoded text itself, which is stricter than comparing pixels: a new encoding of
    // the same picture could already differ here.
    EXPECT_EQ(Picture_test::image_data_of(written), data);
    const auto second = picture_fill_symbol_read(written);
    EXPECT_EQ(second->image()->checksum(), first->image()->checksum());
    EXPECT_EQ(Picture_test::largest_difference(*second->image(), *first->image()), 0);
  }
  // Pixels without bytes are encoded at high quality.
  const auto smooth = Picture_test::smooth(16, 12);
  // This symbol gets its picture as pixels, so to_JSON() has no earlier bytes to hand back and
  // must encode. JPEG is lossy, hence a difference of up to 6 is allowed where the cases above
  // demand 0.
  const auto from_pixels = picture_fill_symbol_read(R"({"contentType": "image/jpeg"})");
  from_pixels->set_image(smooth, true);
  EXPECT_LE(Picture_test::largest_difference(*picture_fill_symbol_read(from_pixels->to_JSON())->image(), *smooth), 6);
}

// Three ways to copy must agree: assignment through the base class, assignment of the class itself
// and clone(). The image is shared between source and copy, while the outline must be an object of
// its own, so that changing it in one symbol leaves the other alone.
TEST(Picture_fill_symbol, copies_take_the_picture_the_content_type_and_a_clone_of_the_outline) {
  const auto source =
      picture_fill_symbol_read(R"({"url": "file:t.png", "contentType": "image/jpeg", "angle": 30, "xscale": 2,
                               "outline": {"type": "kaldoSLS", "width": 3}})");
  source->set_image(solid(4, 4, 0xff00), false);
  source->set_opacity(100);
  // The target is assigned as a plain Symbol, so the members of the picture fill cross over only
  // if the base assignment reaches the derived class.
  const auto by_symbol = Picture_fill_symbol::create();
  *static_cast<Symbol*>(by_symbol.get()) = *source;
  const auto by_class = Picture_fill_symbol::create();
  *by_class = *source;
  const auto copy = std::dynamic_pointer_cast<Picture_fill_symbol>(source->clone());
  for (const auto& target : {by_symbol, by_class, copy}) {
    EXPECT_EQ(target->to_JSON(), source->to_JSON());
    EXPECT_EQ(target->content_type(), Picture_data::jpeg);
    EXPECT_EQ(target->opacity(), 100);
    EXPECT_EQ(target->image(), source->image());
    EXPECT_NE(target->outline(), source->outline());
    EXPECT_TRUE(target->is_dirty());
  }
  // The pattern's angle, offsets and scales do not change the glyph.
  source->get_internal_symbol();
  // The internal symbol was asked for just above, so has_internal_symbol() starts out true and the
  // checks below show which setters discard it.
  source->set_angle(45);
  source->set_xscale(3);
  EXPECT_TRUE(source->has_internal_symbol());
  // A negative width leaves the glyph in place; the 9 after it is a real change of size, and as
  // the size is part of the glyph's name, the glyph must go.
  source->set_width(-1);
  EXPECT_TRUE(source->has_internal_symbol());
  source->set_width(9);
  EXPECT_FALSE(source->has_internal_symbol());
}

// The name is the key under which a glyph is found, so symbols that would draw the same glyph must
// get the same name, and the size has to be in it.
TEST(Picture_fill_symbol, glyph_names_key_the_url_or_the_picture_and_the_size) {
  const Unit_points unit;
  std::string name;
  // With neither url nor picture there is nothing to make a key from, and the call returns false.
  EXPECT_FALSE(Picture_fill_symbol::create()->get_unique_name_(name, 0));
  const auto image = solid(6, 3, 0xff);
  ASSERT_TRUE(Picture_fill_symbol::create(image)->get_unique_name_(name, 0));
  EXPECT_EQ(name, "pfs_" + std::to_string(image->checksum()) + "_6_3");
  std::string a, b;
  const auto first = picture_fill_symbol_read(R"({"url": "https://host/t.png", "width": 8, "height": 8})");
  // One symbol holds a picture and the other has only the url, yet the names must match: the url
  // takes precedence over the checksum. The key therefore stays the same when an awaited picture
  // arrives.
  first->set_image(solid(2, 2, 0xff), false);
  picture_fill_symbol_read(R"({"url": "https://host/t.png", "width": 8, "height": 8})")->get_unique_name_(b, 0);
  first->get_unique_name_(a, 0);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.substr(0, 4), "pfs_");
  EXPECT_EQ(a.substr(a.size() - 4), "_8_8");
}

class Picture_fill_sequences : public Symbol_test::Symbol_sequences {};

// Checks which sequences a symbol yields for each kind of geometry: a fill for areas, a
// placeholder in its stead while the picture is missing, an outline where there is a line or a
// selection, and no set at all for lines and points.
TEST_F(Picture_fill_sequences, areas_get_a_fill_and_an_outline) {
  // Makes a new outline on each call, so no two cases share one.
  const auto line = [] {
    auto outline = Simple_line_symbol::create();
    outline->set_width_points(2);
    return outline;
  };
  struct Case {
    const char* what;
    std::shared_ptr<Picture_fill_symbol> symbol;
    std::shared_ptr<Geometry::Geometry> geometry;
    bool selected;
    bool null;                       // no sequences at all
    Sequence_type fill;              // placeholder: awaited
    bool outline;
  };
  const auto with_picture = [&](bool outlined) {
    auto symbol = Picture_fill_symbol::create(solid(4, 4, 0xff));
    if (outlined) symbol->set_outline(line());
    return symbol;
  };
  // The selected polygon has no outline symbol of its own; the selection alone brings the outline
  // sequence. The awaited picture is a url with no image set. For the polyline and the point the
  // result is null even though the symbol is outlined, and their last two columns are not looked
  // at.
  const Case cases[] = {
      {"polygon", with_picture(false), square(8), false, false, Sequence_type::area, false},
      {"outlined envelope", with_picture(true),
       std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Envelope>(0, 0, 5, 5)), false, false,
       Sequence_type::area, true},
      {"selected with a halo", with_picture(false), square(8), true, false, Sequence_type::area, true},
      {"awaited picture", picture_fill_symbol_read(R"({"url": "file:t.png"})"), square(8), false, false,
       Sequence_type::placeholder, false},
      {"polyline", with_picture(true),
       std::shared_ptr<Geometry::Geometry>(
           std::make_shared<Geometry::Polyline>(Pipeline_test::polyline({{0, 0}, {4, 4}}))),
       false, true, Sequence_type::area, false},
      {"point", with_picture(true), std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>(1.0, 1.0)),
       false, true, Sequence_type::area, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto graphic = Symbol_test::graphic_of(c.symbol, c.geometry);
    if (c.selected) graphic->set_selected(true);
    c.symbol->register_symbol(buffer_);
    const auto set = c.symbol->create_sequences(buffer_, -1, 1, 0, Point_2D(0, 0), graphic);
    if (c.null) {
      EXPECT_EQ(set, nullptr);
      // Without a set there are no sequences to look into.
      continue;
    }
    ASSERT_NE(set, nullptr);
    const auto fill = (*set)[Picture_fill_symbol::fill_sequence_name];
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->type(), c.fill);
    if (c.fill == Sequence_type::placeholder) {
      const auto& placeholder = static_cast<const Placeholder_sequence&>(*fill);
      std::string name;
      c.symbol->get_unique_name_(name, 0);
      // The placeholder carries the glyph's name as its resource name, which ties it to the
      // picture it waits for, and it records the type of sequence it stands for.
      EXPECT_EQ(placeholder.resource_name(), name);
      EXPECT_EQ(placeholder.stands_for(), Sequence_type::area);
    } else {
      EXPECT_EQ(fill->z_order(), Sequence::Z_order(3, 7, 1));
      EXPECT_FALSE(fill->scale_dependent());
    }
    // Looking up a name the set does not hold gives null, so one comparison covers both the
    // outlined and the plain cases.
    EXPECT_EQ((*set)[Picture_fill_symbol::outline_sequence_name] != nullptr, c.outline);
  }
}

class Picture_fill_GL : public Symbol_test::Symbol_GL {
 protected:
  // A member rather than a local, so it lasts for the whole test, from making the symbol to
  // drawing it.
  const Unit_points unit_;
};

// Columns of the tile: two red, then two blue.
std::shared_ptr<HAL::Image_ARGB_32> stripes() {
  // The colour depends on x alone and both halves are two columns wide, so a tiled area comes out
  // half red and half blue.
  return Picture_test::picture(4, 4, [](int x, int) -> std::uint32_t { return x < 2 ? 0xff0000 : 0x0000ff; });
}

// The pattern is checked by its own regularity, not against a stored picture: each pixel is
// compared with the one a full period further on and with its neighbour along the stripe. Where
// the first tile begins therefore does not matter.
TEST_F(Picture_fill_GL, the_picture_repeats_over_the_area_scaled_and_turned) {
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  struct Case {
    const char* what;
    const char* json;
    int dx, dy;      // the pattern repeats after this step
    bool vertical;   // stripes run up and down
    bool pure;       // every pixel red or blue (no texel is magnified)
  };
  // The tile is 4 pixels wide, so the pattern repeats every 4 pixels across; an xscale of 2 makes
  // that 8, and magnified texels may blend where the stripes meet, so pure is off. A quarter turn
  // lays the stripes flat and moves the step of 4 to y.
  const Case cases[] = {
      {"as it is", "{}", 4, 0, true, true},
      {"scaled twice across", R"({"xscale": 2})", 8, 0, true, false},
      {"turned a quarter", R"({"angle": 90})", 0, 4, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto symbol = picture_fill_symbol_read(c.json);
    symbol->set_image(stripes(), true);
    const auto frame = draw(symbol, square(16));
    // The square covers pixels 16…47 in both directions, all red or blue.
    const Test_support::Pixel_box inside{17, 17, 47, 47};
    // The box leaves out the outermost pixels of the square, where its edge might show; right and
    // bottom are exclusive, so 17 to 46 are visited. ASSERT ends the test at the first wrong pixel
    // instead of reporting hundreds.
    for (int y = inside.top; y < inside.bottom; ++y)
      for (int x = inside.left; x < inside.right; ++x) {
        const Rgba p = frame.at(x, y);
        ASSERT_TRUE(!c.pure || Test_support::channel_difference(p, red) <= 2 ||
                    Test_support::channel_difference(p, blue) <= 2)
            << x << ", " << y << ": " << p;
        // Full alpha at every pixel shows that no gap opens between neighbouring tiles.
        ASSERT_EQ(p.a, 255) << x << ", " << y;
        // Near the right or bottom side the partner one period on would lie outside the box, so
        // those pixels are not compared.
        if (x + c.dx < inside.right && y + c.dy < inside.bottom) {
          ASSERT_LE(Test_support::channel_difference(p, frame.at(x + c.dx, y + c.dy)), 2) << x << ", " << y;
        }
        // Along the stripes the colour stays.
        const int ax = c.vertical ? x : x + 1, ay = c.vertical ? y + 1 : y;
        if (ax < inside.right && ay < inside.bottom) {
          ASSERT_LE(Test_support::channel_difference(p, frame.at(ax, ay)), 2) << x << ", " << y;
        }
      }
    // Half of the area is reddish, half bluish.
    const std::size_t reddish = Test_support::coverage(frame, [](const Rgba& p) { return p.a == 255 && p.r > p.b; });
    // The square has 32 × 32 = 1024 pixels, so 512 are expected. The tolerance of 64 is two whole
    // stripe columns or rows, room for mixed pixels at the seams.
    EXPECT_NEAR(double(reddish), 32.0 * 32.0 / 2, 32.0 * 2);
    // Both places lie outside the pixels 16…47, one before the square and one past its right side,
    // and must stay transparent: the pattern ends with the polygon.
    EXPECT_TRUE(Test_support::pixel_is(frame, 8, 8, Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(Test_support::pixel_is(frame, 50, 40, Rgba{0, 0, 0, 0}));
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
