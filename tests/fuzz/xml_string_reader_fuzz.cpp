// Fuzzes the tile-cache XML reader: any text is parsed into a property set,
// and every stored name is looked up again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "map_renderer/tiles/cache/xml_string_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace mr = Kaldo_pelltide::Map_renderer;
  const std::string text(reinterpret_cast<const char*>(data), size);
  mr::Property_set set;
  mr::Xml_string_reader().parse_xml(text, set);
  for (const std::string& name : set.names()) {
    if (!set.exists(name)) __builtin_trap();
  }
  return 0;
}
