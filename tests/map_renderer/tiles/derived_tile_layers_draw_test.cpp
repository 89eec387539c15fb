// The derived tiled layers drawn by a real map on headless Mesa GL and read
// back: frames from a generated cache folder and tile package, and from a
// service layer whose host answers with the same tiles as files, show every
// tile's colour at its place, exactly. Tiles load on the map's dispatch
// workers; the fades run on a clock the test moves.
#include "map_renderer/tiles/cache_tile_layer.h"
#include "map_renderer/tiles/service_tile_layer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/support/gl_harness.h"
#include "tests/map_renderer/tiles/tile_cache_test_support.h"
#include "tests/support/pixels.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Test_support::Pixel_box;
using Test_support::region_is;
using Test_support::Rgba;

// The fixtures' colour of a tile.
Rgba tile_rgba_(int level, int row, int column) {
  const std::uint32_t c = Tile_cache_test::tile_argb(level, row, column);
  return Rgba{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), std::uint8_t(c >> 24)};
}

class Derived_tile_layers_GL : public Test_support::Gl_test {
 protected:
  static constexpr int k_size = 128;

  Derived_tile_layers_GL() : frame_(k_size, k_size) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }

  // A map of k_size pixels square showing extent.
  static std::shared_ptr<Map> make_map_(const Geometry::Envelope_2D& extent) {
    auto map = Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba,
                           nullptr, Cim_rasterizer::Color_RGBA(0, 0, 0, 0));
    {
      std::lock_guard<std::mutex> lock(map->map_lock());
      map->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
      map->set_extent_(extent);
    }
    map->set_size(k_size, k_size);
    map->set_background(Cim_rasterizer::Color_RGBA(255, 255, 255, 255), Cim_rasterizer::Color_RGBA(0, 0, 0, 0), 0, 0,
                        true);
    return map;
  }
  Test_support::Rgba_image draw_(Map& map) {
    frame_.bind();
    map.draw(device_);
    return frame_.read_back();
  }
  // Pulses and draws, moving the clock past every fade, until the layer is
  // done and nothing more is published.
  Test_support::Rgba_image settle_(Map& map, Tile_layer& layer) {
    for (int i = 0; i < 100000; ++i) {
      clock_.advance(1.0);
      const bool published = map.on_pulse_();
      if (published) draw_(map);
      if (!published && !layer.processing_()) break;
      // Past the first spins, sleep: on a loaded machine the fetch threads
      // may not have run yet, and spinning would use the bound up first.
      if (i < 1000)
        std::this_thread::yield();
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return draw_(map);
  }

  // Checks the frame's tiles of 64 pixels against the fixtures' colours.
  static void expect_tiles_(const Test_support::Rgba_image& image, int level, int first_row, int first_column) {
    const int tiles = k_size / 64;
    for (int r = 0; r < tiles; ++r) {
      for (int c = 0; c < tiles; ++c) {
        const Pixel_box box{c * 64, r * 64, (c + 1) * 64, (r + 1) * 64};
        EXPECT_TRUE(region_is(image, box, tile_rgba_(level, first_row + r, first_column + c)))
            << "row " << first_row + r << ", column " << first_column + c;
      }
    }
  }

  Testing::Manual_clock clock_;
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
};

TEST_F(Derived_tile_layers_GL, every_tile_shows_its_colour_at_its_place) {
  struct View {
    Geometry::Envelope_2D extent;
    int level, first_row, first_column;
  } const views[] = {
      // Level 1 (2 units per pixel): tiles of 128 units, 64 pixels.
      {Geometry::Envelope_2D(128, 640, 384, 896), 1, 1, 1},
      // Level 0 (4 units per pixel): tiles of 256 units, 64 pixels.
      {Geometry::Envelope_2D(512, 0, 1024, 512), 0, 2, 2},
  };
  for (const char* name : {"layer_folder", "layer.TPK"}) {
    for (const View& view : views) {
      SCOPED_TRACE(std::string(name) + " level " + std::to_string(view.level));
      auto layer = Cache_tile_layer::create(nullptr);
      layer->initialize(std::string(PELLTIDE_TILE_CACHES) + "/" + name);
      layer->set_max_textures_per_frame(2);
      // The package's own scale range (1000 to 500) would hide these views.
      layer->set_minimum_scale(0);
      layer->set_maximum_scale(0);
      auto map = make_map_(view.extent);
      map->add_layer(layer);
      expect_tiles_(settle_(*map, *layer), view.level, view.first_row, view.first_column);
      EXPECT_FALSE(layer->processing_());
    }
  }
}

// A host that answers every request at once, on the asking worker, with the
// tile's file.
class Answering_host : public Service_tile_layer::Tile_request_callback {
 public:
  void request_tile(std::int32_t level, std::int32_t column, std::int32_t row) override {
    const Tile_cache_test::Bytes bytes = Tile_cache_test::service_tile_file(level, row, column);
    if (auto layer = layer_.lock()) layer->set_tile(level, column, row, bytes.data(), static_cast<int>(bytes.size()));
  }
  void cancel_request(std::int32_t, std::int32_t, std::int32_t) override {}

  std::weak_ptr<Service_tile_layer> layer_;
};

TEST_F(Derived_tile_layers_GL, a_service_layer_shows_what_its_host_answered) {
  const double scales[] = {15118.11, 7559.055};
  const double resolutions[] = {4, 2};
  auto host = std::make_shared<Answering_host>();
  auto layer = Service_tile_layer::create(nullptr, host);
  host->layer_ = layer;
  layer->set_alternate_requests_enabled(true);
  ASSERT_TRUE(layer->initialize(Geometry::Spatial_reference::create(3857), Geometry::Point_2D(0, 1024),
                                Geometry::Envelope_2D(0, 0, 1024, 1024), scales, resolutions, 2, 96, 64, 64));
  auto map = make_map_(Geometry::Envelope_2D(256, 384, 512, 640));
  map->add_layer(layer);
  expect_tiles_(settle_(*map, *layer), 1, 3, 2);
  EXPECT_FALSE(layer->processing_());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
