// Fuzzes the geometry JSON reader over text and over the document model:
// any text, read as every geometry type; what it reads is written back and
// read again. The reader's std::invalid_argument messages and the parser's
// JSON errors are expected outcomes; anything else (a crash, a sanitizer
// report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/json_exception.h"
#include "common/json_value.h"
#include "geometry/formats/json/operator_export_to_json.h"
#include "geometry/formats/json/operator_import_from_json.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
using Kaldo_pelltide::Common::JSON_exception;

void write_back(const std::shared_ptr<Map_geometry>& map) {
  if (!map || !map->geometry) return;
  const std::string text = Operator_export_to_JSON::local()->execute(0, map->geometry.get(), nullptr, nullptr);
  Operator_import_from_JSON::local()->execute(0, static_cast<Geometry::Geometry_type>(0), text, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int type : {0, int(Geometry::point), int(Geometry::multi_point), int(Geometry::polyline), int(Geometry::polygon),
                   int(Geometry::envelope)}) {
    try {
      write_back(
          Operator_import_from_JSON::local()->execute(0, static_cast<Geometry::Geometry_type>(type), text, nullptr));
    } catch (const std::invalid_argument&) {
    } catch (const std::shared_ptr<JSON_exception>&) {
    }
  }
  try {
    const Kaldo_pelltide::Common::JSON_object object(text);
    write_back(
        Operator_import_from_JSON::local()->execute(0, static_cast<Geometry::Geometry_type>(0), object, nullptr));
  } catch (const std::invalid_argument&) {
  } catch (const std::shared_ptr<JSON_exception>&) {
  }
  return 0;
}
