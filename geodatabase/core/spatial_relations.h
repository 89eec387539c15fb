// Whether a spatial relation can be served by a spatial index (its rows
// must overlap the search envelope). Stateless functions: any thread.
#pragma once

#include <boost/optional.hpp>
#include <string>

#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// True for "T", "t" and "*".
bool is_relation_true(char c);

/// No relation and disjoint: false. A DE-9IM pattern: true when one of its
/// interior/boundary pairs (characters 0, 1, 3, 4) may be true; characters
/// past the pattern's end count as false. Every other relation: true.
bool is_spatial_indexable(boost::optional<Spatial_operator> relation, const boost::optional<std::string>& pattern);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
