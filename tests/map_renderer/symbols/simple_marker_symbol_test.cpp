// Simple_marker_symbol: its JSON read and written with exact texts, the dirty
// rule, glyph names and one rasterisation per look, the sequences it builds
// for a graphic (quads per vertex, angles, offsets and pivot), and a marker
// graphic drawn on real GL through a graphic buffer.
#include "map_renderer/symbols/simple_marker_symbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/sequence_draw_visitor.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "tests/map_renderer/pipeline/draw_test_support.h"
#include "tests/map_renderer/pipeline/pipeline_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Symbol_test::failure_of;
using Symbol_test::Unit_points;
using Cim_rasterizer::Color_RGBA;
using Geometry::Point_2D;

// Reads the text into a freshly created symbol, so members the JSON leaves out keep the values
// create() gave them. The expected texts below rely on this: a bare type comes out as a red circle
// of size 8.
std::shared_ptr<Simple_marker_symbol> simple_marker_symbol_read(const std::string& json) {
  auto symbol = Simple_marker_symbol::create();
  symbol->from_JSON(json);
  return symbol;
}

// Each case pairs an input with the exact text expected back, so member order, number format and
// defaults are all pinned at once. A change to the writer's layout breaks these strings even when
// the values stay right.
TEST(Simple_marker_symbol_JSON, reads_in_any_order_and_writes_type_first_with_three_digits) {
  struct Case {
    const char* json;
    const char* written;
  };
  // The second case holds most of the number rules. 12.25 is written 12.2 and 123.456 as 123, at
  // three significant digits; 1500 needs four digits before the point, so it turns to 1.5e+03; the
  // colour part 256 wraps to 0. The size 99 nested in the unknown member must not be taken for the
  // marker's own. In the third case null or wrongly typed values leave size, angle and xoffset at
  // their defaults, while the malformed colour array gives opaque white.
  const Case cases[] = {
      {R"({"type": "kaldoSMS"})",
       R"({"type":"kaldoSMS","style":"kaldoSMSCircle","color":[255,0,0,255],"size":8,"angle":0,"xoffset":0,"yoffset":0})"},
      {R"({"yoffset": -2.5, "size": 12.25, "unknown": {"a": [1, {"size": 99}]}, "angle": 123.456, "style": "kaldoSMSSquare",
          "color": [256, 1, 2, 128], "xoffset": 1500, "type": "kaldoSMS", "angleAlignment": "map", "size2": null})",
       R"({"type":"kaldoSMS","style":"kaldoSMSSquare","color":[0,1,2,128],"size":12.2,"angle":123,"xoffset":1.5e+03,"yoffset":-2.5})"},
      {R"({"style": null, "size": null, "color": ["x", 3], "angle": "ten", "size": [4], "xoffset": {"a": 1}, "style": "kaldoSMSX"})",
       R"({"type":"kaldoSMS","style":"kaldoSMSX","color":[255,255,255,255],"size":8,"angle":0,"xoffset":0,"yoffset":0})"},
      {R"({"type": "kaldoSMS", "style": "kaldoSMSSquare", "outline": {"type": "kaldoSLS", "style": "kaldoSLSNull"}})",
       R"({"type":"kaldoSMS","style":"kaldoSMSSquare","color":[255,0,0,255],"size":8,"angle":0,"xoffset":0,"yoffset":0,)"
       R"("outline":{"type":"kaldoSLS","style":"kaldoSLSNull","color":[255,0,0,255],"width":1}})"},
      {R"({"style": "kaldoSMSTriangle", "outline": {"width": 2, "color": [0, 0, 255, 255]}, "size": 0, "angle": -90})",
       R"({"type":"kaldoSMS","style":"kaldoSMSTriangle","color":[255,0,0,255],"size":0,"angle":-90,"xoffset":0,"yoffset":0,)"
       R"("outline":{"type":"kaldoSLS","style":"kaldoSLSSolid","color":[0,0,255,255],"width":2}})"},
  };
  // The written text has already lost digits, so the second read starts from rounded values. It
  // must give the same text again: 12.2 stays 12.2, and repeated saving does not drift.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const auto symbol = simple_marker_symbol_read(c.json);
    EXPECT_EQ(symbol->to_JSON(), c.written);
    // The written text reads back into the same text.
    EXPECT_EQ(simple_marker_symbol_read(symbol->to_JSON())->to_JSON(), c.written);
  }
  // Through the factory, which reads the whole object.
  const auto made = Symbol_2D::create(std::string(cases[1].json));
  // In this input the type stands near the end, after the other members. The factory has to find
  // it there before it can choose the class, and the members that came earlier must still reach
  // the symbol.
  ASSERT_TRUE(made);
  EXPECT_EQ(made->type(), Symbol_type::simple_marker_symbol);
  EXPECT_EQ(made->to_JSON(), cases[1].written);
}

// The alignment is read but does not appear in any of the expected texts, so it is checked through
// its getter. The match is case-sensitive: "Map" is not recognised, and the symbol stays aligned
// to the screen.
TEST(Simple_marker_symbol_JSON, alignment_and_left_out_numbers) {
  EXPECT_EQ(simple_marker_symbol_read(R"({"angleAlignment": "map"})")->alignment(), Marker_angle_alignment::map);
  EXPECT_EQ(simple_marker_symbol_read(R"({"angleAlignment": "Map"})")->alignment(), Marker_angle_alignment::screen);
  const auto symbol = simple_marker_symbol_read(R"({"angleAlignment": "map"})");
  // A second read on the same symbol replaces the earlier value, which shows that "screen" is
  // itself recognised and is not just the default left in place.
  symbol->from_JSON(R"({"angleAlignment": "screen"})");
  EXPECT_EQ(symbol->alignment(), Marker_angle_alignment::screen);

  // NaN and infinity have no form in JSON, so the writer leaves those members out. Angle, size and
  // xoffset vanish from the text, while yoffset, still 0, is written.
  const auto nan = Simple_marker_symbol::create();
  nan->set_angle(std::numeric_limits<double>::quiet_NaN());
  nan->set_width(std::numeric_limits<float>::quiet_NaN());
  nan->set_xoffset(std::numeric_limits<float>::infinity());
  EXPECT_EQ(nan->to_JSON(), R"({"type":"kaldoSMS","style":"kaldoSMSCircle","color":[255,0,0,255],"yoffset":0})");
}

TEST(Simple_marker_symbol_JSON, failures_are_invalid_json_exceptions) {
  struct Case {
    const char* json;
    const char* message;
  };
  // A style that is a number fails just like an unknown name, although a null style was accepted
  // in the reading test. The outline is read as an object of its own, so 7 in its place gives the
  // same message as an array at the top level.
  const Case cases[] = {
      {"[1]", "Invalid JSON. Current token is not a start object"},
      {R"({"style": "kaldoSMSStar"})", "Invalid JSON. simpleMarkerSymbol type unknown"},
      {R"({"style": 3})", "Invalid JSON. simpleMarkerSymbol type unknown"},
      {R"({"outline": 7})", "Invalid JSON. Current token is not a start object"},
  };
  for (const Case& c : cases) {
    const auto symbol = Simple_marker_symbol::create();
    EXPECT_EQ(failure_of([&] { symbol->from_JSON(std::string(c.json)); }), c.message) << c.json;
  }
  // Members read before the failure stay applied.
  const auto symbol = Simple_marker_symbol::create();
  // The size comes before the bad style in the text, so it is already set when the exception is
  // thrown. Reading does not roll back: a caller that catches the failure holds a partly updated
  // symbol.
  EXPECT_NE(failure_of([&] { symbol->from_JSON(std::string(R"({"size": 20, "style": "no"})")); }), "");
  EXPECT_EQ(symbol->width(), 20.0f);

  // The cast makes a style value that the writer has no name for. Writing then throws instead of
  // putting out a text that could not be read back.
  symbol->set_style(static_cast<Simple_marker_symbol_style>(9));
  EXPECT_EQ(failure_of([&] { symbol->to_JSON(); }), "Invalid JSON. style unknown");
}

// The internal symbol is built on request and kept until a setter finds a real change. Setting an
// equal value must not throw it away, as that would cost a rebuild for nothing.
TEST(Simple_marker_symbol, setters_drop_the_internal_symbol_only_on_a_change) {
  const auto symbol = Simple_marker_symbol::create();
  struct Case {
    const char* change;
    std::function<void(Simple_marker_symbol&)> apply;
    bool drops;
  };
  // The cases share one symbol and run in order, so each starts from what the earlier ones left.
  // The first four repeat the defaults of create(), and the last one counts as no change just
  // because the case before it already set the cross. Reordering the rows changes the expected
  // results.
  const Case cases[] = {
      {"same style", [](Simple_marker_symbol& s) { s.set_style(Simple_marker_symbol_style::circle); }, false},
      {"same size", [](Simple_marker_symbol& s) { s.set_width(8); }, false},
      {"same colour", [](Simple_marker_symbol& s) { s.set_color(Color_RGBA(255, 0, 0, 255)); }, false},
      {"same offsets", [](Simple_marker_symbol& s) { s.set_offset(0, 0); }, false},
      {"style", [](Simple_marker_symbol& s) { s.set_style(Simple_marker_symbol_style::diamond); }, true},
      {"size", [](Simple_marker_symbol& s) { s.set_width(9); }, true},
      {"angle NaN", [](Simple_marker_symbol& s) { s.set_angle(std::nan("")); }, true},
      {"outline, always", [](Simple_marker_symbol& s) { s.set_outline(nullptr); }, true},
      // Read again: the style read goes through its setter.
      {"style read", [](Simple_marker_symbol& s) { s.from_JSON(R"({"style": "kaldoSMSCross"})"); }, true},
      {"same style read", [](Simple_marker_symbol& s) { s.from_JSON(R"({"style": "kaldoSMSCross"})"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    // Asking for the internal symbol builds it if it is missing, so each case begins with one in
    // place and a drop can be seen.
    const auto built = symbol->get_internal_symbol();
    c.apply(*symbol);
    EXPECT_EQ(!symbol->has_internal_symbol(), c.drops);
    if (c.drops) {
      EXPECT_NE(symbol->get_internal_symbol(), built);
    }
  }
}

// The reach is the drawn box: the marker's envelope (with its outline),
// turned by the angle and moved by the offsets once.
TEST(Simple_marker_symbol, the_reach_is_the_drawn_box) {
  // Reaches are given as xmin, ymin, xmax, ymax. A square of size 8 reaches 4 to each side, so an
  // offset of 30 gives 26 to 34. An outline of 2 straddles the edge and adds 1 per side, giving 25
  // to 35. At 45 degrees the half side becomes the half diagonal, 4√2 or about 5.66, still centred
  // on x = 30, so the offset itself is not turned here.
  const struct {
    Simple_marker_symbol_style style;
    int size;
    float angle, xoffset, yoffset, outline;
    Geometry::Envelope_2D reach;
    double tolerance;  // a circle is drawn as a polygon within it
  } cases[] = {
      {Simple_marker_symbol_style::square, 8, 0, 0, 0, 0, {-4, -4, 4, 4}, 1e-6},
      {Simple_marker_symbol_style::square, 8, 0, 30, 0, 0, {26, -4, 34, 4}, 1e-6},
      {Simple_marker_symbol_style::circle, 8, 0, -10, 20, 0, {-14, 16, -6, 24}, 0.2},
      {Simple_marker_symbol_style::square, 8, 0, 30, 0, 2, {25, -5, 35, 5}, 1e-6},
      {Simple_marker_symbol_style::square, 8, 45, 30, 0, 0,
       {30 - 4 * std::sqrt(2.0), -4 * std::sqrt(2.0), 30 + 4 * std::sqrt(2.0), 4 * std::sqrt(2.0)}, 1e-6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " angle " << c.angle << " offset " << c.xoffset << ", "
                                    << c.yoffset << " outline " << c.outline);
    auto symbol = Simple_marker_symbol::create(c.style, c.size, Color_RGBA(255, 0, 0, 255));
    symbol->set_angle(c.angle);
    symbol->set_offset(c.xoffset, c.yoffset);
    // A case with outline width 0 passes a null outline instead of a line of no width, so the
    // reach is that of the bare marker.
    symbol->set_outline(c.outline > 0 ? Simple_line_symbol::create(Color_RGBA(0, 0, 255, 255), c.outline,
                                                                   Simple_line_symbol_style::solid)
                                      : nullptr);
    const Geometry::Envelope_2D reach = symbol->get_inflate_envelope();
    EXPECT_NEAR(reach.xmin, c.reach.xmin, c.tolerance);
    EXPECT_NEAR(reach.ymin, c.reach.ymin, c.tolerance);
    EXPECT_NEAR(reach.xmax, c.reach.xmax, c.tolerance);
    EXPECT_NEAR(reach.ymax, c.reach.ymax, c.tolerance);
  }
}

// The two ways of copying treat the index differently: a clone takes over the source's index,
// while an assigned-to symbol keeps its own. In both the outline is a separate object, so a later
// edit to one symbol's outline does not show in the other.
TEST(Simple_marker_symbol, copies_own_their_outline_and_keep_the_index) {
  const auto source = Simple_marker_symbol::create(Simple_marker_symbol_style::square, 10, Color_RGBA(0, 0, 255, 255));
  source->set_outline(Simple_line_symbol::create());
  source->set_angle(30);
  const auto copy = std::dynamic_pointer_cast<Simple_marker_symbol>(source->clone());
  // The cast gives null if the clone has another type, and the outline is needed by the next
  // check, so the test stops here when either is missing.
  ASSERT_TRUE(copy && copy->outline());
  EXPECT_NE(copy->outline(), source->outline());
  EXPECT_EQ(copy->index(), source->index());
  // The JSON text includes the outline, so equal texts show that the copied outline has the same
  // content although it is a different object.
  EXPECT_EQ(copy->to_JSON(), source->to_JSON());

  const auto target = Simple_marker_symbol::create();
  const int index = target->index();
  // Builds the internal symbol first, so that the final check shows the assignment dropping it.
  // Without this call there would be nothing to drop and the check would pass for any
  // implementation.
  target->get_internal_symbol();
  *target = static_cast<const Symbol&>(*source);
  EXPECT_EQ(target->to_JSON(), source->to_JSON());
  EXPECT_NE(target->outline(), source->outline());
  EXPECT_EQ(target->index(), index);
  EXPECT_FALSE(target->has_internal_symbol());
}

// The name is the key under which a glyph is stored and shared. Two looks with one name would draw
// each other's glyph, and one look with two names would be rasterised twice.
TEST(Simple_marker_symbol, unique_names_follow_the_look_only) {
  // Keeps one point equal to one pixel until the end of the test, so the sizes in the names can be
  // written down directly.
  const Unit_points unit;
  const auto outlined = [](Simple_line_symbol_style style, float width, const Color_RGBA& color) {
    auto line = Simple_line_symbol::create();
    line->set_style(style);
    line->set_width_points(width);
    line->set_color(color);
    return line;
  };
  struct Case {
    std::shared_ptr<Simple_marker_symbol> symbol;
    const char* name;
  };
  auto blue_square = Simple_marker_symbol::create(Simple_marker_symbol_style::square, 10, Color_RGBA(0, 0, 255, 255));
  blue_square->set_outline(outlined(Simple_line_symbol_style::solid, 1, Color_RGBA(0, 0, 0, 255)));
  auto half = Simple_marker_symbol::create(Simple_marker_symbol_style::triangle, 10, Color_RGBA(1, 2, 3, 4));
  half->set_width(10.5f);
  auto zero = Simple_marker_symbol::create(Simple_marker_symbol_style::x, 0, Color_RGBA(1, 2, 3, 4));
  auto negative = Simple_marker_symbol::create(Simple_marker_symbol_style::x, -3, Color_RGBA(1, 2, 3, 4));
  auto nan = Simple_marker_symbol::create();
  nan->set_width(std::nanf(""));
  // Colours appear in hex with alpha first and red last, without leading zeros: red is ff0000ff,
  // blue is ffff0000, and (1, 2, 3, 4) is 4030201. Without an outline the last part is 0. A
  // fractional size is kept, as in 10.5. Sizes that give nothing to draw, namely zero, negative
  // and NaN, share the single name sms_zero whatever their style or colour.
  const Case cases[] = {
      {Simple_marker_symbol::create(), "sms_0_8_4_0_ff0000ff_0"},
      {blue_square, "sms_3_10_5_10_ffff0000_ff000000"},
      {half, "sms_5_10.5_4_0_4030201_0"},
      {zero, "sms_zero"},
      {negative, "sms_zero"},
      {nan, "sms_zero"},
  };
  for (const Case& c : cases) {
    std::string name;
    EXPECT_TRUE(c.symbol->get_unique_name_(name, 0));
    EXPECT_EQ(name, c.name);
  }
  // Angle, offsets and alignment are applied by the sequences, not the glyph.
  blue_square->set_angle(45);
  blue_square->set_offset(3, 4);
  blue_square->set_alignment(Marker_angle_alignment::map);
  std::string name;
  blue_square->get_unique_name_(name, 0);
  EXPECT_EQ(name, "sms_3_10_5_10_ffff0000_ff000000");
}

// A pipeline without GL: glyphs are rasterised and packed on the CPU.
class Simple_marker_sequences : public ::testing::Test {
 protected:
  // Wraps the geometry in a graphic that uses the fixture's symbol. The id 7 and draw index 3 are
  // set so that they can be recognised in the sequence's z-order later on.
  std::shared_ptr<Graphic_2D> graphic(const std::shared_ptr<Geometry::Geometry>& geometry) {
    auto made = Graphic_2D::create(symbol_, geometry);
    made->set_id(7);
    made->set_draw_index(3);
    return made;
  }
  // Passes a missing result on as null, so a test can assert on the marker sequence without first
  // checking the set that holds it.
  std::shared_ptr<Sequence> marker_of(const std::shared_ptr<Multi_sequence>& sequences) {
    return sequences ? (*sequences)[Simple_marker_symbol::maker_sequence_name] : nullptr;
  }
  // Looks up the glyph for the symbol's present look and gives null if the store has none. It does
  // not rasterise, and the name is worked out afresh on each call, so a changed look is looked up
  // under its new name.
  std::shared_ptr<Texture_glyph> glyph() {
    std::string name;
    symbol_->get_unique_name_(name, 0);
    return pipeline_->textures_manager()->get_symbol_glyph(name, nullptr, Textures_manager::packed);
  }

  // Members are initialised in the order they are declared. The unit setting comes first so that
  // it covers the construction of the others, and the pipeline must stand before the buffer, whose
  // initialiser uses it.
  Unit_points unit_;
  std::shared_ptr<Vector_pipeline> pipeline_ = Vector_pipeline::create();
  std::shared_ptr<Graphic_buffer> buffer_ =
      Graphic_buffer::create(pipeline_, HAL::Buffer_type::no_index, Graphic_buffer_update_mode::deferred);
  std::shared_ptr<Simple_marker_symbol> symbol_ =
      Simple_marker_symbol::create(Simple_marker_symbol_style::square, 10, Color_RGBA(255, 0, 0, 255));
};

// Follows one glyph through its life: absent before registration, made once, shared by equal
// looks, released, and made again. The number of stored glyphs is used to tell a new rasterisation
// from a look-up.
TEST_F(Simple_marker_sequences, equal_looks_share_one_rasterised_glyph) {
  const auto point = std::make_shared<Geometry::Point>(1.0, 2.0);
  // Before registration there is no glyph to place.
  EXPECT_EQ(symbol_->create_sequences(buffer_, -1, 1, 0, Point_2D(0, 0), graphic(point)), nullptr);
  // A null buffer is refused by both calls, whereas unregistering a symbol that was never
  // registered counts as success.
  EXPECT_FALSE(symbol_->register_symbol(nullptr));
  EXPECT_FALSE(symbol_->unregister_symbol(nullptr));
  EXPECT_TRUE(symbol_->unregister_symbol(buffer_));

  const auto twin = Simple_marker_symbol::create(Simple_marker_symbol_style::square, 10, Color_RGBA(255, 0, 0, 255));
  twin->set_angle(90);  // the same glyph, turned by the sequence
  const auto other = Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 10, Color_RGBA(255, 0, 0, 255));
  // Every rasterisation stores one glyph; a look-up stores none.
  const auto rasterised = [&] {
    std::size_t glyphs = 0;
    for (const auto& mosaic : pipeline_->textures_manager()->mosaics()) glyphs += mosaic->glyphs().size();
    return glyphs;
  };
  const std::size_t before = rasterised();
  EXPECT_TRUE(symbol_->register_symbol(buffer_));
  const auto first = glyph();
  ASSERT_TRUE(first);
  EXPECT_EQ(rasterised(), before + 1);
  EXPECT_TRUE(twin->register_symbol(buffer_));
  EXPECT_TRUE(symbol_->register_symbol(buffer_));
  // Two more registrations, one by an equal-looking symbol and one by the same symbol again, have
  // added nothing to the store.
  EXPECT_EQ(rasterised(), before + 1);
  EXPECT_EQ(glyph(), first);
  EXPECT_TRUE(other->register_symbol(buffer_));
  EXPECT_EQ(rasterised(), before + 2);

  // A released glyph is made again by the next registration, and another
  // pipeline's store gets one of its own.
  std::string name;
  symbol_->get_unique_name_(name, 0);
  pipeline_->textures_manager()->release_symbol_glyph(name);
  EXPECT_FALSE(glyph());
  EXPECT_TRUE(symbol_->register_symbol(buffer_));
  EXPECT_TRUE(glyph());
  // Glyphs belong to a pipeline's texture store, not to the symbol. Being registered with one
  // pipeline therefore does not help in another, and the symbol must be registered there too.
  const auto elsewhere = Vector_pipeline::create();
  EXPECT_TRUE(symbol_->register_symbol(
      Graphic_buffer::create(elsewhere, HAL::Buffer_type::no_index, Graphic_buffer_update_mode::deferred)));
  EXPECT_TRUE(elsewhere->textures_manager()->get_symbol_glyph(name, nullptr, Textures_manager::packed));
}

TEST_F(Simple_marker_sequences, one_quad_per_vertex_of_points_and_multi_vertex_geometries) {
  ASSERT_TRUE(symbol_->register_symbol(buffer_));
  auto multipoint = std::make_shared<Geometry::Multi_point>();
  multipoint->add(Point_2D(0, 0));
  multipoint->add(Point_2D(10, 0));
  multipoint->add(Point_2D(10, 20));
  auto polyline = std::make_shared<Geometry::Polyline>(Pipeline_test::polyline({{0, 0}, {4, 0}, {4, 4}, {8, 8}}));
  struct Case {
    const char* label;
    std::shared_ptr<Geometry::Geometry> geometry;
    int quads;  // -1: no sequences
  };
  // A polyline gets a marker at each of its vertices, not along its segments, so four vertices
  // give four quads. An envelope and a point without coordinates give no sequences at all, which
  // callers must expect as a null result.
  const Case cases[] = {
      {"point", std::make_shared<Geometry::Point>(5.0, 6.0), 1},
      {"multipoint", multipoint, 3},
      {"polyline", polyline, 4},
      {"envelope", std::make_shared<Geometry::Envelope>(0.0, 0.0, 1.0, 1.0), -1},
      {"empty point", std::make_shared<Geometry::Point>(), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto g = graphic(c.geometry);
    const auto built = symbol_->create_sequences(buffer_, -1, 1, 0, Point_2D(0, 0), g);
    if (c.quads < 0) {
      EXPECT_EQ(built, nullptr);
      continue;
    }
    ASSERT_TRUE(built);
    EXPECT_EQ(built->count(), 1);
    const auto sequence = marker_of(built);
    ASSERT_TRUE(sequence);
    // The buffer has no index, so each quad is written out as two triangles of three vertices; the
    // multipoint's three markers take 18.
    EXPECT_EQ(sequence->vertex_list().vertex_count(), 6 * c.quads);
    // The 3 and the 7 are the draw index and id set on the graphic by the fixture.
    EXPECT_EQ(sequence->z_order(), Sequence::Z_order(3, 7, 1));
    EXPECT_FALSE(sequence->scale_dependent());
    EXPECT_EQ(sequence->orientation_mode(), HAL::Orientation_mode::screen);
    // Positions are stored relative to the sequence's local origin.
    const Point_2D origin = Sequence::calc_local_origin(c.geometry, -1);
    const auto vertices = Pipeline_test::vertices_of(*sequence);
    // The expected x is that of the geometry's first vertex: 5 for the point, and 0 for the
    // multipoint and the polyline, which both start at x = 0. The origin is subtracted in double
    // before the result is narrowed to float.
    EXPECT_FLOAT_EQ(vertices.front().x, float(g->geometry()->get_geometry_type() == Geometry::Geometry::point
                                                  ? 5.0 - origin.x
                                                  : 0.0 - origin.x));
  }
  EXPECT_EQ(symbol_->create_sequences(buffer_, -1, 1, 0, Point_2D(0, 0), nullptr), nullptr);
}

TEST_F(Simple_marker_sequences, angles_offsets_and_pivot) {
  ASSERT_TRUE(symbol_->register_symbol(buffer_));
  const auto q = glyph();
  ASSERT_TRUE(q);
  // The quad's corner offsets (pixels, y up) as the sequence writes them:
  // the glyph rectangle moved by the offset, turned clockwise about the pivot.
  const auto expected_box = [&](double degrees, Point_2D offset, Point_2D pivot) {
    // With y up, this pair of formulas turns clockwise: at 90 degrees the offset (1, 0) becomes
    // (0, -1).
    const double r = degrees * M_PI / 180, c = std::cos(r), s = std::sin(r);
    Geometry::Envelope_2D box;
    box.set_empty();
    // Starts from two opposite corners, and the inner loop adds for each the corner at the other
    // end of the same horizontal edge, so all four corners are merged.
    for (const Point_2D corner : {Point_2D(q->quad_left, q->quad_top), Point_2D(q->quad_right, q->quad_bottom)}) {
      for (const Point_2D p : {corner, Point_2D(corner.x == q->quad_left ? q->quad_right : q->quad_left, corner.y)}) {
        const double dx = p.x + offset.x - pivot.x, dy = p.y + offset.y - pivot.y;
        box.merge(Point_2D(dx * c + dy * s + pivot.x, -dx * s + dy * c + pivot.y));
      }
    }
    return box;
  };
  // Three angles take part: the symbol's own, the rotation stored on the graphic and the one
  // passed to the build. The pivot is in points, but the fixture's unit setting lets it be used as
  // pixels in the expected box.
  struct Case {
    double symbol_angle;
    float orientation, angle;
    float xoffset, yoffset;
    Point_2D origin;  // points
    double total;     // degrees, in [0, 360)
  };
  // 540 loses one full turn and gives 180, and -90 comes out as 270. In the first offset case the
  // shift (6, 0) is turned with the quad and ends at (0, -6). With the pivot also at (6, 0) the
  // shift cancels before the turn and is added back after it, so the centre stays at (6, 0).
  const Case cases[] = {
      {0, 0, 0, 0, 0, {0, 0}, 0},
      {190, 0, 0, 0, 0, {0, 0}, 190},
      {540, 0, 0, 0, 0, {0, 0}, 180},
      {-180, 0, 0, 0, 0, {0, 0}, 180},
      {-90, 0, 0, 0, 0, {0, 0}, 270},
      {30, 0, 300, 0, 0, {0, 0}, 330},    // -60 + 30
      {170, 0, 200, 0, 0, {0, 0}, 10},    // -160 + 170
      {-170, 0, -20, 0, 0, {0, 0}, 170},  // -190 folds to 170
      {30, 100, 200, 0, 0, {0, 0}, 330},  // (100 + 200 → -60) + 30
      {0, -90, 0, 0, 0, {0, 0}, 270},
      // The offset turns with the marker about the marker point…
      {90, 0, 0, 6, 0, {0, 0}, 90},
      // …or, with the offset as pivot, the marker turns in place there.
      {90, 0, 0, 6, 0, {6, 0}, 90},
      {0, 0, 45, 0, 0, {3, 3}, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol_angle);
    // Angle and offsets are not part of the glyph's name, so the one registration above and the
    // quad read from it hold for all the cases.
    symbol_->set_angle(c.symbol_angle);
    symbol_->set_offset(c.xoffset, c.yoffset);
    const auto g = graphic(std::make_shared<Geometry::Point>(100.0, 50.0));
    g->rotate(c.orientation, Point_2D(0, 0));  // stored for the build
    const auto sequence = marker_of(symbol_->create_sequences(buffer_, -1, 1, c.angle, c.origin, g));
    ASSERT_TRUE(sequence);
    EXPECT_NEAR(sequence->vertex_list().m_vertices_cw_rotation_deg, c.total, 1e-4);
    // The corner offsets are gathered into a box, so the check covers the extent of the turned
    // quad and does not depend on the order in which its vertices are written.
    Geometry::Envelope_2D box;
    box.set_empty();
    for (const auto& v : Pipeline_test::vertices_of(*sequence)) {
      EXPECT_EQ(v.x, 0.0f);  // the point is the local origin
      EXPECT_EQ(v.y, 0.0f);
      box.merge(Point_2D(v.ox, v.oy));
    }
    const auto expected = expected_box(c.total, Point_2D(c.xoffset, c.yoffset), c.origin);
    EXPECT_NEAR(box.xmin, expected.xmin, 1e-3);
    EXPECT_NEAR(box.ymin, expected.ymin, 1e-3);
    EXPECT_NEAR(box.xmax, expected.xmax, 1e-3);
    EXPECT_NEAR(box.ymax, expected.ymax, 1e-3);
  }
}

TEST_F(Simple_marker_sequences, graphic_state_reaches_the_sequence) {
  ASSERT_TRUE(symbol_->register_symbol(buffer_));
  symbol_->set_alignment(Marker_angle_alignment::map);
  const auto g = graphic(std::make_shared<Geometry::Point>(1.0, 1.0));
  // The reference vertices are read before the graphic is hidden, faded and scaled, so that the
  // later ones can be compared with them one by one.
  const auto plain = Pipeline_test::vertices_of(*marker_of(symbol_->create_sequences(buffer_, -1, 1, 0, {0, 0}, g)));
  g->set_visible(false);
  g->set_alpha(128);
  g->scale(2, Point_2D(0, 0));  // stored for the build: about the pivot
  const auto sequence = marker_of(symbol_->create_sequences(buffer_, -1, 1, 0, {0, 0}, g));
  ASSERT_TRUE(sequence);
  EXPECT_FALSE(sequence->visible());
  EXPECT_EQ(sequence->orientation_mode(), HAL::Orientation_mode::map);
  const auto faded = Pipeline_test::vertices_of(*sequence);
  ASSERT_EQ(faded.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // Exact equality works here because doubling a float merely raises its exponent and rounds
    // nothing. With a factor such as 1.1 this would need a tolerance.
    EXPECT_EQ(faded[i].ox, 2 * plain[i].ox);
    EXPECT_EQ(faded[i].oy, 2 * plain[i].oy);
    // Alpha sits in the top byte of the vertex colour, so the graphic's alpha of 128 is applied
    // per vertex and the shared glyph need not be redrawn for it.
    EXPECT_EQ(faded[i].color >> 24, 128u) << i;  // half transparent
    EXPECT_EQ(plain[i].color >> 24, 255u) << i;
  }
  // This buffer is built on the same pipeline, so the glyph registered through the other buffer is
  // found and no second registration is needed.
  const auto indexed = Graphic_buffer::create(pipeline_, HAL::Buffer_type::index_16, Graphic_buffer_update_mode::deferred);
  EXPECT_TRUE(marker_of(symbol_->create_sequences(indexed, -1, 1, 0, {0, 0}, g))->uses_index_buffer());
}

const Test_support::Rgba red{255, 0, 0, 255};

class Simple_marker_GL : public Pipeline_test::Pipeline_GL {
 protected:
  // The buffer's sequences drawn at once on a cleared frame, read back.
  auto draw_updated_(const std::shared_ptr<Graphic_buffer>& graphics) {
    // The frame is cleared first because a test draws into it several times; pixels of the earlier
    // look would otherwise be left in the picture and be read back as part of the new one.
    device_->clear(4, 0, 0, 0, 0, 1, 0);
    pipeline_->prepare(device_);
    auto visitor = Sequence_draw_visitor::create(device_, view_);
    visitor->m_map_at_rest = 1;
    graphics->visit_sequences(device_, visitor, Graphic_buffer::Allow_throttling::force_updates);
    return frame_.read_back();
  }
};

// Goes the whole way from symbol to pixels. The test does not register the symbol itself, so the
// glyph has to reach the store through the graphic's build and the drawing.
TEST_F(Simple_marker_GL, a_marker_graphic_draws_a_red_circle_of_its_size) {
  const Unit_points unit;  // a 20-point circle is 20 pixels across
  const auto symbol = Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 20, Color_RGBA(255, 0, 0, 255));
  const auto graphics = buffer();
  const auto g = Graphic_2D::create(symbol, std::make_shared<Geometry::Point>(0.0, 0.0));
  g->set_id(1);
  g->create_or_update_sequences(graphics, symbol, -1, 1, 0, Point_2D(0, 0));
  ASSERT_TRUE(g->sequences());

  device_->clear(4, 0, 0, 0, 0, 1, 0);
  pipeline_->prepare(device_);
  auto visitor = Sequence_draw_visitor::create(device_, view_);
  visitor->m_map_at_rest = 1;
  graphics->visit_sequences(device_, visitor, Graphic_buffer::Allow_throttling::allow);
  const auto frame = frame_.read_back();

  // Map (0, 0) is the frame's centre, pixel corner (32, 32). Edge pixels are
  // anti-aliased: the pixels at least half covered (alpha ≥ 128) span the
  // 20 pixels of the diameter within one pixel, and all inked pixels one
  // more pixel on each side at most.
  const auto half_covered = [](const Test_support::Rgba& c) { return c.a >= 128; };
  // The box's right and bottom lie one past the last pixel, as the corner checks below show by
  // subtracting 1. A radius of 10 around 32 thus gives 22 to 42.
  const auto box = Test_support::bounding_box(frame, half_covered);
  EXPECT_NEAR(box.left, 22, 1);
  EXPECT_NEAR(box.top, 22, 1);
  EXPECT_NEAR(box.right, 42, 1);
  EXPECT_NEAR(box.bottom, 42, 1);
  const auto inked = Test_support::bounding_box(frame, Test_support::is_inked);
  EXPECT_GE(inked.left, box.left - 1);
  EXPECT_GE(inked.top, box.top - 1);
  EXPECT_LE(inked.right, box.right + 1);
  EXPECT_LE(inked.bottom, box.bottom + 1);
  // A disc, not a square: the inside is pure red, the box corners clear,
  // and the half-covered pixels number π r² = 314 within 5 %.
  EXPECT_TRUE(Test_support::region_is(frame, Test_support::Pixel_box{26, 26, 38, 38}, red));
  EXPECT_FALSE(Test_support::is_inked(frame.at(box.left, box.top)));
  EXPECT_FALSE(Test_support::is_inked(frame.at(box.right - 1, box.bottom - 1)));
  const auto area = Test_support::coverage(frame, half_covered);
  EXPECT_GT(area, 298u);
  EXPECT_LT(area, 330u);
  // Only red is drawn: every inked pixel is red at some opacity.
  EXPECT_EQ(Test_support::coverage(frame, [](const Test_support::Rgba& c) { return c.a > 0 && (c.g > 2 || c.b > 2); }),
            0u);
}

// The symbol a graphic shares changes its look after the first drawing; the
// graphic rebuilt draws the new look, not the glyph of the first one.
TEST_F(Simple_marker_GL, a_look_change_draws_the_new_look) {
  const Unit_points unit;
  const Test_support::Rgba blue{0, 0, 255, 255};
  struct Case {
    const char* name;
    std::function<void(Simple_marker_symbol&)> change;
    Test_support::Rgba centre;  // frame pixel (32, 32) afterwards
    Test_support::Pixel_box red_after;  // a box of pure red afterwards (empty: none)
  };
  // Each red box is chosen so that the old disc of radius 10 could not fill it. For the size case
  // the box reaches 12 from the centre, beyond the old radius, while its corners at about 17 still
  // lie inside the new radius of 20. For the style case the corners at about 12.7 are outside the
  // old disc but inside the square. An empty box skips the check, as nothing red is left.
  const Case cases[] = {
      {"colour", [](Simple_marker_symbol& s) { s.set_color(Color_RGBA(0, 0, 255, 255)); }, blue, {0, 0, 0, 0}},
      {"size", [](Simple_marker_symbol& s) { s.set_width(40); }, red, {20, 20, 44, 44}},
      {"style", [](Simple_marker_symbol& s) { s.set_style(Simple_marker_symbol_style::square); }, red,
       {23, 23, 41, 41}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto symbol =
        Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 20, Color_RGBA(255, 0, 0, 255));
    const auto graphics = buffer();
    const auto g = Graphic_2D::create(symbol, std::make_shared<Geometry::Point>(0.0, 0.0));
    g->set_id(1);
    // Rebuilds the graphic and then draws it. The rebuild must come first, since it is what
    // carries a changed look from the symbol into the graphic's sequences.
    const auto draw = [&] {
      g->create_or_update_sequences(graphics, symbol, -1, 1, 0, Point_2D(0, 0));
      return draw_updated_(graphics);
    };
    auto frame = draw();
    ASSERT_EQ(frame.at(32, 32), red);
    // The centre of this pixel is 8.5 away in both directions, about 12 in all, so it is clear for
    // the disc. The style case later expects the same pixel to be red, which proves the square was
    // drawn.
    ASSERT_FALSE(Test_support::is_inked(frame.at(23, 23)));  // outside the disc
    std::string first;
    // The name has to be taken before the change, because it is derived from the symbol's present
    // look and the old one could not be asked for afterwards.
    symbol->get_unique_name_(first, 0);

    c.change(*symbol);
    frame = draw();
    EXPECT_EQ(frame.at(32, 32), c.centre);
    if (!c.red_after.empty()) {
      EXPECT_TRUE(Test_support::region_is(frame, c.red_after, red));
    }
    std::string renewed;
    symbol->get_unique_name_(renewed, 0);
    EXPECT_NE(renewed, first);
    EXPECT_TRUE(pipeline_->textures_manager()->get_symbol_glyph(renewed, nullptr, Textures_manager::packed));
    // No other symbol draws the first look: its glyph is released.
    EXPECT_FALSE(pipeline_->textures_manager()->get_symbol_glyph(first, nullptr, Textures_manager::packed));
  }
}

// Two symbols of one look share its glyph. When one changes its look the
// glyph stays for the other, whose graphic still draws it; when the other
// changes too, the glyph of the old look goes.
TEST_F(Simple_marker_GL, a_glyph_shared_by_another_symbol_stays_until_it_changes_too) {
  const Unit_points unit;
  const Test_support::Rgba blue{0, 0, 255, 255};
  const auto left = Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 10, Color_RGBA(255, 0, 0, 255));
  const auto right = Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 10, Color_RGBA(255, 0, 0, 255));
  std::string red_name;
  left->get_unique_name_(red_name, 0);
  const auto graphics = buffer();
  // The markers sit 15 to each side of the centre with a radius of 5, covering about 12 to 22 and
  // 42 to 52 across the frame. They do not touch, so pixels 17 and 47 each show one marker alone.
  const auto a = Graphic_2D::create(left, std::make_shared<Geometry::Point>(-15.0, 0.0));
  a->set_id(1);
  const auto b = Graphic_2D::create(right, std::make_shared<Geometry::Point>(15.0, 0.0));
  b->set_id(2);
  const auto build = [&](Graphic_2D& g, const std::shared_ptr<Simple_marker_symbol>& symbol) {
    g.create_or_update_sequences(graphics, symbol, -1, 1, 0, Point_2D(0, 0));
  };
  const auto draw = [&] { return draw_updated_(graphics); };
  // Looks for the glyph under the name saved while both symbols were red. The look-up does not
  // make a glyph, so asking cannot bring a released one back.
  const auto red_glyph_present = [&] {
    return pipeline_->textures_manager()->get_symbol_glyph(red_name, nullptr, Textures_manager::packed) != nullptr;
  };
  build(*a, left);
  build(*b, right);
  auto frame = draw();
  ASSERT_EQ(frame.at(17, 32), red);
  ASSERT_EQ(frame.at(47, 32), red);

  left->set_color(Color_RGBA(0, 0, 255, 255));
  // Just the left graphic is rebuilt. The right one is drawn from the sequences it already has,
  // which point at the shared glyph, so releasing that glyph now would spoil a marker nobody
  // changed.
  build(*a, left);
  frame = draw();
  EXPECT_EQ(frame.at(17, 32), blue);
  EXPECT_EQ(frame.at(47, 32), red);  // still drawn from the shared glyph
  EXPECT_TRUE(red_glyph_present());
  // Rebuilding the unchanged right graphic must find the red glyph as well; drawing from old
  // sequences alone would not show that.
  build(*b, right);
  EXPECT_EQ(draw().at(47, 32), red);

  right->set_color(Color_RGBA(0, 0, 255, 255));
  build(*b, right);
  frame = draw();
  EXPECT_EQ(frame.at(17, 32), blue);
  EXPECT_EQ(frame.at(47, 32), blue);
  // After the second change and rebuild no symbol has the red look any more, so keeping its glyph
  // would just take up texture space.
  EXPECT_FALSE(red_glyph_present());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
