// Case_independent_less: the order of ordered maps whose text keys ignore
// letter case. Stateless; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace Kaldo_pelltide {
namespace Common {

// Strict weak order on texts: byte by byte after mapping a to z to upper case
// (bytes read as unsigned, so no locale is consulted); the first differing
// mapped byte decides and a prefix orders first. "_" (0x5F) therefore sorts
// after every letter.
struct Case_independent_less {
  static unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }
  bool operator()(const std::string& a, const std::string& b) const {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char x = upper(static_cast<unsigned char>(a[i]));
      const unsigned char y = upper(static_cast<unsigned char>(b[i]));
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  }
};

}  // namespace Common
}  // namespace Kaldo_pelltide
