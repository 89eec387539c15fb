// The layer settings the Java side sets while the map's frames are made: a
// host thread drives the bridge's LayerCore_ functions (the code the Java
// natives run) on a layer that the map copies into frame snapshots on the
// pulsing thread. The JVM itself does not run under ThreadSanitizer, so the
// host thread stands in for the Java thread. Part of the ThreadSanitizer run.
#include "jni/map/layer_core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/resources/frame_buffer.h"
#include "jni/map/layer_handle.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {
namespace {

TEST(Layer_core_threads, settings_set_while_frames_are_prepared) {
  auto map = Map_renderer::Map::create(nullptr, nullptr, 96, 160, true, false,
                                       HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                                       Cim_rasterizer::Color_RGBA());
  ASSERT_TRUE(map);
  map->set_size(64, 64);
  auto layer = Map_renderer::Graphics_layer::create(nullptr);
  const Geometry::Envelope_2D extent(0, 0, 1000, 1000);
  layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, &extent);
  layer->add_graphic(Map_renderer::Graphic_2D::create(
      Map_renderer::Symbol_2D::create(Map_renderer::Symbol_type::simple_marker_symbol),
      std::make_shared<Geometry::Point>(500, 500)));
  map->add_layer(layer);
  const jlong handle = make_layer_handle(layer);

  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int i = 0; i < 2000; ++i) {
      LayerCore_nativeSetVisible(nullptr, nullptr, handle, i % 2 == 0 ? JNI_TRUE : JNI_FALSE);
      LayerCore_nativeSetOpacity(nullptr, nullptr, handle, float(i % 10) / 10);
      LayerCore_nativeSetMinScale(nullptr, nullptr, handle, 1e6 + i);
      LayerCore_nativeSetInitialExtent(nullptr, nullptr, handle, 0, 0, 1000 + i, 1000 + i);
      LayerCore_nativeSetName(nullptr, nullptr, handle, nullptr);
    }
    done = true;
  });
  int frames = 0;
  while (!done || frames < 50) {
    map->force_redraw();
    map->on_pulse_();
    ++frames;
  }
  host.join();
  // The last values hold.
  EXPECT_FALSE(layer->visible());
  EXPECT_FLOAT_EQ(layer->opacity(), 0.9f);
  EXPECT_EQ(LayerCore_nativeGetMinScale(nullptr, nullptr, handle), 1e6 + 1999);
  EXPECT_EQ(layer->initial_extent().xmax, 2999);
  // Only 1 shows the layer: any other boolean byte hides it.
  LayerCore_nativeSetVisible(nullptr, nullptr, handle, 1);
  EXPECT_TRUE(layer->visible());
  LayerCore_nativeSetVisible(nullptr, nullptr, handle, 2);
  EXPECT_FALSE(layer->visible());
  LayerCore_nativeRelease(nullptr, nullptr, handle);
  map->remove_layer(0);
}

}  // namespace
}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
