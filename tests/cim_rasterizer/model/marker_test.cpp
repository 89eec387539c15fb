// The four marker kinds: envelopes, rotation, the vector marker's frame,
// anchor and graphics, border colours, picture decoding, copies.
#include "cim_rasterizer/model/marker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "cim_rasterizer/model/character_marker.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/picture_marker.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "tests/support/expect_exception.h"
#include "geometry/model/point.h"
#include "hal/image/image_argb_32.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
namespace {

// The limits come as the lower corner followed by the upper one, in the same order as the
// constructor of Envelope_2D.
void marker_expect_envelope(const Geometry::Envelope_2D& e, double xmin, double ymin, double xmax, double ymax) {
  EXPECT_NEAR(e.xmin, xmin, 1e-12);
  EXPECT_NEAR(e.ymin, ymin, 1e-12);
  EXPECT_NEAR(e.xmax, xmax, 1e-12);
  EXPECT_NEAR(e.ymax, ymax, 1e-12);
}

// The base64 PNG of a width × height image filled with one colour.
std::string png_base64(int width, int height, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  // Returns the bare base64 text; callers put the data prefix in front, which lets them pair the
  // same bytes with a different prefix. The pixels are opaque, with alpha 255.
  const std::shared_ptr<HAL::Image_ARGB_32> image = HAL::Image_ARGB_32::create(width, height);
  image->fill(red, green, blue, 255);
  std::string text;
  EXPECT_TRUE(image->get_encoded_data(1, text));
  return text;
}

// The size is the height of the drawn picture; its width follows from the proportions of the
// decoded image.
std::shared_ptr<Picture_marker> picture(const std::string& url, double size) {
  auto marker = std::make_shared<Picture_marker>();
  marker->set_url(url);
  marker->set_size(size);
  return marker;
}

using Kaldo_pelltide::Test_support::expect_throw_with_message;

// The markers are made by functions, so each is built inside the loop and under the trace that
// names its case.
TEST(Marker, envelopes_of_the_kinds) {
  // Size 10 with an outline of 2 gives a half side of 5 + 1 = 6. Turned by 45 degrees, the square
  // reaches half its diagonal, 6 * sqrt(2), about 8.49, in each direction.
  const double h45 = 6 * std::sqrt(2.0);
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Marker>()> make;
    double xmin, ymin, xmax, ymax;
  };
  // The 40 x 20 picture at size 20 is 40 wide, twice its height. When no image can be had, the box
  // falls back to a square of the given size, 10 to each side. That happens for a kind that is not
  // read, for bytes that are valid base64 but no image, and for a prefix in capitals, as the
  // prefix is compared exactly.
  const Case cases[] = {
      {"simple, offset",
       [] {
         auto m = std::make_shared<Simple_marker>();
         m->set_size(10);
         m->set_outline_width(2);
         // The offset moves the whole box: 3 - 6 = -3 and 3 + 6 = 9 in x, with y left alone.
         m->set_offset_x(3);
         return m;
       },
       -3, -6, 9, 6},
      {"simple, rotated 45",
       [] {
         auto m = std::make_shared<Simple_marker>();
         m->set_size(10);
         m->set_outline_width(2);
         m->set_rotation(45);
         return m;
       },
       -h45, -h45, h45, h45},
      {"character, x scale 2",
       [] {
         auto m = std::make_shared<Character_marker>();
         m->set_size(10);
         // Stretches x alone, so the half width becomes 10 while the half height stays 5.
         m->set_scale_x(2);
         return m;
       },
       -10, -5, 10, 5},
      {"picture 40 x 20", [] { return picture("data:image/png;base64," + png_base64(40, 20, 0, 0, 0), 20); }, -20,
       -10, 20, 10},
      {"picture of an unread kind", [] { return picture("data:image/tiff;base64," + png_base64(40, 20, 0, 0, 0), 20); },
       -10, -10, 10, 10},
      {"picture prefix in capitals", [] { return picture("DATA:IMAGE/PNG;BASE64," + png_base64(40, 20, 0, 0, 0), 20); },
       -10, -10, 10, 10},
      {"picture of undecodable bytes", [] { return picture("data:image/png;base64,AAAAAAAA", 20); }, -10, -10, 10, 10},
      {"explicit envelope wins",
       [] {
         auto m = std::make_shared<Simple_marker>();
         m->set_size(10);
         // A large offset, so that it would show at once if it were still added to the explicit
         // envelope.
         m->set_offset_x(100);
         m->set_envelope(Geometry::Envelope_2D(1, 2, 3, 4));
         return m;
       },
       1, 2, 3, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    marker_expect_envelope(c.make()->get_envelope(), c.xmin, c.ymin, c.xmax, c.ymax);
  }
}

// Rotation is clockwise by default: a quarter turn takes (x, y) to (y, -x), and the corner (2, 1)
// to (1, -2). Counterclockwise it goes to (-1, 2).
TEST(Marker, rotate_envelope) {
  Simple_marker marker;
  marker.set_rotation(90);
  Geometry::Envelope_2D box(0, 0, 2, 1);
  marker.rotate_envelope_(box);
  marker_expect_envelope(box, 0, -2, 1, 0);
  marker.set_rotate_clockwise(false);
  // The box is changed in place, so it has to be set again before the second turn.
  box = Geometry::Envelope_2D(0, 0, 2, 1);
  marker.rotate_envelope_(box);
  marker_expect_envelope(box, -1, 0, 0, 2);
  // A default envelope is empty and must still be empty after the turn, without gaining any
  // coordinates.
  Geometry::Envelope_2D empty;
  marker.rotate_envelope_(empty);
  EXPECT_TRUE(empty.is_empty());
}

TEST(Picture_marker, decodes_once_and_substitutes_colours) {
  auto marker = picture("data:image/png;base64," + png_base64(2, 1, 255, 0, 0), 4);
  // Set before the first request for the image, because the decoded result is kept and returned
  // again later.
  marker->set_color_substitutions({{Color_RGBA(255, 0, 0, 255), Color_RGBA(0, 0, 255, 255)}});
  const std::shared_ptr<HAL::Image_ARGB_32> image = marker->get_image_data();
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->has_data());
  // Room for one pixel of four bytes. The red of the source has become blue, so the first byte is
  // 0 and the third is close to 255.
  unsigned char pixel[4] = {};
  image->copy_pixel_data(pixel, 4);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_GE(pixel[2], 254);  // premultiplied with truncation
  // The same pointer on a second request shows that the picture was not decoded again.
  EXPECT_EQ(marker->get_image_data(), image);
  std::unique_ptr<Marker> copy(marker->clone());
  EXPECT_EQ(static_cast<Picture_marker&>(*copy).get_image_data(), image);  // shared, not copied

  auto unknown = picture("data:image/tiff;base64,AAAA", 4);
  // A kind that is not read gives a null pointer and no exception, so callers have to test the
  // result.
  EXPECT_EQ(unknown->get_image_data(), nullptr);
}

// The factor is the size divided by the height of the frame, 10 / 20 = 0.5. It is 1 whenever that
// quotient cannot be used: with no frame, a frame of height 0 or a size of 0.
TEST(Vector_marker, frame_anchor_and_resize_factor) {
  Vector_marker marker;
  EXPECT_EQ(marker.get_resize_factor(), 1);
  // With neither an anchor nor a frame there is nothing to derive the point from, and NaN marks it
  // as absent.
  EXPECT_TRUE(marker.anchor_point().is_NAN());
  marker.set_size(10);
  marker.set_frame(Geometry::Envelope_2D(0, 0, 40, 20));
  EXPECT_EQ(marker.get_resize_factor(), 0.5);
  // Derived from the frame as the negated centre, (20, 10) giving (-20, -10). It is in the frame's
  // units, not multiplied by the factor 0.5.
  EXPECT_EQ(marker.anchor_point().x, -20);
  EXPECT_EQ(marker.anchor_point().y, -10);
  // An anchor set explicitly replaces the one derived from the frame.
  marker.set_anchor_point(Geometry::Point_2D(1, 2));
  EXPECT_EQ(marker.anchor_point().x, 1);
  marker.set_frame(Geometry::Envelope_2D(0, 5, 10, 5));
  EXPECT_EQ(marker.get_resize_factor(), 1);  // a frame without height
  // The frame set next has a usable height, so the size of 0 is the one thing that keeps the
  // factor at 1.
  marker.set_size(0);
  marker.set_frame(Geometry::Envelope_2D(0, 0, 10, 10));
  EXPECT_EQ(marker.get_resize_factor(), 1);
}

// The x of each point serves as its label. After the two additions and two insertions the order is
// 3, 0, 1, 2.
TEST(Vector_marker, graphics) {
  Vector_marker marker;
  const auto point = [](double x) { return std::make_shared<Geometry::Point>(x, 0); };
  expect_throw_with_message<std::out_of_range>([&] { marker.remove_graphic(0); }, "graphic index out of range");
  marker.add_graphic(point(0), std::make_shared<Symbol>());
  marker.add_graphic(point(1), nullptr);
  // An index beyond the end appends and does not throw, unlike the getters and remove_graphic.
  marker.insert_graphic(5, point(2), nullptr);
  marker.insert_graphic(0, point(3), nullptr);
  ASSERT_EQ(marker.get_graphic_count(), 4u);
  EXPECT_EQ(static_cast<Geometry::Point&>(*marker.get_graphic_geometry(0)).get_xy().x, 3);
  EXPECT_EQ(static_cast<Geometry::Point&>(*marker.get_graphic_geometry(3)).get_xy().x, 2);
  // The graphic added first has moved to index 1 and brought its symbol along, so geometries and
  // symbols stay paired.
  EXPECT_NE(marker.get_graphic_symbol(1), nullptr);
  struct Case {
    const char* message;
    std::function<void()> call;
  };
  // Index 4 equals the count and is the first one out of range. Each accessor has its own message.
  const Case cases[] = {
      {"geometry index out of range", [&] { marker.get_graphic_geometry(4); }},
      {"symbol index out of range", [&] { marker.get_graphic_symbol(4); }},
      {"graphic index out of range", [&] { marker.remove_graphic(4); }},
  };
  for (const Case& c : cases) expect_throw_with_message<std::out_of_range>(c.call, c.message);
  marker.set_frame(Geometry::Envelope_2D(0, 0, 1, 1));
  std::unique_ptr<Marker> copy(marker.clone());
  auto& vector_copy = static_cast<Vector_marker&>(*copy);
  ASSERT_EQ(vector_copy.get_graphic_count(), 4u);
  // The copy is deep: geometries and symbols are new objects, and a missing symbol stays missing.
  EXPECT_NE(vector_copy.get_graphic_geometry(0), marker.get_graphic_geometry(0));
  EXPECT_NE(vector_copy.get_graphic_symbol(1), marker.get_graphic_symbol(1));
  EXPECT_EQ(vector_copy.get_graphic_symbol(0), nullptr);
  EXPECT_EQ(vector_copy.get_frame().xmax, 1);
  marker.remove_graphic(0);
  EXPECT_EQ(marker.get_graphic_count(), 3u);
  marker.remove_graphics();
  EXPECT_EQ(marker.get_graphic_count(), 0u);
}

// A size alone gives no box, and neither does a point whose symbol has no layers. An explicit
// envelope is returned even so.
TEST(Vector_marker, envelope_without_measurable_graphics_is_empty) {
  Vector_marker marker;
  EXPECT_TRUE(marker.get_envelope().is_empty());
  marker.set_size(10);
  marker.add_graphic(std::make_shared<Geometry::Point>(0, 0), std::make_shared<Symbol>());
  EXPECT_TRUE(marker.get_envelope().is_empty());
  marker.set_envelope(Geometry::Envelope_2D(-1, -1, 1, 1));
  marker_expect_envelope(marker.get_envelope(), -1, -1, 1, 1);
}

// Layers are added in the order listed, and an empty list gives a symbol that draws nothing.
std::shared_ptr<Symbol> symbol_of(std::initializer_list<std::shared_ptr<Symbol_layer>> layers) {
  auto symbol = std::make_shared<Symbol>();
  for (const auto& layer : layers)
    symbol->add_layer(layer);
  return symbol;
}

// The width is fixed at 1, so the colour, its alpha included, is what tells these strokes apart.
std::shared_ptr<Symbol_layer> stroke_of(Color_RGBA color) {
  auto layer = std::make_shared<Stroke_layer>();
  layer->set_stroke(std::make_shared<Stroke>(1, color, Cap_type::round, Join_type::round));
  return layer;
}

std::shared_ptr<Symbol_layer> marker_fill_of(std::shared_ptr<Pattern> pattern) {
  auto layer = std::make_shared<Fill_layer>();
  layer->set_pattern(std::move(pattern));
  return layer;
}

// A marker nested in a layer, for checking that a vector marker asks the markers inside its
// symbols for their border as well.
std::shared_ptr<Symbol_layer> marker_of(Color_RGBA fill, Color_RGBA outline, double width) {
  auto marker = std::make_shared<Simple_marker>();
  marker->set_fill_color(fill);
  marker->set_outline_color(outline);
  marker->set_outline_width(width);
  auto layer = std::make_shared<Marker_layer>();
  layer->set_marker(marker);
  return layer;
}

// The function returns whether a colour was found and writes it to its argument. What the argument
// holds after a failure differs between cases, so both results are compared.
TEST(Marker, border_colors) {
  const Color_RGBA red(255, 0, 0, 255);
  const Color_RGBA blue(0, 0, 255, 255);
  // Same channels as blue but alpha 0, so visibility alone separates the two.
  const Color_RGBA clear(0, 0, 255, 0);
  // An unlikely colour put in beforehand; finding it afterwards proves that the argument was not
  // written.
  const Color_RGBA kept(7, 7, 7, 7);
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Marker>()> make;
    bool found;
    Color_RGBA color;
  };
  const auto simple = [](Color_RGBA fill, Color_RGBA outline, double width) {
    auto m = std::make_shared<Simple_marker>();
    m->set_fill_color(fill);
    m->set_outline_color(outline);
    m->set_outline_width(width);
    return m;
  };
  // A null symbol is allowed here and becomes a graphic without one. The position plays no part in
  // the colour, so all the points coincide.
  const auto vector = [](std::initializer_list<std::shared_ptr<Symbol>> symbols) {
    auto m = std::make_shared<Vector_marker>();
    for (const auto& symbol : symbols)
      m->add_graphic(std::make_shared<Geometry::Point>(0, 0), symbol);
    return m;
  };
  // For a simple marker the outline decides: with width 0 and a visible outline colour the fill is
  // reported, but an invisible outline yields nothing whatever the width.
  const Case cases[] = {
      {"simple with a visible outline", [&] { return simple(red, blue, 1); }, true, blue},
      {"simple with an invisible outline", [&] { return simple(red, clear, 1); }, false, kept},
      {"simple without outline width", [&] { return simple(red, blue, 0); }, true, red},
      {"simple without width, invisible outline", [&] { return simple(red, clear, 0); }, false, kept},
      {"character", [] { return std::make_shared<Character_marker>(); }, false, kept},
      {"picture", [] { return std::make_shared<Picture_marker>(); }, false, kept},
      {"vector, strokes of two colours",
       [&] {
         // Each symbol has one clear colour, yet the two disagree, so none is reported and the
         // argument is left as it was.
         return vector({symbol_of({stroke_of(red)}), symbol_of({stroke_of(blue)})});
       },
       false, kept},
      {"vector, one stroke colour over a fill of another",
       [&] {
         // Strokes win over the solid fill in the same symbol. The invisible stroke and the
         // missing symbol are passed over, so red is the one colour left.
         return vector({symbol_of({marker_fill_of(std::make_shared<Solid_pattern>(blue)), stroke_of(red)}),
                        symbol_of({stroke_of(red), stroke_of(clear)}), nullptr});
       },
       true, red},
      // A symbol whose strokes differ yields no colour at all.
      {"vector, two strokes in one symbol differ",
       [&] {
         // Unlike a disagreement between two symbols, one inside a symbol leaves the argument at
         // the default colour.
         return vector({symbol_of({stroke_of(red), stroke_of(blue)})});
       },
       false, Color_RGBA()},
      {"vector, fills only",
       [&] {
         // A hatch offers no colour, so the solid fill next to it supplies the answer.
         return vector({symbol_of({marker_fill_of(std::make_shared<Hatch_pattern>()),
                                   marker_fill_of(std::make_shared<Solid_pattern>(blue))})});
       },
       true, blue},
      {"vector, a marker's border",
       [&] {
         // The first marker's outline is invisible and gives nothing. The second has no outline
         // width, so its fill, red, counts as its border.
         return vector({symbol_of({marker_of(red, clear, 0)}), symbol_of({marker_of(red, blue, 0)})});
       },
       true, red},
      {"vector, nothing visible",
       [&] {
         return vector({symbol_of({stroke_of(clear)}), symbol_of({})});
       },
       false, Color_RGBA()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for every case, so that a colour written by one cannot pass for the result of the
    // next.
    Color_RGBA color = kept;
    EXPECT_EQ(c.make()->get_border_color(color), c.found);
    EXPECT_EQ(color, c.color);
  }
}

TEST(Marker, copies_and_their_kind_checks) {
  struct Kind {
    const char* message;
    std::function<std::shared_ptr<Marker>()> make;
  };
  // The order must match the numeric values of Marker_type, because the loop compares each kind's
  // type with its index.
  const Kind kinds[] = {
      {"not a simple marker", [] { return std::make_shared<Simple_marker>(); }},
      {"not a vector marker", [] { return std::make_shared<Vector_marker>(); }},
      {"not a character marker", [] { return std::make_shared<Character_marker>(); }},
      {"not a picture marker", [] { return std::make_shared<Picture_marker>(); }},
  };
  for (unsigned i = 0; i < 4; ++i) {
    const std::shared_ptr<Marker> source = kinds[i].make();
    EXPECT_EQ(static_cast<unsigned>(source->get_marker_type()), i);
    // The values differ from the defaults, so a property that is not copied shows up in the
    // comparisons below.
    source->set_size(12);
    source->set_rotation(30);
    source->set_rotate_clockwise(false);
    source->set_anchor_point(Geometry::Point_2D(1, 2));
    source->set_offset_y(4);
    source->set_identifier("id");
    source->set_envelope(Geometry::Envelope_2D(0, 0, 1, 1));
    std::unique_ptr<Marker> copy(source->clone());
    EXPECT_EQ(copy->get_marker_type(), source->get_marker_type());
    EXPECT_EQ(copy->get_size(), 12);
    EXPECT_EQ(copy->get_rotation(), 30);
    EXPECT_FALSE(copy->get_rotate_clockwise());
    EXPECT_EQ(copy->get_anchor_point().y, 2);
    EXPECT_EQ(copy->get_offset_y(), 4);
    EXPECT_EQ(copy->get_identifier(), "id");
    EXPECT_EQ(copy->get_explicit_envelope().xmax, 1);
    for (unsigned j = 0; j < 4; ++j) {
      if (j == i)
        continue;
      const std::shared_ptr<Marker> other = kinds[j].make();
      // The message names the source's kind, the one the target should have had, hence index i and
      // not j.
      expect_throw_with_message<std::invalid_argument>([&] { source->copy_to(*other); }, kinds[i].message);
      // The source's size is 12, so a target still at 0 shows that the kind is checked before
      // anything is written.
      EXPECT_EQ(other->get_size(), 0);
    }
  }
  Character_marker character;
  character.set_symbol(std::make_shared<Symbol>());
  character.set_character_index(65);
  std::unique_ptr<Marker> copy(character.clone());
  auto& character_copy = static_cast<Character_marker&>(*copy);
  EXPECT_EQ(character_copy.get_character_index(), 65);
  ASSERT_NE(character_copy.get_symbol(), nullptr);
  // The symbol is cloned too, so changing the copy's symbol does not touch the original's.
  EXPECT_NE(character_copy.get_symbol(), character.get_symbol());
}

}  // namespace
}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
