// Fuzzes a compact cache's configuration as the cache layer reads it: the
// input up to its first zero byte is conf.xml, the rest conf.cdi, written into
// a folder of this process. initialize either refuses with its exception or
// leaves a scheme of positive tile sizes, packet size and resolutions.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "common/exception.h"
#include "map_renderer/tiles/cache_tile_layer.h"
#include "tests/fuzz/watchdog.h"

namespace {

void write_(const std::string& path, const std::uint8_t* data, std::size_t size) {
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
  write_(folder_() + "/conf.xml", data, split);
  const std::size_t rest = split < size ? split + 1 : size;
  write_(folder_() + "/conf.cdi", data + rest, size - rest);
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
  return 0;
}
