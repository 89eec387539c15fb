// Fuzzes the VQ shape reader: any bytes, read on a fine and a coarse grid;
// what it reads is written back on the same grid and read again.
// "Corrupted shape." is the expected outcome of bad bytes, and writing may
// refuse coordinates outside the grid (std::out_of_range); anything else (a
// crash, a sanitizer report, another exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "geometry/formats/vq/operator_export_to_vq_shape.h"
#include "geometry/formats/vq/operator_import_from_vq_shape.h"
#include "geometry/model/geometry.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"
#include "geometry/storage/byte_buffer.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

void geometry_vq_read_and_write_back(Byte_buffer& buffer, const Spatial_reference_precision_descriptor& grid) {
  std::shared_ptr<Geometry> g;
  try {
    g = Operator_import_from_vq_shape::local()->execute(grid, buffer, nullptr);
  } catch (const std::invalid_argument&) {
    return;
  }
  if (!g) return;
  try {
    const auto written = Operator_export_to_vq_shape::local()->execute(g.get(), 1, grid, nullptr, nullptr, nullptr);
    Operator_import_from_vq_shape::local()->execute(grid, *written, nullptr);
  } catch (const std::out_of_range&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  Byte_buffer buffer(static_cast<int>(bytes.size()), bytes.data());
  Spatial_reference_precision_descriptor fine;
  fine.set_grid_params(-400, -400, 1e9);
  fine.set_z_params(-100000, 1e4);
  fine.set_m_params(-100000, 1e4);
  Spatial_reference_precision_descriptor coarse;
  coarse.set_grid_params(0, 0, 1);
  geometry_vq_read_and_write_back(buffer, fine);
  geometry_vq_read_and_write_back(buffer, coarse);
  return 0;
}
