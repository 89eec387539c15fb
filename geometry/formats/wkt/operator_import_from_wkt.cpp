#include "geometry/formats/wkt/operator_import_from_wkt.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/formats/format_streams.h"
#include "geometry/formats/ogc_reading.h"
#include "geometry/formats/wkt/wkt_parser.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Import_cursor = Operator_import_from_WKT_cursor;
constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void check_type(Geometry::Geometry_type requested, Geometry::Geometry_type built) {
  if (requested != 0 && requested != built) throw std::invalid_argument("invalid shapetype");
}

void start_paths(Import_cursor::Streams& streams) {
  streams.path_starts = Format_streams::new_index_stream(0);
  streams.path_starts->add(0);
  streams.path_flags = Format_streams::new_byte_stream(1, 0);
}

// Hands the streams to the multipath when it read any vertex.
void install(Multi_path& multi_path, const Import_cursor::Streams& streams) {
  if (streams.positions->size() == 0) return;
  Format_streams::Vertex_streams s;
  s.xy = streams.positions;
  s.z = streams.zs;
  s.m = streams.ms;
  s.path_starts = streams.path_starts;
  s.path_flags = streams.path_flags;
  Format_streams::install_multi_path(static_cast<Multi_path_impl&>(*multi_path.get_impl_()), s);
}

}  // namespace

std::shared_ptr<Geometry> Operator_import_from_WKT_local::execute(int import_flags, Geometry::Geometry_type type,
                                                                  const std::string& wkt, Progress_tracker*) {
  WKT_parser parser(std::shared_ptr<const std::string>(&wkt, Null_deleter()));
  return Operator_import_from_WKT_cursor::import_from_WKT(import_flags, type, parser);
}

std::shared_ptr<Geometry> Import_cursor::import_from_WKT(int import_flags, Geometry::Geometry_type type,
                                                         WKT_parser& parser) {
  switch (parser.next_token()) {
    case WKT_parser::token_point:
      check_type(type, Geometry::point);
      return point_tagged_text(parser);
    case WKT_parser::token_multi_point:
      check_type(type, Geometry::multi_point);
      return multi_point_tagged_text(parser);
    case WKT_parser::token_line_string:
    case WKT_parser::token_multi_line_string:
      check_type(type, Geometry::polyline);
      return line_string_tagged_text(parser.current_token() == WKT_parser::token_multi_line_string, parser);
    case WKT_parser::token_polygon:
    case WKT_parser::token_multi_polygon:
      check_type(type, Geometry::polygon);
      return polygon_tagged_text(parser.current_token() == WKT_parser::token_multi_polygon, import_flags, parser);
    default:  // a geometry collection: no geometry
      return nullptr;
  }
}

unsigned Import_cursor::has_point_attributes(Point& point, WKT_parser& parser) {
  const unsigned t = parser.next_token();
  if (t != WKT_parser::token_attribute_z && t != WKT_parser::token_attribute_m && t != WKT_parser::token_attribute_zm)
    return t;
  if (parser.has_zs()) point.add_attribute(Vertex_description::z);
  if (parser.has_ms()) point.add_attribute(Vertex_description::m);
  return parser.next_token();
}

unsigned Import_cursor::has_multi_vertex_geometry_attributes(Multi_vertex_geometry& geometry, Streams& streams,
                                                             WKT_parser& parser) {
  streams.positions = Format_streams::new_double_stream(0);
  const unsigned t = parser.next_token();
  if (t != WKT_parser::token_attribute_z && t != WKT_parser::token_attribute_m && t != WKT_parser::token_attribute_zm)
    return t;
  if (parser.has_zs()) {
    geometry.add_attribute(Vertex_description::z);
    streams.zs = Format_streams::new_double_stream(0);
  }
  if (parser.has_ms()) {
    geometry.add_attribute(Vertex_description::m);
    streams.ms = Format_streams::new_double_stream(0);
  }
  return parser.next_token();
}

void Import_cursor::add_to_streams(Streams& streams, double x, double y, double z, double m) {
  streams.positions->add(x);
  streams.positions->add(y);
  if (streams.zs) streams.zs->add(z);
  if (streams.ms) streams.ms->add(m);
}

std::shared_ptr<Geometry> Import_cursor::point_tagged_text(WKT_parser& parser) {
  auto point = std::make_shared<Point>();
  has_point_attributes(*point, parser);
  point_text(*point, parser);
  return point;
}

void Import_cursor::point_text(Point& point, WKT_parser& parser) {
  if (parser.current_token() == WKT_parser::token_empty) return;
  parser.next_token();  // past "("
  double x = nan_, y = nan_, z = nan_, m = nan_;
  parser.read_point(x, y, z, m);
  point.set_xy(x, y);
  if (parser.has_zs()) point.set_z(z);
  if (parser.has_ms()) point.set_m(m);
}

std::shared_ptr<Geometry> Import_cursor::multi_point_tagged_text(WKT_parser& parser) {
  auto multi_point = std::make_shared<Multi_point>();
  Streams streams;
  has_multi_vertex_geometry_attributes(*multi_point, streams, parser);
  const int count = multi_point_text(streams, parser);
  if (count > 0) {
    Format_streams::Vertex_streams s;
    s.xy = streams.positions;
    s.z = streams.zs;
    s.m = streams.ms;
    Format_streams::install_multi_point(static_cast<Multi_vertex_geometry_impl&>(*multi_point->get_impl_()), count, s);
  }
  return multi_point;
}

int Import_cursor::multi_point_text(Streams& streams, WKT_parser& parser) {
  if (parser.current_token() == WKT_parser::token_empty) return 0;
  int count = 0;
  double x, y, z, m;
  unsigned t = parser.next_token();
  while (t != WKT_parser::token_right_paren) {
    if (t == WKT_parser::token_empty) {
      t = parser.next_token();
      continue;
    }
    x = y = z = m = nan_;
    if (t == WKT_parser::token_left_paren) {
      parser.next_token();
      parser.read_point(x, y, z, m);  // ends on the member's ")"
      t = parser.next_token();
    } else {
      t = parser.read_point(x, y, z, m);  // the coordinate-list form
    }
    add_to_streams(streams, x, y, z, m);
    ++count;
  }
  return count;
}

std::shared_ptr<Geometry> Import_cursor::line_string_tagged_text(bool multi, WKT_parser& parser) {
  auto polyline = std::make_shared<Polyline>();
  Streams streams;
  has_multi_vertex_geometry_attributes(*polyline, streams, parser);
  start_paths(streams);
  if (multi)
    multi_line_string_text(streams, parser);
  else
    line_string_text(false, streams, parser);
  install(*polyline, streams);
  return polyline;
}

int Import_cursor::line_string_text(bool is_ring, Streams& streams, WKT_parser& parser) {
  if (parser.current_token() == WKT_parser::token_empty) return 0;
  parser.next_token();  // past "("
  const bool zs = parser.has_zs(), ms = parser.has_ms();
  double fx = nan_, fy = nan_, fz = nan_, fm = nan_;
  unsigned t = parser.read_point(fx, fy, fz, fm);
  double x = fx, y = fy, z = fz, m = fm;
  int count = 0;
  for (;;) {
    add_to_streams(streams, x, y, z, m);
    ++count;
    if (t == WKT_parser::token_right_paren) {
      if (count == 1) {
        add_to_streams(streams, fx, fy, fz, fm);  // a one-point path: two equal vertices
        ++count;
      }
      break;
    }
    x = y = z = m = nan_;
    t = parser.read_point(x, y, z, m);
    // A ring's closing vertex, equal to its first, is not stored.
    if (is_ring && count >= 2 && t == WKT_parser::token_right_paren && same(x, fx) && same(y, fy) &&
        (!zs || same(z, fz)) && (!ms || same(m, fm)))
      break;
  }
  streams.path_starts->add(streams.positions->size() / 2);
  streams.path_flags->add(0);
  return count;
}

int Import_cursor::multi_line_string_text(Streams& streams, WKT_parser& parser) {
  if (parser.current_token() == WKT_parser::token_empty) return 0;
  int count = 0;
  for (unsigned t = parser.next_token(); t != WKT_parser::token_right_paren; t = parser.next_token())
    count += line_string_text(false, streams, parser);
  return count;
}

std::shared_ptr<Geometry> Import_cursor::polygon_tagged_text(bool multi, int import_flags, WKT_parser& parser) {
  auto polygon = std::make_shared<Polygon>();
  Streams streams;
  has_multi_vertex_geometry_attributes(*polygon, streams, parser);
  start_paths(streams);
  if (multi)
    multi_polygon_text(streams, parser);
  else
    polygon_text(streams, parser);
  install(*polygon, streams);
  Ogc_reading::finish_polygon(static_cast<Multi_path_impl&>(*polygon->get_impl_()), import_flags);
  return polygon;
}

int Import_cursor::polygon_text(Streams& streams, WKT_parser& parser) {
  if (parser.current_token() == WKT_parser::token_empty) return 0;
  int count = 0;
  bool first = true;
  for (unsigned t = parser.next_token(); t != WKT_parser::token_right_paren; t = parser.next_token()) {
    const int added = line_string_text(true, streams, parser);
    if (added == 0) continue;
    const int path = streams.path_flags->size() - 2;
    streams.path_flags->set_bits(
        path, static_cast<signed char>(Multi_path_impl::path_closed | (first ? Multi_path_impl::path_exterior : 0)));
    first = false;
    count += added;
  }
  return count;
}

int Import_cursor::multi_polygon_text(Streams& streams, WKT_parser& parser) {
  if (parser.current_token() == WKT_parser::token_empty) return 0;
  int count = 0;
  for (unsigned t = parser.next_token(); t != WKT_parser::token_right_paren; t = parser.next_token())
    count += polygon_text(streams, parser);
  return count;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
