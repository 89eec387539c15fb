#include "geometry/formats/json/operator_export_to_json.h"

#include <cmath>
#include <stdexcept>

#include "common/json_value.h"
#include "common/string_utils.h"
#include "geometry/formats/format_streams.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/composite_geographic_transformation.h"
#include "geometry/spatial_reference/geographic_transformation_impl.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Format_streams::Attribute_values;

// What the flags let through of a geometry's attributes, and the precision.
struct Written {
  Written(int flags, const Geometry& g)
      : z(g.has_attribute(Vertex_description::z) && (flags & Operator_export_to_JSON::export_JSON_strip_zs) == 0),
        m(g.has_attribute(Vertex_description::m) && (flags & Operator_export_to_JSON::export_JSON_strip_ms) == 0),
        precision(17 - ((flags >> 13) & 7)) {}
  bool z, m;
  int precision;
};

void write_member(const char* name, double value, int precision, std::string& out) {
  out += name;
  OperatorExportToJSONCursor::WriteDouble(value, precision, out);
}

// Room for n vertices of about 17 digits a number, so that a long text is
// not copied over and over as it grows.
void reserve(const Written& w, int n, std::string& out) {
  const size_t numbers = 2 + (w.z ? 1 : 0) + (w.m ? 1 : 0);
  out.reserve(out.size() + static_cast<size_t>(n) * (numbers * 20 + 3));
}

void write_has_attributes(const Written& w, std::string& out) {
  if (w.z) out += "\"hasZ\":true,";
  if (w.m) out += "\"hasM\":true,";
}

// The same vertex, in what is written: x and y, and z and m as written (two
// NaN values count as equal).
bool same_written_vertex(const Written& w, double x0, double y0, double z0, double m0, double x1, double y1, double z1,
                         double m1) {
  const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
  return x0 == x1 && y0 == y1 && (!w.z || same(z0, z1)) && (!w.m || same(m0, m1));
}

}  // namespace

void Operator_export_to_JSON_local::execute(int export_flags, const Geometry* geometry,
                                            const Spatial_reference* spatial_reference, std::string& out,
                                            Progress_tracker*) {
  out.resize(0);
  OperatorExportToJSONCursor::export_to_JSON(export_flags, geometry, spatial_reference, out);
}

std::string Operator_export_to_JSON_local::export_spatial_reference(int export_flags,
                                                                    const Spatial_reference& spatial_reference,
                                                                    Progress_tracker*) {
  std::string out;
  OperatorExportToJSONCursor::ExportSpatial_referenceToJSON(export_flags, spatial_reference, out);
  return out;
}

std::string Operator_export_to_JSON_local::export_projection_transformation(
    int export_flags, const Projection_transformation& transformation, Progress_tracker*) {
  std::string out;
  OperatorExportToJSONCursor::export_projection_transformation(export_flags, transformation, out);
  return out;
}

std::string Operator_export_to_JSON_local::export_composite_geographic_transformation(
    int export_flags, const Composite_geographic_transformation& composite, Progress_tracker*) {
  std::string out;
  OperatorExportToJSONCursor::export_composite_gt(export_flags, composite, out);
  return out;
}

std::string Operator_export_to_JSON_local::execute(int export_flags, const Geometry* geometry,
                                                   const Spatial_reference* spatial_reference,
                                                   Progress_tracker* tracker) {
  std::string out;
  execute(export_flags, geometry, spatial_reference, out, tracker);
  return out;
}

void OperatorExportToJSONCursor::export_to_JSON(int export_flags, const Geometry* geometry,
                                                const Spatial_reference* spatial_reference, std::string& out) {
  if (!geometry && !spatial_reference) return;
  out += '{';
  if (geometry) {
    switch (geometry->get_geometry_type()) {
      case Geometry::point:
        ExportPointToJSON(export_flags, static_cast<const Point&>(*geometry), out);
        break;
      case Geometry::envelope:
        ExportEnvelopeToJSON(export_flags, static_cast<const Envelope&>(*geometry), out);
        break;
      case Geometry::multi_point:
        ExportMultiPointToJSON(export_flags, static_cast<const Multi_point&>(*geometry), out);
        break;
      case Geometry::polyline:
        ExportMultiPathToJSON(false, export_flags, static_cast<const Multi_path&>(*geometry), out);
        break;
      case Geometry::polygon:
        ExportMultiPathToJSON(true, export_flags, static_cast<const Multi_path&>(*geometry), out);
        break;
      default:
        throw std::logic_error("internal error");
    }
  }
  if (spatial_reference) {
    if (geometry) out += ',';
    out += "\"spatialReference\":";
    ExportSpatial_referenceToJSON(export_flags, *spatial_reference, out);
  }
  out += '}';
}

void OperatorExportToJSONCursor::ExportSpatial_referenceToJSON(int export_flags,
                                                               const Spatial_reference& spatial_reference,
                                                               std::string& out) {
  out += '{';
  const int id = spatial_reference.get_old_ID();
  if (id > 0) {
    out += "\"wkid\":";
    Common::String_utils::append_int32(id, out);
    const int latest = spatial_reference.get_latest_ID();
    if (latest != id && latest > 0) {
      out += ",\"latestWkid\":";
      Common::String_utils::append_int32(latest, out);
    }
    const int vertical = spatial_reference.get_old_vertical_ID();
    if (vertical > 0) {
      out += ",\"vcsWkid\":";
      Common::String_utils::append_int32(vertical, out);
      const int latest_vertical = spatial_reference.get_latest_vertical_ID();
      if (latest_vertical != vertical) {
        out += ",\"latestVcsWkid\":";
        Common::String_utils::append_int32(latest_vertical, out);
      }
    }
    // A vertical system without an ID lives only in the text: keep it.
    const bool vertical_only_in_text = spatial_reference.has_vertical_coordinate_system() && vertical <= 0;
    if ((export_flags & Operator_export_to_JSON::export_JSON_always_wkt) == 0 && !vertical_only_in_text) {
      out += '}';
      return;
    }
    out += ',';
  }
  out += "\"wkt\":";
  Common::JSON_value::append_quote(spatial_reference.get_text(), out);
  out += '}';
}

void OperatorExportToJSONCursor::export_gt(int export_flags, const Geographic_transformation& transformation,
                                           std::string& out) {
  out += '{';
  const int id = transformation.get_old_ID();
  const bool wkt = id <= 0 || (export_flags & Operator_export_to_JSON::export_JSON_always_wkt) != 0;
  if (id > 0) {
    out += "\"wkid\":";
    Common::String_utils::append_int32(id, out);
    const int latest = transformation.get_latest_ID();
    if (latest != id && latest > 0) {
      out += ",\"latestWkid\":";
      Common::String_utils::append_int32(latest, out);
    }
    out += ',';
  }
  if (wkt) {
    out += "\"wkt\":";
    Common::JSON_value::append_quote(transformation.get_text(), out);
    out += ',';
  }
  const auto* impl = dynamic_cast<const Geographic_transformation_impl*>(&transformation);
  out += "\"transformForward\":";
  out += impl != nullptr && impl->is_inverse() ? "false}" : "true}";
}

void OperatorExportToJSONCursor::export_composite_gt(int export_flags,
                                                     const Composite_geographic_transformation& composite,
                                                     std::string& out) {
  const int count = composite.count();
  if (count == 0) {
    out += "null";
    return;
  }
  out += '[';
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    export_gt(export_flags, *composite.get_geog_tran(i), out);
  }
  out += ']';
}

void OperatorExportToJSONCursor::export_projection_transformation(int export_flags,
                                                                  const Projection_transformation& transformation,
                                                                  std::string& out) {
  out += "{\"srIn\":";
  if (auto in = transformation.get_input_SR()) {
    ExportSpatial_referenceToJSON(export_flags, *in, out);
  } else {
    out += "null";
  }
  out += ",\"srOut\":";
  if (auto sr_out = transformation.get_output_SR()) {
    ExportSpatial_referenceToJSON(export_flags, *sr_out, out);
  } else {
    out += "null";
  }
  out += ",\"geoTransformations\":";
  if (auto steps = transformation.get_geographic_transformations()) {
    export_composite_gt(export_flags, *steps, out);
  } else {
    out += "null";
  }
  out += '}';
}

void OperatorExportToJSONCursor::WriteDouble(double value, int precision, std::string& out) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  Common::String_utils::append_double(value, precision, out);
}

void OperatorExportToJSONCursor::WritePoint(bool write_z, bool write_m, double x, double y, double z, double m,
                                            int precision, std::string& out) {
  out += '[';
  WriteDouble(x, precision, out);
  out += ',';
  WriteDouble(y, precision, out);
  if (write_z) {
    out += ',';
    WriteDouble(z, precision, out);
  }
  if (write_m) {
    out += ',';
    WriteDouble(m, precision, out);
  }
  out += ']';
}

void OperatorExportToJSONCursor::ExportPointToJSON(int export_flags, const Point& point, std::string& out) {
  const Written w(export_flags, point);
  if (point.is_empty()) {
    out += "\"x\":null,\"y\":null";
    if (w.z) out += ",\"z\":null";
    if (w.m) out += ",\"m\":null";
    return;
  }
  const Point_2D xy = point.get_xy();
  write_member("\"x\":", xy.x, w.precision, out);
  write_member(",\"y\":", xy.y, w.precision, out);
  if (w.z) write_member(",\"z\":", point.get_z(), w.precision, out);
  if (w.m) write_member(",\"m\":", point.get_m(), w.precision, out);
}

void OperatorExportToJSONCursor::ExportEnvelopeToJSON(int export_flags, const Envelope& envelope, std::string& out) {
  const Written w(export_flags, envelope);
  if (envelope.is_empty()) {
    out += "\"xmin\":null,\"ymin\":null,\"xmax\":null,\"ymax\":null";
    if (w.z) out += ",\"zmin\":null,\"zmax\":null";
    if (w.m) out += ",\"mmin\":null,\"mmax\":null";
    return;
  }
  Envelope_2D e;
  envelope.query_envelope(e);
  write_member("\"xmin\":", e.xmin, w.precision, out);
  write_member(",\"ymin\":", e.ymin, w.precision, out);
  write_member(",\"xmax\":", e.xmax, w.precision, out);
  write_member(",\"ymax\":", e.ymax, w.precision, out);
  if (w.z) {
    const Envelope_1D z = envelope.query_interval(Vertex_description::z, 0);
    write_member(",\"zmin\":", z.vmin, w.precision, out);
    write_member(",\"zmax\":", z.vmax, w.precision, out);
  }
  if (w.m) {
    const Envelope_1D m = envelope.query_interval(Vertex_description::m, 0);
    write_member(",\"mmin\":", m.vmin, w.precision, out);
    write_member(",\"mmax\":", m.vmax, w.precision, out);
  }
}

void OperatorExportToJSONCursor::ExportMultiPointToJSON(int export_flags, const Multi_point& multi_point,
                                                        std::string& out) {
  const Written w(export_flags, multi_point);
  write_has_attributes(w, out);
  out += "\"points\":";
  const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*multi_point.get_impl_());
  const int n = impl.get_point_count();
  if (n == 0) {
    out += "[]";
    return;
  }
  const Attribute_stream_of_dbl& xy = Format_streams::positions_of(impl);
  const Attribute_values z(impl, Vertex_description::z), m(impl, Vertex_description::m);
  reserve(w, n, out);
  out += '[';
  for (int i = 0; i < n; ++i) {
    if (i > 0) out += ',';
    WritePoint(w.z, w.m, xy.read(2 * i), xy.read(2 * i + 1), z[i], m[i], w.precision, out);
  }
  out += ']';
}

void OperatorExportToJSONCursor::ExportMultiPathToJSON(bool is_polygon, int export_flags, const Multi_path& multi_path,
                                                       std::string& out) {
  const Written w(export_flags, multi_path);
  write_has_attributes(w, out);
  out += is_polygon ? "\"rings\":" : "\"paths\":";
  const auto& impl = static_cast<const Multi_path_impl&>(*multi_path.get_impl_());
  if (impl.get_point_count() == 0) {
    out += "[]";
    return;
  }
  const Attribute_stream_of_dbl& xy = Format_streams::positions_of(impl);
  const Attribute_values z(impl, Vertex_description::z), m(impl, Vertex_description::m);
  reserve(w, impl.get_point_count() + impl.get_path_count(), out);
  const auto vertex = [&](int v) {
    WritePoint(w.z, w.m, xy.read(2 * v), xy.read(2 * v + 1), z[v], m[v], w.precision, out);
  };
  out += '[';
  for (int path = 0, paths = impl.get_path_count(); path < paths; ++path) {
    if (path > 0) out += ',';
    out += '[';
    const int start = impl.get_path_start(path), end = impl.get_path_end(path);
    for (int v = start; v < end; ++v) {
      if (v > start) out += ',';
      vertex(v);
    }
    // Closed paths repeat their first vertex, unless it is stored last already.
    const int last = end - 1;
    if (end > start && (is_polygon || impl.is_closed_path(path)) &&
        !same_written_vertex(w, xy.read(2 * start), xy.read(2 * start + 1), z[start], m[start], xy.read(2 * last),
                             xy.read(2 * last + 1), z[last], m[last])) {
      out += ',';
      vertex(start);
    }
    out += ']';
  }
  out += ']';
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
