#include "geodatabase/sql/predefined_systems.h"

#include <algorithm>

#include "projection/core/object_types.h"
#include "projection/factory/codes.h"
#include "projection/objects/authority.h"
#include "projection/objects/object.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

std::vector<db_predefined_entry> db_predefined_coordsys_list() {
  std::vector<db_predefined_entry> list;
  char text[Projection::PE_DESCRIPTION_UTF8_LEN + 1];
  for (int type : {DB_FACTORY_GEOGCS, DB_FACTORY_PROJCS}) {
    const Projection::pe_coderange_list_t* ranges = Projection::pe_factory_coderanges_tbl(type);
    if (ranges == nullptr) continue;
    for (int r = 0; r < ranges->count; ++r) {
      for (int code = ranges->ranges[r].low; code <= ranges->ranges[r].high; ++code) {
        if (Projection::pe_factory_description(type, code, text) == 0 && text[0] != 0) {
          list.push_back(db_predefined_entry{type, code, text});
        }
      }
    }
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const db_predefined_entry& a, const db_predefined_entry& b) { return a.code < b.code; });
  return list;
}

long long db_predefined_code_count() {
  long long n = 0;
  for (int type : {DB_FACTORY_GEOGCS, DB_FACTORY_PROJCS}) {
    const Projection::pe_coderange_list_t* ranges = Projection::pe_factory_coderanges_tbl(type);
    if (ranges == nullptr) continue;
    for (int r = 0; r < ranges->count; ++r) n += ranges->ranges[r].high - ranges->ranges[r].low + 1;
  }
  return n;
}

std::string db_pe_authority_name(void* object) {
  char name[Projection::PE_NAME_LEN + 1] = {};
  Projection::pe_authority_t* authority = Projection::pe_object_authority(object);
  if (authority == nullptr) return std::string();
  Projection::pe_authority_name(authority, name);
  return name;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
