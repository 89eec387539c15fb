/*
 * Places x coordinates, envelopes and geometries in a world that repeats along x, and compares
 * references, texts and extents. normalized_view_extent turns the display's bounds into one or two
 * envelopes through normalize_envelope; same_extent and in_view work on such a result. World
 * copies are numbered by world_index_, with copy 0 centred on x = 0. Nothing is kept between
 * calls.
 */
#include "map_renderer/settings/map_utilities.h"

#include <algorithm>
#include <cmath>
#include <locale>

#include "common/json_parser.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

bool is_web_mercator_(int id) {
  return std::find(std::begin(web_mercator_ids), std::end(web_mercator_ids), id) != std::end(web_mercator_ids);
}

// The index of the world copy holding x: floor((x + W/2) ÷ W), as an int.
int world_index_(double x, double world_width) {
  // With W = 360, x = 170 gives 0 and x = 190 gives 1. The left edge belongs to its copy and the
  // right edge to the next: −180 gives 0, 180 gives 1.
  return static_cast<int>(std::floor((x + world_width / 2) / world_width));
}

bool map_utilities_same_envelope(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b) {
  if (a.is_empty() || b.is_empty()) return a.is_empty() == b.is_empty();
  return a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax;
}
}  // namespace

bool equal_ignoring_case(const std::string& a, const std::string& b) {
  // Equal lengths also keep b[i] in range below.
  if (a.size() != b.size()) return false;
  const std::locale locale;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(a[i], locale) != std::toupper(b[i], locale)) return false;
  }
  return true;
}

bool are_spatial_references_equivalent(const std::shared_ptr<Geometry::Spatial_reference>& a,
                                       const std::shared_ptr<Geometry::Spatial_reference>& b) {
  if (!a || !b) return false;
  if (a == b || a->equals(*b)) return true;
  const int id_a = a->get_ID();
  const int id_b = b->get_ID();
  if (id_a > 0 && id_b > 0) return id_a == id_b || (is_web_mercator_(id_a) && is_web_mercator_(id_b));
  if (id_a > 0 || id_b > 0) return false;
  return equal_ignoring_case(a->get_text(), b->get_text());
}

bool is_null_or_empty(const std::shared_ptr<Geometry::Geometry>& geometry) {
  return !geometry || geometry->is_empty();
}

double fold_into_central_world(double x, double world_width) {
  const double w = world_width;
  if (!(w > 0)) return x;
  // With W = 360, 190 gives floor(370 / 360) = 1 and so −170, and 540 gives 2 and so −180; exactly
  // 180 is not moved.
  if (x > w / 2) return x - std::floor((w / 2 + x) / w) * w;
  if (x < -w / 2) return x + std::floor((x - w / 2) / -w) * w;
  return x;
}

std::vector<Geometry::Envelope_2D> normalize_envelope(const Geometry::Envelope_2D& envelope, double world_width) {
  if (!(world_width > 0) || envelope.is_empty()) return {envelope};
  const double half = world_width / 2;
  Geometry::Envelope_2D shifted = envelope;
  // The left edge picks the shift: with W = 360, [530, 560] has index 1 and becomes [170, 200],
  // which is then split into [−180, −160] and [170, 180].
  const int k = -world_index_(envelope.xmin, world_width);
  shifted.xmin += k * world_width;
  shifted.xmax += k * world_width;
  // Must come before the split: with W = 360, [−100, 300] would otherwise give two overlapping
  // parts.
  if (shifted.xmax - shifted.xmin >= world_width) return {Geometry::Envelope_2D(-half, shifted.ymin, half, shifted.ymax)};
  if (shifted.xmax > half) {
    return {Geometry::Envelope_2D(-half, shifted.ymin, shifted.xmax - world_width, shifted.ymax),
            Geometry::Envelope_2D(shifted.xmin, shifted.ymin, half, shifted.ymax)};
  }
  return {shifted};
}

bool normalize_geometry(std::vector<std::shared_ptr<Geometry::Geometry>>& out,
                        const std::shared_ptr<Geometry::Geometry>& geometry, double world_width,
                        const Geometry::Envelope_2D& visible, const Geometry::Envelope_2D& margin) {
  // Entries already in out count, so a null geometry can still give true.
  if (!geometry) return !out.empty();
  Geometry::Envelope_2D bounds;
  geometry->query_envelope(bounds);
  if (margin.xmax > margin.xmin && margin.ymax > margin.ymin) {
    bounds.xmin += margin.xmin;
    bounds.ymin += margin.ymin;
    bounds.xmax += margin.xmax;
    bounds.ymax += margin.ymax;
  }
  // Copy 0 is the geometry itself, shared and not cloned; the loop skips index 0 so that it is not
  // added twice. With W = 360, bounds [170, 200] cover indexes 0 and 1, and the clone for 1 has
  // bounds [−190, −160].
  if (bounds.is_intersecting(visible)) out.push_back(geometry);
  if (world_width > 0 && !bounds.is_empty()) {
    const int first = world_index_(bounds.xmin, world_width);
    const int last = world_index_(bounds.xmax, world_width);
    for (int i = first; i <= last; ++i) {
      if (i == 0) continue;
      const double shift = i * world_width;
      Geometry::Envelope_2D moved = bounds;
      moved.xmin -= shift;
      moved.xmax -= shift;
      if (!moved.is_intersecting(visible)) continue;
      std::shared_ptr<Geometry::Geometry> copy(geometry->clone());
      copy->apply_transformation(Geometry::Transformation_2D(1, 0, -shift, 0, 1, 0));
      out.push_back(std::move(copy));
    }
  }
  return !out.empty();
}

bool skip_json(Common::JSON_parser& parser, const std::string& name) {
  using Token = Common::JSON_parser::JSON_token;
  if (parser.current_token() != Token::field_name && parser.next_token() != Token::field_name) return false;
  for (;;) {
    // Checked before advancing, so a second search for the same name finds the same field again
    // until the caller moves past it.
    if (parser.current_string() == name) return true;
    parser.next_token();
    parser.skip_children();
    if (parser.next_token() != Token::field_name) return false;
  }
}

Normalized_extent_2D normalized_view_extent(const Display_properties& display) {
  Geometry::Point_2D lower_left;
  Geometry::Point_2D upper_right;
  display.query_north_aligned_visible_bounds(lower_left, upper_right);
  const Geometry::Envelope_2D bounds(lower_left.x, lower_left.y, upper_right.x, upper_right.y);
  Normalized_extent_2D out;
  out.first = bounds;
  if (!display.wrap_around()) return out;
  const std::vector<Geometry::Envelope_2D> parts = normalize_envelope(bounds, display.world_width());
  out.first = parts.front();
  out.first.normalize();
  if (parts.size() > 1) {
    out.second = parts[1];
    out.second.normalize();
    out.count = 2;
  }
  return out;
}

bool same_extent(const Normalized_extent_2D& a, const Normalized_extent_2D& b) {
  if (a.count != b.count || !map_utilities_same_envelope(a.first, b.first)) return false;
  return a.count != 2 || map_utilities_same_envelope(a.second, b.second);
}

bool in_view(const Normalized_extent_2D& extent, Geometry::Point_2D& p, Geometry::Point_2D& q) {
  const Geometry::Point_2D p0 = p;
  const Geometry::Point_2D q0 = q;
  if (!extent.first.is_empty() && extent.first.clip_line(p, q) != 0) return true;
  if (extent.count < 2 || extent.second.is_empty()) return false;
  // clip_line takes the points by reference, so the second envelope must start from the saved
  // ends.
  p = p0;
  q = q0;
  return extent.second.clip_line(p, q) != 0;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
