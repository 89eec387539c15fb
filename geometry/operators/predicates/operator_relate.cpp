/*
 * Hands every relate query unchanged to Relational_operations_matrix::relate and returns its
 * answer; nothing is kept between calls, so the pattern and tracker matter only there.
 */
#include "geometry/operators/predicates/operator_relate.h"

#include "geometry/operators/relational/relational_operations_matrix.h"

namespace Kaldo_pelltide {
namespace Geometry {

bool Operator_relate_local::execute(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr,
                                    const std::string& pattern, Progress_tracker* tracker) {
  return Relational_operations_matrix::relate(a, b, sr, pattern, tracker);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
