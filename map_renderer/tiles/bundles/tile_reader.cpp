#include "map_renderer/tiles/bundles/tile_reader.h"

#include <climits>
#include <cstdio>

#include "common/file_stream.h"
#include "map_renderer/tiles/bundles/vfile_reader.h"
#include "map_renderer/tiles/cache/little_endian.h"
#include "map_renderer/tiles/cache/stream_provider.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

constexpr std::size_t user_header_values = 16;

}  // namespace

Tile_reader::Tile_reader(std::unique_ptr<Stream_provider> provider, int packet_size)
    : packet_size_(packet_size), provider_(std::move(provider)) {}

Tile_reader::~Tile_reader() { close_vfile(); }

std::string Tile_reader::bundle_path(int level, int row_group, int column_group) {
  char folder[16];
  char name[40];
  std::snprintf(folder, sizeof folder, "L%02d", level);
  std::snprintf(name, sizeof name, "R%04xC%04x.bundle", static_cast<unsigned>(row_group),
                static_cast<unsigned>(column_group));
  return Common::File_stream::combine_path(folder, name);
}

void Tile_reader::close_vfile() {
  vfile_.reset();
  vfile_open_ = false;
  level_ = -1;
  row_group_ = -1;
  column_group_ = -1;
}

bool Tile_reader::open_vfile_(int level, int row, int column) {
  const int row_group = packet_size_ * (row / packet_size_);
  const int column_group = packet_size_ * (column / packet_size_);
  if (level == level_ && row_group == row_group_ && column_group == column_group_) return vfile_open_;
  close_vfile();
  level_ = level;
  row_group_ = row_group;
  column_group_ = column_group;
  const std::string path = bundle_path(level, row_group, column_group);
  if (provider_ == nullptr || !provider_->file_exists(path)) return false;
  vfile_ = std::make_unique<Vfile_reader>(path, provider_);
  std::vector<unsigned char> user_header;
  if (!vfile_->open() || !vfile_->read_user_header(user_header) || user_header.size() < user_header_values)
    return false;
  row_origin_ = static_cast<std::int32_t>(to_uint32(user_header, 0));
  unused_ = static_cast<std::int32_t>(to_uint32(user_header, 4));
  column_origin_ = static_cast<std::int32_t>(to_uint32(user_header, 8));
  column_limit_ = static_cast<std::int32_t>(to_uint32(user_header, 12));
  vfile_open_ = true;
  return true;
}

bool Tile_reader::get_tile(std::vector<unsigned char>& bytes, int level, int row, int column) {
  // A packet size of 0 would divide by zero; negative keys name no bundle.
  if (packet_size_ < 1 || level < 0 || row < 0 || column < 0) return false;
  if (!open_vfile_(level, row, column)) return false;
  const std::int64_t record = (static_cast<std::int64_t>(row) - row_origin_) +
                              (static_cast<std::int64_t>(column) - column_origin_) *
                                  (static_cast<std::int64_t>(column_limit_) - column_origin_ + 1) +
                              1;
  if (record < 1 || record > INT_MAX) return false;
  return vfile_->read_record(bytes, static_cast<int>(record));
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
