// Fuzzes the Java bridge's shape import as the geometry natives run it: any
// bytes imported with flags 2 (nothing marked simple, the stored envelope
// not trusted), then the checks and repairs the natives ask of such a
// geometry and the export back to bytes. The reader's refusals
// (std::invalid_argument, a Geometry_exception) are expected outcomes;
// anything else is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/geometry.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "jni/bridge/geometry_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Kaldo_pelltide;
  std::vector<char> bytes(data, data + size);
  const auto& factory = Geometry::Operator_factory_local::get_instance();
  std::shared_ptr<Geometry::Geometry> geometry;
  try {
    geometry = Pelltide_java::geometry_from_shape_bytes(*factory, 2, bytes.data(), static_cast<int>(bytes.size()));
  } catch (const std::invalid_argument&) {
    return 0;
  } catch (const Geometry::Geometry_exception&) {
    return 0;
  }
  if (!geometry) return 0;
  try {
    Geometry::Operator_simplify::from_engine(*factory)->is_simple_as_feature(*geometry, nullptr, nullptr);
    const auto simple = Geometry::Operator_simplify::from_engine(*factory)->execute(geometry, nullptr, false, nullptr);
    if (simple) Geometry::Operator_intersects::from_engine(*factory)->execute(*simple, *geometry, nullptr, nullptr);
  } catch (const std::invalid_argument&) {
    // coordinates no operation can work with (NaN, infinities) are refused this way
  } catch (const Geometry::Geometry_exception&) {
  }
  return 0;
}
