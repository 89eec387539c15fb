// Common::String_resources: the display texts that the map grids draw as labels
// (grid letters, names of the special latitude circles). Set up once, then read
// from any thread; replacing entries is for start-up, before they are read.
#pragma once

#include <array>
#include <string>

namespace Kaldo_pelltide {
namespace Common {

class String_resources {
 public:
  // Indices of the entries.
  enum Index {
    mgrs_easting = 0,      // "e"
    mgrs_northing = 1,     // "n"
    arctic_circle = 2,     // "Arctic Circle"
    tropic_of_cancer = 3,  // "Tropic of Cancer"
    equator = 4,           // "Equator"
    tropic_of_capricorn = 5,
    antarctic_circle = 6,
    prime_meridian = 7,
    grid_east = 8,    // "e"
    grid_north = 9,   // "n"
    grid_west = 10,   // "w"
    grid_south = 11,  // "s"
  };
  static constexpr int count = 12;

  // Fills the twelve English entries.
  String_resources();

  // Requires: 0 <= index < count.
  const std::string& get(int index) const { return entries_[index]; }
  // Replaces an entry, e.g. by a localised text. Requires: 0 <= index < count.
  void set(int index, const std::string& text) { entries_[index] = text; }

 private:
  std::array<std::string, count> entries_;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
