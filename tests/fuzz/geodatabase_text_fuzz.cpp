// Fuzzes the geodatabase's readers of outside text: numbers read from a
// buffer of a given length (a heap copy of exactly that length, so a read
// past it is caught), GUID and blob texts, and the name readers (unquoting,
// qualified names, placeholders, declared types). Refused GUIDs throw
// std::runtime_error and refused blob texts geodatabase_error 92, their
// documented failures; round trips must give their input back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"

namespace {

namespace gdb = Kaldo_pelltide::Geodatabase;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::unique_ptr<char[]> exact(new char[size > 0 ? size : 1]);
    if (size > 0) std::memcpy(exact.get(), data, size);
    const unsigned length = static_cast<unsigned>(size);
    static_cast<void>(gdb::extract_floating_pt_from_buffer(exact.get(), length));
  }
  try {
    const auto guid = gdb::from_string(text);
    if (gdb::from_string(gdb::to_string(guid, gdb::Guid_option::braced)) != guid) __builtin_trap();
  } catch (const std::runtime_error&) {
  }
  try {
    const auto blob = gdb::blob_from_string(text);
    if (gdb::blob_from_string(gdb::to_string(blob)) != blob) __builtin_trap();
  } catch (const gdb::geodatabase_error& e) {
    if (e.get_error() != gdb::invalid_argument) __builtin_trap();
  }
  if (gdb::unquote_name(gdb::quote_name(text)) != text && text != "*") __builtin_trap();
  static_cast<void>(gdb::unquote_name(text));
  static_cast<void>(gdb::quote_only_if_required(text));
  static_cast<void>(gdb::unqualify(text));
  static_cast<void>(gdb::read_placeholder(text));
  static_cast<void>(gdb::trim_name(text, 30));
  static_cast<void>(gdb::get_type(text));
  static_cast<void>(gdb::iless()(text, "Name"));
  return 0;
}
