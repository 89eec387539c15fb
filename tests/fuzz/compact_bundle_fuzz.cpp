// Fuzzes the compact bundle and index readers. Input: a 4-byte little-endian
// bundle length n, n bytes of bundle, then the index; both are served from
// memory under every bundle and index name. Tiles of the first packets of a
// few levels are read, then the bundle's and index's own queries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/memory_stream.h"
#include "map_renderer/tiles/bundles/tile_reader.h"
#include "map_renderer/tiles/bundles/vfile_reader.h"
#include "map_renderer/tiles/cache/stream_provider.h"

namespace {

namespace mr = Kaldo_pelltide::Map_renderer;
namespace common = Kaldo_pelltide::Common;

class Memory_provider_ : public mr::Stream_provider {
 public:
  Memory_provider_(std::vector<unsigned char> bundle, std::vector<unsigned char> index)
      : bundle_(std::move(bundle)), index_(std::move(index)) {}
  bool file_exists(const std::string&) const override { return true; }
  std::unique_ptr<common::Stream> open_file(const std::string& name) const override {
    const std::vector<unsigned char>& bytes = !name.empty() && name.back() == 'x' ? index_ : bundle_;
    return std::make_unique<common::Memory_stream>(bytes.data(), static_cast<int>(bytes.size()));
  }
  bool read_file(std::vector<unsigned char>& bytes, const std::string& name) const override {
    bytes = !name.empty() && name.back() == 'x' ? index_ : bundle_;
    return true;
  }

 private:
  std::vector<unsigned char> bundle_;
  std::vector<unsigned char> index_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::size_t split = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::size_t>(data[3]) << 24);
  if (split > size - 4) split = size - 4;
  std::vector<unsigned char> bundle(data + 4, data + 4 + split);
  std::vector<unsigned char> index(data + 4 + split, data + size);
  auto provider = std::make_shared<Memory_provider_>(bundle, index);

  mr::Tile_reader tiles(std::make_unique<Memory_provider_>(bundle, index), 4);
  std::vector<unsigned char> bytes;
  for (int level = 0; level < 2; ++level) {
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 8; ++column) {
        if (tiles.get_tile(bytes, level, row, column) && bytes.size() > size) __builtin_trap();
      }
    }
  }

  mr::Vfile_reader reader("R0000C0000.bundle", provider);
  if (reader.open()) {
    reader.get_min_record_number();
    for (int record = 0; record < 40; ++record) {
      reader.get_record_length(record);
      reader.read_record(bytes, record);
    }
    reader.read_user_header(bytes);
    reader.refresh_header();
  }
  return 0;
}
