// Fuzzes the WKT tokenizer and reader: any text, read as every geometry
// type, trusted and not; what it reads is written back and read again.
// Syntax errors and "invalid shapetype" (std::invalid_argument) are expected
// outcomes, also when reading back a text with an infinity, which WKT cannot
// express; anything else (a crash, a sanitizer report, another exception) is
// a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/wkt/operator_export_to_wkt.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

void geometry_wkt_read_and_write_back(const std::string& text, int flags, int type) {
  std::shared_ptr<Geometry> g;
  try {
    g = Operator_import_from_WKT::local()->execute(flags, static_cast<Geometry::Geometry_type>(type), text, nullptr);
  } catch (const std::invalid_argument&) {
    return;
  }
  if (!g) return;
  const std::string written = Operator_export_to_WKT::local()->execute(0, *g, nullptr);
  try {
    Operator_import_from_WKT::local()->execute(0, static_cast<Geometry::Geometry_type>(0), written, nullptr);
  } catch (const std::invalid_argument&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (int type : {0, int(Geometry::point), int(Geometry::multi_point), int(Geometry::polyline), int(Geometry::polygon),
                   int(Geometry::envelope)})
    geometry_wkt_read_and_write_back(text, 0, type);
  geometry_wkt_read_and_write_back(text, import_non_trusted, 0);
  return 0;
}
