// Fuzzes the ".lox" compound container reader: the bytes are a container
// file, opened through open_stream_factory (which may fail only with the
// geocoding exception), then every entry is opened by identifier and read
// whole, by name and through every folder, whose children are read too.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "geocoding/store/input_stream.h"
#include "geocoding/store/stream_factory.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/fuzz/fuzz_scratch_folder.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

const std::string& compound_container_path_() {
  static const std::string path = Kaldo_pelltide::Fuzz::make_scratch_folder("compound_container") + "/input.lox";
  return path;
}

void read_all_(gc::Input_stream& stream) {
  char buffer[4096];
  while (stream.read(buffer, sizeof buffer) > 0) {
  }
  stream.set_position(1);
  stream.read(buffer, 7);
}

// Folders may list themselves or each other many times: a budget of opened
// entries keeps the walk short.
void walk_(gc::Stream_factory& storage, int depth, int& budget) {
  std::string name;
  bool folder = false;
  for (bool more = storage.get_first(&folder, nullptr, &name); more && budget > 0;
       more = storage.get_next(&folder, nullptr, &name)) {
    --budget;
    if (auto stream = storage.open_file(name)) read_all_(*stream);
    if (folder && depth < 3) {
      if (auto child = storage.open_storage(name)) walk_(*child, depth + 1, budget);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(compound_container_path_().c_str(), "wb");
  if (file == nullptr) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  try {
    auto storage = gc::Stream_factory::open_stream_factory(compound_container_path_());
    auto by_id = std::static_pointer_cast<gc::Storage_ex>(storage);
    int budget = 2000;
    for (int id = 0; id < 64; ++id) {
      auto stream = by_id->open_file_by_id(id);
      if (!stream) break;
      read_all_(*stream);
      if (auto folder = by_id->open_storage_by_id(id)) walk_(*folder, 1, budget);
    }
    walk_(*storage, 0, budget);
  } catch (const gc::Geocode_exception&) {
  }
  return 0;
}
