// Fuzzes the XML form of engine objects: XML text to an engine object for the
// requested type the first byte picks (the text readers' path for a text
// that starts with '<'), and each object read written back as XML and read
// again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "projection/core/xml_entry.h"
#include "projection/objects/object.h"

namespace {

namespace pe = Kaldo_pelltide::Projection;

const int xml_object_types_[] = {0,      0x1,    0x2,     0x3,     0x4,     0x8,     0x10,     0x20,     0x40,
                                 0x60,   0x80,   0x100,   0x200,   0x300,   0x400,   0x800,    0x1000,   0x2000,
                                 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x800000, 0x1000000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int type = xml_object_types_[data[0] % (sizeof xml_object_types_ / sizeof xml_object_types_[0])];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);  // NUL-terminated copy
  pe::pe_err_t err{};
  void* object = pe::pe_xml_buf_to_object(type, text.c_str(), nullptr, &err);
  if (!object) return 0;
  std::vector<char> xml(65536);
  if (pe::pe_xml_object_to_buf(object, nullptr, 0x62, static_cast<int>(xml.size()), xml.data()) == 0)
    if (void* again = pe::pe_xml_buf_to_object(0, xml.data(), nullptr, &err)) pe::pe_object_del(again);
  pe::pe_object_del(object);
  return 0;
}
