#include "geocoding/grammar/charset.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

constexpr std::int64_t charset_limit = 0x10000;
const char* const charset_invalid_parameters = "Invalid parameters";
const char* const charset_chained_range = "Invalid characters range [a-d-z]";
const char* const charset_reversed_range = "beginning of the characters range should not be greater then the end";

std::int64_t charset_code(wchar_t c) { return static_cast<std::int64_t>(c); }

}  // namespace

Charset::Charset(Charset&& other) noexcept
    : bits_(std::move(other.bits_)), base_(other.base_), span_(other.span_), length_(other.length_),
      negated_(other.negated_) {
  other.clear_();
}

Charset& Charset::operator=(Charset&& other) noexcept {
  if (this != &other) {
    bits_ = std::move(other.bits_);
    base_ = other.base_;
    span_ = other.span_;
    length_ = other.length_;
    negated_ = other.negated_;
    other.clear_();
  }
  return *this;
}

void Charset::clear_() {
  bits_.reset();
  base_ = span_ = length_ = 0;
  negated_ = false;
}

void Charset::allocate_(std::int64_t minimum, std::int64_t maximum) {
  if (minimum < 0 || maximum > charset_limit || maximum - minimum > charset_limit)
    throw std::invalid_argument(charset_invalid_parameters);
  base_ = static_cast<std::int32_t>(minimum);
  span_ = static_cast<std::int32_t>(maximum - minimum);
  length_ = span_ / 8 + 1;
  bits_.reset(new unsigned char[static_cast<std::size_t>(length_)]);
  std::memset(bits_.get(), 0, static_cast<std::size_t>(length_));
}

void Charset::set_range_(std::int64_t first, std::int64_t last) {
  // Whole bytes at once: a text of many wide ranges stays linear in its size
  // plus the bitmap's.
  std::int64_t k = first - base_;
  const std::int64_t end = last - base_ + 1;
  for (; k < end && (k & 7) != 0; ++k) bits_[k >> 3] |= static_cast<unsigned char>(1u << (k & 7));
  if (end - k >= 8) {
    std::memset(bits_.get() + (k >> 3), 0xFF, static_cast<std::size_t>((end - k) >> 3));
    k += (end - k) & ~std::int64_t{7};
  }
  for (; k < end; ++k) bits_[k >> 3] |= static_cast<unsigned char>(1u << (k & 7));
}

void Charset::initialize(const wchar_t* text, bool literal) {
  clear_();
  try {
    if (literal) {
      const std::size_t n = std::wcslen(text);
      if (n == 0) throw std::invalid_argument(charset_invalid_parameters);
      std::int64_t minimum = charset_code(text[0]);
      std::int64_t maximum = minimum;
      for (std::size_t i = 1; i < n; ++i) {
        minimum = std::min(minimum, charset_code(text[i]));
        maximum = std::max(maximum, charset_code(text[i]));
      }
      allocate_(minimum, maximum);
      for (std::size_t i = 0; i < n; ++i) set_bit_(charset_code(text[i]));
      return;
    }
    const bool negated = text[0] == L'^';
    const wchar_t* t = negated ? text + 1 : text;
    const std::size_t n = std::wcslen(t);
    if (n == 0) throw std::invalid_argument(charset_invalid_parameters);
    if (n == 1 && t[0] == L'-') {
      allocate_('-', '-');
      set_bit_('-');
      negated_ = negated;
      return;
    }
    // A dash first has no character to start its range from.
    if (t[0] == L'-') throw std::invalid_argument(charset_invalid_parameters);
    // First pass: chained ranges, and the span of the ordinary characters.
    std::int64_t minimum = -1;
    std::int64_t maximum = -1;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
      if (t[i] == L'-') {
        if (i >= 3 && t[i - 2] == L'-') throw std::invalid_argument(charset_chained_range);
        continue;
      }
      const std::int64_t c = charset_code(t[i]);
      minimum = any ? std::min(minimum, c) : c;
      maximum = any ? std::max(maximum, c) : c;
      any = true;
    }
    if (!any || minimum < 0 || maximum > charset_limit || maximum - minimum > charset_limit)
      throw std::invalid_argument(charset_invalid_parameters);
    // Second pass: the members as closed intervals. A dash that ends one
    // range and starts the next is an endpoint outside the span counted
    // above; the span grows to hold it, so no bit lies past the bitmap.
    std::vector<std::pair<std::int64_t, std::int64_t>> members;
    members.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      if (t[i] != L'-') {
        members.emplace_back(charset_code(t[i]), charset_code(t[i]));
        continue;
      }
      if (i + 1 == n) throw std::invalid_argument(charset_reversed_range);
      const std::int64_t x = charset_code(t[i - 1]);
      const std::int64_t y = charset_code(t[i + 1]);
      if (x > y) throw std::invalid_argument(charset_reversed_range);
      if (x < y) members.emplace_back(x, y - 1);
    }
    for (const auto& m : members) {
      minimum = std::min(minimum, m.first);
      maximum = std::max(maximum, m.second);
    }
    allocate_(minimum, maximum);
    for (const auto& m : members) set_range_(m.first, m.second);
    negated_ = negated;
  } catch (...) {
    clear_();
    throw;
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
