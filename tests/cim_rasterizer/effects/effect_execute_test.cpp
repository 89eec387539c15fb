// Effects, marker placements and text placements run through the carto
// operator factory: effects without an operator hand back the cursor they
// were given (so a chain of them yields the input unchanged), placements of
// other types place nothing, and effect lists chain their effects.
#include <gtest/gtest.h>

#include <memory>

#include "cim_rasterizer/carto/transformation_cursor.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/polyline.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
namespace Geo = Kaldo_pelltide::Geometry;

std::shared_ptr<Geo::Polyline> line() {
  auto g = std::make_shared<Geo::Polyline>();
  g->start_path(0, 0);
  g->line_to(10, 0);
  return g;
}

std::shared_ptr<Geometric_effect> effect(int type) {
  auto e = std::make_shared<Geometric_effect>();
  e->set_type(type);
  return e;
}

TEST(Geometric_effect_execute, types_without_operator_pass_the_cursor_through) {
  for (int type : {12, 15, 16, 17, 19, 21, 22, 23, -1, 300}) {
    SCOPED_TRACE(type);
    std::shared_ptr<Geo::Geometry_cursor> input = std::make_shared<Geo::Simple_geometry_cursor>(line());
    EXPECT_EQ(effect(type)->execute(input, 2.0), input);
  }
  // The types with an operator run it: a cursor of its own over the input.
  for (int type : {10, 11, 13, 14, 18, 20, 24, 25, 30, 31}) {
    SCOPED_TRACE(type);
    std::shared_ptr<Geo::Geometry_cursor> input = std::make_shared<Geo::Simple_geometry_cursor>(line());
    const std::shared_ptr<Geo::Geometry_cursor> cursor = effect(type)->execute(input, 1.0);
    ASSERT_TRUE(cursor);
    EXPECT_NE(cursor, input);
  }
}

TEST(Geometric_effect_execute, effect_lists_chain_their_effects) {
  Symbol symbol;
  EXPECT_FALSE(symbol.execute_effects(line(), 1.0));  // no effects: no cursor
  symbol.add_effect(effect(12));
  symbol.add_effect(nullptr);
  symbol.add_effect(effect(19));
  symbol.add_effect(effect(15));
  const std::shared_ptr<Geo::Polyline> geometry = line();
  std::shared_ptr<Geo::Geometry_cursor> chain = symbol.execute_effects(geometry, 3.0);
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->next(), geometry);
  EXPECT_FALSE(chain->next());

  Fill_layer layer;
  layer.add_effect(effect(16));
  std::shared_ptr<Geo::Geometry_cursor> one = layer.execute_effects(geometry, 1.0);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->next(), geometry);
}

TEST(Marker_placement_execute, types_without_operator_place_nothing) {
  // 110 has an inflate size but no operator: its cursor is empty at once.
  Marker_placement unplaced;
  unplaced.set_type(110);
  unplaced.set_as_double(7, 4.5);
  EXPECT_EQ(unplaced.get_inflate_size(), 4.5);
  for (int type : {110, -1, 99, 108}) {
    SCOPED_TRACE(type);
    Marker_placement placement;
    placement.set_type(type);
    std::shared_ptr<Transformation_cursor> cursor = placement.execute(line(), 1.0);
    ASSERT_TRUE(cursor);
    EXPECT_FALSE(cursor->next());
    EXPECT_FALSE(cursor->supports_world_anchor());
  }
}

TEST(Text_placement_execute, placements_without_operator_leave_the_outputs) {
  for (int type : {-1, 203}) {
    SCOPED_TRACE(type);
    Text_placement placement;
    placement.set_type(type);
    std::shared_ptr<Text_transformation_cursor> cursor = placement.execute(line(), Geo::Envelope_2D(0, 0, 1, 1), 1.0);
    ASSERT_TRUE(cursor);
    Geo::Point_2D anchor(5, 6);
    int horizontal = -1, vertical = -1;
    EXPECT_FALSE(cursor->next(anchor, horizontal, vertical));
    EXPECT_EQ(anchor.x, 5);
    EXPECT_EQ(anchor.y, 6);
    EXPECT_EQ(horizontal, -1);
    EXPECT_EQ(vertical, -1);
  }
}

}  // namespace
