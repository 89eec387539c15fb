#include "geometry/formats/wkt/operator_export_to_wkt.h"

#include <cmath>
#include <stdexcept>

#include "common/string_utils.h"
#include "geometry/formats/format_streams.h"
#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/ogc_writing.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Export_cursor = Operator_export_to_WKT_cursor;
using Format_streams::Attribute_values;

// How vertices are written: the ordinates, the precision and where the
// values come from.
struct Vertex_writer {
  Vertex_writer(int flags, const Geometry& g) : ordinates(flags, g), precision(17 - ((flags >> 13) & 7)) {}

  // Room for n vertices of about 17 digits an ordinate, so that a long text
  // is not copied over and over as it grows.
  void reserve_(int n, std::string& out) const {
    const size_t ordinates_per_vertex = 2 + (ordinates.z ? 1 : 0) + (ordinates.m ? 1 : 0);
    out.reserve(out.size() + static_cast<size_t>(n) * (ordinates_per_vertex * 20 + 4));
  }
  // point_: x, y, then z and m as written, separated by spaces.
  void point_(double x, double y, double z, double m, std::string& out) const {
    Export_cursor::write_signed_numeric_literal_(x, precision, out);
    out += ' ';
    Export_cursor::write_signed_numeric_literal_(y, precision, out);
    if (ordinates.z) {
      out += ' ';
      Export_cursor::write_signed_numeric_literal_(z, precision, out);
    }
    if (ordinates.m) {
      out += ' ';
      Export_cursor::write_signed_numeric_literal_(m, precision, out);
    }
  }
  // The keyword, then the attribute marker.
  void tag_(const char* keyword, std::string& out) const {
    out += keyword;
    if (ordinates.z && ordinates.m)
      out += "ZM ";
    else if (ordinates.z)
      out += "Z ";
    else if (ordinates.m)
      out += "M ";
  }

  Ogc_writing::Ordinates ordinates;
  int precision;
};

// The vertices of a multi-vertex geometry.
struct Vertices {
  explicit Vertices(const Multi_vertex_geometry_impl& impl)
      : xy(impl.is_empty() ? nullptr : &Format_streams::positions_of(impl)),
        z(impl, Vertex_description::z),
        m(impl, Vertex_description::m) {}

  void point_(const Vertex_writer& w, int v, std::string& out) const {
    w.point_(xy->read(2 * v), xy->read(2 * v + 1), z[v], m[v], out);
  }
  // "(" point ")".
  void point_text_(const Vertex_writer& w, int v, std::string& out) const {
    out += '(';
    point_(w, v, out);
    out += ')';
  }

  const Attribute_stream_of_dbl* xy;
  Attribute_values z, m;
};

// A path: forward (closed: the start again at the end), or reversed as a
// ring: the start, the vertices from the last back to the second, the start.
void line_string_text_(bool reverse, bool close, const Vertex_writer& w, const Vertices& v, const Multi_path_impl& impl,
                       int path, std::string& out) {
  const int start = impl.get_path_start(path), end = impl.get_path_end(path);
  if (end == start) {
    out += "EMPTY";
    return;
  }
  out += '(';
  if (reverse) {
    v.point_(w, start, out);
    for (int i = end - 1; i > start; --i) {
      out += ", ";
      v.point_(w, i, out);
    }
    out += ", ";
    v.point_(w, start, out);
  } else {
    for (int i = start; i < end; ++i) {
      if (i > start) out += ", ";
      v.point_(w, i, out);
    }
    if (close) {
      out += ", ";
      v.point_(w, start, out);
    }
  }
  out += ')';
}

// "(" rings [first, last) reversed ")".
void polygon_text_(const Vertex_writer& w, const Vertices& v, const Multi_path_impl& impl, int first, int last,
                   std::string& out) {
  out += '(';
  for (int ring = first; ring < last; ++ring) {
    if (ring > first) out += ", ";
    line_string_text_(true, true, w, v, impl, ring, out);
  }
  out += ')';
}

[[noreturn]] void corrupted() { throw std::runtime_error("corrupted geometry"); }

}  // namespace

void Operator_export_to_WKT_local::execute(int export_flags, const Geometry& geometry, std::string& out,
                                           Progress_tracker*) {
  out.resize(0);
  Operator_export_to_WKT_cursor::export_to_WKT(export_flags, geometry, out);
}

std::string Operator_export_to_WKT_local::execute(int export_flags, const Geometry& geometry,
                                                  Progress_tracker* tracker) {
  std::string out;
  execute(export_flags, geometry, out, tracker);
  return out;
}

void Export_cursor::write_signed_numeric_literal_(double value, int precision, std::string& out) {
  if (std::isnan(value)) {
    out += "NAN";
    return;
  }
  Common::String_utils::append_double(value, precision, out);
}

void Export_cursor::export_to_WKT(int export_flags, const Geometry& geometry, std::string& out) {
  const Geometry::Geometry_type type = geometry.get_geometry_type();
  Ogc_writing::check_flags(export_flags, type);
  switch (type) {
    case Geometry::point:
      return export_point_to_WKT(export_flags, static_cast<const Point&>(geometry), out);
    case Geometry::envelope:
      return export_envelope_to_WKT(export_flags, static_cast<const Envelope&>(geometry), out);
    case Geometry::multi_point:
      return export_multiPoint_to_WKT(export_flags, static_cast<const Multi_point&>(geometry), out);
    case Geometry::polyline:
      return export_polyline_to_WKT(export_flags, static_cast<const Multi_path&>(geometry), out);
    case Geometry::polygon:
      return export_polygon_to_WKT(export_flags, static_cast<const Multi_path&>(geometry), out);
    default:
      throw std::logic_error("internal error");
  }
}

void Export_cursor::export_point_to_WKT(int export_flags, const Point& point, std::string& out) {
  const Vertex_writer w(export_flags, point);
  const bool multi = (export_flags & export_as_multi_point) != 0;
  w.tag_(multi ? "MULTIPOINT " : "POINT ", out);
  if (point.is_empty()) {
    out += "EMPTY";
    return;
  }
  const Point_2D xy = point.get_xy();
  out += multi ? "((" : "(";
  w.point_(xy.x, xy.y, w.ordinates.z ? point.get_z() : 0.0, w.ordinates.m ? point.get_m() : 0.0, out);
  out += multi ? "))" : ")";
}

void Export_cursor::export_multiPoint_to_WKT(int export_flags, const Multi_point& multi_point, std::string& out) {
  const Vertex_writer w(export_flags, multi_point);
  const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*multi_point.get_impl_());
  const int n = impl.get_point_count();
  const Vertices v(impl);
  if ((export_flags & export_as_point) != 0) {
    if (n > 1) throw std::invalid_argument("");
    w.tag_("POINT ", out);
    if (n == 0)
      out += "EMPTY";
    else
      v.point_text_(w, 0, out);
    return;
  }
  w.tag_("MULTIPOINT ", out);
  w.reserve_(n, out);
  if (n == 0) {
    out += "EMPTY";
    return;
  }
  out += '(';
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ", ";
    v.point_text_(w, i, out);
  }
  out += ')';
}

void Export_cursor::export_polyline_to_WKT(int export_flags, const Multi_path& polyline, std::string& out) {
  const Vertex_writer w(export_flags, polyline);
  const auto& impl = static_cast<const Multi_path_impl&>(*polyline.get_impl_());
  const auto& starts = impl.get_path_starts_stream_();
  const int paths = starts ? starts->size() - 1 : 0;
  if (impl.get_point_count() > 0 && paths < 1) corrupted();
  const bool single = (export_flags & export_as_line_string) != 0;
  if (single && paths > 1) throw std::invalid_argument("");
  const Vertices v(impl);
  w.reserve_(impl.get_point_count() + paths, out);
  w.tag_(single ? "LINESTRING " : "MULTILINESTRING ", out);
  if (impl.get_point_count() == 0) {
    out += "EMPTY";
    return;
  }
  if (single) return line_string_text_(false, impl.is_closed_path(0), w, v, impl, 0, out);
  out += '(';
  for (int path = 0; path < paths; ++path) {
    if (path > 0) out += ", ";
    line_string_text_(false, impl.is_closed_path(path), w, v, impl, path, out);
  }
  out += ')';
}

void Export_cursor::export_polygon_to_WKT(int export_flags, const Multi_path& polygon, std::string& out) {
  const Vertex_writer w(export_flags, polygon);
  const auto& impl = static_cast<const Multi_path_impl&>(*polygon.get_impl_());
  if ((export_flags & export_fail_if_not_simple) != 0) {
    double tolerance = 0;
    if (impl.get_is_simple(0.0, tolerance) != 2) corrupted();
  }
  const bool has_vertices = impl.get_point_count() > 0;
  if (has_vertices && impl.get_OGC_polygon_count() == 0) corrupted();
  const std::vector<int> starts = has_vertices ? Ogc_writing::polygon_starts(impl) : std::vector<int>();
  Ogc_writing::check_single_polygon(export_flags, starts.size());
  const bool single = (export_flags & export_as_polygon) != 0;
  const Vertices v(impl);
  w.reserve_(impl.get_point_count() + impl.get_path_count(), out);
  w.tag_(single ? "POLYGON " : "MULTIPOLYGON ", out);
  if (!has_vertices) {
    out += "EMPTY";
    return;
  }
  const int rings = impl.get_path_count();
  if (single) return polygon_text_(w, v, impl, 0, rings, out);
  out += '(';
  for (size_t k = 0; k < starts.size(); ++k) {
    if (k > 0) out += ", ";
    polygon_text_(w, v, impl, starts[k], k + 1 < starts.size() ? starts[k + 1] : rings, out);
  }
  out += ')';
}

void Export_cursor::export_envelope_to_WKT(int export_flags, const Envelope& envelope, std::string& out) {
  const Vertex_writer w(export_flags, envelope);
  const bool multi = (export_flags & export_as_multi_polygon) != 0;
  w.tag_(multi ? "MULTIPOLYGON " : "POLYGON ", out);
  if (envelope.is_empty()) {
    out += "EMPTY";
    return;
  }
  Envelope_2D e;
  envelope.query_envelope(e);
  const Envelope_1D z = w.ordinates.z ? envelope.query_interval(Vertex_description::z, 0) : Envelope_1D();
  const Envelope_1D m = w.ordinates.m ? envelope.query_interval(Vertex_description::m, 0) : Envelope_1D();
  // Counter-clockwise from (xmin, ymin); z and m alternate min and max.
  const double xs[5] = {e.xmin, e.xmax, e.xmax, e.xmin, e.xmin};
  const double ys[5] = {e.ymin, e.ymin, e.ymax, e.ymax, e.ymin};
  out += multi ? "(((" : "((";
  for (int i = 0; i < 5; ++i) {
    if (i > 0) out += ", ";
    const bool max = (i & 1) != 0;
    w.point_(xs[i], ys[i], max ? z.vmax : z.vmin, max ? m.vmax : m.vmin, out);
  }
  out += multi ? ")))" : "))";
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
