// Charset: the character class of the geocoder, a bitmap over the span
// between its smallest and largest member, optionally negated. Made from a
// range text ("a-z", "^0-9") or a plain list of characters. Limits: members
// and the span at most 0x10000, no negative member, so the bitmap holds at
// most 8193 bytes. Move-only; read-only once made.
#pragma once

#include <cstdint>
#include <memory>

namespace Kaldo_pelltide {
namespace Geocoding {

class Charset {
 public:
  Charset() = default;
  Charset(Charset&& other) noexcept;
  Charset& operator=(Charset&& other) noexcept;
  Charset(const Charset&) = delete;
  Charset& operator=(const Charset&) = delete;
  ~Charset() = default;

  // Replaces the content with the set the zero-terminated `text` describes:
  // a range text when `literal` is false ('^' first negates, x-y is a range,
  // a lone '-' is the dash), a plain list of members when true. Throws
  // std::invalid_argument with "Invalid parameters", "Invalid characters
  // range [a-d-z]" or "beginning of the characters range should not be
  // greater then the end"; the set is then empty (no member, not negated).
  // A range text whose first character (after any '^') is a '-' followed by
  // more characters has no beginning for its range and is refused with
  // "Invalid parameters".
  void initialize(const wchar_t* text, bool literal);

  // Membership; characters outside the bitmap are members exactly when the
  // set is negated.
  bool contains(wchar_t c) const {
    const std::int64_t k = static_cast<std::int64_t>(c) - base_;
    const bool in = k >= 0 && (k >> 3) < length_ && ((bits_[k >> 3] >> (k & 7)) & 1) != 0;
    return in != negated_;
  }

  std::int32_t get_base() const { return base_; }
  std::int32_t get_span() const { return span_; }
  std::int32_t get_length() const { return length_; }
  bool is_negated() const { return negated_; }

 private:
  void clear_();
  void allocate_(std::int64_t minimum, std::int64_t maximum);
  void set_range_(std::int64_t first, std::int64_t last);
  void set_bit_(std::int64_t c) { bits_[(c - base_) >> 3] |= static_cast<unsigned char>(1u << ((c - base_) & 7)); }

  std::unique_ptr<unsigned char[]> bits_;
  std::int32_t base_ = 0;
  std::int32_t span_ = 0;
  std::int32_t length_ = 0;
  bool negated_ = false;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
