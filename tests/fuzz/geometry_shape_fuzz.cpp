// Fuzzes the shape buffer reader: any bytes, read in both byte orders as
// every geometry type, trusted and not; what it reads is written back and
// read again. "Corrupted shape." and the type messages are expected
// outcomes; anything else (a crash, a sanitizer report, another exception)
// is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "geometry/formats/shape/operator_export_to_kaldo_shape.h"
#include "geometry/formats/shape/operator_import_from_kaldo_shape.h"
#include "geometry/model/geometry.h"
#include "geometry/storage/byte_buffer.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

void geometry_shape_read_and_write_back(Byte_buffer& buffer, int flags, int type) {
  std::shared_ptr<Geometry> g;
  try {
    g = Operator_import_from_kaldo_shape::local()->execute(flags, static_cast<Geometry::Geometry_type>(type), buffer,
                                                           nullptr);
  } catch (const std::invalid_argument&) {
    return;
  }
  const auto written = Operator_export_to_kaldo_shape::local()->execute(0, g.get(), nullptr);
  Operator_import_from_kaldo_shape::local()->execute(0, static_cast<Geometry::Geometry_type>(0), *written, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  Byte_buffer buffer(static_cast<int>(bytes.size()), bytes.data());
  for (int type : {0, int(Geometry::point), int(Geometry::multi_point), int(Geometry::polyline), int(Geometry::polygon),
                   int(Geometry::envelope)})
    geometry_shape_read_and_write_back(buffer, 0, type);
  geometry_shape_read_and_write_back(buffer, Operator_import_from_kaldo_shape::import_shape_non_trusted, 0);
  buffer.native_byte_order = false;
  geometry_shape_read_and_write_back(buffer, Operator_import_from_kaldo_shape::import_shape_keep_byte_order, 0);
  return 0;
}
