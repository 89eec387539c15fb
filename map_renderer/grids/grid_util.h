// Grid_util: longitude/latitude projected into the map through a projection
// cache, and grid lines densified there until they follow their curve.
// Stateless; any thread (the cache guards itself). A null cache projects
// nothing (NaN); the display properties must not be null.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Polygon;
class Polyline;
}
namespace Map_renderer {

class Display_properties;
class Projection_cache;

/// Bit flags of the screen axes along which screen-anchored labels sit ("top"
/// is the edge at y = 0). 0x01 is no axis: labels along the grid lines.
enum Grid_axes_label_style : int {
  grid_axes_along_lines = 0x01,
  grid_axes_left = 0x02,
  grid_axes_vertical_centre = 0x04,
  grid_axes_right = 0x08,
  grid_axes_top = 0x10,
  grid_axes_horizontal_centre = 0x20,
  grid_axes_bottom = 0x40,
};

class Grid_util {
 public:
  /// A screen axis in map coordinates: segment (p0, p1) and, where the axis
  /// crosses the edge of the world on a wrapping map, (p2, p3). A missing
  /// segment has a NaN first point; a default axis has none.
  struct Label_axis {
    Geometry::Point_2D p0, p1, p2, p3;
    Label_axis() {
      p0.set_NAN();
      p1.set_NAN();
      p2.set_NAN();
      p3.set_NAN();
    }
    /// The screen segment a-b moved by (dx, dy) pixels (y down from the top
    /// edge of the window), in map coordinates, split where it leaves the
    /// central world of a wrapping map.
    static Label_axis construct(const Geometry::Point_2D& a, const Geometry::Point_2D& b, double dx, double dy,
                                const std::shared_ptr<Display_properties>& display);
    /// Where segment s0-s1 (or its line, with extend) crosses this axis.
    bool intersect(const Geometry::Point_2D& s0, const Geometry::Point_2D& s1, Geometry::Point_2D& out,
                   bool extend) const;
    /// Where the other axis's segments cross this axis.
    bool intersect(const Label_axis& other, Geometry::Point_2D& out) const;
  };

  /// The WKID of the grids' longitude/latitude (WGS 84).
  static constexpr int c_wgs84_wkid = 4326;
  /// Longitudes are clamped to +-this before projecting: 180 itself lies on
  /// the seam of many map references.
  static constexpr double c_max_lon_degrees = 179.9999;
  /// Relative deviation of a chord's midpoint at which grid edges are split.
  static constexpr double c_cell_tolerance = 0.001;

  /// (lon, lat) in degrees projected into the cache's reference; NaN where
  /// that fails.
  static void from_wgs84(double lon, double lat, Geometry::Point_2D& out,
                         const std::shared_ptr<Projection_cache>& cache);
  /// The line from g0 to g1 (degrees, straight in longitude/latitude) in map
  /// coordinates: two points on a pannable map, else densified until every
  /// chord's midpoint lies within tolerance x its length of the curve. Empty
  /// when an end cannot be projected; ends early where the line leaves the
  /// projection.
  static void project_and_densify_line_from_wgs84(const Geometry::Point_2D& g0, const Geometry::Point_2D& g1,
                                                  double tolerance, const std::shared_ptr<Projection_cache>& cache,
                                                  std::vector<Geometry::Point_2D>& out);
  /// The same as a polyline; null when fewer than two points result.
  static std::shared_ptr<Geometry::Polyline> project_and_densify_line_from_wgs84(
      const Geometry::Point_2D& g0, const Geometry::Point_2D& g1, double tolerance,
      const std::shared_ptr<Projection_cache>& cache);

  /// The closed ring of eight points around env (corners and edge middles,
  /// from the lower-left corner up the west side): what goes into another
  /// reference to find the envelope of a box there.
  static std::shared_ptr<Geometry::Polygon> envelope_outline(const Geometry::Envelope_2D& env);
  /// The label point at fraction f along a two-point line clipped to view
  /// (moved towards the middle near 45 degrees of rotation; across the whole
  /// screen on a wrapping map); NaN when there is none.
  static Geometry::Point_2D position_cylindrical_label(const std::shared_ptr<Display_properties>& display,
                                                       const std::vector<Geometry::Point_2D>& line,
                                                       const Geometry::Envelope_2D& view, double f);
  /// The screen axes chosen by style (Grid_axes_label_style bits), offset
  /// pixels inside the edges; swapped (and the lists exchanged) when the
  /// map is turned so that screen rows follow its meridians.
  static void construct_screen_axis_lines(int style, const std::shared_ptr<Display_properties>& display, float offset,
                                          std::vector<Label_axis>& horizontal, std::vector<Label_axis>& vertical,
                                          bool& swapped);
};

/// Appends the densified points after m0 up to m1 of the line g0-g1 (degrees)
/// whose ends project to m0 and m1; stops where a midpoint cannot be projected.
void densify_line_recursive_(const Geometry::Point_2D& g0, const Geometry::Point_2D& g1, const Geometry::Point_2D& m0,
                             const Geometry::Point_2D& m1, std::vector<Geometry::Point_2D>& out, double tolerance,
                             const std::shared_ptr<Projection_cache>& cache);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
