// Ruvalo::Landmark_browser with its records Landmarks_context, Route_segment
// and Landmark_location: finds the landmarks of one landmark feature class
// (point features) that lie within the search distance of a list of route
// pieces, with the nearest piece, the nearest point on it, the geodetic
// distance and (for a single-point piece) the azimuth. A browser is made,
// searched and read by one recognizer call on one thread; it shares the
// context's table and spatial reference, which it only reads.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Envelope;
class Geometry;
class Spatial_reference;
}  // namespace Geometry
namespace Geodatabase {
class Cursor;
class Table;
}  // namespace Geodatabase
namespace Ruvalo {

/// What a landmark recognizer knows of its landmark source; copied into
/// every browser it makes. A default context searches nothing.
struct Landmarks_context {
  double search_distance = 0.0;               // geodetic meters
  std::shared_ptr<Geodatabase::Table> table;  // the open landmark feature class
  std::string feature_class_name;             // as the network definition names it
  std::string label_field_name;
  std::string level_field_name;  // may be empty: levels are not compared
  std::string object_id_field_name;
  std::string shape_field_name;
  // The reference of the route shapes and the landmark points, in which
  // every geodetic measure is taken.
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference;
};

/// One piece of the route, searched as a unit: a polyline (part of a
/// record's shape) or a single point. Copies share the geometry.
struct Route_segment {
  Route_segment() = default;
  Route_segment(int record_value, std::shared_ptr<Geometry::Geometry> geometry_value, int level_value,
                double from_value, double to_value)
      : record(record_value), geometry(std::move(geometry_value)), level(level_value), from(from_value), to(to_value) {}

  int record = -1;  // traversal record of the piece
  std::shared_ptr<Geometry::Geometry> geometry;
  int level = -1;                                    // compared with the landmarks' levels
  double from = std::numeric_limits<double>::max();  // fractions of the record's length
  double to = std::numeric_limits<double>::max();
};

/// One landmark found.
struct Landmark_location {
  int object_id = -1;
  std::string label;                 // empty when the label is null
  Geometry::Point_2D point;          // of the landmark, map coordinates
  Route_segment segment;             // the nearest piece
  Geometry::Point_2D nearest_point;  // on that piece
  // First vertex of the polyline part holding the nearest point; 0 for a
  // point piece.
  int vertex_index = -1;
  double distance = std::numeric_limits<double>::max();  // geodetic meters
  // Degrees clockwise from north, route point to landmark; set only for a
  // single-point piece.
  double azimuth = std::numeric_limits<double>::max();
};

class Landmark_browser {
 public:
  /// Copies the context; no search is open.
  explicit Landmark_browser(const Landmarks_context& context);
  Landmark_browser(const Landmark_browser&) = delete;
  Landmark_browser& operator=(const Landmark_browser&) = delete;
  ~Landmark_browser();

  /// Opens the query of the pieces (an earlier search's rows left unread)
  /// and keeps the pieces and the flag; the statement is prepared by the
  /// first search and reused by the next ones. The table is read through one window per run
  /// of consecutive pieces (their envelopes grown by 1.5 times the search
  /// distance), run after run, each landmark reported once. Requires:
  /// `segments` is not empty. Geodatabase failures pass through.
  void search(const std::vector<Route_segment>& segments, bool match_levels);
  /// Steps to the next landmark within the search distance of some piece
  /// (of the landmark's level when levels are matched) and fills the
  /// location's fields; false when the query has no more rows. Rows with a
  /// null or empty shape are passed over; a shape that is not a point
  /// throws std::invalid_argument; geodatabase failures pass through.
  bool go_next(Landmark_location& location);

 private:
  /// The box grown by 1.5 times the search distance, geodetically.
  Geometry::Envelope_2D inflate_extent_(const Geometry::Envelope_2D& box) const;
  std::string make_subfields_() const;
  /// Binds the next run's window to the cursor; false after the last.
  bool open_next_window_();
  bool search_nearest_segment_(const Geometry::Point_2D& point, int level, Landmark_location& best) const;
  // `reach`: how far (map units, in x and in y) the piece's window reaches
  // beyond it.
  bool search_nearest_section_(const Route_segment& segment, const Geometry::Point_2D& reach,
                               const Geometry::Point_2D& point, double best_distance, Landmark_location& out) const;
  bool search_by_point_(const Route_segment& segment, const Geometry::Point_2D& point,
                        Landmark_location& location) const;
  bool search_by_polyline_(const Route_segment& segment, const Geometry::Point_2D& reach,
                           const Geometry::Point_2D& point, Landmark_location& location) const;

  // Set by the constructor.
  const Landmarks_context context_;
  // Set by search.
  bool match_levels_ = false;
  std::unique_ptr<Geodatabase::Cursor> cursor_;  // made by the first search
  bool reading_ = false;                         // the cursor stands in query_windows_[next_window_ - 1]
  std::vector<Route_segment> segments_;
  std::vector<Geometry::Envelope_2D> segment_windows_;  // one per piece, grown by the search reach
  std::vector<Geometry::Point_2D> segment_reaches_;     // that growth, per piece
  std::vector<Geometry::Envelope_2D> query_windows_;    // one per run of consecutive pieces
  std::size_t next_window_ = 0;
  std::unordered_set<long long> seen_;  // object ids of the rows already read
};

/// The point of the straight part a to b nearest to p, in map coordinates;
/// a for a part of zero length.
Geometry::Point_2D landmark_nearest_point_on_part(const Geometry::Point_2D& a, const Geometry::Point_2D& b,
                                                  const Geometry::Point_2D& p);

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
