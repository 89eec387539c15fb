// Fuzzes the projection engine's text reader: any text, read as any object,
// then written and read again. The reader is lenient (an unquoted name may
// hold quotes), so the written text need not read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "projection/objects/object.h"

namespace {

namespace pe = Kaldo_pelltide::Projection;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  pe::pe_err_t err{};
  void* object = pe::pe_object_from_string_errext(text.c_str(), &err);
  if (object == nullptr) return 0;
  // Writers return 0 with the text, or the length the text needs.
  std::string written(4096, '\0');
  int needed = pe::pe_object_to_string_len(object, 0, static_cast<int>(written.size()), written.data());
  if (needed > 0) {
    written.assign(static_cast<std::size_t>(needed) + 1, '\0');
    needed = pe::pe_object_to_string_len(object, 0, static_cast<int>(written.size()), written.data());
  }
  if (needed == 0 && written[0] != '\0') {
    if (void* again = pe::pe_object_from_string_errext(written.c_str(), &err)) pe::pe_object_del(again);
  }
  pe::pe_object_del(object);
  return 0;
}
