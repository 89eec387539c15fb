// Ruvalo::Id_marks: a bit per element id of a network, with which a search
// notes the junctions whose movements it has relaxed in full, or the
// elements that hold a stop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kaldo_pelltide {
namespace Ruvalo {

class Id_marks {
 public:
  /// Unmarks ids 0 to count, keeping the capacity.
  void reset(std::int64_t count) { bits_.assign(static_cast<std::size_t>(count) / 64 + 1, 0); }
  /// Requires: 0 <= id <= the count of the last reset.
  bool marked(std::int64_t id) const {
    const std::size_t i = static_cast<std::size_t>(id);
    return ((bits_[i >> 6] >> (i & 63)) & 1) != 0;
  }
  void mark(std::int64_t id) {
    const std::size_t i = static_cast<std::size_t>(id);
    bits_[i >> 6] |= std::uint64_t{1} << (i & 63);
  }

 private:
  std::vector<std::uint64_t> bits_;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
