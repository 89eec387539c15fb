/*
 * Walks the name lists twice, forward and then backward, comparing the shown names of neighbouring
 * records. Each step reads what the step before it left in first place, so one name can travel
 * over many records.
 */
#include "routing/directions/recognition/names_sort.h"

#include <utility>

namespace Kaldo_pelltide {
namespace Ruvalo {

void Names_sort::sort(std::vector<std::vector<Name>>& records) {
  pass_forward_(records);
  pass_backward_(records);
}

std::size_t Names_sort::find_next_alt_name_equal_to_current_name_(const Name& name, const std::vector<Name>& list) {
  // Position 0 is the shown name, which the callers have already compared.
  for (std::size_t k = 1; k < list.size(); ++k) {
    if (name.compare(list[k]) < Name::s_same_road_other_suffix_type) return k;
  }
  return list.size();
}

bool Names_sort::is_name_changes_(const Name& current, const Name& candidate, const std::vector<Name>& following) {
  return current.compare(following.front()) >= Name::s_same_road_other_suffix_type ||
         find_next_alt_name_equal_to_current_name_(candidate, following) < following.size();
}

void Names_sort::pass_forward_(std::vector<std::vector<Name>>& records) {
  // Written as r + 1 < size so that an empty list of records does not wrap around.
  for (std::size_t r = 0; r + 1 < records.size(); ++r) {
    const Name& current = records[r].front();
    std::vector<Name>& next = records[r + 1];
    unsigned level = current.compare(next.front());
    if (level >= Name::s_same_road_other_suffix_type) {
      const std::size_t alternate = find_next_alt_name_equal_to_current_name_(current, next);
      // Looks one record ahead before swapping. After Main, a record showing Route 5 with
      // alternate Main is swapped if the next record shows Main, but left alone if that one shows
      // Route 5 without Main as an alternate.
      if (alternate < next.size() &&
          (r + 2 == records.size() || is_name_changes_(next.front(), next[alternate], records[r + 2])) &&
          !next[alternate].is_empty()) {
        std::swap(next.front(), next[alternate]);
        level = current.compare(next.front());
      }
    }
    // Same road, other spelling: the neighbour's spelling is copied over. After a swap this also
    // evens out the alternate just brought forward.
    if (level == Name::s_same_road_written_differently) next.front() = current;
  }
}

void Names_sort::pass_backward_(std::vector<std::vector<Name>>& records) {
  // The decrement is part of the test, so three records are visited as r = 1, then 0, and fewer
  // than two give no step at all.
  for (std::size_t r = records.size() < 2 ? 0 : records.size() - 1; r-- > 0;) {
    const Name& next = records[r + 1].front();
    std::vector<Name>& list = records[r];
    unsigned level = next.compare(list.front());
    if (level >= Name::s_same_road_other_suffix_type) {
      const std::size_t alternate = find_next_alt_name_equal_to_current_name_(next, list);
      // Unlike the forward pass, this one swaps without looking at a further record.
      if (alternate < list.size() && !list[alternate].is_empty()) {
        std::swap(list.front(), list[alternate]);
        level = next.compare(list.front());
      }
    }
    if (level == Name::s_same_road_written_differently) list.front() = next;
  }
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
