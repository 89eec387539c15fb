// The six pattern kinds: colours, the hatch's line symbol and its cache,
// copies and their kind checks.
#include "cim_rasterizer/model/pattern.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/gradient_pattern.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/marker_pattern.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/texture_pattern.h"
#include "cim_rasterizer/model/tiled_pattern.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
namespace {

// Runs one shared check over a table of the six pattern kinds, then looks at single kinds in
// detail. In the shared check a kind's position in the table is both its expected type number and
// the key to the message it throws as the source of a refused copy. The later tests set values,
// clone or copy the pattern, and compare pointers to tell a shared object from a deep copy. The
// hatch tests also hold on to earlier line symbols to see when the derived one is rebuilt.
struct Kind {
  // Expected when this kind is the source of a refused copy_to; the text names the source, not the
  // target.
  const char* message;
  // Builds a new object per call, so a target used in one pair cannot affect the next.
  std::function<std::shared_ptr<Pattern>()> make;
};

// The order is part of the test: position i must equal the numeric value of the kind's pattern
// type, and position 0 must be the solid pattern, which alone reports a colour. Both loop bounds
// of 6 have to change together with this table.
const Kind k_kinds[] = {
    {"not a solid pattern", [] { return std::make_shared<Solid_pattern>(Color_RGBA(1, 2, 3, 4)); }},
    {"not a hatch pattern", [] { return std::make_shared<Hatch_pattern>(); }},
    {"not a marker pattern", [] { return std::make_shared<Marker_pattern>(); }},
    {"not a gradient pattern", [] { return std::make_shared<Gradient_pattern>(); }},
    {"not a tiled pattern", [] { return std::make_shared<Tiled_pattern>(); }},
    {"not a texture pattern", [] { return std::make_shared<Texture_pattern>(); }},
};

using Kaldo_pelltide::Test_support::expect_throw_with_message;

TEST(Pattern, kinds_colours_and_copy_checks) {
  for (unsigned i = 0; i < 6; ++i) {
    SCOPED_TRACE(k_kinds[i].message);
    const std::shared_ptr<Pattern> pattern = k_kinds[i].make();
    EXPECT_EQ(static_cast<unsigned>(pattern->get_pattern_type()), i);
    // The 9s are a sentinel: a kind without a single colour returns false and must leave the
    // caller's colour as it was.
    Color_RGBA color(9, 9, 9, 9);
    EXPECT_EQ(pattern->get_color(color), i == 0);
    EXPECT_EQ(color, i == 0 ? Color_RGBA(1, 2, 3, 4) : Color_RGBA(9, 9, 9, 9));
    std::unique_ptr<Pattern> copy(pattern->clone());
    EXPECT_EQ(copy->get_pattern_type(), pattern->get_pattern_type());
    for (unsigned j = 0; j < 6; ++j) {
      if (j == i)
        continue;
      const std::shared_ptr<Pattern> other = k_kinds[j].make();
      // For i = 0 and j = 1 a solid pattern is copied onto a hatch and must throw "not a solid
      // pattern". Six sources with five foreign targets make 30 such pairs.
      expect_throw_with_message<std::invalid_argument>([&] { pattern->copy_to(*other); }, k_kinds[i].message);
    }
  }
  // The target of a refused copy is unchanged.
  Solid_pattern solid(Color_RGBA(5, 5, 5, 5));
  // The numbers are width 2, separation 3 and rotation 4. A copy that wrote the colour before
  // checking the type would turn the 1s into 5s.
  Hatch_pattern hatch(Color_RGBA(1, 1, 1, 1), 2, 3, 4);
  EXPECT_THROW(solid.copy_to(hatch), std::invalid_argument);
  EXPECT_EQ(hatch.get_color(), Color_RGBA(1, 1, 1, 1));
  EXPECT_EQ(hatch.get_width(), 2);
}

TEST(Hatch_pattern, line_symbol_follows_colour_and_width) {
  Hatch_pattern hatch;
  const std::shared_ptr<Symbol> first = hatch.line_symbol();
  ASSERT_EQ(first->get_layer_count(), 1u);
  // The reference cast throws if the layer is not a stroke layer, which fails the test here; the
  // static casts further down rely on the same layout.
  auto& layer = dynamic_cast<Stroke_layer&>(*first->get_layer(0));
  EXPECT_EQ(layer.get_stroke()->get_width(), 0);
  EXPECT_EQ(layer.get_stroke()->get_color(), Color_RGBA());
  EXPECT_EQ(layer.get_stroke()->get_cap_type(), Cap_type::butt);
  EXPECT_EQ(layer.get_stroke()->get_join_type(), Join_type::miter);
  // The symbol must be owned by a shared_ptr, because get_graphic_envelope throws
  // std::bad_weak_ptr on a symbol without such an owner.
  EXPECT_EQ(first->weak_from_this().lock(), first);
  EXPECT_EQ(hatch.line_symbol(), first);

  // Setting the values the hatch already has must not discard the cached symbol. Since first stays
  // referenced, a rebuilt symbol could not reuse its address and pass as the old one.
  hatch.set_width(0);
  hatch.set_color(Color_RGBA());
  EXPECT_EQ(hatch.line_symbol(), first);
  hatch.set_width(2);
  const std::shared_ptr<Symbol> wider = hatch.line_symbol();
  EXPECT_NE(wider, first);
  EXPECT_EQ(static_cast<Stroke_layer&>(*wider->get_layer(0)).get_stroke()->get_width(), 2);
  hatch.set_color(Color_RGBA(0, 0, 255, 255));
  const std::shared_ptr<Symbol> blue = hatch.line_symbol();
  EXPECT_NE(blue, wider);
  EXPECT_EQ(static_cast<Stroke_layer&>(*blue->get_layer(0)).get_stroke()->get_color(), Color_RGBA(0, 0, 255, 255));
  // NaN compares unequal to itself, so setting it twice counts as a change and the symbol is built
  // anew.
  hatch.set_width(std::numeric_limits<double>::quiet_NaN());
  const std::shared_ptr<Symbol> nan_width = hatch.line_symbol();
  hatch.set_width(std::numeric_limits<double>::quiet_NaN());
  EXPECT_NE(hatch.line_symbol(), nan_width);

  // A symbol set by the caller takes precedence over the derived one, and a later width change
  // does not replace it.
  auto explicit_symbol = std::make_shared<Symbol>();
  hatch.set_line_symbol(explicit_symbol);
  hatch.set_width(5);
  EXPECT_EQ(hatch.line_symbol(), explicit_symbol);
}

TEST(Hatch_pattern, copy_clones_symbols) {
  Hatch_pattern hatch(Color_RGBA(1, 2, 3, 255), 1.5, 6, 45);
  hatch.set_offset_x(1);
  hatch.set_offset_y(2);
  // Fills the cache before cloning; without this call there would be no cached symbol for the
  // clone to copy.
  const std::shared_ptr<Symbol> cached = hatch.line_symbol();
  std::unique_ptr<Pattern> copy(hatch.clone());
  auto& hatch_copy = static_cast<Hatch_pattern&>(*copy);
  EXPECT_EQ(hatch_copy.get_color(), Color_RGBA(1, 2, 3, 255));
  EXPECT_EQ(hatch_copy.get_width(), 1.5);
  EXPECT_EQ(hatch_copy.get_separation(), 6);
  EXPECT_EQ(hatch_copy.get_rotation(), 45);
  EXPECT_EQ(hatch_copy.get_offset_y(), 2);
  // The derived symbol is kept apart from one set by the caller, so the clone has no explicit
  // symbol but does own a separate copy of the cached one.
  EXPECT_EQ(hatch_copy.get_line_symbol(), nullptr);
  ASSERT_NE(hatch_copy.get_cached_line_symbol(), nullptr);
  EXPECT_NE(hatch_copy.get_cached_line_symbol(), cached);
}

TEST(Marker_pattern, clone_copies_symbol_and_placement) {
  Marker_pattern pattern;
  pattern.set_symbol(std::make_shared<Symbol>());
  auto placement = std::make_shared<Marker_placement>();
  placement->set_type(103);
  placement->set_as_double(0, 10);
  pattern.set_marker_placement(placement);
  std::unique_ptr<Pattern> copy(pattern.clone());
  auto& marker_copy = static_cast<Marker_pattern&>(*copy);
  ASSERT_NE(marker_copy.get_symbol(), nullptr);
  EXPECT_NE(marker_copy.get_symbol(), pattern.get_symbol());
  ASSERT_NE(marker_copy.get_marker_placement(), nullptr);
  // Writes 20 through the copy; the source still reading 10 shows that the two placements share no
  // storage.
  marker_copy.get_marker_placement()->set_as_double(0, 20);
  EXPECT_EQ(placement->get_as_double(0), 10);
  EXPECT_EQ(marker_copy.get_marker_placement()->get_type(), 103);

  // The temporary source is gone after this statement, and a missing symbol stays null in the
  // clone.
  std::unique_ptr<Pattern> empty(Marker_pattern().clone());
  EXPECT_EQ(static_cast<Marker_pattern&>(*empty).get_symbol(), nullptr);
}

TEST(Pattern, defaults_and_copies_of_the_plain_kinds) {
  Gradient_pattern gradient;
  EXPECT_EQ(gradient.get_angle(), 90);
  EXPECT_EQ(gradient.get_gradient_method(), 0);
  EXPECT_EQ(gradient.get_gradient_size(), 75);
  EXPECT_EQ(gradient.get_gradient_size_units(), 1);
  EXPECT_EQ(gradient.get_gradient_type(), 0);
  EXPECT_EQ(gradient.get_interval(), 5);
  gradient.set_interval(9);
  gradient.set_gradient_method(3);
  std::unique_ptr<Pattern> gradient_copy(gradient.clone());
  EXPECT_EQ(static_cast<Gradient_pattern&>(*gradient_copy).get_interval(), 9);
  EXPECT_EQ(static_cast<Gradient_pattern&>(*gradient_copy).get_gradient_method(), 3);

  Tiled_pattern tiled;
  EXPECT_EQ(tiled.get_scale_x(), 1);
  EXPECT_EQ(tiled.get_height(), 10);
  tiled.set_url("data:image/png;base64,AAAA");
  tiled.set_wrap_y(2);
  tiled.set_color_substitutions({{Color_RGBA(1, 1, 1, 1), Color_RGBA(2, 2, 2, 2)}});
  Tiled_pattern target;
  // Two entries in the target tell replacing from appending: replacing leaves 1 entry, appending
  // would leave 3.
  target.set_color_substitutions({{Color_RGBA(), Color_RGBA()}, {Color_RGBA(), Color_RGBA()}});
  tiled.copy_to(target);
  EXPECT_EQ(target.get_url(), tiled.get_url());
  EXPECT_EQ(target.get_wrap_y(), 2);
  ASSERT_EQ(target.get_color_substitutions().size(), 1u);
  EXPECT_EQ(target.get_color_substitutions()[0].second, Color_RGBA(2, 2, 2, 2));

  // A texture without a marker must clone without failing and keep its angle.
  Texture_pattern texture(nullptr, 30);
  std::unique_ptr<Pattern> texture_copy(texture.clone());
  EXPECT_EQ(static_cast<Texture_pattern&>(*texture_copy).get_marker(), nullptr);
  EXPECT_EQ(static_cast<Texture_pattern&>(*texture_copy).get_angle(), 30);
  Texture_pattern marked(std::make_shared<Simple_marker>(), 0);
  std::unique_ptr<Pattern> marked_copy(marked.clone());
  ASSERT_NE(static_cast<Texture_pattern&>(*marked_copy).get_marker(), nullptr);
  EXPECT_NE(static_cast<Texture_pattern&>(*marked_copy).get_marker(), marked.get_marker());
}

}  // namespace
}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
