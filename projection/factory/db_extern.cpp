#include "projection/factory/db_extern.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

const pe_db_vector_t* pe_db_extern_vector(void) { return nullptr; }

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
