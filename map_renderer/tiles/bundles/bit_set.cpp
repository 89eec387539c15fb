#include "map_renderer/tiles/bundles/bit_set.h"

#include <algorithm>
#include <cstring>

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Set bits of every byte value.
struct Byte_counts_ {
  unsigned char n[256];
  constexpr Byte_counts_() : n() {
    for (int i = 0; i < 256; ++i) n[i] = static_cast<unsigned char>((i & 1) + n[i / 2]);
  }
};
constexpr Byte_counts_ byte_counts_;

int bits_in_(std::uint32_t w) {
  return byte_counts_.n[w & 0xFF] + byte_counts_.n[(w >> 8) & 0xFF] + byte_counts_.n[(w >> 16) & 0xFF] +
         byte_counts_.n[w >> 24];
}

// Bits j to 31 set.
std::uint32_t from_bit_(int j) { return 0xFFFFFFFFu << j; }
// Bits 0 to j - 1 set (j in 0..32).
std::uint32_t below_bit_(int j) { return j >= 32 ? 0xFFFFFFFFu : (1u << j) - 1u; }

}  // namespace

Bit_set::Bit_set() = default;

Bit_set::Bit_set(int size) { set_size(size); }

Bit_set::Bit_set(const Bit_set& other) : size_(other.size_), set_count_(other.set_count_) {
  if (other.words_ != nullptr) {
    copy_words_from_(other);
  } else {
    words_in_use_ = other.words_in_use_;
  }
}

Bit_set::Bit_set(const std::uint32_t* words, int capacity, int size, int set_count, int words_in_use)
    : size_(std::max(size, 0)), set_count_(set_count) {
  if (words != nullptr) {
    set_count_ = 0;
    alloc_bits_();
    std::memcpy(words_, words, sizeof(std::uint32_t) * static_cast<std::size_t>(words_in_use_));
    mask_last_();
    calc_num_set_();
  } else {
    capacity_ = capacity;
    words_in_use_ = words_in_use;
  }
}

Bit_set& Bit_set::operator=(const Bit_set& other) {
  if (this == &other) return *this;
  free_bits_();
  size_ = other.size_;
  set_count_ = other.set_count_;
  if (other.words_ != nullptr) {
    copy_words_from_(other);
  } else {
    words_in_use_ = other.words_in_use_;
  }
  return *this;
}

Bit_set::~Bit_set() { free_bits_(); }

void Bit_set::free_bits_() {
  delete[] words_;
  words_ = nullptr;
  capacity_ = 0;
}

void Bit_set::alloc_bits_() {
  free_bits_();
  words_in_use_ = num_dwords_used_(size_);
  capacity_ = desired_size_(words_in_use_);
  words_ = new std::uint32_t[static_cast<std::size_t>(capacity_)]();
  if (all_set_()) {
    fill_words_(0xFFFFFFFFu);
  }
}

void Bit_set::copy_words_from_(const Bit_set& other) {
  alloc_bits_();
  std::memcpy(words_, other.words_, sizeof(std::uint32_t) * static_cast<std::size_t>(words_in_use_));
}

void Bit_set::fill_words_(std::uint32_t value) {
  for (int w = 0; w < words_in_use_; ++w) words_[w] = value;
  mask_last_();
}

void Bit_set::mask_last_() {
  if (words_ == nullptr || words_in_use_ == 0) return;
  const int used = size_ % 32;
  if (used != 0) words_[words_in_use_ - 1] &= below_bit_(used);
}

void Bit_set::calc_num_set_() {
  if (words_ == nullptr) return;
  int n = 0;
  for (int w = 0; w < words_in_use_; ++w) n += bits_in_(words_[w]);
  set_count_ = n;
}

int Bit_set::count(int k) const {
  if (k < 0 || set_count_ == 0) return 0;
  if (k >= size_ - 1) return set_count_;
  if (words_ == nullptr) return k + 1;  // all set
  int n = 0;
  const int whole = (k + 1) / 32;
  for (int w = 0; w < whole; ++w) n += bits_in_(words_[w]);
  const int rest = (k + 1) % 32;
  if (rest != 0) n += bits_in_(words_[whole] & below_bit_(rest));
  return n;
}

bool Bit_set::is_set(int i) const {
  if (i < 0 || i >= size_) return false;
  if (set_count_ == 0) return false;
  if (words_ == nullptr) return true;
  return (words_[i / 32] >> (i % 32)) & 1u;
}

void Bit_set::set(int i) {
  if (i < 0 || i >= size_ || all_set_()) return;
  if (words_ == nullptr) alloc_bits_();
  std::uint32_t& w = words_[i / 32];
  const std::uint32_t bit = 1u << (i % 32);
  if ((w & bit) == 0) {
    w |= bit;
    ++set_count_;
  }
}

void Bit_set::clear(int i) {
  if (i < 0 || i >= size_ || set_count_ == 0) return;
  if (words_ == nullptr) alloc_bits_();
  std::uint32_t& w = words_[i / 32];
  const std::uint32_t bit = 1u << (i % 32);
  if ((w & bit) != 0) {
    w &= ~bit;
    --set_count_;
  }
}

void Bit_set::set_all() {
  set_count_ = size_;
  if (words_ != nullptr) fill_words_(0xFFFFFFFFu);
}

void Bit_set::clear_all() {
  set_count_ = 0;
  if (words_ != nullptr) fill_words_(0);
}

void Bit_set::set_range(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, size_ - 1);
  if (first > last) return;
  if (first == 0 && last == size_ - 1) return set_all();
  if (all_set_()) return;
  if (words_ == nullptr) alloc_bits_();
  for (int w = first / 32; w <= last / 32; ++w) {
    std::uint32_t mask = 0xFFFFFFFFu;
    if (w == first / 32) mask &= from_bit_(first % 32);
    if (w == last / 32) mask &= below_bit_(last % 32 + 1);
    words_[w] |= mask;
  }
  calc_num_set_();
}

void Bit_set::clear_range(int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, size_ - 1);
  if (first > last) return;
  if (first == 0 && last == size_ - 1) return clear_all();
  if (set_count_ == 0) return;
  if (words_ == nullptr) alloc_bits_();
  for (int w = first / 32; w <= last / 32; ++w) {
    std::uint32_t mask = 0xFFFFFFFFu;
    if (w == first / 32) mask &= from_bit_(first % 32);
    if (w == last / 32) mask &= below_bit_(last % 32 + 1);
    words_[w] &= ~mask;
  }
  calc_num_set_();
}

void Bit_set::not_() {
  set_count_ = size_ - set_count_;
  if (words_ == nullptr) return;
  for (int w = 0; w < words_in_use_; ++w) words_[w] = ~words_[w];
  mask_last_();
}

void Bit_set::and_(const Bit_set& other) {
  // Sets of different sizes do not combine: nothing says how their bits line up.
  if (size_ != other.size_) return;
  if (size_ == 0 || set_count_ == 0 || other.all_set_()) return;
  if (other.set_count_ == 0) return clear_all();
  if (all_set_() || words_ == nullptr) {
    copy_words_from_(other);
    set_count_ = other.set_count_;
    return;
  }
  const int n = std::min(words_in_use_, other.words_in_use_);
  for (int w = 0; w < n; ++w) words_[w] &= other.words_[w];
  for (int w = n; w < words_in_use_; ++w) words_[w] = 0;
  mask_last_();
  calc_num_set_();
}

void Bit_set::or_(const Bit_set& other) {
  // Sets of different sizes do not combine: nothing says how their bits line up.
  if (size_ != other.size_) return;
  if (size_ == 0 || all_set_() || other.set_count_ == 0) return;
  if (other.all_set_()) return set_all();
  if (set_count_ == 0 || words_ == nullptr) {
    copy_words_from_(other);
    mask_last_();
    calc_num_set_();
    return;
  }
  const int n = std::min(words_in_use_, other.words_in_use_);
  for (int w = 0; w < n; ++w) words_[w] |= other.words_[w];
  mask_last_();
  calc_num_set_();
}

void Bit_set::xor_(const Bit_set& other) {
  // Sets of different sizes do not combine: nothing says how their bits line up.
  if (size_ != other.size_) return;
  if (size_ == 0 || other.set_count_ == 0) return;
  if (other.all_set_()) return not_();
  if (set_count_ == 0) {
    copy_words_from_(other);
    mask_last_();
    calc_num_set_();
    return;
  }
  if (words_ == nullptr) alloc_bits_();
  const int n = std::min(words_in_use_, other.words_in_use_);
  for (int w = 0; w < n; ++w) words_[w] ^= other.words_[w];
  mask_last_();
  calc_num_set_();
}

bool Bit_set::equals(const Bit_set& other) const {
  if (size_ != other.size_ || set_count_ != other.set_count_) return false;
  if (size_ == 0 || uniform_()) return true;
  return words_in_use_ == other.words_in_use_ &&
         std::memcmp(words_, other.words_, sizeof(std::uint32_t) * static_cast<std::size_t>(words_in_use_)) == 0;
}

int Bit_set::get_next_set(int i) const {
  int at = std::max(i + 1, 0);
  if (at >= size_ || set_count_ == 0) return -1;
  if (words_ == nullptr) return at;
  int w = at / 32;
  if ((words_[w] & from_bit_(at % 32)) == 0) {
    for (++w; w < words_in_use_ && words_[w] == 0; ++w) {
    }
    if (w >= words_in_use_) return -1;
    at = w * 32;
  }
  for (; at < size_; ++at) {
    if ((words_[at / 32] >> (at % 32)) & 1u) return at;
  }
  return -1;
}

int Bit_set::get_prev_set(int i) const {
  if (all_set_()) return std::min(i, size_) - 1 >= 0 ? std::min(i, size_) - 1 : -1;
  for (int at = std::min(i, size_) - 1; at >= 0; --at) {
    if (is_set(at)) return at;
  }
  return -1;
}

void Bit_set::set_size(int n) {
  n = std::max(n, 0);
  if (words_ == nullptr) {
    if (set_count_ == 0 || n <= size_) {
      size_ = n;
      set_count_ = std::min(set_count_, n);
      words_in_use_ = 0;
      return;
    }
    alloc_bits_();  // all set and growing: the old bits need words
  }
  const int old_size = size_;
  if (n < old_size) {
    clear_range(n, old_size - 1);
    size_ = n;
    words_in_use_ = num_dwords_used_(n);
    mask_last_();
    calc_num_set_();
    return;
  }
  const int needed = num_dwords_used_(n);
  if (needed > capacity_) {
    const int capacity = desired_size_(needed);
    auto* words = new std::uint32_t[static_cast<std::size_t>(capacity)]();
    std::memcpy(words, words_, sizeof(std::uint32_t) * static_cast<std::size_t>(words_in_use_));
    delete[] words_;
    words_ = words;
    capacity_ = capacity;
  } else {
    for (int w = words_in_use_; w < needed; ++w) words_[w] = 0;
  }
  size_ = n;
  words_in_use_ = needed;
}

void Bit_set::extend(int n, bool value) {
  if (n <= 0) return;
  if (words_ == nullptr && all_set_() && value) {
    size_ += n;
    set_count_ += n;
    return;
  }
  const int old_size = size_;
  set_size(size_ + n);
  if (value) set_range(old_size, size_ - 1);
}

void Bit_set::move(std::uint32_t*& words, int& capacity, int& size, int& set_count, int& words_in_use) const {
  words = words_;
  capacity = capacity_;
  size = size_;
  set_count = set_count_;
  words_in_use = words_in_use_;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
