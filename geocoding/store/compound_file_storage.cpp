// The container's metadata: read once, checked against the file, then served
// by name and by identifier.
#include "geocoding/store/compound_file_storage.h"

#include "geocoding/store/blocked_input_stream.h"
#include "geocoding/store/compound_file_input_stream.h"
#include "geocoding/store/compound_file_substorage.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/store/plain_file.h"
#include "geocoding/store/stream_reading.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// The fewest metadata bytes of one file-table entry (an empty name) and of
// one allocation record: N and M larger than the file allows are refused
// before the tables are sized.
constexpr long long min_file_entry_bytes = 8 + 4 + 4 + 1 + 4;
constexpr long long allocation_record_bytes = 4 + 8 + 4;

}  // namespace

Compound_file_storage::~Compound_file_storage() { close(); }

// Reads through a local file handle and sets file_ last: when a check throws, is_open() stays
// false and read_segment() delivers nothing. The order of the reads is the layout's order, as the
// metadata stream cannot go back.
void Compound_file_storage::initialize(const std::string& path) {
  close();
  auto file = std::make_shared<Plain_file>();
  file->initialize(path);
  after_table_word_ = -1;
  long long file_size = file->get_size();
  file->set_position(0);
  Blocked_input_stream metadata(file, metadata_block_size, file_size);
  word0_ = read_i32(metadata);
  segment_size_ = read_i32(metadata);
  entry_count_ = read_i32(metadata);
  allocation_count_ = read_i32(metadata);
  const auto size_text = [file_size] { return " in a file of " + std::to_string(file_size) + " bytes"; };
  // Later code relies on S > 0: build_chains_() takes up to S bytes off an entry per step, and the
  // entry streams divide positions by it.
  if (segment_size_ <= 0 || segment_size_ > file_size)
    throw Geocode_exception::damaged("container header: segments of " + std::to_string(segment_size_) + " bytes" +
                                     size_text());
  // The constant is a long long, so the product is 64-bit and cannot overflow. At 21 bytes per
  // entry, a file of 2100 bytes allows at most 100 entries.
  if (entry_count_ < 0 || entry_count_ * min_file_entry_bytes > file_size)
    throw Geocode_exception::damaged("container header: " + std::to_string(entry_count_) + " entries" + size_text());
  if (allocation_count_ < 0 || allocation_count_ * allocation_record_bytes > file_size)
    throw Geocode_exception::damaged("container header: " + std::to_string(allocation_count_) + " segments" +
                                     size_text());
  read_file_table_(metadata);
  // This word lies between the two tables, so it has to be consumed here; otherwise every
  // allocation record would be read 4 bytes too early.
  after_table_word_ = read_i32(metadata);
  read_allocation_table_(metadata, file_size);
  build_chains_();
  file_ = std::move(file);
}

void Compound_file_storage::read_file_table_(Input_stream& metadata) {
  file_table_.clear();
  name_index_.clear();
  file_table_.reserve(static_cast<std::size_t>(entry_count_));
  // An entry's identifier is its place in the table; the folders' child lists refer to entries by
  // this number.
  for (int id = 0; id < entry_count_; ++id) {
    File_item item;
    item.size = read_i64(metadata);
    item.first_segment = read_i32(metadata);
    item.word = read_i32(metadata);
    item.name = read_name(metadata);
    item.is_storage = read_i32(metadata) != 0;
    // A negative size would pass build_chains_() as an empty entry, because its loop runs only
    // while bytes are left.
    if (item.size < 0)
      throw Geocode_exception::damaged("container entry " + std::to_string(id) + ": size " + std::to_string(item.size));
    // Indexed before the move below takes the name away. Of two entries with the same name the
    // later one is found by name; the earlier stays reachable by identifier and in the
    // enumeration.
    name_index_[item.name] = id;
    file_table_.push_back(std::move(item));
  }
}

void Compound_file_storage::read_allocation_table_(Input_stream& metadata, long long file_size) {
  allocation_table_.clear();
  allocation_table_.reserve(static_cast<std::size_t>(allocation_count_));
  for (int j = 0; j < allocation_count_; ++j) {
    Allocation record;
    record.next = read_i32(metadata);
    record.offset = read_i64(metadata);
    record.length = read_i32(metadata);
    // The length is known to be 0 to S before it is subtracted, so the last test cannot overflow:
    // 100 bytes in a file of 1000 may start at 900 at the latest. The limit of S also protects the
    // one-segment buffers that read_segment() fills with record.length bytes. `next` is checked
    // only when a chain follows it.
    if (record.offset < 0 || record.length < 0 || record.length > segment_size_ ||
        record.offset > file_size - record.length) {
      throw Geocode_exception::damaged("container segment " + std::to_string(j) + ": " + std::to_string(record.length) +
                                       " bytes at " + std::to_string(record.offset) + ", outside the file or longer " +
                                       "than a segment");
    }
    allocation_table_.push_back(record);
  }
}

// Walks each entry's linked records once and stores them flat. With S = 1000 and entries of 2500
// and 0 bytes, the first adds three records and the second none, so chain_start_ becomes 0, 3, 3.
void Compound_file_storage::build_chains_() {
  chains_.clear();
  chain_start_.assign(1, 0);
  // The entry whose chain holds each allocation record, -1 for none yet.
  std::vector<int> owner(allocation_table_.size(), -1);
  for (int id = 0; id < entry_count_; ++id) {
    const File_item& item = file_table_[static_cast<std::size_t>(id)];
    long long left = item.size;
    int index = item.first_segment;
    // An empty entry takes no record, so its first_segment is not looked at and may hold any
    // value.
    while (left > 0) {
      const auto entry = [id] { return "container entry " + std::to_string(id) + ": "; };
      if (index < 0 || index >= allocation_count_)
        throw Geocode_exception::damaged(entry() + "segment " + std::to_string(index) + " of " +
                                         std::to_string(allocation_count_));
      // Each step claims a record not yet owned, so all the walks together take at most M steps,
      // even when the links form a cycle.
      if (owner[static_cast<std::size_t>(index)] != -1)
        throw Geocode_exception::damaged(entry() + "segment " + std::to_string(index) + ", which entry " +
                                         std::to_string(owner[static_cast<std::size_t>(index)]) + " holds too");
      owner[static_cast<std::size_t>(index)] = id;
      const Allocation& record = allocation_table_[static_cast<std::size_t>(index)];
      // Only the last segment may be short: 2500 bytes with S = 1000 need 1000, 1000 and 500. A
      // record longer than needed is accepted.
      long long needed = left < segment_size_ ? left : segment_size_;
      if (record.length < needed)
        throw Geocode_exception::damaged(entry() + "segment " + std::to_string(index) + " of " +
                                         std::to_string(record.length) + " bytes where " + std::to_string(needed) +
                                         " are left");
      chains_.push_back(index);
      left -= needed;
      // After the last segment this value is loaded but not checked, so a chain needs no
      // particular end mark.
      index = record.next;
    }
    chain_start_.push_back(static_cast<long long>(chains_.size()));
  }
}

// The folder flag is not tested: a folder's name opens the raw bytes of its child list.
std::shared_ptr<Input_stream> Compound_file_storage::open_file(const std::string& name) {
  auto found = name_index_.find(name);
  if (found == name_index_.end()) return nullptr;
  return open_file_by_id(found->second);
}

std::shared_ptr<Stream_factory> Compound_file_storage::open_storage(const std::string& name) {
  auto found = name_index_.find(name);
  if (found == name_index_.end() || !file_table_[static_cast<std::size_t>(found->second)].is_storage) {
    return nullptr;
  }
  return open_storage_by_id(found->second);
}

bool Compound_file_storage::get_first(bool* is_storage, long long* size, std::string* name) {
  cursor_ = 0;
  return get_next(is_storage, size, name);
}

// The cursor moves on before the entry is described, so the next call continues behind it. There
// is one cursor per storage, so two interleaved enumerations would take entries from each other.
bool Compound_file_storage::get_next(bool* is_storage, long long* size, std::string* name) {
  while (cursor_ >= 0 && static_cast<std::size_t>(cursor_) < file_table_.size()) {
    int id = cursor_++;
    const std::string& entry_name = file_table_[static_cast<std::size_t>(id)].name;
    // Skipped here only; such an entry can still be opened by name or identifier.
    if (!entry_name.empty() && entry_name[0] == '.') continue;
    return describe_file_by_id(id, is_storage, size, name);
  }
  return false;
}

// Streams and folders handed out earlier keep this object alive, but with file_ gone their segment
// loads deliver nothing. The counts from the header keep their old values, which is why the
// lookups test against file_table_.size() and not entry_count_.
void Compound_file_storage::close() {
  file_.reset();
  file_table_.clear();
  name_index_.clear();
  allocation_table_.clear();
  chains_.clear();
  chain_start_.clear();
}

bool Compound_file_storage::is_open() { return file_ != nullptr; }

// `buffer` must have room for a whole segment: the record's full length is read and returned, even
// when the entry's content ends earlier in it.
int Compound_file_storage::read_segment(int file_id, int segment, void* buffer) {
  if (!file_ || file_id < 0 || static_cast<std::size_t>(file_id) >= file_table_.size() || segment < 0) return 0;
  long long at = chain_start_[static_cast<std::size_t>(file_id)] + segment;
  // The next entry's start ends this chain. With starts 0, 3, 3, segment 3 of entry 0 gives 3 >= 3
  // and is refused instead of reaching a record of another entry.
  if (at >= chain_start_[static_cast<std::size_t>(file_id) + 1]) return 0;
  const Allocation& record = allocation_table_[static_cast<std::size_t>(chains_[static_cast<std::size_t>(at)])];
  file_->set_position(record.offset);
  file_->read(buffer, static_cast<unsigned>(record.length));
  return record.length;
}

// A folder is stored as an ordinary entry whose content is its child list, so it is opened as a
// stream and parsed by the substorage. The folder gets a shared pointer to this storage and so
// keeps it alive.
std::shared_ptr<Storage_ex> Compound_file_storage::open_storage_by_id(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= file_table_.size() ||
      !file_table_[static_cast<std::size_t>(id)].is_storage) {
    return nullptr;
  }
  std::shared_ptr<Input_stream> list = open_file_by_id(id);
  if (!list) return nullptr;
  auto folder = std::make_shared<Compound_file_substorage>();
  folder->initialize(shared_from_this(), list);
  return folder;
}

std::shared_ptr<Input_stream> Compound_file_storage::open_file_by_id(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= file_table_.size()) return nullptr;
  return std::make_shared<Compound_file_input_stream>(id, segment_size_, shared_from_this());
}

// A null output pointer means the caller does not want that value. On false the outputs are left
// untouched.
bool Compound_file_storage::describe_file_by_id(int id, bool* is_storage, long long* size, std::string* name) {
  if (id < 0 || static_cast<std::size_t>(id) >= file_table_.size()) return false;
  const File_item& item = file_table_[static_cast<std::size_t>(id)];
  if (is_storage != nullptr) *is_storage = item.is_storage;
  if (size != nullptr) *size = item.size;
  if (name != nullptr) *name = item.name;
  return true;
}

// Open entries leave no state in the storage; each stream owns its buffer and position, so there
// is nothing to release.
void Compound_file_storage::close_by_id(int) {}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
