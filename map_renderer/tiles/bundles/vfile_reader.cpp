#include "map_renderer/tiles/bundles/vfile_reader.h"

#include <climits>

#include "map_renderer/tiles/bundles/vfile_index.h"
#include "map_renderer/tiles/cache/little_endian.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

constexpr std::int64_t length_size = 4;

std::int64_t magnitude_of_(std::int32_t length) { return length < 0 ? -static_cast<std::int64_t>(length) : length; }

std::string index_path_(std::string path) {
  if (!path.empty()) path.back() = 'x';
  return path;
}

}  // namespace

Vfile_reader::Vfile_reader(std::string path, std::shared_ptr<Stream_provider> provider)
    : path_(std::move(path)), provider_(std::move(provider)) {}

Vfile_reader::~Vfile_reader() { close(); }

bool Vfile_reader::open() {
  if (stream_ != nullptr) return refresh_header();
  stream_ = open_bundle_stream(path_, provider_.get());
  if (stream_ == nullptr || !read_header()) return false;
  index_ = std::make_unique<Vfile_index>(index_path_(path_), provider_);
  return index_->open();
}

bool Vfile_reader::close() {
  stream_.reset();
  index_.reset();
  last_position_ = -1;
  return true;
}

bool Vfile_reader::read_header() {
  if (stream_ == nullptr) return false;
  last_position_ = -1;
  header_ = File_header();
  if (stream_->seek(0, Common::Stream::seek_begin) != 0 || !header_.read(*stream_)) return false;
  // Version 1's extra record-header bytes must fit the file.
  return header_.version != 1 || (header_.extra_header_bytes >= 0 && header_.extra_header_bytes <= stream_->length());
}

bool Vfile_reader::refresh_header() { return read_header() && index_ != nullptr && index_->refresh_header(); }

std::int64_t Vfile_reader::data_start_(std::int64_t position) const {
  return position + length_size + (header_.version == 1 ? header_.extra_header_bytes : 0);
}

bool Vfile_reader::read_record_header(std::int64_t position) {
  if (stream_ == nullptr || position < 0) return false;
  const std::int64_t data = data_start_(position);
  if (data > stream_->length()) return false;
  if (position != last_position_) {
    last_position_ = -1;
    if (!record_.read(position, *stream_)) return false;
    last_position_ = position;
  }
  return stream_->seek(data, Common::Stream::seek_begin) == data;
}

bool Vfile_reader::read_record(std::vector<unsigned char>& bytes, int record) {
  if (stream_ == nullptr || index_ == nullptr || !index_->is_valid_record_number(record)) return false;
  const std::int64_t position = index_->get_file_position(record);
  if (position <= 0) return false;
  if (read_record_at_once_(bytes, position)) return true;
  if (!read_record_header(position)) return false;
  const std::int32_t length = record_.length;
  if (length <= 0 || length > header_.max_record_length) return false;
  // Never allocate for bytes the file does not hold.
  if (length > stream_->length() - data_start_(position)) return false;
  bytes.resize(static_cast<std::size_t>(length));
  return stream_->read_data(bytes.data(), length) == length;
}

// Records lie back to back, so the next record's position bounds this one:
// its header and data come in one read instead of two. Any other layout, or
// a record that does not fit the bound, takes the two reads.
bool Vfile_reader::read_record_at_once_(std::vector<unsigned char>& bytes, std::int64_t position) {
  const std::int64_t data = data_start_(position);
  const std::int64_t header_size = data - position;
  std::int64_t end = index_->get_next_file_position(position);
  if (end < 0) end = stream_->length();
  const std::int64_t chunk = end - position;
  if (chunk <= header_size || chunk - header_size > header_.max_record_length || chunk > INT_MAX ||
      end > stream_->length() ||
      stream_->seek(position, Common::Stream::seek_begin) != position)
    return false;
  bytes.resize(static_cast<std::size_t>(chunk));
  if (stream_->read_data(bytes.data(), static_cast<int>(chunk)) != chunk) return false;
  const auto length = static_cast<std::int32_t>(to_uint32(bytes, 0));
  if (length <= 0 || length > header_.max_record_length || length > chunk - header_size) return false;
  record_.length = length;
  last_position_ = position;
  bytes.erase(bytes.begin(), bytes.begin() + header_size);
  bytes.resize(static_cast<std::size_t>(length));
  return true;
}

std::int64_t Vfile_reader::get_user_header_length() {
  if (header_.user_header_position == 0 || !read_record_header(header_.user_header_position)) return 0;
  return magnitude_of_(record_.length);
}

bool Vfile_reader::read_user_header(std::vector<unsigned char>& bytes) {
  if (stream_ == nullptr) return false;
  const std::int64_t length = get_user_header_length();
  if (length == 0 || length > stream_->length() - data_start_(header_.user_header_position)) return false;
  bytes.resize(static_cast<std::size_t>(length));
  return stream_->read_data(bytes.data(), static_cast<int>(length)) == length;
}

std::int64_t Vfile_reader::get_record_length(int record) {
  if (stream_ == nullptr || index_ == nullptr || !index_->is_valid_record_number(record)) return 0;
  const std::int64_t position = index_->get_file_position(record);
  if (position <= 0 || !read_record_header(position)) return 0;
  return magnitude_of_(record_.length);
}

int Vfile_reader::get_max_record_number() const { return index_ == nullptr ? 0 : index_->get_max_record_number(); }

int Vfile_reader::get_min_record_number() { return index_ == nullptr ? -1 : index_->get_min_record_number(); }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
