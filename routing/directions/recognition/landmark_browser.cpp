// Ruvalo::Landmark_browser. The landmark source's field names come from the
// network definition, outside data: each reaches the SQL only as a quoted
// identifier, and the search window is the filter's spatial envelope, never
// SQL text.
#include "routing/directions/recognition/landmark_browser.h"

#include <algorithm>
#include <cmath>

#include "common/numeric_constants.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/geodetic_curve.h"
#include "geometry/spatial_reference/geodetic_utils.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// The search window is grown by this many search distances, so that a
// landmark just beyond a corner of the pieces' envelope is still read.
constexpr double landmark_window_factor_ = 1.5;
// A run of pieces is read through one window while that window's area is
// at most this many times the area of the pieces' own windows.
constexpr double landmark_run_area_factor_ = 2.0;
constexpr Geometry::Geodetic_curve::Type landmark_curve_ = Geometry::Geodetic_curve::geodesic;

double landmark_geodetic_distance_(const std::shared_ptr<Geometry::Spatial_reference>& sr, Geometry::Point_2D from,
                                   Geometry::Point_2D to, double& azimuth) {
  double back_azimuth = 0.0;
  return Geometry::Geodetic_utils::calculate_distance_and_azimuth(sr, from, to, landmark_curve_, azimuth, back_azimuth);
}

}  // namespace

Geometry::Point_2D landmark_nearest_point_on_part(const Geometry::Point_2D& a, const Geometry::Point_2D& b,
                                                  const Geometry::Point_2D& p) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double t = (p.x - a.x) * dx + (p.y - a.y) * dy;
  if (t <= 0) return a;
  const double length_squared = dx * dx + dy * dy;
  if (t >= length_squared) return b;
  const double ratio = t / length_squared;
  return Geometry::Point_2D(a.x + ratio * dx, a.y + ratio * dy);
}

Landmark_browser::Landmark_browser(const Landmarks_context& context) : context_(context) {}

Landmark_browser::~Landmark_browser() = default;

Geometry::Envelope_2D Landmark_browser::inflate_extent_(const Geometry::Envelope_2D& box) const {
  const double distance = landmark_window_factor_ * context_.search_distance;
  Geometry::Point_2D lower(box.xmin, box.ymin);
  Geometry::Point_2D upper(box.xmax, box.ymax);
  Geometry::Geodetic_utils::move_points_by_distance(context_.spatial_reference, &lower, 1, distance,
                                                    225.0 * Common::radians_per_degree, landmark_curve_);
  Geometry::Geodetic_utils::move_points_by_distance(context_.spatial_reference, &upper, 1, distance,
                                                    45.0 * Common::radians_per_degree, landmark_curve_);
  // The trip through geographic coordinates moves a corner by rounding
  // even for distance 0; the window never shrinks below the box.
  Geometry::Envelope_2D window;
  window.set_coords(std::min(lower.x, box.xmin), std::min(lower.y, box.ymin), std::max(upper.x, box.xmax),
                    std::max(upper.y, box.ymax));
  return window;
}

std::string Landmark_browser::make_subfields_() const {
  std::string subfields =
      Geodatabase::quote_name(context_.shape_field_name) + "," + Geodatabase::quote_name(context_.object_id_field_name);
  // A source without a label field still reports its landmarks, unnamed.
  if (!context_.label_field_name.empty()) subfields += "," + Geodatabase::quote_name(context_.label_field_name);
  if (!context_.level_field_name.empty()) subfields += "," + Geodatabase::quote_name(context_.level_field_name);
  return subfields;
}

void Landmark_browser::search(const std::vector<Route_segment>& segments, bool match_levels) {
  segment_windows_.clear();
  segment_reaches_.clear();
  for (const Route_segment& segment : segments) {
    Geometry::Envelope_2D piece;
    segment.geometry->query_envelope(piece);
    // Each piece's own window: a landmark outside it is beyond the search
    // distance of that piece, so the geodetic measures are taken only
    // against the pieces whose windows hold the landmark.
    const Geometry::Envelope_2D window = inflate_extent_(piece);
    segment_windows_.push_back(window);
    // The same growth around each straight part of the piece passes over
    // the parts beyond reach without a geodetic measure.
    segment_reaches_.emplace_back(std::max(piece.xmin - window.xmin, window.xmax - piece.xmax),
                                  std::max(piece.ymin - window.ymin, window.ymax - piece.ymax));
  }
  // The table is read through the windows of runs of consecutive pieces
  // rather than through one window over the whole stretch, whose rows far
  // from the route (a long leg's bounding box) would all be read and
  // measured; a run grows while its window stays about as small as its
  // pieces' windows together.
  query_windows_.clear();
  double run_area = 0.0;
  for (const Geometry::Envelope_2D& window : segment_windows_) {
    if (!query_windows_.empty()) {
      Geometry::Envelope_2D merged = query_windows_.back();
      merged.merge(window);
      if (merged.get_area() <= landmark_run_area_factor_ * (run_area + window.get_area())) {
        query_windows_.back() = merged;
        run_area += window.get_area();
        continue;
      }
    }
    query_windows_.push_back(window);
    run_area = window.get_area();
  }
  next_window_ = 0;
  seen_.clear();
  reading_ = false;
  segments_ = segments;
  match_levels_ = match_levels;
  open_next_window_();
}

bool Landmark_browser::open_next_window_() {
  reading_ = next_window_ < query_windows_.size();
  if (!reading_) return false;
  if (cursor_) {
    cursor_->reset();
  } else {
    // One statement for every search of the browser; each window is bound
    // to it in turn.
    Geodatabase::Query_filter filter;
    filter.set_will_bind_spatial(true);
    filter.set_subfields(make_subfields_());
    cursor_ = std::make_unique<Geodatabase::Cursor>(context_.table->query(filter));
  }
  cursor_->bind_search_envelope(Geometry::Envelope(query_windows_[next_window_++]));
  return true;
}

bool Landmark_browser::go_next(Landmark_location& location) {
  while (reading_) {
    if (!cursor_->next()) {
      open_next_window_();
      continue;
    }
    Geodatabase::Bound_row_value& shape_value = (*cursor_)[context_.shape_field_name];
    if (shape_value.is_null()) continue;
    // A row that windows of several runs hold is measured once.
    const long long object_id = (*cursor_)[context_.object_id_field_name];
    if (!seen_.insert(object_id).second) continue;
    const std::shared_ptr<Geometry::Geometry> shape = shape_value;
    if (!shape || shape->is_empty()) continue;
    Geometry::Point point;
    shape->copy_to(point);  // landmarks are points; anything else throws
    const Geometry::Point_2D xy = point.get_xy();
    int level = -1;
    if (match_levels_ && !context_.level_field_name.empty()) {
      Geodatabase::Bound_row_value& level_value = (*cursor_)[context_.level_field_name];
      if (!level_value.is_null()) level = static_cast<int>(level_value);
    }
    Landmark_location best;
    if (!search_nearest_segment_(xy, level, best)) continue;
    best.object_id = static_cast<int>(object_id);
    best.point = xy;
    best.label.clear();
    if (!context_.label_field_name.empty()) {
      Geodatabase::Bound_row_value& label_value = (*cursor_)[context_.label_field_name];
      if (!label_value.is_null()) best.label = static_cast<std::string>(label_value);
    }
    location.object_id = best.object_id;
    location.label = best.label;
    location.point = best.point;
    location.segment = best.segment;
    location.nearest_point = best.nearest_point;
    location.vertex_index = best.vertex_index;
    location.distance = best.distance;
    location.azimuth = best.azimuth;
    return true;
  }
  return false;
}

bool Landmark_browser::search_nearest_segment_(const Geometry::Point_2D& point, int level,
                                               Landmark_location& best) const {
  bool found = false;
  best.distance = std::numeric_limits<double>::max();
  for (std::size_t s = 0; s < segments_.size(); ++s) {
    const Route_segment& segment = segments_[s];
    if (match_levels_ && segment.level != level) continue;
    if (!segment_windows_[s].contains(point)) continue;
    Landmark_location measured;
    if (!search_nearest_section_(segment, segment_reaches_[s], point, best.distance, measured)) continue;
    best = measured;
    best.segment = segment;
    found = true;
  }
  return found;
}

bool Landmark_browser::search_nearest_section_(const Route_segment& segment, const Geometry::Point_2D& reach,
                                               const Geometry::Point_2D& point, double best_distance,
                                               Landmark_location& out) const {
  Landmark_location location;
  location.distance = best_distance;
  const bool measured = Geometry::Geometry::is_point_like(segment.geometry->get_geometry_type())
                            ? search_by_point_(segment, point, location)
                            : search_by_polyline_(segment, reach, point, location);
  if (measured) out = location;
  return measured;
}

bool Landmark_browser::search_by_point_(const Route_segment& segment, const Geometry::Point_2D& point,
                                        Landmark_location& location) const {
  Geometry::Point route_point;
  segment.geometry->copy_to(route_point);
  const Geometry::Point_2D from = route_point.get_xy();
  double azimuth = 0.0;
  const double distance = landmark_geodetic_distance_(context_.spatial_reference, from, point, azimuth);
  // Not the best distance so far: the recognizers search one point piece.
  // NaN (a point the reference cannot take) fails.
  if (!(distance <= context_.search_distance)) return false;
  location.distance = distance;
  location.nearest_point = from;
  location.vertex_index = 0;
  location.azimuth = azimuth * Common::degrees_per_radian;
  return true;
}

bool Landmark_browser::search_by_polyline_(const Route_segment& segment, const Geometry::Point_2D& reach,
                                           const Geometry::Point_2D& point, Landmark_location& location) const {
  const auto* polyline = dynamic_cast<const Geometry::Multi_vertex_geometry*>(segment.geometry.get());
  const int count = polyline ? polyline->get_point_count() : 0;
  if (count < 2) return false;
  bool found = false;
  Geometry::Point_2D a = polyline->get_xy(0);
  for (int i = 0; i + 1 < count; ++i) {
    const Geometry::Point_2D b = polyline->get_xy(i + 1);
    if (point.x < std::min(a.x, b.x) - reach.x || point.x > std::max(a.x, b.x) + reach.x ||
        point.y < std::min(a.y, b.y) - reach.y || point.y > std::max(a.y, b.y) + reach.y) {
      a = b;
      continue;
    }
    const Geometry::Point_2D nearest = landmark_nearest_point_on_part(a, b, point);
    double azimuth = 0.0;
    const double distance = landmark_geodetic_distance_(context_.spatial_reference, point, nearest, azimuth);
    // Strictly nearer: on equal distances the earlier part keeps the find.
    if (distance <= context_.search_distance && distance < location.distance) {
      location.nearest_point = nearest;
      location.distance = distance;
      location.vertex_index = i;
      found = true;
    }
    a = b;
  }
  return found;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
