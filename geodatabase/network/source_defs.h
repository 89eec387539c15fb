// Memory_mapped_network_index::Source_def and Source_defs: the network's
// sources as the index numbers them (kind and object-id range per source)
// and the dense source handles they cover per element kind. Plain values
// built at open, then read from any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

/// One source: kind 0 junction, 1 edge, 2 turn; its object ids
/// min_object_id..max_object_id (empty when max = min - 1).
struct Source_def {
  std::int32_t kind = 0;
  std::int32_t min_object_id = 0;
  std::int32_t max_object_id = -1;
};

/// The sources in source-index order. The sources of one kind take
/// consecutive handles from 0 in list order: a source's handles are the
/// highest handle of its kind before it + 1 up to + (max - min + 1).
class Source_defs {
 public:
  /// Appends the source. Requires min >= 0, max >= -1, max - min >= -1, a
  /// kind 0 to 2 and a highest handle that does not overflow; otherwise
  /// throws std::invalid_argument "Source_defs::add_source".
  void add_source(const Source_def& def);

  const std::vector<Source_def>& get_sources() const { return sources_; }
  /// The highest handle of a kind (0 to 2), -1 when none.
  std::int32_t get_highest_handle(int kind) const { return highest_handle_[kind]; }

  /// The source index and object id of a handle of a kind; both -1 for a
  /// negative handle or one beyond every source of the kind.
  void find_handle(int kind, std::int32_t handle, std::int32_t& source, std::int32_t& object_id) const;
  /// The handle of (source, object id), or -1 when the source index is out
  /// of range, of another kind, or the object id outside its range.
  std::int32_t handle_of(int kind, std::int32_t source, std::int32_t object_id) const;

 private:
  std::int32_t highest_handle_[3] = {-1, -1, -1};
  std::vector<Source_def> sources_;
};

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
