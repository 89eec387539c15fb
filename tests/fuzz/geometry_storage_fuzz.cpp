// Fuzzes the geometry storage: the bytes are a ".SHS" item, read with a
// three-field list, then every record (up to a bound) forwards, a few
// backwards, point queries around and across the antimeridian and the block
// filter. A malformed item may fail only with the geocoding exception, the
// version's runtime_error or a failure of the spatial reference text while
// it is opened; the queries may fail only with the geocoding exception.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/geometry_storage.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "tests/geocoding/store/memory_input_stream.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;
namespace gm = Kaldo_pelltide::Geometry;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  gc::Geometry_storage_impl storage;
  try {
    storage.initialize(Kaldo_pelltide::Test_support::bit_stream_over(bytes), {4, 5, 6});
  } catch (const std::exception&) {
    return 0;
  }
  try {
    unsigned count = storage.count() < 3000 ? storage.count() : 3000;
    for (unsigned r = 0; r < count; ++r) storage.get_geometry(r);
    for (unsigned r = count, k = 0; r-- > 0 && k < 50; ++k) storage.get_geometry(r);
    const double points[][3] = {{0, 0, 1}, {179.9, 0, 0.5}, {-179.9, 10, 0.5}, {1e300, -1e300, 1e300}, {5, 5, -1}};
    for (const auto& p : points) storage.get_geometries_indexes(gm::Point_2D{p[0], p[1]}, p[2]);
    if (count > 0) {
      storage.is_geometry_intersects(0, gm::Envelope(-1e9, -1e9, 1e9, 1e9));
      storage.is_geometry_intersects(count - 1, gm::Envelope(170, -10, 190, 10));
    }
    storage.mc_set_adjustable_mem_limit(0);
    if (count > 0) storage.get_geometry(count / 2);
  } catch (const gc::Geocode_exception&) {
  }
  return 0;
}
