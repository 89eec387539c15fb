// The damages that the damaged-file tests make to a file's bytes (zeroed
// pages, swapped runs, runs of one byte or of garbage, a cut), and a file
// read and written whole. A damage reaching past the end of the bytes changes
// only what lies within them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

namespace Kaldo_pelltide {
namespace Damage_test {

constexpr std::size_t page_bytes = 4096;

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Bytes at to at + n - 1 set to next() in turn; next is called once per
/// byte changed.
template <class Next>
void fill_run(std::string& bytes, std::size_t at, std::size_t n, Next&& next) {
  const std::size_t end = std::min(bytes.size(), at + n);
  for (std::size_t i = at; i < end; ++i) bytes[i] = next();
}

inline void set_run(std::string& bytes, std::size_t at, std::size_t n, char value) {
  fill_run(bytes, at, n, [value] { return value; });
}

inline void zero_page(std::string& bytes, std::size_t page) { set_run(bytes, page * page_bytes, page_bytes, '\0'); }

/// The runs of n bytes at a and at b exchanged, both shortened to what the
/// bytes hold; runs that overlap stay as they are.
inline void swap_runs(std::string& bytes, std::size_t a, std::size_t b, std::size_t n) {
  const std::size_t size = bytes.size();
  if (a >= size || b >= size) return;
  n = std::min({n, size - a, size - b});
  if (a < b + n && b < a + n) return;
  const auto at = [&](std::size_t k) { return bytes.begin() + static_cast<std::ptrdiff_t>(k); };
  std::swap_ranges(at(a), at(a + n), at(b));
}

inline void swap_pages(std::string& bytes, std::size_t p, std::size_t q) {
  swap_runs(bytes, p * page_bytes, q * page_bytes, page_bytes);
}

inline void cut(std::string& bytes, std::size_t at) {
  if (at < bytes.size()) bytes.resize(at);
}

}  // namespace Damage_test
}  // namespace Kaldo_pelltide
