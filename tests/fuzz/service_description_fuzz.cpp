// Fuzzes the service description reader on outside JSON text: the walk
// either returns or refuses with the documented std::runtime_error ("Bad JSON
// in GDB_ServiceItems"), or with the parser's JSON exceptions (syntax errors,
// an id or layer id that is no integer, a role or key that is no text).
// Every relationship kept names a dataset, and every read-only field is a
// name the text or the geometry field gave. Anything else escapes and is a
// finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "common/json_exception.h"
#include "geodatabase/tables/service_description.h"
#include "tests/fuzz/watchdog.h"

namespace gdb = Kaldo_pelltide::Geodatabase;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Kaldo_pelltide::Fuzz::Watchdog_guard guard(10);
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Even layer ids name a dataset, odd ones none.
  const auto dataset_name_of = [](std::int64_t id) { return id % 2 == 0 ? "T" + std::to_string(id) : std::string(); };
  std::set<std::string, gdb::iless> read_only;
  try {
    const gdb::Service_description description =
        gdb::read_service_description(text, dataset_name_of, "SHAPE", read_only);
    for (const auto& entry : description.relationships) {
      if (entry.first.empty() || entry.first != entry.second.related_dataset) __builtin_trap();
    }
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()) != "Bad JSON in GDB_ServiceItems") __builtin_trap();
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::JSON_exception>&) {
  }
  if (read_only.size() > size + 1) __builtin_trap();
  return 0;
}
