/*
 * Translates between a kind's dense handles and pairs of source index and object id. No handle
 * table is kept: both lookups walk the list and count the ids of earlier sources of the kind, so
 * the order of add_source calls fixes the numbering.
 */
#include "geodatabase/network/source_defs.h"

#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

void Source_defs::add_source(const Source_def& def) {
  const std::int64_t span = static_cast<std::int64_t>(def.max_object_id) - def.min_object_id;
  if (def.min_object_id < 0 || def.max_object_id < -1 || span < -1 || def.kind < 0 || def.kind > 2) {
    throw std::invalid_argument("Source_defs::add_source");
  }
  // The span is one less than the id count, hence the + 1. Ids 1 to 10 after a highest handle of
  // -1 give -1 + 9 + 1 = 9; an empty source has span -1 and changes nothing.
  const std::int64_t highest = static_cast<std::int64_t>(highest_handle_[def.kind]) + span + 1;
  if (highest > INT32_MAX) throw std::invalid_argument("Source_defs::add_source");
  highest_handle_[def.kind] = static_cast<std::int32_t>(highest);
  sources_.push_back(def);
}

void Source_defs::find_handle(int kind, std::int32_t handle, std::int32_t& source, std::int32_t& object_id) const {
  source = -1;
  object_id = -1;
  if (handle < 0) return;
  std::int64_t rest = handle;
  for (std::size_t k = 0; k < sources_.size(); ++k) {
    const Source_def& s = sources_[k];
    if (s.kind != kind) continue;
    const std::int64_t span = static_cast<std::int64_t>(s.max_object_id) - s.min_object_id;
    if (rest <= span) {
      source = static_cast<std::int32_t>(k);
      object_id = static_cast<std::int32_t>(s.min_object_id + rest);
      return;
    }
    // With ids 1 to 10 and then 5 to 7, handle 11 leaves rest 1 after the first source and yields
    // object id 6.
    rest -= span + 1;
  }
}

std::int32_t Source_defs::handle_of(int kind, std::int32_t source, std::int32_t object_id) const {
  if (source < 0 || static_cast<std::size_t>(source) >= sources_.size()) return -1;
  const Source_def& s = sources_[static_cast<std::size_t>(source)];
  if (s.kind != kind || object_id < s.min_object_id || object_id > s.max_object_id) return -1;
  std::int64_t handle = static_cast<std::int64_t>(object_id) - s.min_object_id;
  for (std::int32_t k = 0; k < source; ++k) {
    const Source_def& earlier = sources_[static_cast<std::size_t>(k)];
    if (earlier.kind == kind) handle += static_cast<std::int64_t>(earlier.max_object_id) - earlier.min_object_id + 1;
  }
  return static_cast<std::int32_t>(handle);
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
