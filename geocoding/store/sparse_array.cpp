#include "geocoding/store/sparse_array.h"

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/compressed_storage.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

constexpr unsigned table_cached_blocks = 1000;
constexpr unsigned sparse_array_fixed_bytes = 88;
// Slot counts of the negative cache, primes chosen by the first dimension.
constexpr unsigned slot_primes[] = {12503,   25013,   48017,   96001,   325001,  625007,
                                    1000003, 1200007, 1500007, 1700021, 2500009};
constexpr unsigned largest_slot_prime = 3000017;

[[noreturn]] void sparse_array_bad_format_(const char* what) {
  throw Geocode_exception::damaged(std::string("second-level dictionary table: ") + what);
}

}  // namespace

Sparse_array::Sparse_array() = default;
Sparse_array::~Sparse_array() = default;

Memory_consumer* Sparse_array::_mc_get_child_consumer() { return storage_.get(); }

void Sparse_array::initialize(const std::shared_ptr<Bit_stream>& stream, bool negative_cache,
                              unsigned max_dimensions) {
  storage_ = std::make_shared<Compressed_storage_uint32>();
  storage_->initialize(stream, stream->get_position(), table_cached_blocks);
  stream_ = stream;
  dimensions_ = word_(0);
  first_count_ = word_(1);
  // Both numbers size the negative cache (4 x slots x d bytes): d is at most
  // the tuple's components, and each level of a tuple has a node of a word
  // at least; the n0 node words follow word 1 in the table.
  if (dimensions_ > max_dimensions || dimensions_ > storage_->size() ||
      std::uint64_t{first_count_} + 2 > storage_->size())
    sparse_array_bad_format_("a header past its table");
  probed_.clear();
  found_.clear();
  recorded_.clear();
  slots_ = 1;
  negative_cache_ = negative_cache;
  if (!negative_cache) {
    own_bytes_ += sparse_array_fixed_bytes;
    return;
  }
  slots_ = largest_slot_prime;
  for (unsigned prime : slot_primes) {
    if (prime >= first_count_) {
      slots_ = prime;
      break;
    }
  }
  probed_.assign(slots_, false);
  found_.assign(slots_, false);
  recorded_.assign(dimensions_, std::vector<unsigned>(slots_, 0));
  unsigned long long own = slots_ / 4 + 4ull * slots_ * dimensions_ + sparse_array_fixed_bytes;
  own_bytes_ = own > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<unsigned>(own);
}

unsigned Sparse_array::word_(std::uint64_t index) {
  if (index >= storage_->size()) sparse_array_bad_format_("a word past its table");
  return storage_->at(static_cast<unsigned>(index));
}

long long Sparse_array::find_(std::uint64_t p, std::uint64_t n, unsigned key) {
  if (p + n >= storage_->size()) sparse_array_bad_format_("a node past its table");
  std::uint64_t low = p + 1, high = p + 1 + n;
  while (low < high) {
    std::uint64_t middle = low + (high - low) / 2;
    if (word_(middle) < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < p + 1 + n && word_(low) == key ? static_cast<long long>(low) : -1;
}

bool Sparse_array::at(const unsigned* keys, unsigned* value) {
  if (dimensions_ == 0) return false;
  if (keys[0] >= first_count_) return false;
  std::uint64_t p = word_(2ull + keys[0]);
  if (dimensions_ <= 1) return false;
  for (unsigned level = 1; level < dimensions_; ++level) {
    bool last = level + 1 == dimensions_;
    unsigned base = 0;
    if (last) base = word_(p++);
    std::uint64_t n = word_(p);
    long long q = find_(p, n, keys[level]);
    if (q < 0) return false;
    if (last) {
      *value = base + static_cast<unsigned>(std::uint64_t(q) - (p + 1));
      return true;
    }
    p = word_(std::uint64_t(q) + n);
  }
  return false;
}

void Sparse_array::collect_(const unsigned* keys, unsigned level, std::uint64_t p, std::vector<unsigned>& values,
                            std::uint64_t& budget) {
  if (budget-- == 0) sparse_array_bad_format_("more nodes on one path than its keys");
  bool last = level + 1 == dimensions_;
  unsigned base = 0;
  if (last) base = word_(p++);
  std::uint64_t n = word_(p);
  if (p + n >= storage_->size()) sparse_array_bad_format_("a node past its table");
  if (keys[level] != open_component) {
    long long q = find_(p, n, keys[level]);
    if (q < 0) return;
    if (last) {
      values.push_back(base + static_cast<unsigned>(std::uint64_t(q) - (p + 1)));
    } else {
      collect_(keys, level + 1, word_(std::uint64_t(q) + n), values, budget);
    }
    return;
  }
  if (last) {
    if (n > budget) sparse_array_bad_format_("more values than its keys");
    budget -= n;
    for (std::uint64_t i = 0; i < n; ++i) values.push_back(base + static_cast<unsigned>(i));
    return;
  }
  for (std::uint64_t i = 0; i < n; ++i) collect_(keys, level + 1, word_(p + 1 + n + i), values, budget);
}

bool Sparse_array::at(const unsigned* keys, std::vector<unsigned>& values) {
  // A tuple of no components reads no key.
  if (dimensions_ == 0) return false;
  if (keys[0] != open_component && keys[0] >= first_count_) return false;
  std::uint64_t h = 1;
  if (negative_cache_) {
    for (unsigned i = 0; i < dimensions_; ++i) h = h * (keys[i] == 0 ? 1u : keys[i]) % slots_;
    bool same = probed_[h] && !found_[h];
    for (unsigned i = 0; same && i < dimensions_; ++i) same = recorded_[i][h] == keys[i];
    if (same) return false;
  }
  if (dimensions_ > 1) {
    // A tree of nodes reaches each table word at most once per lookup.
    std::uint64_t budget = storage_->size();
    unsigned first = keys[0] == open_component ? 0 : keys[0];
    unsigned end = keys[0] == open_component ? first_count_ : keys[0] + 1;
    for (unsigned k0 = first; k0 < end; ++k0) collect_(keys, 1, word_(2ull + k0), values, budget);
  }
  if (!negative_cache_) return !values.empty();
  probed_[h] = true;
  if (!values.empty()) {
    found_[h] = true;
    return true;
  }
  found_[h] = false;
  for (unsigned i = 0; i < dimensions_; ++i) recorded_[i][h] = keys[i];
  return false;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
