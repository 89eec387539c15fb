// The location display across threads on the real clock: a thread runs the
// map's frames (the map animator, the display's animators, the location
// layer's preparation) while the test thread, as the host's would, passes
// fixes and headings and changes settings through every mode.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/location/location_display.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "tests/map_renderer/core/map_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

TEST(Location_display_threads, fixes_and_headings_meet_the_pulses) {
  auto map = Testing::make_shown_map();
  map->GPS_layer()->set_visible(true);
  const std::shared_ptr<Location_display> display = map->location_display();
  const Cim_rasterizer::Color_RGBA blue(0, 0, 255, 255);
  display->set_default_symbol(Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 10, blue));
  display->set_course_symbol(Simple_marker_symbol::create(Simple_marker_symbol_style::triangle, 12, blue));
  display->set_heading_symbol(Simple_marker_symbol::create(Simple_marker_symbol_style::diamond, 10, blue));

  std::atomic<bool> done{false};
  std::thread pulsing([&] {
    while (!done.load()) map->on_pulse_();
  });
  Location_display::Location fix;
  for (int i = 0; i < 400; ++i) {
    if (i % 50 == 0) display->set_auto_pan_mode(Location_display::Auto_pan_mode((i / 50) % 4));
    fix.x = 300 + (i % 40) * 10;
    fix.y = 200 + (i % 7) * 5;
    fix.accuracy = 5 + i % 3;
    fix.course = (i * 17) % 360;
    fix.speed = i % 5 == 0 ? 0 : 3;
    display->update_location(fix);
    display->update_heading((i * 29) % 360);
    if (i % 23 == 0) display->set_alpha(static_cast<unsigned char>(100 + i % 150));
    if (i % 31 == 0) display->stop();
    (void)display->current_map_location();
  }
  done.store(true);
  pulsing.join();
  EXPECT_EQ(display->currentLocation().x, fix.x);
  EXPECT_EQ(display->currentLocation().y, fix.y);
  EXPECT_TRUE(map->GPS_layer()->is_graphic_visible(display->graphic()->id()));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
