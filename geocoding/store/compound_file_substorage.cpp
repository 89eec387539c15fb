// Folders: a child list translated to the root's entry identifiers.
#include "geocoding/store/compound_file_substorage.h"

#include <utility>

#include "geocoding/values/geocode_exception.h"
#include "geocoding/store/input_stream.h"
#include "geocoding/store/stream_reading.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// A folder is a list of child names and root identifiers, read once by initialize(); the content
// itself stays with the parent storage. The methods that take a position turn it into the parent's
// identifier with get_parent_fid() and forward the call, while open_file() and open_storage()
// first look the position up by name. The shared pointer to the parent keeps the root alive while
// the folder is open. After close() drops it, lookups give null, false or 0.
Compound_file_substorage::~Compound_file_substorage() { close(); }

void Compound_file_substorage::initialize(std::shared_ptr<Storage_ex> parent, std::shared_ptr<Input_stream> list) {
  parent_ = std::move(parent);
  list_ = std::move(list);
  children_.clear();
  name_index_.clear();
  int count = read_i32(*list_);
  if (count < 0) throw Geocode_exception::damaged("container folder: " + std::to_string(count) + " children");
  // Each child is read before the next, so a count larger than the list ends
  // at the list's end instead of sizing anything.
  for (int position = 0; position < count; ++position) {
    File_item child;
    child.name = read_name(*list_);
    child.id = read_i32(*list_);
    // When a name occurs twice, the later child is found by name; both remain in the list and keep
    // their positions.
    name_index_[child.name] = position;
    children_.push_back(std::move(child));
  }
}

// For a folder listing identifiers 7 and 12, position 1 gives 12 and position 2 gives -1. The root
// refuses negative identifiers, so callers forward the result without testing it.
int Compound_file_substorage::get_parent_fid(int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= children_.size()) return -1;
  return children_[static_cast<std::size_t>(position)].id;
}

std::shared_ptr<Input_stream> Compound_file_substorage::open_file(const std::string& name) {
  auto found = name_index_.find(name);
  if (found == name_index_.end() || !parent_) return nullptr;
  return parent_->open_file_by_id(get_parent_fid(found->second));
}

std::shared_ptr<Stream_factory> Compound_file_substorage::open_storage(const std::string& name) {
  auto found = name_index_.find(name);
  if (found == name_index_.end() || !parent_) return nullptr;
  return parent_->open_storage_by_id(get_parent_fid(found->second));
}

bool Compound_file_substorage::get_first(bool* is_storage, long long* size, std::string* name) {
  cursor_ = 0;
  return get_next(is_storage, size, name);
}

bool Compound_file_substorage::get_next(bool* is_storage, long long* size, std::string* name) {
  // Unlike the root's enumeration, this one also lists names that begin with ".".
  if (cursor_ < 0 || static_cast<std::size_t>(cursor_) >= children_.size() || !parent_) return false;
  const File_item& child = children_[static_cast<std::size_t>(cursor_++)];
  if (name != nullptr) *name = child.name;
  // The name comes from the folder's own list, so null is passed to keep the root's name for the
  // entry from replacing it.
  if (is_storage != nullptr || size != nullptr) parent_->describe_file_by_id(child.id, is_storage, size, nullptr);
  return true;
}

// The parent is released but not closed, since other folders and streams may share it.
void Compound_file_substorage::close() {
  children_.clear();
  name_index_.clear();
  parent_.reset();
  list_.reset();
}

// Closing the root closes its folders in effect, even while they still hold their lists.
bool Compound_file_substorage::is_open() { return parent_ != nullptr && parent_->is_open(); }

int Compound_file_substorage::read_segment(int position, int segment, void* buffer) {
  return parent_ ? parent_->read_segment(get_parent_fid(position), segment, buffer) : 0;
}

std::shared_ptr<Storage_ex> Compound_file_substorage::open_storage_by_id(int position) {
  return parent_ ? parent_->open_storage_by_id(get_parent_fid(position)) : nullptr;
}

std::shared_ptr<Input_stream> Compound_file_substorage::open_file_by_id(int position) {
  return parent_ ? parent_->open_file_by_id(get_parent_fid(position)) : nullptr;
}

bool Compound_file_substorage::describe_file_by_id(int position, bool* is_storage, long long* size,
                                                   std::string* name) {
  return parent_ ? parent_->describe_file_by_id(get_parent_fid(position), is_storage, size, name) : false;
}

void Compound_file_substorage::close_by_id(int position) {
  if (parent_) parent_->close_by_id(get_parent_fid(position));
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
