// Fuzzes the locator data manager: the bytes are a locator's data container
// (written to a private temporary file), loaded with a fixed field map and
// both skip settings, then the geometry storages' envelopes asked. Every
// failure of a malformed container is an exception (the loader's, its item
// readers' and a spatial reference text's own); what this looks for is
// memory faults, undefined behaviour and hangs.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "geocoding/store/data_manager.h"
#include "geocoding/store/geometry_storage.h"
#include "geocoding/store/memory_manager_impl.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/fuzz/fuzz_scratch_folder.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

const std::string& locator_data_path_() {
  static const std::string path = Kaldo_pelltide::Fuzz::make_scratch_folder("locator_data") + "/input.lox";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(locator_data_path_().c_str(), "wb");
  if (f == nullptr) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  for (bool skip : {false, true}) {
    gc::Data_manager_impl manager;
    gc::Data_manager_impl::Parameters p;
    p.memory_manager = std::make_shared<gc::Memory_manager_impl>();
    p.path = locator_data_path_();
    p.field_indexes = {{"Street", 5}, {"Zone", 6}, {"House", 7}, {"Name", 8}, {"Shape", 9}, {"ZIP", 10}};
    p.skip_redundant_internal_items = skip;
    p.managed_dictionaries = !skip;
    try {
      manager.initialize(p);
      for (unsigned i = 0; i < manager.num_geometry_storages(); ++i) manager.get_geometry_storage(i)->get_envelope();
      manager.get_envelope();
    } catch (const gc::Geocode_exception&) {
    } catch (const std::exception&) {
      // The loader's and the readers' texts, and the spatial reference's own
      // failures; memory faults and undefined behaviour are what this finds.
    }
  }
  return 0;
}
