/*
 * Turns polylines into textured triangles: a strip for a segment and, where connectors are asked
 * for, a wedge that fills the outer side of a turn. The two public methods walk the paths and pass
 * segments on to add_wrapped_, which makes positions relative to the sequence's origin and cuts a
 * segment at the world's edge, and add_ib_line_and_fixed_connectors_ emits the vertices. A running
 * distance goes by reference through the whole chain, so the pattern continues from one segment to
 * the next and starts anew with a path. Vertices can be added only while the sequence is not in a
 * buffer.
 */
#include "map_renderer/pipeline/line_sequence.h"

#include <cmath>
#include <cstdlib>

#include "common/exception.h"
#include "geometry/model/multi_path.h"
#include "map_renderer/pipeline/texture_glyph.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Geometry::Point_2D;

constexpr const char* k_span_message = "Line sequences that span more than two frames are not supported";
constexpr const char* k_where_line =
    "void Kaldo_pelltide::Map_renderer::Line_sequence::add_relative_line_(const Kaldo_pelltide::Geometry::Point_2D&, "
    "const Kaldo_pelltide::Geometry::Point_2D&, const std::shared_ptr<Kaldo_pelltide::Map_renderer::Texture_glyph>&, "
    "double&, const Kaldo_pelltide::Cim_rasterizer::Color_RGBA&, double)";
constexpr const char* k_where_line_with_connectors =
    "void Kaldo_pelltide::Map_renderer::Line_sequence::add_relative_line_with_connectors_(const "
    "Kaldo_pelltide::Geometry::Point_2D&, const Kaldo_pelltide::Geometry::Point_2D&, const "
    "Kaldo_pelltide::Geometry::Point_2D&, const Kaldo_pelltide::Geometry::Point_2D&, bool, bool, const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Texture_glyph>&, double&, const "
    "Kaldo_pelltide::Cim_rasterizer::Color_RGBA&, double)";
constexpr const char* k_where_building =
    "void Kaldo_pelltide::Map_renderer::Sequence::add_vertex_relative_(const Kaldo_pelltide::Geometry::Point_2D&, "
    "const Kaldo_pelltide::Geometry::Point_2D&, float, float, const Kaldo_pelltide::Cim_rasterizer::Color_RGBA&)";

// A turn past this (dot of the directions) divides by a small constant
// instead of 1 + dot, which bounds tan of the half angle.
constexpr double k_sharp_turn_dot = -0.999;
// Equal to 1 + k_sharp_turn_dot in double arithmetic, so the divisor does not jump at the
// threshold.
constexpr double k_sharp_turn_divisor = 0.0010000000000000009;

Point_2D operator+(const Point_2D& a, const Point_2D& b) { return Point_2D(a.x + b.x, a.y + b.y); }
Point_2D operator-(const Point_2D& a, const Point_2D& b) { return Point_2D(a.x - b.x, a.y - b.y); }
Point_2D operator*(double f, const Point_2D& p) { return Point_2D(f * p.x, f * p.y); }
double dot(const Point_2D& a, const Point_2D& b) { return a.x * b.x + a.y * b.y; }
Point_2D unit(const Point_2D& v) {
  Point_2D u = v;
  u.normalize();
  return u;
}

// Half the turn from direction `in` to `out` (positive for a left turn) and
// the distance along the segment at which the inner edges cross.
struct Join {
  double half_angle = 0.0;
  double extension = 0.0;
};
// Both directions must be unit vectors, as cross and d serve as sine and cosine of the turn, and
// sin / (1 + cos) is the tangent of half of it. A left turn of 90 degrees, from (1, 0) to (0, 1),
// has cross 1 and d 0, hence t = 1 and an extension of quad_top. An exact reversal has cross 0 and
// d -1; the constant divisor makes its extension 0 where 0 / 0 would give NaN.
Join join_between(const Point_2D& in, const Point_2D& out, float quad_top, float quad_bottom) {
  Join join;
  const double cross = in.x * out.y - in.y * out.x;
  const double d = dot(in, out);
  join.half_angle = std::atan2(cross, d) / 2.0;
  // Straight on: the half angle of 0 tells the caller to drop the join.
  if (join.half_angle == 0.0) return join;
  const double t = cross / (d < k_sharp_turn_dot ? k_sharp_turn_divisor : d + 1.0);
  // The inner edge is the top one in a left turn and the bottom one in a right turn.
  join.extension = std::fabs((join.half_angle > 0.0 ? quad_top : quad_bottom) * t);
  return join;
}

}  // namespace

std::shared_ptr<Line_sequence> Line_sequence::create(const std::shared_ptr<Texture_mosaic>& mosaic,
                                                     const Geometry::Point_2D& origin, double world_width,
                                                     const Z_order& z, const Cim_rasterizer::Color_RGBA& color,
                                                     unsigned id, unsigned vertex_count) {
  return std::make_shared<Line_sequence>(Private_key(), mosaic, origin, world_width, z, color, id, vertex_count);
}

Line_sequence::Line_sequence(Private_key, const std::shared_ptr<Texture_mosaic>& mosaic,
                             const Geometry::Point_2D& origin, double world_width, const Z_order& z,
                             const Cim_rasterizer::Color_RGBA& color, unsigned id, unsigned vertex_count)
    : Sequence(mosaic, origin, world_width, z, color, id, vertex_count) {}

void Line_sequence::add_lines_without_connectors(const std::shared_ptr<Texture_glyph>& pattern,
                                                 const Geometry::Multi_path& lines,
                                                 const Cim_rasterizer::Color_RGBA& color, double map_units_per_pixel) {
  for (int path = 0; path < lines.get_path_count(); ++path) {
    // A path of fewer than two points has no segment.
    if (lines.get_path_size(path) < 2) continue;
    const int start = lines.get_path_start(path), end = lines.get_path_end(path);
    double distance = 0.0;
    // end is one past the last point, so the last pair is (end - 2, end - 1); the closing segment
    // of a closed path is added separately below.
    for (int i = start; i + 1 < end; ++i) {
      add_relative_line_(lines.get_xy(i), lines.get_xy(i + 1), pattern, distance, color, map_units_per_pixel);
    }
    if (lines.is_closed_path(path)) {
      add_relative_line_(lines.get_xy(end - 1), lines.get_xy(start), pattern, distance, color, map_units_per_pixel);
    }
  }
}

void Line_sequence::add_lines_with_connectors(const std::shared_ptr<Texture_glyph>& pattern,
                                              const Geometry::Multi_path& lines,
                                              const Cim_rasterizer::Color_RGBA& color, double map_units_per_pixel) {
  for (int path = 0; path < lines.get_path_count(); ++path) {
    const int size = lines.get_path_size(path);
    if (size < 2) continue;
    const int start = lines.get_path_start(path), end = lines.get_path_end(path);
    const bool closed = lines.is_closed_path(path);
    double distance = 0.0;
    // A window of four points slides along the path: the segment a-b and the neighbours that give
    // the directions of its joins. For the first segment the previous point is the path's last,
    // which matters only when the path is closed.
    Point_2D previous = lines.get_xy(end - 1), a = lines.get_xy(start), b = lines.get_xy(start + 1);
    bool join_start = closed;
    // An open path of 3 points from index 0 draws at i = 2 and 3 and breaks at 4, giving 2
    // segments. A closed one also draws at i = 4, the segment from the last point back to the
    // first.
    for (int i = start + 2; i <= end + 1; ++i) {
      Point_2D next;
      bool join_end;
      if (i < end) {
        next = lines.get_xy(i);
        join_end = true;
      } else {
        if (!closed && i > end) break;
        // Wraps to the front of the path: i = end gives the first point and i = end + 1 the
        // second. An open path reads the first point here too, but joins nothing to it.
        next = lines.get_xy(i - size);
        join_end = closed;
      }
      add_relative_line_with_connectors_(previous, a, b, next, join_start, join_end, pattern, distance, color,
                                         map_units_per_pixel);
      join_start = true;
      previous = a;
      a = b;
      b = next;
    }
  }
}

void Line_sequence::add_relative_line_(const Geometry::Point_2D& a, const Geometry::Point_2D& b,
                                       const std::shared_ptr<Texture_glyph>& pattern, double& distance,
                                       const Cim_rasterizer::Color_RGBA& color, double map_units_per_pixel) {
  // The end points stand in for the neighbours, which go unused because both joins are off.
  if (!add_wrapped_(a, a, b, b, false, false, pattern, distance, color, map_units_per_pixel)) {
    Common::throw_exception(k_span_message, k_where_line);
  }
}

void Line_sequence::add_relative_line_with_connectors_(const Geometry::Point_2D& previous, const Geometry::Point_2D& a,
                                                       const Geometry::Point_2D& b, const Geometry::Point_2D& next,
                                                       bool join_start, bool join_end,
                                                       const std::shared_ptr<Texture_glyph>& pattern,
                                                       double& distance, const Cim_rasterizer::Color_RGBA& color,
                                                       double map_units_per_pixel) {
  if (!add_wrapped_(previous, a, b, next, join_start, join_end, pattern, distance, color, map_units_per_pixel)) {
    Common::throw_exception(k_span_message, k_where_line_with_connectors);
  }
}

bool Line_sequence::add_wrapped_(const Geometry::Point_2D& previous, const Geometry::Point_2D& a,
                                 const Geometry::Point_2D& b, const Geometry::Point_2D& next, bool join_start,
                                 bool join_end, const std::shared_ptr<Texture_glyph>& pattern, double& distance,
                                 const Cim_rasterizer::Color_RGBA& color, double map_units_per_pixel) {
  const Point_2D& origin = m_vertex_list.m_origin;
  // Without wrapping, the origin is subtracted and the segment stays whole.
  if ((m_flags & flag_wraps) == 0) {
    add_ib_line_and_fixed_connectors_(previous - origin, a - origin, b - origin, next - origin, join_start, join_end,
                                      pattern, distance, color, map_units_per_pixel);
    return true;
  }
  const double w = m_world_width, h = w / 2.0;
  // Frames are world-wide strips centred on multiples of the width. With a width of 360, x = 170
  // lies in frame 0 and x = 190 in frame 1, where it is shifted to -170. A width that is not
  // positive puts everything in frame 0, so nothing is cut.
  const long frame_a = w > 0.0 ? long(std::floor((a.x + h) / w)) : 0;
  const long frame_b = w > 0.0 ? long(std::floor((b.x + h) / w)) : 0;
  auto shifted = [&](const Point_2D& p, long frame) {
    return Point_2D(p.x - double(frame) * w - origin.x, p.y - origin.y);
  };
  // A neighbour is shifted by the frame of the end it touches, not by its own; otherwise the
  // direction at the join would be wrong when the neighbour lies across the edge.
  const Point_2D previous_s = shifted(previous, frame_a), a_s = shifted(a, frame_a);
  const Point_2D b_s = shifted(b, frame_b), next_s = shifted(next, frame_b);
  const long delta = frame_b - frame_a;
  if (delta == 0) {
    add_ib_line_and_fixed_connectors_(previous_s, a_s, b_s, next_s, join_start, join_end, pattern, distance, color,
                                      map_units_per_pixel);
    return true;
  }
  // Refused before a vertex of this segment is emitted; the callers turn false into an exception.
  if (std::labs(delta) > 1) return false;
  // The edge in a's frame; the unshifted x difference is the run.
  const double xe = double(delta) * h - origin.x;
  // From (170, 0) to (190, 10) with a width of 360 and origin 0, the edge is at x = 180 and ye =
  // 10 * 10 / 20 = 5. The first piece ends at (180, 5) and the second begins at (-180, 5). The
  // divisor is not 0, since the ends lie in different frames.
  const double ye = a_s.y + (b_s.y - a_s.y) * (xe - a_s.x) / (b.x - a.x);
  const Point_2D edge_a(xe, ye), edge_b(-double(delta) * h - origin.x, ye);
  // The cut is no turn, so neither piece gets a connector there. The first piece must go first: it
  // advances distance to where the second one's pattern starts.
  add_ib_line_and_fixed_connectors_(previous_s, a_s, edge_a, edge_a, join_start, false, pattern, distance, color,
                                    map_units_per_pixel);
  add_ib_line_and_fixed_connectors_(edge_b, edge_b, b_s, next_s, false, join_end, pattern, distance, color,
                                    map_units_per_pixel);
  return true;
}

void Line_sequence::add_ib_line_and_fixed_connectors_(const Geometry::Point_2D& previous, const Geometry::Point_2D& a,
                                                      const Geometry::Point_2D& b, const Geometry::Point_2D& next,
                                                      bool join_start, bool join_end,
                                                      const std::shared_ptr<Texture_glyph>& pattern, double& distance,
                                                      const Cim_rasterizer::Color_RGBA& color,
                                                      double map_units_per_pixel) {
  if (m_in_buffer.load()) Common::throw_exception("Sequence is closed for incremental update", k_where_building);
  const double k = map_units_per_pixel;
  const float qt = pattern->quad_top, qb = pattern->quad_bottom;
  const float v0 = pattern->tex_v0, v1 = pattern->tex_v1;
  const double repeat = pattern->image_width, image_height = pattern->image_height;
  const Point_2D d = unit(b - a);
  const double length = std::sqrt(dot(b - a, b - a));
  // The normal points left of the direction of travel, so the top edge is the left one when
  // quad_top is positive.
  const Point_2D n(-d.y, d.x);
  const Point_2D top = double(qt) * n, bottom = double(qb) * n;
  // The shares of the width below and above the line, adding up to 1. With a top of 3 and a bottom
  // of -1, f is 0.25 and g 0.75, and v_centre lies a quarter of the way from v0 to v1. The two
  // quad values must differ.
  const float f = -qb / (qt - qb);
  const float g = qt / (qt - qb);
  const float v_centre = f * v1 + (1 - f) * v0;

  Join start_join, end_join;
  Point_2D in_direction, out_direction;
  if (join_start) {
    in_direction = unit(a - previous);
    start_join = join_between(in_direction, d, qt, qb);
    if (start_join.half_angle == 0.0) join_start = false;
  }
  if (join_end) {
    out_direction = unit(next - b);
    end_join = join_between(d, out_direction, qt, qb);
    if (end_join.half_angle == 0.0) join_end = false;
  }
  // u counts pattern repeats. Starting from distance 0 with a repeat of 20, a length of 50 runs
  // from 0 to 2.5, and the next segment starts at exactly that 2.5.
  const float u0 = float(distance / repeat);
  distance += length;
  const float u1 = float(distance / repeat);

  double ea = join_start ? start_join.extension : 0.0, eb = join_end ? end_join.extension : 0.0;
  // A sharp turn would push the crossing far along the segment, so the extension is held to half
  // the image height: at a height of 8, an extension of 7 becomes 4.
  if (ea / image_height > 0.5) ea = 0.5 * image_height;
  if (eb / image_height > 0.5) eb = 0.5 * image_height;
  const double length_in_pixels = length / k;
  // Both connectors must fit into the segment, or the strip between them would run backwards.
  // Extensions of 8 and 4 on a length of 10 pixels are scaled by 10 / 12 to about 6.67 and 3.33,
  // which leaves a strip of no length.
  if (ea + eb > length_in_pixels) {
    const double factor = length_in_pixels / (ea + eb);
    ea *= factor;
    eb *= factor;
  }

  const unsigned rgba = color.to_uint32();
  // The point on the line and the offset from it stay separate vertex attributes; offsets are in
  // pixels, the points in map units. The returned index lets a later triangle repeat the vertex.
  auto emit = [&](const Point_2D& at, const Point_2D& offset, float u, float v) {
    return append_unique_vertex(float(at.x), float(at.y), float(offset.x), float(offset.y), u, v, rgba);
  };
  auto repeat_vertex = [&](int index) { append_shared_vertex(index); };

  // Strip corners: offset and u, or a connector vertex to repeat.
  Point_2D start_top = top, start_bottom = bottom, end_top = top, end_bottom = bottom;
  float start_u = u0, end_u = u1;
  // -1 means that no connector supplies this corner.
  int start_top_vertex = -1, start_bottom_vertex = -1, end_top_vertex = -1, end_bottom_vertex = -1;
  const Point_2D zero(0, 0);

  // A connector at `at`: the outer wedge (two triangles: from the outer
  // edge to the bisector point, then the first stretch up to where the inner
  // edges cross). The outer side is the bottom for a left turn, the top for
  // a right one; shift moves along the segment (into it). Returns the vertex
  // on the outer edge at the crossing, which the strip repeats.
  auto connector = [&](const Point_2D& at, const Point_2D& outward, bool left_turn, const Point_2D& shift,
                       float corner_u, float crossing_u) {
    const Point_2D& outer = left_turn ? bottom : top;
    const Point_2D& inner = left_turn ? top : bottom;
    const float outer_v = left_turn ? v0 : v1, inner_v = left_turn ? v1 : v0;
    const double outer_distance = left_turn ? -qb : qt;
    const float weight = left_turn ? f : g;
    // The outer edge's corner gets a u between the two ends, weighted by the outer side's share of
    // the width: with a top of 3 and a bottom of -1, a left turn from 0 to 1 gives 0.25.
    const float um = (1 - weight) * corner_u + weight * crossing_u;
    // Nine vertex calls follow, three to a triangle: bisector point, outer edge and centre; outer
    // edge, centre and inner crossing; outer edge, outer crossing and inner crossing. The order of
    // the calls is what forms the triangles.
    emit(at, outer_distance * outward, corner_u, outer_v);
    const int s2 = emit(at, outer, um, outer_v);
    const int s3 = emit(at, zero, corner_u, v_centre);
    repeat_vertex(s2);
    repeat_vertex(s3);
    emit(at, inner + shift, (corner_u + um) / 2, inner_v);
    repeat_vertex(s2);
    const int crossing = emit(at, outer + shift, crossing_u, outer_v);
    emit(at, inner + shift, (um + crossing_u) / 2, inner_v);
    return crossing;
  };
  if (join_start) {
    const bool left_turn = start_join.half_angle > 0.0;
    const Point_2D along = ea * d;
    // k * ea converts pixels back to map units, the unit of distance: 4 pixels at 0.5 with a
    // repeat of 20 add 0.1.
    start_u = float(u0 + (k * ea) / repeat);
    // in_direction - d points to the outer side of the turn. The segment before computes the same
    // vector at its end, so the two wedges meet on the bisector.
    const int crossing = connector(a, unit(in_direction - d), left_turn, along, u0, start_u);
    (left_turn ? start_bottom_vertex : start_top_vertex) = crossing;
    (left_turn ? start_top : start_bottom) = (left_turn ? top : bottom) + along;
  }
  if (join_end) {
    const bool left_turn = end_join.half_angle > 0.0;
    // Negative, because the connector at the end reaches back into the segment; for the same
    // reason u falls from u1.
    const Point_2D along = -eb * d;
    end_u = float(u1 - (k * eb) / repeat);
    const int crossing = connector(b, unit(d - out_direction), left_turn, along, u1, end_u);
    (left_turn ? end_bottom_vertex : end_top_vertex) = crossing;
    (left_turn ? end_top : end_bottom) = (left_turn ? top : bottom) + along;
  }

  // Triangles (ST, SB, ET) and (ET, SB, EB).
  auto corner = [&](int vertex, const Point_2D& at, const Point_2D& offset, float u, float v) {
    // A corner on the outer side of a join reuses the connector's vertex, so strip and wedge share
    // that edge point. The inner corner is emitted anew, as its u differs from the connector's.
    if (vertex >= 0) {
      repeat_vertex(vertex);
      return vertex;
    }
    return emit(at, offset, u, v);
  };
  corner(start_top_vertex, a, start_top, start_u, v1);
  // Kept for the second triangle, which repeats these two corners; without connectors the strip
  // thus takes four vertices and six indices.
  const int sb = corner(start_bottom_vertex, a, start_bottom, start_u, v0);
  const int et = corner(end_top_vertex, b, end_top, end_u, v1);
  repeat_vertex(et);
  repeat_vertex(sb);
  corner(end_bottom_vertex, b, end_bottom, end_u, v0);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
