// Fuzzes the factory's readers of outside text: an item of a database
// list (as PEDATABASE or an application passes it) and the text of
// pe_factory_object_from_string_by_type (a code, a definition-string name, a
// name or a well-known text), read for the type the first byte picks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "projection/factory/database.h"
#include "projection/factory/factory.h"
#include "projection/objects/object.h"

namespace {

namespace pe = Kaldo_pelltide::Projection;

const int factory_text_types_[] = {0,     0x1,   0x2,   0x3,   0x8,    0x20,   0x80,
                                   0x100, 0x200, 0x400, 0x800, 0x1000, 0x4000, 0x8000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int type = factory_text_types_[data[0] % (sizeof factory_text_types_ / sizeof factory_text_types_[0])];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);  // NUL-terminated copy
  pe::pe_database_info_t info;
  pe::pe_database_name_parse(&info, text.c_str(), 0, 0);
  pe::pe_err_t err{};
  if (void* object = pe::pe_factory_object_from_string_by_type_errext(type, text.c_str(), &err))
    pe::pe_object_del(object);
  return 0;
}
