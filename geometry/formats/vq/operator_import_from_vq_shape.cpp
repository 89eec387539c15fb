#include "geometry/formats/vq/operator_import_from_vq_shape.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/dynamic_array.h"
#include "geometry/formats/format_streams.h"
#include "geometry/formats/vq/vlint64.h"
#include "geometry/formats/vq/vq_grid.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr double import_from_vq_shape_nan_ = std::numeric_limits<double>::quiet_NaN();

// Roles of the points of the XY sequence besides vertex indices.
constexpr int reference_point = -1;  // a polygon ring's first vertex, not stored
constexpr int separator_point = -2;

[[noreturn]] void corrupted() { throw std::invalid_argument("Corrupted shape."); }

long long checked_sum(long long a, long long b) {
  long long sum;
  if (__builtin_add_overflow(a, b, &sum)) corrupted();
  return sum;
}

struct Grid_point {
  long long x, y;
  bool operator==(const Grid_point& o) const { return x == o.x && y == o.y; }
  bool is_separator() const { return x == Vq_reserved::separator_x && y == Vq_reserved::separator_y; }
};

// The parts of a multipath as the part table gives them: the points each
// takes in the sequence (its separator aside) and the vertices they stand for.
struct Part_plan {
  int points;
  int vertices;
};

// The reader's scratch, kept inside the call for the few points most shapes
// have: every row a query or a pick reads is decoded here.
using Sequence_points = Dynamic_array<Grid_point, 32>;
using Sequence_indices = Dynamic_array<int, 32>;
using Part_plans = Dynamic_array<Part_plan, 4>;

// A z or m section: one value per sequence point, stored in the vertex the
// point gave. At a separator a value other than the separator's is the next
// point's own (a section written without separators).
struct Attribute_section {
  std::shared_ptr<Attribute_stream_of_dbl> values;
  Envelope_1D interval;  // of the non-NaN values; empty without values
  bool all_default = true;
};

Attribute_section read_section(const Byte_buffer& buffer, int& position, const Sequence_indices& vertex_of,
                               int vertices, const Vq_axis& axis, long long separator_value,
                               Vertex_description::Semantics semantics) {
  Attribute_section section;
  if (buffer.contains(position, 1) && buffer.read_byte(position) == Vq_reserved::no_values) {
    ++position;
    return section;
  }
  section.values = Format_streams::new_double_stream(vertices);
  long long running = 0;
  const auto store = [&](int j) {
    const int v = vertex_of[j];
    if (v < 0) return;
    const double value = running == Vq_reserved::nan_value ? import_from_vq_shape_nan_ : axis.from_grid(running);
    section.values->write(v, value);
    if (!Vertex_description::is_default_value(semantics, value)) section.all_default = false;
    if (std::isnan(value)) return;
    if (section.interval.is_empty()) {
      section.interval.vmin = section.interval.vmax = value;
    } else if (value < section.interval.vmin) {
      section.interval.vmin = value;
    } else if (value > section.interval.vmax) {
      section.interval.vmax = value;
    }
  };
  const int count = vertex_of.size();
  for (int j = 0; j < count; ++j) {
    running = checked_sum(running, VLInt64::Expand(buffer, position));
    if (vertex_of[j] == separator_point) {
      if (running == separator_value) continue;
      if (++j == count) break;
    }
    store(j);
  }
  return section;
}

// The part table: each part but the last gives its sequence length (its
// separator included); every part has at least one vertex.
void read_part_table(const Byte_buffer& buffer, int& position, int entity, int count, bool polygon, Part_plans& parts) {
  const bool table = (entity & 0x40) != 0 && entity != 65;
  if (table) {
    const long long others = VLInt64::Expand(buffer, position);
    if (others < 0 || others >= count) corrupted();
    long long used = 0;
    for (long long k = 0; k < others; ++k) {
      const long long length = VLInt64::Expand(buffer, position);
      const long long vertices = length - (polygon ? 2 : 1);
      if (vertices < 1 || length > count - used) corrupted();
      used += length;
      parts.add({static_cast<int>(length - 1), static_cast<int>(vertices)});
    }
    const long long last = count - used;
    const long long vertices = polygon ? last - 1 : last;
    if (vertices < 1) corrupted();
    parts.add({static_cast<int>(last), static_cast<int>(vertices)});
  } else if (count > 0) {
    parts.add({count, polygon ? count - 1 : count});
  }
}

// Maps the sequence points of polygon part `part`, which begin at j, onto
// vertices from v on and adds its rings' paths; returns the vertices given.
template <class Add_path>
int map_polygon_part(const Sequence_points& points, int j, const Part_plan& part, int v, Sequence_indices& vertex_of,
                     const Add_path& add_path) {
  // The part's first point is its ring's reference; the others fill the
  // vertices from the last down. A point back on the reference before
  // the part's first vertex closes that ring, and the next point is the
  // reference of another, lower, ring.
  Dynamic_array<int, 4> breaks;  // stored counts after which a ring ends
  Sequence_indices stored_at;
  stored_at.resize(part.points, reference_point);
  Grid_point reference = points[j];
  int stored = 0;
  for (int t = 1; t < part.points; ++t) {
    const Grid_point p = points[j + t];
    const bool at_first = stored == part.vertices - 1;
    stored_at[t] = stored++;
    if (p == reference && !at_first && t + 1 < part.points) {
      breaks.add(stored);
      reference = points[j + ++t];
    }
  }
  // The k-th stored point lands on vertex v + stored - 1 - k; rings
  // found later lie lower and come first.
  for (int t = 0; t < part.points; ++t) {
    const int s = stored_at[t];
    vertex_of[j + t] = s < 0 ? reference_point : v + stored - 1 - s;
  }
  breaks.add(stored);
  for (int r = breaks.size(); r-- > 0;) add_path(v + stored - breaks[r]);
  return stored;
}

// The coordinates of the sequence points that give vertices; with at most
// ten vertices (no bounds stored) they also make the box.
void write_xy(const Sequence_points& points, const Sequence_indices& vertex_of, const Vq_grid& grid, int vertices,
              Attribute_stream_of_dbl& xy, Envelope_2D& box) {
  const int count = points.size();
  for (int j = 0; j < count; ++j) {
    const int v = vertex_of[j];
    if (v < 0) continue;
    const Grid_point& p = points[j];
    if (p.x == Vq_reserved::nan_value) {
      xy.write(2 * v, import_from_vq_shape_nan_);
      xy.write(2 * v + 1, import_from_vq_shape_nan_);
      continue;
    }
    const double px = grid.x.from_grid(p.x), py = grid.y.from_grid(p.y);
    xy.write(2 * v, px);
    xy.write(2 * v + 1, py);
    if (vertices <= 10) box.merge(px, py);
  }
}

// Maps the sequence points of a polyline or polygon onto vertices, part by
// part, and makes the paths; returns the vertex count. Separators stand
// exactly between parts.
int map_multi_path_parts(const Sequence_points& points, const Part_plans& parts, bool polygon,
                         Sequence_indices& vertex_of, Format_streams::Vertex_streams& streams) {
  const int count = points.size();
  streams.path_starts = Format_streams::new_index_stream(0);
  streams.path_flags = Format_streams::new_byte_stream(0, 0);
  const signed char flag = polygon ? Multi_path_impl::path_closed : 0;
  const auto add_path = [&](int start) {
    streams.path_starts->add(start);
    streams.path_flags->add(flag);
  };
  int j = 0, v = 0;
  for (int k = 0; k < parts.size(); ++k) {
    const Part_plan& part = parts[k];
    for (int t = 0; t < part.points; ++t)
      if (points[j + t].is_separator()) corrupted();
    if (!polygon) {
      add_path(v);
      for (int t = 0; t < part.points; ++t) vertex_of[j + t] = v++;
    } else {
      v += map_polygon_part(points, j, part, v, vertex_of, add_path);
    }
    j += part.points;
    if (k + 1 < parts.size()) {
      if (!points[j].is_separator()) corrupted();
      ++j;
    }
  }
  if (j != count) corrupted();
  streams.path_starts->add(v);
  streams.path_flags->add(0);
  return v;
}

}  // namespace

std::shared_ptr<Geometry> Operator_import_from_vq_shape_local::execute(
    const Spatial_reference_precision_descriptor& precision, Byte_buffer& buffer, Progress_tracker*) {
  return Operator_import_from_vq_shape_cursor::import_from_vq_shape(precision, buffer);
}

std::shared_ptr<Geometry> Operator_import_from_vq_shape_cursor::import_from_vq_shape(
    const Spatial_reference_precision_descriptor& precision, Byte_buffer& buffer) {
  buffer.native_byte_order = true;
  if (!buffer.contains(0, 1) || buffer.read_byte(0) != 0x64 || !buffer.contains(0, 9)) corrupted();
  const int count = buffer.read_int32(4);
  const int shape_code = buffer.read_byte(8);
  if (shape_code < 4 || shape_code > 27) return nullptr;
  const Vq_grid grid(precision);
  const bool has_z = (shape_code & 2) != 0, has_m = (shape_code & 1) != 0;
  if (shape_code >= 8) return import_multi_vertex_(grid, buffer, has_z, has_m);

  if (count > 1 || count < 0) corrupted();
  if (count == 0) return std::make_shared<Point>();
  int position = 18;
  const long long x = VLInt64::Expand(buffer, position);
  const long long y = VLInt64::Expand(buffer, position);
  if (x == Vq_reserved::nan_value && y == Vq_reserved::nan_value) return std::make_shared<Point>();
  const Format_streams::Description_ref description = Format_streams::description_of(has_z, has_m, false);
  auto point = std::make_shared<Point>(description.get());
  point->set_xy(grid.x.from_grid(x), grid.y.from_grid(y));
  const auto value = [&](const Vq_axis& axis, auto set) {
    if (!buffer.contains(position, 1)) corrupted();
    if (buffer.read_byte(position) == Vq_reserved::no_values) {
      ++position;
      return;
    }
    const long long i = VLInt64::Expand(buffer, position);
    set(i == Vq_reserved::nan_value ? import_from_vq_shape_nan_ : axis.from_grid(i));
  };
  if (has_z) value(grid.z, [&](double v) { point->set_z(v); });
  if (has_m) value(grid.m, [&](double v) { point->set_m(v); });
  return point;
}

std::shared_ptr<Geometry> Operator_import_from_vq_shape_cursor::import_multi_vertex_(const Vq_grid& grid,
                                                                                     const Byte_buffer& buffer,
                                                                                     bool has_z, bool has_m) {
  if (!buffer.contains(0, 10)) corrupted();
  const int count = buffer.read_int32(4);
  const int entity = buffer.read_byte(9);
  if (count < 0) corrupted();
  const int family = entity & 0xF;
  const bool polygon = family == 8, polyline = family == 4 || family == 2;
  const Format_streams::Description_ref description = Format_streams::description_of(has_z, has_m, false);
  std::shared_ptr<Geometry> result;
  if (polygon)
    result = std::make_shared<Polygon>(description.get());
  else if (polyline)
    result = std::make_shared<Polyline>(description.get());
  else
    result = std::make_shared<Multi_point>(description.get());

  int position = 10;
  Envelope_2D box;
  box.set_empty();
  if (count >= 11) {
    long long bounds[4];
    for (long long& b : bounds) b = VLInt64::Expand(buffer, position);
    box.set_coords(grid.x.from_grid(bounds[0]), grid.y.from_grid(bounds[1]), grid.x.from_grid(bounds[2]),
                   grid.y.from_grid(bounds[3]));
  }
  // Every sequence point takes at least two bytes: a count the blob cannot
  // hold is refused before anything is sized from it.
  if (count > (buffer.size() - position) / 2) corrupted();

  Part_plans parts;
  read_part_table(buffer, position, entity, count, polygon, parts);
  position += 8;  // the data header: its length and flags are not needed

  int vertices = 0;
  for (const Part_plan& part : parts) vertices += part.vertices;
  if (vertices <= 0) return result;

  // The XY sequence.
  Sequence_points points;
  points.resize(count);
  long long x = 0, y = 0;
  for (Grid_point& p : points) {
    x = checked_sum(x, VLInt64::Expand(buffer, position));
    y = checked_sum(y, VLInt64::Expand(buffer, position));
    p = {x, y};
  }

  // Which vertex each sequence point gives, and the paths.
  Sequence_indices vertex_of;
  vertex_of.resize(count, separator_point);
  Format_streams::Vertex_streams streams;
  if (!polygon && !polyline) {
    int v = 0;
    for (int j = 0; j < count; ++j)
      if (!points[j].is_separator()) vertex_of[j] = v++;
    if (v != vertices) corrupted();
  } else {
    vertices = map_multi_path_parts(points, parts, polygon, vertex_of, streams);
  }

  streams.xy = Format_streams::new_double_stream(2 * vertices);
  write_xy(points, vertex_of, grid, vertices, *streams.xy, box);

  Envelope envelope(description.get());
  envelope.set_coords(box.xmin, box.ymin, box.xmax, box.ymax);
  if (has_z) {
    const Attribute_section z =
        read_section(buffer, position, vertex_of, vertices, grid.z, grid.z_separator(), Vertex_description::z);
    if (z.values && !z.all_default) streams.z = z.values;
    envelope.set_interval(Vertex_description::z, 0, z.interval);
  }
  if (has_m) {
    const Attribute_section m =
        read_section(buffer, position, vertex_of, vertices, grid.m, Vq_reserved::m_separator, Vertex_description::m);
    if (m.values && !m.all_default) streams.m = m.values;
    envelope.set_interval(Vertex_description::m, 0, m.interval);
  }

  auto& impl = static_cast<Multi_vertex_geometry_impl&>(*result->get_impl_());
  if (polygon || polyline)
    Format_streams::install_multi_path(static_cast<Multi_path_impl&>(impl), streams);
  else
    Format_streams::install_multi_point(impl, vertices, streams);
  impl.SetEnvelopeForImport(envelope);
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
