// Label texts of the grids: degrees-minutes-seconds and decimal degrees
// (rounded half away from zero), hemisphere letters, the interval table of the
// latitude/longitude grid, and the MGRS easting/northing texts.
#include <gtest/gtest.h>

#include <string>

#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/grids/lat_lon_grid_renderer.h"
#include "map_renderer/grids/mgrs_grid_renderer.h"
#include "map_renderer/grids/utm_grid.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Checks grid label texts and line intervals against exact expected values, mostly from tables of
// cases whose input is streamed so that a failure names its row. The free functions to_dms and
// to_decimal_degree are called directly; the renderers' own label methods are then called on
// objects that were created but not bound to a map. Settings go in through apply_properties first,
// and the labels or getters read afterwards must reflect them.
TEST(Grid_labels, degrees_minutes_seconds) {
  struct Case {
    double degrees;
    char letter;
    const char* text;
  };
  // 45.5125 leaves 0.5125 * 3600 = 1845 seconds, which is 30'45". Trailing zero parts are dropped,
  // but zero minutes in front of nonzero seconds stay. 59'59.6" rounds to 60 seconds and carries
  // through the minutes into a whole degree. Letter 0 appends nothing, and 180 takes no letter
  // even when one is passed.
  const Case cases[] = {
      {45.5125, 'e', "45 30'45\"e"},
      {12.5, 'n', "12 30'n"},
      {180, 0, "180"},
      {180, 'w', "180"},
      {0, 0, "0"},
      {10, 'e', "10e"},
      // 0.5 seconds rounds away from zero.
      {1 + 0.5 / 3600, 'n', "1 0'1\"n"},
      {1 + 0.49 / 3600, 'n', "1n"},
      {59.0 / 60 + 59.6 / 3600, 's', "1s"},
      {0.25, 0, "0 15'"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_dms(c.degrees, c.letter), c.text) << c.degrees;
}

TEST(Grid_labels, decimal_degrees) {
  struct Case {
    double degrees;
    double digits;
    char letter;
    const char* text;
  };
  const Case cases[] = {
      {12.5, 5, 'n', "12.5n"},          {0.00125, 5, 's', "0.00125s"}, {10, 5, 'e', "10e"},
      {180, 5, 0, "180"},               {0.0125, 5, 'w', "0.0125w"},   {179.99999, 5, 0, "179.99999"},
      // Half away from zero: 2.5 tenths become 3, 0.125 at two digits 0.13.
      {0.25, 1, 0, "0.3"},              {0.125, 2, 'e', "0.13e"},      {0.04, 1, 0, "0"},
      {1.05, 1, 'n', "1.1n"},
  };
  for (const Case& c : cases) EXPECT_EQ(to_decimal_degree(c.degrees, c.digits, c.letter), c.text) << c.degrees;
  // Never more than 19 characters.
  EXPECT_LE(to_decimal_degree(1e15, 5, 'e').size(), 19u);
}

TEST(Grid_labels, hemisphere_letters) {
  const auto decimal = Lat_lon_grid_renderer::create("Grid", Grid_layer::default_style("Grid"));
  EXPECT_EQ(decimal->lon_label_(180), "180");
  // Decimal labels keep the letter at -180 and drop it at +180, whereas the
  // degrees-minutes-seconds form below gives a bare 180 for -180 too.
  EXPECT_EQ(decimal->lon_label_(-180), "180w");
  EXPECT_EQ(decimal->lon_label_(0), "0");
  EXPECT_EQ(decimal->lon_label_(12.5), "12.5e");
  EXPECT_EQ(decimal->lat_label_(-45), "45s");
  EXPECT_EQ(decimal->lat_label_(45), "45n");
  EXPECT_EQ(decimal->lat_label_(0), "0");
  const auto dms = Lat_lon_grid_renderer::create("Grid", Grid_layer::default_style("Grid"));
  dms->apply_properties({{grid_property_lat_lon_label_notation, Variant(1)}});
  EXPECT_EQ(dms->lon_label_(-180), "180");
  EXPECT_EQ(dms->lat_label_(-12.5), "12 30's");
}

TEST(Lat_lon_grid_renderer, interval_follows_the_scale) {
  struct Case {
    double scale;
    int notation;
    double interval;
  };
  // The interval stops growing at 15 degrees, so 1:50,000,000 and 1:1,000,000,000 agree, and it is
  // still nonzero at scale 1. Notation 1 has its own fine steps that are whole seconds: 1/240
  // degree is 15 seconds and 1/1200 degree is 3 seconds.
  const Case cases[] = {
      {50000000, 0, 15},  {1e9, 0, 15},     {1000000, 0, 0.5},       {100000, 0, 0.05},
      {10000, 0, 0.005},  {10000, 1, 1.0 / 240}, {1, 0, 0.0005}, {1, 1, 1.0 / 1200},
      {3333333.3333333335, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(Lat_lon_grid_renderer::interval_for_scale(c.scale, c.notation), c.interval) << c.scale;
  }
}

TEST(Lat_lon_grid_renderer, properties_accept_numbers_and_text) {
  const auto grid = Lat_lon_grid_renderer::create("Grid", Grid_layer::default_style("Grid"));
  EXPECT_EQ(grid->label_style(), 18);
  EXPECT_EQ(grid->label_offset_points(), 30.0f);
  grid->apply_properties({{grid_property_lat_lon_label_style, Variant(std::string("3"))},
                          {grid_property_lat_lon_label_offset_points, Variant(12.5)},
                          {grid_property_update_flags, Variant(true)}});
  EXPECT_EQ(grid->label_style(), 3);
  EXPECT_EQ(grid->label_offset_points(), 12.5f);
  EXPECT_EQ(grid->update_flags(), 1);
  grid->apply_properties({{grid_property_lat_lon_label_offset_points, Variant(std::string())}});
  // NaN compares unequal to itself, so EXPECT_EQ could not check this.
  EXPECT_TRUE(std::isnan(grid->label_offset_points()));
}

TEST(MGRS_grid_renderer, value_within_the_hundred_km_square) {
  struct Case {
    int spacing;
    int digits_mode;
    int value;
    const char* text;
  };
  // The value is first reduced modulo 100,000: 123456 becomes 23456. Mode 0 prints five digits
  // padded with zeros, so 7 becomes 00007. Mode 1 shortens to the two kilometre digits at spacings
  // 1000 and 10000 but keeps five at 100.
  const Case cases[] = {
      {1000, 0, 123456, "23456e"}, {1000, 2, 123456, "23e"}, {1000, 1, 123456, "23e"},
      {100, 1, 123456, "23456e"},  {10000, 1, 45300, "45e"}, {100, 1, 45300, "45300e"},
      {1000, 1, 100000, "00e"},    {100, 0, 7, "00007e"},
  };
  for (const Case& c : cases) {
    const auto level = MGRS_grid_renderer::create("L", UTM_grid::create(), nullptr, Grid_renderer::Style(), c.spacing,
                                                  nullptr);
    level->apply_properties({{grid_property_mgrs_label_digits_mode, Variant(c.digits_mode)}});
    EXPECT_EQ(level->modulo_100KM_label_(c.value, 'e'), c.text) << c.spacing << " " << c.digits_mode;
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
