// Time_extent: the time window a map shows, start and end as signed 64-bit
// values; the default covers the whole 64-bit range. A plain value.
#pragma once

#include <cstdint>
#include <limits>

namespace Kaldo_pelltide {
namespace Map_renderer {

struct Time_extent {
  std::int64_t start = std::numeric_limits<std::int64_t>::min();
  std::int64_t end = std::numeric_limits<std::int64_t>::max();

  friend bool operator==(const Time_extent& a, const Time_extent& b) { return a.start == b.start && a.end == b.end; }
  friend bool operator!=(const Time_extent& a, const Time_extent& b) { return !(a == b); }
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
