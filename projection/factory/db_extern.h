#pragma once
// The back end of external object database libraries, which the list
// selects for every database name other than those of its own back ends.
// The loading of such libraries is not built yet: the vector is null, so
// opening an external database fails with error 511 and nothing is loaded.

#include "projection/factory/database.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

const pe_db_vector_t* pe_db_extern_vector(void);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
