/*
 * Hands out pick colours in turn and records both directions together, so a repeated identifier
 * gets its first colour back until clear.
 */
#include "map_renderer/pipeline/pick_colour_table.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

bool Pick_colour_table::colour_for(std::uint32_t id, std::uint32_t& colour) {
  if (id == 0) {
    colour = 0;
    return true;
  }
  const auto found = colours_.find(id);
  if (found != colours_.end()) {
    colour = found->second;
    return true;
  }
  if (next_ > last_colour) return false;
  colour = next_++;
  colours_.emplace(id, colour);
  ids_.push_back(id);
  return true;
}

std::uint32_t Pick_colour_table::id_of(std::uint32_t colour) const {
  // The lower bound is tested first because colour 0 would wrap in the unsigned subtraction; with
  // three entries, colour 3 reads ids_[2] and colour 4 gives 0.
  if (colour < first_colour || colour - first_colour >= ids_.size()) return 0;
  return ids_[colour - first_colour];
}

void Pick_colour_table::clear() {
  colours_.clear();
  ids_.clear();
  next_ = first_colour;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
