// Traversal_result: field reads of single source features and the part of
// an edge's shape a record (or an adjacent edge) covers, cut at the
// record's positions, oriented in travel direction, with measures when
// asked. One thread at a time (the cut fills the vertex-distance cache).
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/network/network_file_error.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/sub_curve/operator_sub_curve.h"
#include "routing/solve/source_feature_in_index.h"
#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
// A cut position this close below a vertex snaps to it.
constexpr double partial_edge_vertex_snap_ = 1e-6;

// The shape field's value; a null column reads as the text "", which is no
// geometry: the geodatabase's type mismatch, as for any other conversion.
std::shared_ptr<Geometry::Geometry> partial_edge_shape_(const Geodatabase::Row_value& value) {
  if (value.get_type() != Geodatabase::Value_type::geometry) {
    throw Geodatabase::geodatabase_error(Geodatabase::exceptions_geodatabase::data_type_mismatch);
  }
  return value;
}
}  // namespace

// Tries the cached values with adjacent false, then true, and queries the source's table when
// neither holds the field. The reference points into a cache or at field_value_, which the next
// uncached read overwrites, so a caller that needs two values at once must copy the first.
const Geodatabase::Row_value& Traversal_result::get_field_value(const View::Source_object& object,
                                                                const std::string& field) const {
  for (bool adjacent : {false, true}) {
    if (const Field_values* values = get_cached_field_values(object.source_id, object.object_id, adjacent)) {
      const auto found = values->find(field);
      if (found != values->end()) return found->second;
    }
  }
  const auto table = network_view->get_network()->get_table_for_source(object.source_id);
  const std::string id_field = table->describe().get_field_name(Geodatabase::Value_type::object_id);
  Geodatabase::Query_filter filter;
  // The field name may come from stored settings: one quoted identifier.
  filter.set_subfields(Geodatabase::quote_identifier(field));
  filter.set_where_clause(Geodatabase::quote_identifier(id_field) + " = " + std::to_string(object.object_id));
  Geodatabase::Cursor cursor = table->query(filter);
  // refuse_missing_row_ leaves by an exception, so the cursor stands on a row when the field is
  // read below.
  if (!cursor.next()) refuse_missing_row_(object);
  field_value_ = Geodatabase::Row_value(cursor[field], Geodatabase::Row_value(std::string()));
  return field_value_;
}

// Throws on both paths. If the network index still ties an element to the feature, index and table
// contradict each other, and the error names the table, the object and the file. Otherwise the
// object is simply not there and a plain runtime_error is raised.
void Traversal_result::refuse_missing_row_(const View::Source_object& object) const {
  if (source_feature_in_index(*network_view, object) == Feature_in_index::with_element) {
    throw Geodatabase::source_feature_disagreement_error(
        "The network's index files name a feature that its table lacks.",
        network_view->get_network()->get_table_for_source(object.source_id)->describe().get_name(), object.object_id,
        geodatabase_file_());
  }
  throw std::runtime_error("Unable to retrieve the requested source object information");
}

std::string Traversal_result::geodatabase_file_() const {
  const std::shared_ptr<Geodatabase::Database> db = network_view->get_network()->get_database();
  // A network without a database yields an empty name, so that building an error message does not
  // itself fail.
  return db ? db->get_file() : std::string();
}

// Always throws, and chooses between two causes. When the source's shape field is declared as
// polyline, the stored value breaks that declaration and is reported as corrupt. When the field is
// missing or of another shape type, the caller asked for a source that has no polylines, which is
// an argument error.
void Traversal_result::refuse_shape_(const View::Source_object& object) const {
  const auto table = network_view->get_network()->get_table_for_source(object.source_id);
  const Geodatabase::Table_definition& definition = table->describe();
  const std::string field = shape_field_name_(object.source_id);
  if (!field.empty() && definition.get_field(field).get_shape_type() == Geometry::Geometry::polyline) {
    const long long object_id = object.object_id;
    throw Geodatabase::corrupt_value_error("A shape other than the polyline its field holds.", definition.get_name(),
                                           &object_id, field, geodatabase_file_());
  }
  throw std::invalid_argument("Traversal_result::get_partial_edge_geometry: the shape is not a polyline");
}

const Geodatabase::Row_value& Traversal_result::get_adjacent_edge_field_value(int record, int adjacent,
                                                                              const std::string& field) const {
  return get_field_value(get_adjacent_edge_source_info(record, adjacent), field);
}

std::string Traversal_result::shape_field_name_(std::int32_t source) const {
  const auto found = shape_field_names_.find(source);
  if (found != shape_field_names_.end()) return found->second;
  // A source none of whose features was queued: its table names the field.
  return network_view->get_network()->get_table_for_source(source)->describe().get_field_name(
      Geodatabase::Value_type::geometry);
}

// Linear interpolation between a and b, with distances measured from the start of the whole path.
// For distance 7, distance_at_a 4 and segment_length 6, t is 0.5 and out is the midpoint.
// segment_length must not be zero.
void Traversal_result::calculate_sub_curve_point(const Geometry::Point_2D& a, const Geometry::Point_2D& b,
                                                 double distance, double distance_at_a, double segment_length,
                                                 Geometry::Point_2D& out) {
  const double t = (distance - distance_at_a) / segment_length;
  out.x = a.x + (b.x - a.x) * t;
  out.y = a.y + (b.y - a.y) * t;
}

void Traversal_result::get_partial_edge_geometry(int record, std::shared_ptr<Geometry::Polyline>& out,
                                                 bool with_measures, double m_from, double m_to) const {
  const View::Source_object_range& range = records.at(static_cast<std::size_t>(record)).edge_source;
  const Geodatabase::Row_value& shape =
      get_field_value(range.source_object, shape_field_name_(range.source_object.source_id));
  // The shape is handed on as a shared pointer, so the cut does not depend on the row value
  // staying in place.
  get_partial_edge_geometry_(range, partial_edge_shape_(shape), out, with_measures, m_from, m_to);
}

// Differs from the overload above in where the range comes from: the adjacency at the record's end
// junction, numbered as in get_adjacent_edge_count.
void Traversal_result::get_partial_edge_geometry(int record, int adjacent, std::shared_ptr<Geometry::Polyline>& out,
                                                 bool with_measures, double m_from, double m_to) const {
  const View::Source_object_range range = get_adjacent_edge_source_range_info(record, adjacent);
  const Geodatabase::Row_value& shape =
      get_field_value(range.source_object, shape_field_name_(range.source_object.source_id));
  get_partial_edge_geometry_(range, partial_edge_shape_(shape), out, with_measures, m_from, m_to);
}

// Cuts the shape between the range's two positions, which are fractions of its length from 0 to 1.
// Shapes of several paths go through the library's sub-curve operator; a single path is cut here
// with cached vertex distances. Either way the result starts at from_position and ends at
// to_position.
void Traversal_result::get_partial_edge_geometry_(View::Source_object_range range,
                                                  const std::shared_ptr<Geometry::Geometry>& shape,
                                                  std::shared_ptr<Geometry::Polyline>& out, bool with_measures,
                                                  double m_from, double m_to) const {
  using Semantics = Geometry::Vertex_description;
  if (!out) out = std::make_shared<Geometry::Polyline>();
  out->set_empty();
  const auto path = std::dynamic_pointer_cast<Geometry::Multi_path>(shape);
  // refuse_shape_ does not return, so path is not null from here on.
  if (!path) refuse_shape_(range.source_object);
  const double f = range.from_position, t = range.to_position;
  // The cut needs ascending positions, while f and t keep the direction. From 0.8 to 0.3 gives lo
  // 0.3 and hi 0.8, and f > t marks travel against the digitized direction.
  const double lo = std::min(f, t), hi = std::max(f, t);

  if (path->get_path_count() > 1) {
    const auto cut = std::dynamic_pointer_cast<Geometry::Polyline>(
        Geometry::Operator_sub_curve::local()->get_sub_curve(path, lo, hi, true));
    if (!cut) throw std::invalid_argument("Traversal_result::get_partial_edge_geometry: the shape is not a polyline");
    // This branch points out at a new polyline, whereas the single-path branch fills the object
    // the caller passed in.
    out = std::make_shared<Geometry::Polyline>();
    // Travel order: against the digitized direction the paths come last to
    // first, each reversed, so the piece joins the route shape's end.
    for (int p = 0, count = cut->get_path_count(); p < count; ++p) {
      if (f > t) {
        out->add_path(*cut, count - 1 - p, false);
      } else {
        out->add_path(*cut, p, true);
      }
    }
    // Measures by distance along the piece, m_from at its start, m_to at
    // its end, whether or not they were asked for.
    out->add_attribute(Semantics::m);
    const int n = out->get_point_count();
    std::vector<double> along(static_cast<std::size_t>(std::max(n, 1)), 0.0);
    for (int j = 1; j < n; ++j) {
      const Geometry::Point_2D a = out->get_xy(j - 1), b = out->get_xy(j);
      const bool same_part = out->get_path_index_from_point_index(j) == out->get_path_index_from_point_index(j - 1);
      // The jump between two parts adds no length. Parts of length 10 and 5 with two vertices
      // apiece give 0, 10, 10, 15, so measures from 0 to 30 come out as 0, 20, 20, 30.
      along[static_cast<std::size_t>(j)] =
          along[static_cast<std::size_t>(j) - 1] + (same_part ? std::hypot(b.x - a.x, b.y - a.y) : 0.0);
    }
    const double total = n > 0 ? along[static_cast<std::size_t>(n) - 1] : 0.0;
    for (int j = 0; j < n; ++j) {
      const double share = total > 0 ? along[static_cast<std::size_t>(j)] / total : 0.0;
      // The last vertex takes m_to directly, which avoids rounding and also holds when the total
      // length is zero.
      out->set_attribute(Semantics::m, j, 0, j == n - 1 ? m_to : m_from + (m_to - m_from) * share);
    }
    return;
  }

  const int n = path->get_point_count();
  // Distances are computed once per source feature and reused for later cuts of it, so the stored
  // table assumes that the feature's shape does not change during this object's life.
  std::unordered_map<std::int64_t, Vertex_distances>& table = vertex_distances_[range.source_object.source_id];
  auto found = table.find(range.source_object.object_id);
  if (found == table.end()) {
    Vertex_distances computed;
    for (int j = 0; j + 1 < n; ++j) {
      const Geometry::Point_2D a = path->get_xy(j), b = path->get_xy(j + 1);
      computed.length += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
      // Entry j is the distance from the first vertex to vertex j + 1; the zero for vertex 0 is
      // not stored. Vertices (0,0), (3,4), (3,10) give distances 5 and 11 and a length of 11.
      computed.distances.push_back(computed.length);
    }
    found = table.emplace(range.source_object.object_id, std::move(computed)).first;
  }
  const std::vector<double>& D = found->second.distances;
  const double L = found->second.length;
  if (D.empty()) throw std::invalid_argument("Traversal_result::get_partial_edge_geometry: a shape of one vertex");
  // Because of that shift, vertex j lies at d_at(j - 1), and d_at(-1) supplies the missing zero
  // for vertex 0.
  const auto d_at = [&D](int j) { return j < 0 ? 0.0 : D[static_cast<std::size_t>(j)]; };
  const int last = static_cast<int>(D.size()) - 1;
  const bool reversed = f > t;
  const bool whole = lo == 0.0 && hi == 1.0;
  double rate = (m_to - m_from) / L;

  Geometry::Point S, E;
  path->get_point_by_val(0, S);
  path->get_point_by_val(n - 1, E);
  // Vertices first_interior to last_interior, both included, are copied between the two end
  // points. For a whole edge these are all but the first and last vertex.
  int first_interior = 1, last_interior = n - 2;
  if (!whole) {
    const double d_lo = lo * L;
    // Segment k runs from vertex k to vertex k + 1 and is the first whose end reaches d_lo. With
    // distances 5 and 11 and lo 0.5, d_lo is 5.5, k is 1 and gap is 5.5. The min keeps k on the
    // last segment if d_lo lies beyond the last distance.
    const int k = std::min(last, static_cast<int>(std::lower_bound(D.begin(), D.end(), d_lo) - D.begin()));
    const double gap = D[static_cast<std::size_t>(k)] - d_lo;
    Geometry::Point_2D p;
    if (gap > partial_edge_vertex_snap_) {
      calculate_sub_curve_point(path->get_xy(k), path->get_xy(k + 1), d_lo, d_at(k - 1),
                                D[static_cast<std::size_t>(k)] - d_at(k - 1), p);
      first_interior = k + 1;
    } else {
      p = path->get_xy(k + 1);
      // The cut sits on vertex k + 1 itself, so copying starts one vertex later; otherwise that
      // vertex would appear twice.
      first_interior = k + 2;
    }
    S.set_xy(p);
    const double d_hi = hi * L;
    const int m = std::min(last, static_cast<int>(std::lower_bound(D.begin(), D.end(), d_hi) - D.begin()));
    // The distance from vertex m to the upper cut. With hi 0.8 in the same example, d_hi is 8.8, m
    // is 1 and tail is 3.8.
    const double tail = m == 0 ? d_hi : d_hi - d_at(m - 1);
    if (D[static_cast<std::size_t>(m)] - d_hi > partial_edge_vertex_snap_) {
      calculate_sub_curve_point(path->get_xy(m), path->get_xy(m + 1), d_hi, d_at(m - 1),
                                D[static_cast<std::size_t>(m)] - d_at(m - 1), p);
    } else {
      p = path->get_xy(m + 1);
    }
    E.set_xy(p);
    last_interior = m;
    double partial = -1.0;
    if (m == k) {
      // Both cuts lie in one segment, so gap and tail overlap and the segment's length is taken
      // off once: 5.5 + 3.8 - 6 gives 3.3, which is 8.8 - 5.5.
      partial = gap + tail - (D[static_cast<std::size_t>(k)] - d_at(k - 1));
    } else if (m == k + 1) {
      partial = gap + tail;
    } else if (m > k + 1) {
      // Adds the whole segments lying between the two cut segments.
      partial = gap + (d_at(m - 1) - D[static_cast<std::size_t>(k)]) + tail;
    }
    // Measures spread over the cut piece instead of the whole edge. If lo equals hi,
    // first_interior is past last_interior and the rate is not used.
    if (partial >= 0.0) rate = (m_to - m_from) / partial;
  }
  const double start = whole ? (reversed ? L : 0.0) : (reversed ? hi * L : lo * L);
  // Measures an interior vertex by its distance from where travel starts, so one formula serves
  // both directions. For distances 5 and 11, a whole edge travelled in reverse with measures from
  // 0 to 22 has rate 2 and start 11, and vertex 1 gets 2 * 6 = 12.
  const auto interior_m = [&](int j) { return m_from + rate * std::fabs(d_at(j - 1) - start); };
  if (with_measures) out->add_attribute(Semantics::m);
  out->reserve(whole ? n : std::max(0, last_interior - first_interior + 1) + 2);
  // Travel direction decides which cut point comes first; S and E stay in digitized order.
  Geometry::Point& head = reversed ? E : S;
  Geometry::Point& tail_point = reversed ? S : E;
  if (with_measures) head.set_m(m_from);
  out->start_path(head);
  const auto append_interior = [&](int j) {
    out->line_to(path->get_xy(j));
    if (with_measures) out->set_attribute(Semantics::m, out->get_point_count() - 1, 0, interior_m(j));
  };
  if (!reversed) {
    for (int j = first_interior; j <= last_interior; ++j) append_interior(j);
  } else {
    for (int j = last_interior; j >= first_interior; --j) append_interior(j);
  }
  if (with_measures) tail_point.set_m(m_to);
  out->line_to(tail_point);
  // Runs whether or not measures were asked for, so the result has the M attribute in both cases
  // and its first vertex reads m_from.
  out->add_attribute(Semantics::m);
  out->set_attribute(Semantics::m, 0, 0, m_from);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
