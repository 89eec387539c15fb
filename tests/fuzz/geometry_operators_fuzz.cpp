// Fuzzes the operators on geometries that the format readers read: two
// geometries (WKT, geometry JSON or WKB, as byte 0 says) and a distance
// (bytes 1 to 8, any double) go through the project operator (WGS 84 to Web
// Mercator and back), the planar and the geodesic buffer, the offset (its
// join from the distance's low bits, its arcs' deviation a thousandth of
// the distance), the intersection, union and difference, the clip of the
// first to the second's box, relate, simplify as a feature and by the OGC
// rules, the convex hull, and the two planar densify operators (the
// distance as the length). A hang is a finding (an input running past 20 s
// aborts), as are crashes, sanitizer reports and exceptions other than
// std::invalid_argument and Geometry_exception, and for densify
// std::bad_alloc, its refusal of more points than a geometry holds. A
// densification of more than 20,000 points that a geometry could still
// hold is skipped: it is large, not wrong. Geometries of more than 64
// vertices are skipped: their operators are slow, not stuck. So is a
// geodesic buffer whose outline would be huge: its vertices follow the
// geodesic length over the chord the deviation allows (a half turn of line
// at 12.8 m makes some 50,000), and the time is linear in them.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_exception.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/formats/json/operator_import_from_json.h"
#include "geometry/formats/wkb/operator_import_from_wkb.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/clip/operator_clip.h"
#include "geometry/operators/convex_hull/operator_convex_hull.h"
#include "geometry/operators/densify/operator_densify.h"
#include "geometry/operators/densify/operator_densify_by_length.h"
#include "geometry/operators/geodetic/buffer/operator_geodesic_buffer.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_length.h"
#include "geometry/operators/offset/operator_offset.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/storage/byte_buffer.h"
#include "tests/fuzz/fuzz_lines.h"
#include "tests/fuzz/watchdog.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
using Kaldo_pelltide::Common::JSON_exception;

constexpr int max_vertices = 64;
constexpr double max_outline_vertices = 20000;

std::shared_ptr<Geometry> read_text(int format, const std::string& text) {
  try {
    if (format == 0) return Operator_import_from_WKT::local()->execute(0, Geometry::Geometry_type(0), text, nullptr);
    const auto map = Operator_import_from_JSON::local()->execute(0, Geometry::Geometry_type(0), text, nullptr);
    return map ? map->geometry : nullptr;
  } catch (const std::invalid_argument&) {
  } catch (const std::shared_ptr<JSON_exception>&) {
  }
  return nullptr;
}

std::shared_ptr<Geometry> read_wkb(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  Byte_buffer buffer(static_cast<int>(bytes.size()), bytes.data());
  try {
    return Operator_import_from_WKB::local()->execute(0, Geometry::Geometry_type(0), buffer, nullptr);
  } catch (const std::invalid_argument&) {
  }
  return nullptr;
}

bool small(const std::shared_ptr<Geometry>& g) {
  if (!g) return false;
  if (!Geometry::is_multi_vertex(g->get_geometry_type())) return true;
  return static_cast<const Multi_vertex_geometry&>(*g).get_point_count() <= max_vertices;
}

// A generous estimate of the geodesic buffer's outline: both sides of the
// geodesic length in chords that stray at most the deviation (a hundredth
// to a five-hundredth of the distance, at least 1 cm) from an offset curve
// of radius 1000 km in degrees.
bool outline_within_budget(const Geometry& a, const std::shared_ptr<Spatial_reference>& wgs84, double distance) {
  double length = 0;
  try {
    length = Operator_geodetic_length::local()->execute(a, wgs84, Geodetic_curve::geodesic, nullptr);
  } catch (const Geometry_exception&) {
  } catch (const std::invalid_argument&) {
  }
  const double deviation = std::max(0.01, std::min(1.0, std::fabs(distance) / 500));
  return !(2 * length / std::sqrt(8e6 * deviation) > max_outline_vertices);
}

template <class Call>
void expecting_refusals(Call&& call) {
  try {
    call();
  } catch (const Geometry_exception&) {
  } catch (const std::invalid_argument&) {
  }
}

template <class Call>
void expecting_densify_refusals(Call&& call) {
  try {
    expecting_refusals(call);
  } catch (const std::bad_alloc&) {
  }
}

// The length over max_length below what a geometry holds (2^30 xy points) but
// above the budget: a densification too large to fuzz. NaN and infinite
// lengths run: they are refused before anything is allocated.
bool densification_too_large(const Geometry& a, double max_length) {
  const double points = a.calculate_length_2D() / max_length;
  return points > max_outline_vertices && points <= 1.1e9;
}

void run(const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b, double distance) {
  static const std::shared_ptr<Spatial_reference> wgs84 = Spatial_reference::create(4326);
  static const std::shared_ptr<Spatial_reference> mercator = Spatial_reference::create(3857);
  static const auto to_mercator = Projection_transformation::create(wgs84, mercator);
  expecting_refusals([&] {
    const auto projected = Operator_project::local()->execute(a, to_mercator, nullptr);
    if (projected && !projected->is_empty())
      Operator_project::local()->execute(projected, to_mercator->get_inverse(), nullptr);
  });
  expecting_refusals([&] { Operator_buffer::local()->execute(a, wgs84, distance, nullptr); });
  if (outline_within_budget(*a, wgs84, distance)) {
    expecting_refusals([&] {
      Operator_geodesic_buffer::local()->execute(a, wgs84, Geodetic_curve::geodesic, distance, 0.0, false, nullptr);
    });
  }
  expecting_refusals([&] {
    std::uint64_t bits;
    std::memcpy(&bits, &distance, sizeof bits);
    const auto join = static_cast<Operator_offset::Join_type>(bits & 3);
    Operator_offset::local()->execute(a, wgs84, distance, join, 10.0, std::fabs(distance) / 1000, nullptr);
  });
  expecting_refusals([&] { Operator_intersection::local()->execute(a, b, wgs84, nullptr); });
  expecting_refusals([&] { Operator_union::local()->execute(a, b, wgs84, nullptr); });
  expecting_refusals([&] { Operator_difference::local()->execute(a, b, wgs84, nullptr); });
  expecting_refusals([&] {
    Envelope_2D box;
    b->query_envelope(box);
    Operator_clip::local()->execute(a, box, wgs84, nullptr);
  });
  expecting_refusals([&] { Operator_relate::local()->execute(*a, *b, wgs84, "T*F**FFF*", nullptr); });
  expecting_refusals([&] { Operator_simplify::local()->execute(a, wgs84, true, nullptr); });
  expecting_refusals([&] { Operator_simplify_OGC::local()->execute(a, wgs84, true, nullptr); });
  expecting_refusals([&] { Operator_convex_hull::local()->execute(a, nullptr); });
  if (!densification_too_large(*a, std::fabs(distance))) {
    expecting_densify_refusals([&] { Operator_densify::local()->execute(a, std::fabs(distance), 0, 0, nullptr); });
    expecting_densify_refusals([&] { Operator_densify_by_length::local()->execute(a, std::fabs(distance), nullptr); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  const Kaldo_pelltide::Fuzz::Watchdog_guard watchdog(20);
  const int format = data[0] % 3;
  double distance;
  std::memcpy(&distance, data + 1, sizeof distance);
  data += 9;
  size -= 9;
  std::shared_ptr<Geometry> a, b;
  if (format == 2) {
    // A length byte, the first record, then the second.
    if (size < 1) return 0;
    const std::size_t first = data[0] < size - 1 ? data[0] : size - 1;
    a = read_wkb(data + 1, first);
    b = read_wkb(data + 1 + first, size - 1 - first);
  } else {
    const Kaldo_pelltide::Fuzz::Lines lines = Kaldo_pelltide::Fuzz::split_lines(data, size);
    a = read_text(format, lines.texts[0]);
    b = lines.count() > 1 ? read_text(format, lines.texts[1]) : a;
  }
  if (!small(a) || !small(b) || a->is_empty()) return 0;
  run(a, b, distance);
  return 0;
}
