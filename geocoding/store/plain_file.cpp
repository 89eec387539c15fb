// Plain files over the standard file stream.
#include "geocoding/store/plain_file.h"

#include <fstream>

#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

Plain_file::Plain_file() : file_(std::make_unique<std::ifstream>()) {}

Plain_file::~Plain_file() { close(); }

void Plain_file::initialize(const std::string& path) {
  file_->open(path, std::ios::in | std::ios::binary);
  if (!file_->is_open()) {
    file_->setstate(std::ios::failbit);
    throw Geocode_exception(Geocode_error::cannot_open);
  }
  file_->seekg(0, std::ios::end);
  size_ = static_cast<long long>(file_->tellg());
  file_->seekg(0, std::ios::beg);
  position_ = 0;
}

int Plain_file::read(void* buffer, unsigned length) {
  if (!file_->is_open() || file_->eof()) return 0;
  file_->read(static_cast<char*>(buffer), static_cast<std::streamsize>(length));
  position_ = file_->eof() ? -1 : position_ + length;
  return static_cast<int>(length);
}

void Plain_file::set_position(long long position) {
  if (!file_->is_open()) return;
  file_->clear();
  // Consecutive segments need no seek (a system call each).
  if (position == position_) return;
  file_->seekg(static_cast<std::streamoff>(position), std::ios::beg);
  position_ = file_->fail() ? -1 : position;
}

long long Plain_file::get_position() {
  if (!file_->is_open()) return -1;
  return position_ >= 0 ? position_ : static_cast<long long>(file_->tellg());
}

void Plain_file::close() {
  if (!file_->is_open()) return;
  file_->close();
  if (file_->is_open()) file_->setstate(std::ios::failbit);
  size_ = -1;
  position_ = -1;
}

bool Plain_file::is_open() { return file_->is_open(); }

bool Plain_file::is_eof() { return !file_->is_open() || file_->eof(); }

long long Plain_file::get_size() const { return file_->is_open() ? size_ : -1; }

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
