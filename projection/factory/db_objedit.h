#pragma once
// The editable text database "objedit", opened by default when the
// editable-database home is set. Its back end is not built yet: the vector
// is null, so opening it fails with error 511 and nothing is read.

#include "projection/factory/database.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

const pe_db_vector_t* pe_db_objedit_vector(void);
// Opens "objedit" at the editable-database home with the type mask, when
// the home is set; silent on failure.
void pe_db_objedit_default_open(int mask);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
