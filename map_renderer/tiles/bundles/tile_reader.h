// Tile_reader: maps a tile's level, row and column to its compact bundle
// ("_alllayers" relative: L%02d/R%04xC%04x.bundle, packets of P x P tiles) and
// record, keeping the last bundle open. One thread at a time: the cache layer
// calls it under its reader mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Map_renderer {

class Stream_provider;
class Vfile_reader;

class Tile_reader {
 public:
  // Takes the provider of the bundles' folder; packet_size is P of conf.xml.
  Tile_reader(std::unique_ptr<Stream_provider> provider, int packet_size);
  virtual ~Tile_reader();
  Tile_reader(const Tile_reader&) = delete;
  Tile_reader& operator=(const Tile_reader&) = delete;

  // The tile's record. False for a packet size below 1, a negative level,
  // row or column, a missing or unreadable bundle, or an absent record.
  bool get_tile(std::vector<unsigned char>& bytes, int level, int row, int column);
  void close_vfile();

  // The bundle of a packet's first row and column, relative to the bundles' folder.
  static std::string bundle_path(int level, int row_group, int column_group);

 private:
  bool open_vfile_(int level, int row, int column);

  int level_ = -1;
  int column_group_ = -1;
  int row_group_ = -1;
  int packet_size_;
  std::shared_ptr<Stream_provider> provider_;
  std::unique_ptr<Vfile_reader> vfile_;
  bool vfile_open_ = false;
  // The user header of the open bundle.
  std::int32_t row_origin_ = 0;
  std::int32_t unused_ = 0;
  std::int32_t column_origin_ = 0;
  std::int32_t column_limit_ = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
