// Ruvalo::Names_sort: steadies the shown road name along a route by swapping
// alternates into first place, or copying a neighbour's name, so a road's
// name stays the same for as long as the road does. Works in place on the
// caller's lists; no state; any thread on its own lists.
#pragma once

#include <cstddef>
#include <vector>

#include "routing/directions/recognition/road_name.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

class Names_sort {
 public:
  using Name = Road_name;

  /// Requires: every record's list holds at least one name (position 0, the
  /// shown name). Lists keep their lengths.
  static void sort(std::vector<std::vector<Name>>& records);

 private:
  /// Carries each record's shown name into the following records.
  static void pass_forward_(std::vector<std::vector<Name>>& records);
  /// Carries each record's shown name into the preceding records.
  static void pass_backward_(std::vector<std::vector<Name>>& records);
  /// The first alternate (position 1 on) of `list` that `name` differs from
  /// by less than another suffix type; list.size() when none.
  static std::size_t find_next_alt_name_equal_to_current_name_(const Name& name, const std::vector<Name>& list);
  /// Whether the road of `current` ends before the following record (its
  /// shown name is another road or suffix type) or `candidate` goes on there
  /// as an alternate.
  static bool is_name_changes_(const Name& current, const Name& candidate, const std::vector<Name>& following);
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
