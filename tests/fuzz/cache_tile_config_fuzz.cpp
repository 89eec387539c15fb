// Fuzzes a compact cache's configuration as the cache layer reads it: the
// input up to its first zero byte is conf.xml, the rest conf.cdi, written into
// a folder of this process. initialize either refuses with its exception or
// leaves a scheme of positive tile sizes, packet size and resolutions. The
// layer is then prepared, as a map does, for views at and between its levels'
// resolutions: a frame asks for a bounded number of tiles, whatever the
// scheme's numbers.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/exception.h"
#include "map_renderer/core/map.h"
#include "map_renderer/tiles/cache_tile_layer.h"
#include "map_renderer/view/display_properties.h"
#include "tests/fuzz/watchdog.h"
#include "tests/map_renderer/tiles/tile_layer_test_support.h"

namespace {

void cache_tile_config_write_(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) __builtin_trap();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) __builtin_trap();
  std::fclose(file);
}

// A folder of this process, removed with its two files at exit.
struct Folder {
  Folder() {
    char pattern[] = "/tmp/pelltide_fuzz_cache_XXXXXX";
    if (mkdtemp(pattern) == nullptr) __builtin_trap();
    path = pattern;
  }
  ~Folder() {
    unlink((path + "/conf.xml").c_str());
    unlink((path + "/conf.cdi").c_str());
    rmdir(path.c_str());
  }
  std::string path;
};

const std::string& folder_() {
  static const Folder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace mr = Kaldo_pelltide::Map_renderer;
  Kaldo_pelltide::Fuzz::Watchdog_guard guard(10);
  std::size_t split = 0;
  while (split < size && data[split] != 0) ++split;
  cache_tile_config_write_(folder_() + "/conf.xml", data, split);
  const std::size_t rest = split < size ? split + 1 : size;
  cache_tile_config_write_(folder_() + "/conf.cdi", data + rest, size - rest);
  auto layer = mr::Cache_tile_layer::create(nullptr);
  try {
    layer->initialize(folder_());
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>&) {
    return 0;
  }
  const mr::Tile_layer::Scache_info& scheme = layer->tiling_scheme();
  if (scheme.tile_width < 1 || scheme.tile_height < 1 || scheme.packet_size < 1 || scheme.levels.empty())
    __builtin_trap();
  for (const mr::Tile_layer::Slod& lod : scheme.levels)
    if (!(lod.resolution_x > 0)) __builtin_trap();

  // Views of 256 pixels at each level's resolution and half-way (in scale)
  // to the next, about the full extent's centre (or the origin).
  static const std::shared_ptr<mr::Map> map =
      mr::Map::create(nullptr, nullptr, 96, 72, false, false, Kaldo_pelltide::HAL::Frame_buffer::Color_byte_order::rgba,
                      nullptr, Kaldo_pelltide::Cim_rasterizer::Color_RGBA(0, 0, 0, 0));
  if (!layer->bind_to_map_(map.get())) return 0;
  const auto& full = scheme.full_extent;
  Kaldo_pelltide::Geometry::Point_2D centre((full.xmin + full.xmax) / 2, (full.ymin + full.ymax) / 2);
  if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) centre = scheme.origin;
  std::vector<double> resolutions;
  const std::size_t levels = std::min<std::size_t>(scheme.levels.size(), 8);
  for (std::size_t i = 0; i < levels; ++i) {
    resolutions.push_back(scheme.levels[i].resolution_x);
    if (i + 1 < levels) resolutions.push_back(std::sqrt(scheme.levels[i].resolution_x * scheme.levels[i + 1].resolution_x));
  }
  for (const double resolution : resolutions) {
    // Scale = units per pixel × pixels per inch × inches per unit (1 here).
    auto display = mr::Display_properties::create(1.0, centre, resolution * 96, 0, 256, 256, 96);
    if (!display) continue;
    display->set_changed(true);
    mr::Tile_test::Holding_queue queue;
    std::shared_ptr<mr::Drawable::Render_properties> properties;
    layer->prepare(properties, &queue, display);
    if (queue.pending().size() > 65536) __builtin_trap();
  }
  layer->unbind_from_map_(true);
  return 0;
}
