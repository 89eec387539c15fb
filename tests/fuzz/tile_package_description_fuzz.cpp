// Fuzzes the reader of a tile package's service description: any bytes are
// read or refused with the JSON parser's exception; the scale range comes
// back ordered, and a legend found is an object's text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/json_exception.h"
#include "map_renderer/tiles/cache/tile_package_description.h"
#include "tests/fuzz/watchdog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace mr = Kaldo_pelltide::Map_renderer;
  Kaldo_pelltide::Fuzz::Watchdog_guard guard(10);
  try {
    const mr::Tile_package_description d = mr::read_tile_package_description(std::vector<unsigned char>(data, data + size));
    if (d.min_scale != 0 && d.max_scale != 0 && d.max_scale > d.min_scale) __builtin_trap();
    if (d.has_legend && (d.legend_json.empty() || d.legend_json.front() != '{')) __builtin_trap();
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::JSON_exception>&) {
  }
  return 0;
}
