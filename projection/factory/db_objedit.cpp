#include "projection/factory/db_objedit.h"

#include <cstring>

#include "projection/objects/object_types.h"
#include "projection/support/datahome.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

const pe_db_vector_t* pe_db_objedit_vector(void) { return nullptr; }

void pe_db_objedit_default_open(int mask) {
  const char* home = pe_objedithome_getdir();
  if (home == nullptr || *home == 0) return;
  pe_database_info_t info;
  std::memset(&info, 0, sizeof info);
  pe_strncpy(info.name, "objedit", sizeof info.name);
  pe_strncpy(info.location, home, sizeof info.location);
  info.objtypes = static_cast<uint32_t>(mask);
  info.status = PE_STATUS_USER;
  pe_database_open(&info, nullptr);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
