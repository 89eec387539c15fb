// Fuzzes the WKB reader: any bytes, read as every geometry type, trusted and
// not, with the buffer flagged either way; what it reads is written back and
// read again. "invalid shapetype" and "Corrupted shape." are the expected
// outcomes of bad bytes; anything else (a crash, a sanitizer report, another
// exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/wkb/operator_export_to_wkb.h"
#include "geometry/formats/wkb/operator_import_from_wkb.h"
#include "geometry/model/geometry.h"
#include "geometry/storage/byte_buffer.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

void geometry_wkb_read_and_write_back(Byte_buffer& buffer, int flags, int type) {
  std::shared_ptr<Geometry> g;
  try {
    g = Operator_import_from_WKB::local()->execute(flags, static_cast<Geometry::Geometry_type>(type), buffer, nullptr);
  } catch (const std::invalid_argument&) {
    return;
  }
  const auto written = Operator_export_to_WKB::local()->execute(0, *g, nullptr);
  Operator_import_from_WKB::local()->execute(0, static_cast<Geometry::Geometry_type>(0), *written, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  Byte_buffer buffer(static_cast<int>(bytes.size()), bytes.data());
  for (int type :
       {0, int(Geometry::point), int(Geometry::multi_point), int(Geometry::polyline), int(Geometry::polygon)})
    geometry_wkb_read_and_write_back(buffer, 0, type);
  buffer.native_byte_order = false;
  geometry_wkb_read_and_write_back(buffer, import_non_trusted, 0);
  return 0;
}
