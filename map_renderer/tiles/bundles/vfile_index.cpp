#include "map_renderer/tiles/bundles/vfile_index.h"

#include <algorithm>
#include <vector>

#include "map_renderer/tiles/cache/little_endian.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

constexpr int max_entry_size = 8;
constexpr std::int64_t bitmap_header_size = 16;

}  // namespace

Vfile_index::Vfile_index(std::string path, std::shared_ptr<Stream_provider> provider)
    : path_(std::move(path)), provider_(std::move(provider)) {}

Vfile_index::~Vfile_index() { close(); }

bool Vfile_index::open() {
  close();
  stream_ = open_bundle_stream(path_, provider_.get());
  return stream_ != nullptr && read_header();
}

void Vfile_index::close() {
  stream_.reset();
  last_block_ = -1;
  last_rank_ = -1;
  last_record_ = -1;
}

bool Vfile_index::read_header() {
  if (stream_ == nullptr) return false;
  last_block_ = -1;
  last_rank_ = -1;
  last_record_ = -1;
  header_ = Index_header();
  if (stream_->seek(0, Common::Stream::seek_begin) == 0) header_.read(*stream_);
  const std::int64_t length = stream_->length();
  // Entries are zero-extended into 64 bits, and every count must fit the file.
  if (header_.entry_size < 1 || header_.entry_size > max_entry_size || header_.blocks < 0 ||
      header_.max_record < 0)
    return false;
  const std::int64_t block_size = static_cast<std::int64_t>(header_.entry_size) * block_entries;
  const std::int64_t bitmap_at = Index_header::size + header_.blocks * block_size;
  if (bitmap_at + bitmap_header_size > length) return false;
  if (stream_->seek(bitmap_at, Common::Stream::seek_begin) != bitmap_at) return false;
  unsigned char head[bitmap_header_size];
  if (stream_->read_data(head, bitmap_header_size) != bitmap_header_size) return false;
  const auto words = static_cast<std::int32_t>(to_uint32(head, 0));
  const auto bits = static_cast<std::int32_t>(to_uint32(head, 4));
  const auto set_bits = static_cast<std::int32_t>(to_uint32(head, 8));
  const auto words_in_use = static_cast<std::int32_t>(to_uint32(head, 12));
  if (words < 0 || bits < 0 || set_bits < 0 || set_bits > bits) return false;
  if (static_cast<std::int64_t>(words) * 4 > length - bitmap_at - bitmap_header_size) return false;
  std::unique_ptr<Bit_set> bitmap;
  if (words >= 1) {
    // The words must hold every bit the bitmap claims.
    if (words < (static_cast<std::int64_t>(bits) + 31) / 32) return false;
    std::vector<unsigned char> raw(static_cast<std::size_t>(words) * 4);
    if (stream_->read_data(raw.data(), static_cast<int>(raw.size())) != static_cast<int>(raw.size())) return false;
    std::vector<std::uint32_t> values(static_cast<std::size_t>(words));
    for (std::size_t w = 0; w < values.size(); ++w) values[w] = to_uint32(raw, w * 4);
    bitmap = std::make_unique<Bit_set>(values.data(), words, bits, set_bits, words_in_use);
  } else {
    // Without words only the two uniform states can be told.
    if (set_bits != 0 && set_bits != bits) return false;
    bitmap = std::make_unique<Bit_set>(nullptr, 0, bits, set_bits, words_in_use);
  }
  // The stored blocks are kept in memory (no more bytes than the file holds),
  // so a lookup costs no read of the file.
  std::vector<unsigned char> blocks(static_cast<std::size_t>(bitmap_at - Index_header::size));
  if (!blocks.empty() && (stream_->seek(Index_header::size, Common::Stream::seek_begin) != Index_header::size ||
                          stream_->read_data(blocks.data(), static_cast<int>(blocks.size())) !=
                              static_cast<int>(blocks.size())))
    return false;
  blocks_ = std::move(blocks);
  sorted_positions_.clear();
  positions_sorted_ = false;
  bitmap_ = std::move(bitmap);
  entry_size_ = header_.entry_size;
  block_size_ = block_size;
  return true;
}

std::int64_t Vfile_index::get_index_position(int record) {
  if (bitmap_ == nullptr || record < 1) return -1;
  const int block = (record - 1) / block_entries;
  if (block != last_block_) {
    if (!bitmap_->is_set(block)) return -1;
    int rank;
    if (bitmap_->count() == bitmap_->get_size()) {
      rank = block;
    } else if (last_block_ >= 0 && bitmap_->get_next_set(last_block_) == block) {
      rank = last_rank_ + 1;
    } else {
      rank = bitmap_->count(block) - 1;
    }
    last_block_ = block;
    last_rank_ = rank;
  }
  // A block ranked past the stored ones would read the bitmap as entries.
  if (last_rank_ >= header_.blocks) return -1;
  return last_rank_ * block_size_ + static_cast<std::int64_t>((record - 1) % block_entries) * entry_size_ +
         Index_header::size;
}

bool Vfile_index::read_index(int record) {
  if (stream_ == nullptr || !is_valid_record_number(record)) return false;
  if (record == last_record_) return true;
  const std::int64_t position = get_index_position(record);
  if (position < 0) return false;
  entry_ = Index_rec::from_bytes(blocks_.data() + (position - Index_header::size), entry_size_);
  last_record_ = record;
  return true;
}

std::int64_t Vfile_index::get_file_position(int record) {
  if (!is_valid_record_number(record)) return -1;
  if (!read_index(record)) return 0;
  return static_cast<std::int64_t>(entry_.position);
}

bool Vfile_index::is_record_deleted(int record) { return !read_index(record) || entry_.position == 0; }

bool Vfile_index::is_live_record(int record) { return read_index(record) && entry_.position > 0; }

std::int64_t Vfile_index::get_next_file_position(std::int64_t position) {
  if (!positions_sorted_) {
    sorted_positions_.clear();
    for (std::size_t at = 0; at + static_cast<std::size_t>(entry_size_) <= blocks_.size();
         at += static_cast<std::size_t>(entry_size_)) {
      const Index_rec entry = Index_rec::from_bytes(blocks_.data() + at, entry_size_);
      if (entry.position != 0) sorted_positions_.push_back(entry.position);
    }
    std::sort(sorted_positions_.begin(), sorted_positions_.end());
    positions_sorted_ = true;
  }
  if (position < 0) return -1;
  const auto next =
      std::upper_bound(sorted_positions_.begin(), sorted_positions_.end(), static_cast<std::uint64_t>(position));
  if (next == sorted_positions_.end() || *next > static_cast<std::uint64_t>(INT64_MAX)) return -1;
  return static_cast<std::int64_t>(*next);
}

int Vfile_index::get_min_record_number() {
  if (bitmap_ == nullptr) return -1;
  // Walk stored blocks only, so the scan never outruns the entries the file holds.
  for (int block = bitmap_->get_next_set(-1); block >= 0; block = bitmap_->get_next_set(block)) {
    const std::int64_t first = static_cast<std::int64_t>(block) * block_entries + 1;
    if (first > header_.max_record) break;
    const std::int64_t last = std::min<std::int64_t>(first + block_entries - 1, header_.max_record);
    for (std::int64_t record = first; record <= last; ++record) {
      if (get_index_position(static_cast<int>(record)) < 0) break;
      if (!is_record_deleted(static_cast<int>(record))) return static_cast<int>(record);
    }
  }
  return -1;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
