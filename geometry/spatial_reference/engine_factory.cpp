#include "geometry/spatial_reference/engine_factory.h"

#include "projection/factory/codes.h"
#include "projection/factory/factory.h"
#include "projection/objects/object.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Engine_factory {

namespace PE = Projection;

void initialize() { PE::pe_factory_init(nullptr, 1); }
void* coordsys(int code) { return code >= 1 ? PE::pe_factory_coordsys(code) : nullptr; }
void* vertcs(int code) { return code >= 1 ? PE::pe_factory_vertcs(code) : nullptr; }
void* unit(int code) { return code >= 1 ? PE::pe_factory_unit(code) : nullptr; }
void* areaunit(int code) { return code >= 1 ? PE::pe_factory_areaunit(code) : nullptr; }

int code_of(const void* obj) {
  // The lookup records the code it finds in the object; ask on a copy, since
  // obj may be part of a system that other threads are reading.
  void* copy = PE::pe_object_clone(obj);
  if (copy == nullptr) return 0;
  const int code = PE::pe_factory_code(copy);
  PE::pe_object_del(copy);
  return code >= 1 ? code : 0;
}

void* linunit_to_areaunit(const void* linunit) {
  return PE::pe_factory_linunit_to_areaunit(static_cast<PE::pe_linunit_t*>(const_cast<void*>(linunit)));
}

void* areaunit_to_linunit(const void* areaunit) {
  return PE::pe_factory_areaunit_to_linunit(static_cast<PE::pe_areaunit_t*>(const_cast<void*>(areaunit)));
}

bool replaced_code(int type, int code, int* old_code) {
  PE::pe_factory_codechange_t old_record{}, new_record{};
  if (PE::pe_factory_codechange_lookup(type, code, &old_record, &new_record) != 0) return false;
  *old_code = old_record.code;
  return true;
}

}  // namespace Engine_factory
}  // namespace Geometry
}  // namespace Kaldo_pelltide
