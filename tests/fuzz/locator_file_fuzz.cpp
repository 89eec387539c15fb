// Fuzzes the ".loc" locator file reader: the bytes are a locator file, read
// from memory into its entries, the settings it may change and the property
// set of a single locator, and read from disk by create_locator (a single or
// a composite locator, whose members may lead back to the file), which may
// fail only with the geocoding exception.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "geocoding/locators/locator_file.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "tests/fuzz/fuzz_scratch_folder.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

const std::string& locator_file_path_() {
  static const std::string path = Kaldo_pelltide::Fuzz::make_scratch_folder("locator_file") + "/input.loc";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  gc::Locator_properties properties;
  std::istringstream in(text);
  gc::parse_locator_properties(in, properties);
  gc::Geocoder_settings settings;
  gc::apply_locator_file_settings(properties, settings);
  const auto set = gc::make_locator_property_set(properties);
  std::vector<std::string> keys;
  set->get_property_keys(keys);
  if (keys.size() > properties.size()) std::abort();
  for (const auto& entry : properties) {
    std::uint32_t limit = 0;
    if (gc::parse_memory_limit(entry.second, limit) && limit == 0) std::abort();
  }

  FILE* out = std::fopen(locator_file_path_().c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  try {
    gc::create_locator(locator_file_path_(), gc::Geocoder_settings(), false, nullptr);
  } catch (const gc::Geocode_exception&) {
  }
  return 0;
}
