// The envelope draw helper: the extent of fills, strokes (grown by half the
// width, or width/√2 for square caps and miter joins) and markers (their own
// envelopes, the placement point left out), nothing for texts; and
// Symbol::get_graphic_envelope measuring through it, vector markers included.
#include "cim_rasterizer/draw/env_draw_helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "draw_test_support.h"

namespace {

using namespace Kaldo_pelltide::Cim_test;
using namespace Kaldo_pelltide::Cim_rasterizer;
namespace Geometry = Kaldo_pelltide::Geometry;

const double k_r2 = std::sqrt(2.0);

std::shared_ptr<Symbol> stroke_symbol(double width, Cap_type cap, Join_type join) {
  auto layer = std::make_shared<Stroke_layer>();
  layer->set_stroke(std::make_shared<Stroke>(width, k_black, cap, join));
  return symbol_of({layer});
}

void expect_envelope(const Geometry::Envelope_2D& actual, const Geometry::Envelope_2D& expected) {
  if (expected.is_empty()) {
    EXPECT_TRUE(actual.is_empty()) << actual.xmin << " " << actual.ymin << " " << actual.xmax << " " << actual.ymax;
    return;
  }
  EXPECT_NEAR(actual.xmin, expected.xmin, 1e-12);
  EXPECT_NEAR(actual.ymin, expected.ymin, 1e-12);
  EXPECT_NEAR(actual.xmax, expected.xmax, 1e-12);
  EXPECT_NEAR(actual.ymax, expected.ymax, 1e-12);
}

TEST(Env_draw_helper, envelopes_of_the_primitives) {
  const auto line = polyline_of({{0, 0}, {10, 0}});
  auto text = std::make_shared<Text_layer>();
  text->set_text("abc");
  const Geometry::Envelope_2D empty;
  const struct {
    const char* name;
    std::shared_ptr<Symbol> symbol;
    std::shared_ptr<Geometry::Geometry> geometry;
    Geometry::Envelope_2D expected;
  } rows[] = {
      {"round stroke", stroke_symbol(2, Cap_type::round, Join_type::round), line, {-1, -1, 11, 1}},
      {"miter join", stroke_symbol(2, Cap_type::round, Join_type::miter), line, {-k_r2, -k_r2, 10 + k_r2, k_r2}},
      {"square cap", stroke_symbol(2, Cap_type::square, Join_type::bevel), line, {-k_r2, -k_r2, 10 + k_r2, k_r2}},
      {"no width", stroke_symbol(0, Cap_type::round, Join_type::miter), line, empty},
      {"transparent fill", symbol_of({solid_fill(Color_RGBA())}), square(0, 0, 4, 4), {0, 0, 4, 4}},
      {"fill and stroke", symbol_of({solid_fill(k_red), stroke_layer(1, k_black)}), square(0, 0, 4, 4),
       {-0.5, -0.5, 4.5, 4.5}},
      {"text", symbol_of({text}), point_at(3, 4), empty},
      {"marker on a point", symbol_of({marker_layer(circle(10))}), point_at(100, -50), {-5, -5, 5, 5}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Env_draw_helper helper;
    helper.draw(row.symbol, row.geometry);
    expect_envelope(helper.get_envelope(), row.expected);
    // The model's measure draws with this helper.
    expect_envelope(row.symbol->get_graphic_envelope(row.geometry), row.expected);
  }
}

TEST(Env_draw_helper, each_draw_starts_empty) {
  Env_draw_helper helper;
  const auto line = polyline_of({{0, 0}, {10, 0}});
  helper.draw(stroke_symbol(2, Cap_type::round, Join_type::round), line);
  EXPECT_FALSE(helper.get_envelope().is_empty());
  helper.draw(nullptr, line);
  EXPECT_TRUE(helper.get_envelope().is_empty());
  helper.draw(symbol_of({solid_fill(k_red)}), square(1, 2, 3, 4));
  expect_envelope(helper.get_envelope(), {1, 2, 3, 4});
}

TEST(Env_draw_helper, vector_markers_measure_their_graphics) {
  // A 10-point square filled inside a frame of the same size: the marker
  // reaches 5 points around its placement point.
  auto vector = std::make_shared<Vector_marker>();
  vector->set_size(10);
  vector->set_frame(Geometry::Envelope_2D(0, 0, 10, 10));
  vector->set_anchor_point(Point_2D(0, 0));
  vector->add_graphic(square(0, 0, 10, 10), symbol_of({solid_fill(k_red)}));
  expect_envelope(vector->get_envelope(), {-5, -5, 5, 5});
  Env_draw_helper helper;
  helper.draw(symbol_of({marker_layer(vector)}), point_at(7, 7));
  expect_envelope(helper.get_envelope(), {-5, -5, 5, 5});
  // Twice the size: the graphics scale with it.
  vector->set_size(20);
  expect_envelope(vector->get_envelope(), {-10, -10, 10, 10});
}

}  // namespace
