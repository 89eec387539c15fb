#include "geocoding/store/dictionary_tree.h"

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/compressed_storage.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

constexpr unsigned max_cached_blocks_ = 1000;

[[noreturn]] void bad_tree_(const char* what) {
  throw Geocode_exception::damaged(std::string("dictionary tree: ") + what);
}

}  // namespace

Dictionary_tree::Dictionary_tree() = default;

Dictionary_tree::~Dictionary_tree() { deinitialize(); }

void Dictionary_tree::initialize(const std::shared_ptr<Bit_stream>& stream, bool load_whole) {
  auto storage = std::make_shared<Compressed_storage_uint32>();
  storage->initialize(stream, stream->get_position(), max_cached_blocks_);
  initialize(std::static_pointer_cast<Const_array<unsigned int>>(storage), load_whole);
  if (!load_whole) inner_consumer_ = storage.get();
}

void Dictionary_tree::initialize(const std::shared_ptr<Const_array<unsigned int>>& table, bool load_whole) {
  deinitialize();
  table_ = table;
  size_ = table_->size();
  try {
    const unsigned root = word_(0);
    // Word 0 is the root's link, so no record starts there.
    if (root == 0) bad_tree_("its root at word 0");
    count_(root);
    const unsigned long long keys = static_cast<unsigned long long>(word_(static_cast<unsigned long long>(root) + 1)) + 1;
    if (keys > size_ / 3) bad_tree_("more keys than its table can hold");
    root_ = root;
    key_count_ = static_cast<unsigned>(keys);
    if (load_whole) {
      plain_table_.reset(new unsigned[size_ ? size_ : 1]);
      for (unsigned i = 0; i < size_; ++i) plain_table_[i] = table_->at(i);
      const unsigned long long bytes = base_bytes_ + 4ULL * size_;
      own_bytes_ = bytes > 0xFFFFFFFFULL ? 0xFFFFFFFFU : static_cast<unsigned>(bytes);
      table_.reset();
    }
  } catch (...) {
    deinitialize();
    throw;
  }
}

void Dictionary_tree::deinitialize() {
  key_count_ = 0;
  root_ = 0;
  size_ = 0;
  table_.reset();
  plain_table_.reset();
  inner_consumer_ = nullptr;
  own_bytes_ = base_bytes_;
}

unsigned Dictionary_tree::word_(unsigned long long index) {
  if (index >= size_) bad_tree_("a word past its table");
  return plain_table_ ? plain_table_[index] : table_->at(static_cast<unsigned>(index));
}

unsigned Dictionary_tree::count_(unsigned p) {
  const unsigned c = word_(static_cast<unsigned long long>(p) + 2);
  if (static_cast<unsigned long long>(p) + 3 + 2ULL * c > size_) bad_tree_("a node past its table");
  return c;
}

unsigned Dictionary_tree::child_index_(unsigned p, unsigned count, unsigned i) {
  const unsigned child = word_(static_cast<unsigned long long>(p) + 3 + count + i);
  if (child >= p || child == 0) bad_tree_("a child written after its node");
  return child;
}

wchar_t Dictionary_tree::get_char(const Node_id& id) {
  if (id.chain_index < 0) return id.character;
  const unsigned c = count_(id.node_index);
  const auto j = static_cast<unsigned>(id.chain_index);
  return j < c ? static_cast<wchar_t>(word_(static_cast<unsigned long long>(id.node_index) + 3 + j)) : 0;
}

unsigned Dictionary_tree::get_num_children(const Node_id& id) {
  if (id.chain_index >= 0 || is_terminal(id)) return 1;
  return count_(id.node_index);
}

wchar_t Dictionary_tree::get_child_char(const Node_id& id, unsigned i) {
  const unsigned p = id.node_index;
  const unsigned c = count_(p);
  unsigned long long j;
  if (id.chain_index >= 0) {
    j = static_cast<unsigned long long>(id.chain_index) + 1;
  } else if (is_terminal(id)) {
    j = 0;
    if (i != 0) return 0;
  } else {
    j = i;
  }
  return j < c ? static_cast<wchar_t>(word_(p + 3 + j)) : 0;
}

void Dictionary_tree::get_child(const Node_id& id, unsigned i, Node_id& out) {
  const unsigned p = id.node_index;
  if (id.chain_index >= 0) {
    // Past the end of a chain the position only ever yields character 0;
    // stay there rather than count on.
    const unsigned c = count_(p);
    const int next = static_cast<unsigned>(id.chain_index) < c ? id.chain_index + 1 : id.chain_index;
    out = Node_id{p, id.character, next};
    return;
  }
  if (is_terminal(id)) {
    out = Node_id{p, id.character, 0};
    return;
  }
  const unsigned c = count_(p);
  if (i >= c) bad_tree_("a child past its node's count");
  out = Node_id{child_index_(p, c, i), static_cast<wchar_t>(word_(static_cast<unsigned long long>(p) + 3 + i)), -1};
}

bool Dictionary_tree::find_child(const Node_id& id, wchar_t ch, Node_id& out) {
  // The record's header is read once; the search then reads characters only.
  const unsigned long long p = id.node_index;
  const unsigned c = count_(id.node_index);
  if (id.chain_index >= 0 || word_(p) == word_(p + 1)) {
    const unsigned long long j = id.chain_index >= 0 ? static_cast<unsigned long long>(id.chain_index) + 1 : 0;
    const wchar_t only = j < c ? static_cast<wchar_t>(word_(p + 3 + j)) : 0;
    if (only != ch) return false;
    get_child(id, 0, out);
    return true;
  }
  unsigned lo = 0;
  unsigned hi = c;
  const auto key = static_cast<std::int32_t>(ch);
  while (lo < hi) {
    const unsigned mid = lo + (hi - lo) / 2;
    const auto x = static_cast<std::int32_t>(word_(p + 3 + mid));
    if (x == key) {
      out = Node_id{child_index_(id.node_index, c, mid), ch, -1};
      return true;
    }
    if (x < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
