// Symbol: its effect and layer lists, the inflate envelope, copies and
// clones, the reduction to a fill colour and an outline; Overrides copies.
#include "cim_rasterizer/model/symbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol_colors.h"
#include "cim_rasterizer/model/text_layer.h"
#include "tests/support/expect_exception.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
namespace {

// Builds symbols from small helper functions and checks what is computed from their effects and
// layers. Two tests are tables of builder functions, each producing a new symbol with its expected
// numbers: one for the inflate envelope, one for the reduction to a fill colour and an outline.
// The others edit the lists, or change a copy and read the source again to prove that nothing is
// shared. Null entries, missing strokes and missing patterns appear throughout, because lists and
// calculations have to tolerate them.
constexpr double k_sqrt_2 = 1.4142135623730951;

// Sets a single numeric property by index; the meaning of an index depends on the effect type, and
// properties not given here keep the values the effect already has.
std::shared_ptr<Geometric_effect> effect(Property_set_type type, int index, double value) {
  auto e = std::make_shared<Geometric_effect>();
  e->set_type(type);
  e->set_as_double(index, value);
  return e;
}

// The round defaults matter for the envelope cases: a round stroke reaches half its width, while a
// square cap or a miter join extends that by the square root of 2.
std::shared_ptr<Stroke_layer> symbol_stroke_layer(double width, Color_RGBA color, Cap_type cap = Cap_type::round,
                                                  Join_type join = Join_type::round) {
  auto layer = std::make_shared<Stroke_layer>();
  layer->set_stroke(std::make_shared<Stroke>(width, color, cap, join));
  return layer;
}

// A null pattern is accepted and used on purpose, for a fill layer that has no colour of its own
// to report.
std::shared_ptr<Fill_layer> fill_layer(std::shared_ptr<Pattern> pattern) {
  auto layer = std::make_shared<Fill_layer>();
  layer->set_pattern(std::move(pattern));
  return layer;
}

// Leaving out the placement gives a layer whose marker envelope is used directly, with no extra
// distance.
std::shared_ptr<Marker_layer> symbol_marker_layer(const Geometry::Envelope_2D& envelope,
                                                  std::shared_ptr<Marker_placement> placement = nullptr) {
  auto marker = std::make_shared<Simple_marker>();
  marker->set_envelope(envelope);
  auto layer = std::make_shared<Marker_layer>();
  layer->set_marker(marker);
  layer->set_marker_placement(std::move(placement));
  return layer;
}

// EXPECT_DOUBLE_EQ allows a few units in the last place, which results scaled by the square root
// of 2 need. Failures are reported from inside this helper, so callers in a loop add a trace
// naming the case.
void symbol_expect_envelope(const Geometry::Envelope_2D& e, double xmin, double ymin, double xmax, double ymax) {
  EXPECT_DOUBLE_EQ(e.xmin, xmin);
  EXPECT_DOUBLE_EQ(e.ymin, ymin);
  EXPECT_DOUBLE_EQ(e.xmax, xmax);
  EXPECT_DOUBLE_EQ(e.ymax, ymax);
}

using Kaldo_pelltide::Test_support::expect_throw_with_message;

TEST(Symbol, inflate_envelope) {
  struct Case {
    const char* name;
    std::function<void(Symbol&)> build;
    double xmin, ymin, xmax, ymax;
  };
  const Color_RGBA black(0, 0, 0, 255);
  // The result also covers the origin: a marker at (1, 1, 4, 4) gives (0, 0, 4, 4). For a stroke
  // of width 2 the half width is 1, or about 1.414 with a square cap or a miter join.
  const Case cases[] = {
      {"empty", [](Symbol&) {}, 0, 0, 0, 0},
      {"effects without layers", [](Symbol& s) { s.add_effect(effect(12, 0, 5)); }, 0, 0, 0, 0},
      {"round stroke", [&](Symbol& s) { s.add_layer(symbol_stroke_layer(2, black)); }, -1, -1, 1, 1},
      {"square cap", [&](Symbol& s) { s.add_layer(symbol_stroke_layer(2, black, Cap_type::square)); }, -k_sqrt_2,
       -k_sqrt_2, k_sqrt_2, k_sqrt_2},
      {"miter join", [&](Symbol& s) { s.add_layer(symbol_stroke_layer(2, black, Cap_type::butt, Join_type::miter)); },
       -k_sqrt_2, -k_sqrt_2, k_sqrt_2, k_sqrt_2},
      {"stroke layer without stroke", [](Symbol& s) { s.add_layer(std::make_shared<Stroke_layer>()); }, 0, 0, 0, 0},
      {"marker around the origin",
       [](Symbol& s) { s.add_layer(symbol_marker_layer(Geometry::Envelope_2D(-5, -3, 5, 3))); }, -5, -3, 5, 3},
      {"marker beside the origin",
       [](Symbol& s) { s.add_layer(symbol_marker_layer(Geometry::Envelope_2D(1, 1, 4, 4))); }, 0, 0, 4, 4},
      {"marker placement",
       [](Symbol& s) {
         auto placement = std::make_shared<Marker_placement>();
         placement->set_type(100);
         // The placement adds this 2 to each side of the marker's envelope: -1 becomes -3 and 1
         // becomes 3.
         placement->set_as_double(6, 2);
         s.add_layer(symbol_marker_layer(Geometry::Envelope_2D(-1, -1, 1, 1), placement));
       },
       -3, -3, 3, 3},
      // The marker's envelope is moved by its offset and inflated by it
      // again: (-3, -6, 9, 6) grown by (3, 0).
      {"offset marker",
       [](Symbol& s) {
         // Half the size plus half the outline, 5 + 1, gives a square from -6 to 6; moving it by 3
         // in x makes the box named above, and growing that by 3 in x ends at (-6, -6, 12, 6).
         auto marker = std::make_shared<Simple_marker>();
         marker->set_size(10);
         marker->set_outline_width(2);
         marker->set_offset_x(3);
         auto layer = std::make_shared<Marker_layer>();
         layer->set_marker(marker);
         s.add_layer(layer);
       },
       -6, -6, 12, 6},
      {"symbol arrow over a fill",
       [](Symbol& s) {
         s.add_effect(effect(11, 1, 4));
         // The layer is needed for the symbol's effect to count; in the case of effects without
         // layers the envelope stays zero.
         s.add_layer(fill_layer(nullptr));
       },
       -3, -3, 3, 3},
      {"layer effects add to the symbol's",
       [&](Symbol& s) {
         // The stroke layer's share is its half width 1, plus 1 from the symbol's effect, plus 2
         // from its own effect, so 4. The null effect is skipped, and the fill layer does not
         // widen the result.
         s.add_effect(effect(12, 0, 1));
         auto layer = symbol_stroke_layer(2, black);
         layer->add_effect(effect(31, 1, 2));
         layer->add_effect(nullptr);
         s.add_layer(layer);
         s.add_layer(fill_layer(nullptr));
       },
       -4, -4, 4, 4},
      {"a negative size empties the layer's share",
       [&](Symbol& s) {
         auto layer = symbol_stroke_layer(20, black);
         // The half width of 10 is not reduced to 9: a negative effect size empties the layer's
         // share altogether. The null layer added afterwards is passed over.
         layer->add_effect(effect(12, 0, -1));
         s.add_layer(layer);
         s.add_layer(nullptr);
       },
       0, 0, 0, 0},
      {"the widest side of each layer",
       [&](Symbol& s) {
         // Sides are combined one by one. The stroke reaches 2 in each direction, so xmin is
         // min(-1, -2) = -2, ymin min(-8, -2) = -8, xmax max(2, 2) = 2 and ymax max(1, 2) = 2.
         s.add_layer(symbol_marker_layer(Geometry::Envelope_2D(-1, -8, 2, 1)));
         s.add_layer(symbol_stroke_layer(4, black));
       },
       -2, -8, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Symbol symbol;
    c.build(symbol);
    symbol_expect_envelope(symbol.get_inflate_envelope(), c.xmin, c.ymin, c.xmax, c.ymax);
  }
}

TEST(Symbol, list_indexes) {
  Symbol symbol;
  auto first = std::make_shared<Fill_layer>();
  auto second = std::make_shared<Fill_layer>();
  auto appended = std::make_shared<Stroke_layer>();
  symbol.add_layer(first);
  symbol.add_layer(second);
  // An index past the end appends instead of throwing, unlike get_layer and remove_layer.
  symbol.insert_layer(7, appended);
  ASSERT_EQ(symbol.get_layer_count(), 3u);
  EXPECT_EQ(symbol.get_layer(0), first);  // shared, not copied
  EXPECT_EQ(symbol.get_layer(2), appended);
  // The same layer now sits at positions 0 and 3. Removal works by position, so taking out 0
  // leaves the other entry and a count of 3.
  symbol.insert_layer(0, appended);
  EXPECT_EQ(symbol.get_layer(0), appended);
  symbol.remove_layer(0);
  EXPECT_EQ(symbol.get_layer(0), first);

  struct Case {
    const char* message;
    std::function<void()> call;
  };
  // Tests the first invalid index: 3 for three layers, 0 for the empty effect list. The lambdas
  // refer to the symbol above, so they see it as it stands when called.
  const Case cases[] = {
      {"layer index out of range", [&] { symbol.get_layer(3); }},
      {"layer index out of range", [&] { symbol.remove_layer(3); }},
      {"geometric effect index out of range", [&] { symbol.get_effect(0); }},
      {"geometric effect index out of range", [&] { symbol.remove_effect(0); }},
  };
  for (const Case& c : cases) expect_throw_with_message<std::out_of_range>(c.call, c.message);
  EXPECT_EQ(symbol.get_layer_count(), 3u);
  symbol.add_effect(effect(12, 0, 1));
  symbol.insert_effect(0, effect(19, 0, 1));
  EXPECT_EQ(symbol.get_effect(0)->get_type(), 19);
  symbol.remove_effect(0);
  EXPECT_EQ(symbol.get_effect(0)->get_type(), 12);
  symbol.remove_effects();
  symbol.remove_layers();
  EXPECT_EQ(symbol.get_effect_count(), 0u);
  EXPECT_EQ(symbol.get_layer_count(), 0u);
}

TEST(Symbol, copy_appends_deep_copies) {
  Symbol source;
  source.add_effect(effect(12, 0, 2));
  // Null entries are copied as null and keep their position, so indexes in the copy still match
  // the source.
  source.add_effect(nullptr);
  source.add_layer(symbol_stroke_layer(3, Color_RGBA(1, 2, 3, 255)));
  source.add_layer(nullptr);
  source.set_alignments_resolved(true);

  Symbol target;
  auto own = std::make_shared<Fill_layer>();
  target.add_layer(own);
  // Copying appends to the target: its own layer stays first and the two copied entries follow,
  // making 3. The resolved flag is taken over as well.
  source.copy_to(target);
  ASSERT_EQ(target.get_layer_count(), 3u);
  EXPECT_EQ(target.get_layer(0), own);
  EXPECT_EQ(target.get_layer(2), nullptr);
  ASSERT_EQ(target.get_effect_count(), 2u);
  EXPECT_EQ(target.get_effect(1), nullptr);
  EXPECT_TRUE(target.get_alignments_resolved());

  // clone returns a raw pointer that the caller must own; handing it to a shared_ptr also lets the
  // copy find its shared owner.
  std::shared_ptr<Symbol> copy(source.clone());
  ASSERT_EQ(copy->get_layer_count(), 2u);
  // These are ASSERTs because the steps below modify the copy; with shared objects the later
  // comparisons would say nothing useful.
  ASSERT_NE(copy->get_layer(0), source.get_layer(0));
  ASSERT_NE(copy->get_effect(0), source.get_effect(0));
  auto copied_stroke = static_cast<Stroke_layer&>(*copy->get_layer(0)).get_stroke();
  ASSERT_NE(copied_stroke, static_cast<Stroke_layer&>(*source.get_layer(0)).get_stroke());
  copied_stroke->set_width(9);
  copy->get_effect(0)->set_as_double(0, 7);
  EXPECT_EQ(static_cast<Stroke_layer&>(*source.get_layer(0)).get_stroke()->get_width(), 3);
  EXPECT_EQ(source.get_effect(0)->get_as_double(0), 2);
  EXPECT_NE(dynamic_cast<Geometric_effect*>(copy->get_effect(0).get()), nullptr);
}

TEST(Symbol, graphic_envelope_needs_a_shared_owner) {
  // Lives on the stack without a shared_ptr owner, so the call that needs a shared pointer to the
  // symbol throws std::bad_weak_ptr.
  Symbol unowned;
  const std::shared_ptr<Geometry::Geometry> point = std::make_shared<Geometry::Point>(1, 2);
  EXPECT_THROW(unowned.get_graphic_envelope(point), std::bad_weak_ptr);
  auto owned = std::make_shared<Symbol>();
  EXPECT_NO_THROW(owned->get_graphic_envelope(point));
}

TEST(Symbol_colors, fill_color_and_outline) {
  const Color_RGBA red(255, 0, 0, 255);
  const Color_RGBA blue(0, 0, 255, 255);
  const Color_RGBA green(0, 255, 0, 128);
  const Color_RGBA opaque_black(0, 0, 0, 255);
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Symbol>()> build;
    Color_RGBA fill;
    Color_RGBA outline;
    double width;
  };
  // The fill colour comes from the first fill layer and the outline from the last stroke. A null
  // symbol, or a fill layer without a solid colour, gives opaque black; a symbol without a fill
  // layer gives the default colour.
  const Case cases[] = {
      {"no symbol", [] { return std::shared_ptr<Symbol>(); }, opaque_black, Color_RGBA(), 0},
      {"no layers", [] { return std::make_shared<Symbol>(); }, Color_RGBA(), Color_RGBA(), 0},
      {"fill without pattern",
       [] {
         auto s = std::make_shared<Symbol>();
         s->add_layer(fill_layer(nullptr));
         return s;
       },
       opaque_black, Color_RGBA(), 0},
      {"hatch fill: no solid colour",
       [&] {
         auto s = std::make_shared<Symbol>();
         s->add_layer(fill_layer(std::make_shared<Hatch_pattern>(red, 1, 2, 0)));
         return s;
       },
       opaque_black, Color_RGBA(), 0},
      {"two strokes: the last one counts",
       [&] {
         auto s = std::make_shared<Symbol>();
         s->add_layer(symbol_stroke_layer(1, red));
         s->add_layer(symbol_stroke_layer(3, blue));
         return s;
       },
       Color_RGBA(), blue, 3},
      {"fill after a stroke; two fills: the first",
       [&] {
         auto s = std::make_shared<Symbol>();
         s->add_layer(symbol_stroke_layer(2, green));
         s->add_layer(fill_layer(std::make_shared<Solid_pattern>(red)));
         s->add_layer(fill_layer(std::make_shared<Solid_pattern>(blue)));
         return s;
       },
       red, green, 2},
      {"a layer without stroke, then a hatched stroke",
       [&] {
         auto s = std::make_shared<Symbol>();
         auto hatched = std::make_shared<Stroke_layer>();
         hatched->set_stroke(std::make_shared<Stroke>(4, red, Cap_type::round, Join_type::round));
         // Replaces the red passed to the constructor. A hatch offers no single colour, so the
         // outline colour falls back to the default while the width of 4 is still reported.
         hatched->get_stroke()->set_pattern(std::make_shared<Hatch_pattern>());
         s->add_layer(std::make_shared<Stroke_layer>());
         s->add_layer(hatched);
         return s;
       },
       Color_RGBA(), Color_RGBA(), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<Symbol> symbol = c.build();
    EXPECT_EQ(color_from_fill_symbol(symbol), c.fill);
    // Starting values that no case expects: an output the function failed to write would show up
    // as 9s or -1.
    Color_RGBA outline(9, 9, 9, 9);
    double width = -1;
    outline_info_from_fill_symbol(symbol, outline, width);
    EXPECT_EQ(outline, c.outline);
    EXPECT_EQ(width, c.width);
  }
  Color_RGBA color(9, 9, 9, 9);
  double width = -1;
  outline_info_from_stroke(std::make_shared<Stroke>(2, std::make_shared<Solid_pattern>(blue), Cap_type::butt,
                                                    Join_type::bevel),
                           color, width);
  EXPECT_EQ(color, blue);
  EXPECT_EQ(width, 2);
  // The outputs still hold blue and 2 from the previous call, so this shows that a null stroke
  // resets them rather than leaving them alone.
  outline_info_from_stroke(nullptr, color, width);
  EXPECT_EQ(color, Color_RGBA());
  EXPECT_EQ(width, 0);
}

TEST(Overrides, clone_copies_every_record) {
  Overrides overrides;
  overrides.get_overrides().push_back({"a.0", 3, std::make_unique<Property_val<double>>(2.5)});
  // A record without a value is legal and must come out of the clone as null, not be dropped.
  overrides.get_overrides().push_back({"", 7, nullptr});
  std::unique_ptr<Overrides> copy(overrides.clone());
  ASSERT_EQ(copy->get_overrides().size(), 2u);
  // Refers into the copy's list, so it must not be used after the append at the end of this test,
  // which may move the records.
  const Overrides::Override& first = copy->get_overrides()[0];
  EXPECT_EQ(first.identifier, "a.0");
  EXPECT_EQ(first.property_code, 3);
  ASSERT_NE(first.value, nullptr);
  EXPECT_NE(first.value.get(), overrides.get_overrides()[0].value.get());
  EXPECT_EQ(static_cast<const Property_val<double>&>(*first.value).get(), 2.5);
  EXPECT_EQ(copy->get_overrides()[1].identifier, "");
  EXPECT_EQ(copy->get_overrides()[1].value, nullptr);
  // copy_to adds to what is there, so 2 existing and 2 copied records make 4.
  overrides.copy_to(*copy);
  EXPECT_EQ(copy->get_overrides().size(), 4u);
}

}  // namespace
}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
