/*
 * Judges by the relation code alone, and reads the pattern only when that code is relation.
 */
#include "geodatabase/core/spatial_relations.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

bool is_relation_true(char c) { return c == 'T' || c == 't' || c == '*'; }

bool is_spatial_indexable(boost::optional<Spatial_operator> relation, const boost::optional<std::string>& pattern) {
  if (!relation) return false;
  if (*relation == Spatial_operator::relation) {
    if (!pattern) return false;
    // Position 2 pairs an interior with the exterior, which shapes lying apart satisfy too. So
    // "FF*FF****", the pattern of disjoint, gives false in spite of its stars, while "T********"
    // gives true at position 0.
    for (std::size_t position : {0u, 1u, 3u, 4u}) {
      if (position < pattern->size() && is_relation_true((*pattern)[position])) return true;
    }
    return false;
  }
  // Disjoint rows are largely those outside the search envelope, the very rows an index lookup
  // leaves out.
  return *relation != Spatial_operator::disjoint;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
