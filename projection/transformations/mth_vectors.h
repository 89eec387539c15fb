#pragma once
// The geographic transformation method vectors defined by the method files
// of this directory; the method registry lists them with the rows of the
// methods whose routines are not implemented yet.

#include "projection/methods/methlist.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

extern const pe_mth_vector_t pe_mth_longitude_rotation_vector;
extern const pe_mth_vector_t pe_mth_null_vector;
extern const pe_mth_vector_t pe_mth_unit_change_vector;

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
