/*
 * Works out where a text sits relative to a point, line or area. Each execute reads its properties
 * by number, reduces them to an anchor, a translation, an angle and two alignment overrides, and
 * packs these into a cursor; after that only a multipoint cursor still has work to do, stepping
 * from point to point. The anchor is in the geometry's coordinates while the translation goes into
 * the transformation, so the two are not added together here. A null geometry is answered before
 * the properties are touched, with a default cursor that holds no placement.
 */
#include "cim_rasterizer/carto/text_placement_operators.h"

#include <utility>

#include "cim_rasterizer/carto/curve_functions.h"
#include "cim_rasterizer/carto/dash_pattern.h"
#include "cim_rasterizer/carto/geometry_walker.h"
#include "cim_rasterizer/properties/property_set.h"
#include "cim_rasterizer/properties/text_alignment.h"
#include "common/numeric_constants.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// write_ skips an override with this value, so the caller's output keeps what it held.
constexpr int k_none = -1;
constexpr int k_left = int(Text_horizontal_alignment::left);
constexpr int k_center = int(Text_horizontal_alignment::center);
constexpr int k_right = int(Text_horizontal_alignment::right);
constexpr int k_top = int(Text_vertical_alignment::top);
constexpr int k_middle = int(Text_vertical_alignment::center);
constexpr int k_bottom = int(Text_vertical_alignment::bottom);

// The "after_end" distance: just before the end, so the walk succeeds.
constexpr double k_before_end = 1e-9;
// The "from_start"/"from_end" percentage up to which the text is anchored
// at its end instead of its middle.
constexpr double k_end_anchoring_percent = 15.0;

Geometry::Envelope_2D envelope_of_(const Geometry::Geometry& geometry) {
  Geometry::Envelope_2D box;
  geometry.query_envelope(box);
  return box;
}

Geometry::Point_2D centre_of_(const Geometry::Envelope_2D& box) {
  return Geometry::Point_2D((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2);
}

// The translation and overrides of each "method" of point text.
struct Point_method {
  double dx, dy;
  int horizontal, vertical;
};

// Pairs each side of the envelope with the alignment that puts the text's facing edge there, so
// the text grows away from the symbol. With an envelope from -5 to 5 on both axes and o = 2,
// method 3 gives (7, 7) with left and bottom: the text's lower left corner lands 2 beyond the
// symbol's upper right one on each axis. Method 1 ignores o, and a number outside 1 to 9 gives
// neither translation nor overrides.
Point_method point_method_(int method, const Geometry::Envelope_2D& e, double o) {
  const double cx = (e.xmin + e.xmax) / 2, cy = (e.ymin + e.ymax) / 2;
  switch (method) {
    case 1:  // centered
      return {cx, cy, k_center, k_middle};
    case 2:  // north
      return {cx, e.ymax + o, k_center, k_bottom};
    case 3:  // northeast
      return {e.xmax + o, e.ymax + o, k_left, k_bottom};
    case 4:  // east
      return {e.xmax + o, cy, k_left, k_middle};
    case 5:  // southeast
      return {e.xmax + o, e.ymin - o, k_left, k_top};
    case 6:  // south
      return {cx, e.ymin - o, k_center, k_top};
    case 7:  // southwest
      return {e.xmin - o, e.ymin - o, k_right, k_top};
    case 8:  // west
      return {e.xmin - o, cy, k_right, k_middle};
    case 9:  // northwest
      return {e.xmin - o, e.ymax + o, k_right, k_bottom};
    default:  // around
      return {0.0, 0.0, k_none, k_none};
  }
}

}  // namespace

Single_text_placement_cursor::Single_text_placement_cursor(const Geometry::Point_2D& anchor, double dx, double dy,
                                                           double angle, int horizontal_alignment,
                                                           int vertical_alignment)
    : anchor_(anchor), placement_(transformation_), horizontal_(horizontal_alignment), vertical_(vertical_alignment) {
  *placement_ = Geometry::Transformation_2D(1.0, 0.0, dx, 0.0, 1.0, dy);
  // Rotating after the translation turns the offset with the text, so a distance across a line
  // stays across it at whatever angle the line runs.
  if (angle != 0.0) placement_->rotate(angle);
}

void Single_text_placement_cursor::write_(Geometry::Point_2D& anchor, int& horizontal_alignment,
                                          int& vertical_alignment) const {
  anchor = anchor_;
  if (horizontal_ != k_none) horizontal_alignment = horizontal_;
  if (vertical_ != k_none) vertical_alignment = vertical_;
}

std::shared_ptr<Geometry::Transformation_2D> Single_text_placement_cursor::next(Geometry::Point_2D& anchor,
                                                                                int& horizontal_alignment,
                                                                                int& vertical_alignment) {
  // Empty for a default-made cursor and after the single handout; returning ahead of write_ leaves
  // the caller's outputs untouched.
  if (!placement_) return nullptr;
  write_(anchor, horizontal_alignment, vertical_alignment);
  // Moving from the shared_ptr empties it, which is what ends the stream at the second call.
  return std::move(placement_);
}

Operator_text_on_point_cursor::Operator_text_on_point_cursor(std::shared_ptr<Geometry::Multi_point> points,
                                                             double dx, double dy, int horizontal_alignment,
                                                             int vertical_alignment)
    : Single_text_placement_cursor(Geometry::Point_2D(), dx, dy, 0.0, horizontal_alignment, vertical_alignment),
      points_(std::move(points)) {}

std::shared_ptr<Geometry::Transformation_2D> Operator_text_on_point_cursor::next(Geometry::Point_2D& anchor,
                                                                                 int& horizontal_alignment,
                                                                                 int& vertical_alignment) {
  // Cursors built through the inherited constructors have no points and hand out one placement.
  if (!points_) return Single_text_placement_cursor::next(anchor, horizontal_alignment, vertical_alignment);
  // placement_ is tested first, so index_ stops advancing once the stream has ended. An empty
  // multipoint ends at the first call: index_ goes from -1 to 0, and 0 >= 0.
  if (!placement_ || ++index_ >= points_->get_point_count()) {
    placement_.reset();
    return nullptr;
  }
  anchor_ = points_->get_xy(index_);
  write_(anchor, horizontal_alignment, vertical_alignment);
  // Copied, not moved: the same transformation serves each point and only the anchor changes.
  return placement_;
}

std::shared_ptr<Text_transformation_cursor> Operator_text_on_point::execute(
    const std::shared_ptr<Geometry::Geometry>& geometry, const Property_set* properties, double,
    const Geometry::Envelope_2D& envelope) const {
  if (!geometry) return std::make_shared<Operator_text_on_point_cursor>();
  const Point_method m = point_method_(properties->get_as_integer(0), envelope, properties->get_as_double(1));
  if (geometry->get_geometry_type() == Geometry::Geometry::multi_point)
    return std::make_shared<Operator_text_on_point_cursor>(std::static_pointer_cast<Geometry::Multi_point>(geometry),
                                                           m.dx, m.dy, m.horizontal, m.vertical);
  return std::make_shared<Operator_text_on_point_cursor>(centre_of_(envelope_of_(*geometry)), m.dx, m.dy, 0.0,
                                                         m.horizontal, m.vertical);
}

std::shared_ptr<Text_transformation_cursor> Operator_text_on_line::execute(
    const std::shared_ptr<Geometry::Geometry>& geometry, const Property_set* properties, double,
    const Geometry::Envelope_2D& envelope) const {
  if (!geometry) return std::make_shared<Operator_text_on_line_cursor>();
  enum { horizontal = 0, straight = 1, curved = 2, perpendicular = 3 };
  // The fallback anchor, replaced only when a walk along the line succeeds.
  Geometry::Point_2D anchor = centre_of_(envelope_of_(*geometry));
  const int method = properties->get_as_integer(0);
  const bool centered = properties->get_as_boolean(1);
  const double o = properties->get_as_double(2);
  const int along_method = properties->get_as_integer(4);
  const double a = properties->get_as_double(5);
  const bool percent = properties->get_as_integer(6) == 3;
  const double length = geometry->calculate_length_2D();

  // Along the line: the distance walked, the translation along, the anchoring
  // of the text on its position (1 begins there, -1 ends there, 0 centred).
  bool walk = true;
  double s = 0.0, dx = 0.0;
  int b = 0;
  // A value of exactly 15 still counts as near the end.
  const bool near_end = !(a > k_end_anchoring_percent);
  switch (along_method) {
    case 0:  // best
      s = length / 2;
      break;
    case 1:  // before_start
      // s stays 0, so the anchor is the start of the line; the gap goes into the translation, and
      // b = -1 makes the text end there.
      dx = -a;
      b = -1;
      break;
    case 2:  // from_start
      // On a length of 200, 10 percent gives s = 20 with the text beginning there, while 50
      // percent gives s = 100 with the text centred on it. A plain distance is taken as it is, and
      // the text begins there.
      s = percent ? length * a / 100 : a;
      b = percent && !near_end ? 0 : 1;
      break;
    case 3:  // from_end
      // Mirrors from_start: 10 percent of 200 gives s = 180, and the text ends there.
      s = percent ? length * (1 - a / 100) : length - a;
      b = percent && !near_end ? 0 : -1;
      break;
    case 4:  // after_end
      s = length - k_before_end;
      dx = a;
      b = 1;
      break;
    default:
      // An unlisted method skips the walk, so the anchor stays at the envelope's centre and the
      // angle at 0.
      walk = false;
      break;
  }
  // Across the line.
  double dy = 0.0;
  int c = 0;
  if (!centered) {
    switch (properties->get_as_integer(7)) {
      case 1:  // above_line
        // With envelope.ymax = 2 and o = 3 the text's bottom edge sits 5 from the line, clear of
        // the symbol's own extent.
        dy = o + envelope.ymax;
        c = 1;
        break;
      case 2:  // below_line
        dy = envelope.ymin - o;
        c = -1;
        break;
      default:
        break;
    }
  }
  // b = 1 picks left, so the text's left edge is on the position and the text runs onward from it;
  // b = -1 picks right.
  const int along_h[] = {k_right, k_center, k_left};     // by b + 1
  const int across_v[] = {k_top, k_middle, k_bottom};   // by c + 1
  // Perpendicular text has its upward axis along the line, so b selects the vertical alignment: b
  // = 1 puts the text's bottom on the position.
  const int along_v[] = {k_top, k_middle, k_bottom};    // by b + 1, perpendicular
  const int across_h[] = {k_left, k_center, k_right};   // by c + 1, perpendicular
  const bool perpendicular_text = method == perpendicular;
  const int h = perpendicular_text ? across_h[c + 1] : along_h[b + 1];
  const int v = perpendicular_text ? along_v[b + 1] : across_v[c + 1];

  double angle = 0.0;
  // A method outside 0 to 3 is not walked either. Straight and curved take the same path below.
  if (walk && method >= horizontal && method <= perpendicular) {
    Geometry_walker walker;
    const std::shared_ptr<Geometry::Multi_path> paths = to_multi_path(geometry);
    if (paths && walker.init(paths, 0, Dash_pattern(), true)) {
      Geometry::Point_2D p;
      // Horizontal text asks for the point alone, which keeps angle at 0.
      if (method == horizontal) {
        if (walker.next_point(s, p)) anchor = p;
      } else if (walker.next_point_and_angle(s, p, angle)) {
        anchor = p;
      }
    }
    if (perpendicular_text) angle -= Common::half_pi;
  }
  if (perpendicular_text) std::swap(dx, dy);  // along becomes the text's vertical
  return std::make_shared<Operator_text_on_line_cursor>(anchor, dx, dy, angle, h, v);
}

std::shared_ptr<Text_transformation_cursor> Operator_text_on_area::execute(
    const std::shared_ptr<Geometry::Geometry>& geometry, const Property_set* properties, double,
    const Geometry::Envelope_2D&) const {
  if (!geometry) return std::make_shared<Operator_text_on_area_cursor>();
  const Geometry::Envelope_2D g = envelope_of_(*geometry);
  const Geometry::Point_2D centre = centre_of_(g);
  const int method = properties->get_as_integer(0);
  // The remaining methods centre the text without reading the offset or the zone.
  if (method != 3 && method != 4)  // neither horizontal_around nor curved_around
    return std::make_shared<Operator_text_on_area_cursor>(centre, 0.0, 0.0, 0.0, k_none, k_none);
  const double o = properties->get_as_double(2);
  struct Zone {
    double x, y, dx, dy;
    int horizontal, vertical;
  };
  // The zone number is the row index, so the order of the rows must not change. Each row pushes
  // the offset outward and aligns the text's facing edge: for a box from 0 to 10 and o = 4, zone 2
  // anchors at (10, 10), moves by (4, 4) and aligns left and bottom.
  const Zone zones[] = {
      {g.xmin, g.ymax, -o, o, k_right, k_bottom},          // above_left
      {centre.x, g.ymax, 0.0, o, k_center, k_bottom},      // above_center
      {g.xmax, g.ymax, o, o, k_left, k_bottom},            // above_right
      {g.xmax, centre.y, o, 0.0, k_left, k_middle},        // center_right
      {g.xmax, g.ymin, o, -o, k_left, k_top},              // below_right
      {centre.x, g.ymin, 0.0, -o, k_center, k_top},        // below_center
      {g.xmin, g.ymin, -o, -o, k_right, k_top},            // below_left
      {g.xmin, centre.y, -o, 0.0, k_right, k_middle},      // center_left
      {centre.x, centre.y, 0.0, 0.0, k_none, k_none},      // center, and every other zone
  };
  const int zone = properties->get_as_integer(1);
  // Negative numbers and those from 8 up land on the last row, which keeps the caller's
  // alignments.
  const Zone& z = zones[zone >= 0 && zone < 8 ? zone : 8];
  return std::make_shared<Operator_text_on_area_cursor>(Geometry::Point_2D(z.x, z.y), z.dx, z.dy, 0.0, z.horizontal,
                                                        z.vertical);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
