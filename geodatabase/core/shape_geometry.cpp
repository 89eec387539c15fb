/*
 * Projects shapes between spatial references, turns them into VQ blobs and back, and decides
 * whether a row passes a spatial filter. A search shape gets extra vertices in its own reference,
 * measured against the target's tolerance, before it is projected; a shape given to project_shape
 * goes to the projection as it is. The filter test starts in meets_spatial_filter, which compares
 * envelopes through envelope_meets_spatial_filter or asks the predicate operator chosen by the
 * relation code. Nothing is kept between calls except the blob reader, which decode_shape fetches
 * once.
 */
#include "geodatabase/core/shape_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/core/vertex_description.h"
#include "geometry/formats/vq/operator_export_to_vq_shape.h"
#include "geometry/formats/vq/operator_import_from_vq_shape.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/densify/operator_densify.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"
#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The predicate operator of relations 2 to 9.
std::shared_ptr<Geometry::Operator_simple_relation> shape_relation_operator_(Spatial_operator relation) {
  switch (relation) {
    case Spatial_operator::equals:
      return Geometry::Operator_equals::local();
    case Spatial_operator::disjoint:
      return Geometry::Operator_disjoint::local();
    case Spatial_operator::intersects:
      return Geometry::Operator_intersects::local();
    case Spatial_operator::touches:
      return Geometry::Operator_touches::local();
    case Spatial_operator::crosses:
      return Geometry::Operator_crosses::local();
    case Spatial_operator::within:
      return Geometry::Operator_within::local();
    case Spatial_operator::contains:
      return Geometry::Operator_contains::local();
    case Spatial_operator::overlaps:
      return Geometry::Operator_overlaps::local();
    // meets_spatial_filter answers envelope_intersects and relation itself before it asks here, so
    // a relation within codes 1 to 10 does not get this null.
    default:
      return nullptr;
  }
}

// The piece of a densified search shape whose projected middle lies
// farthest from its projected chord: that distance (in the projection's
// units) and the piece's length (in the shape's).
struct Search_shape_deviation_ {
  // Stays 0 when nothing could be measured or when each middle fell on its chord;
  // project_search_shape stops adding vertices in both cases.
  double distance = 0;
  double length = 0;
};

// Distance from p to the segment a-b, not to the endless line through it. With a = (0, 0), b =
// (10, 0) and p = (13, 4), t is 130 / 100 = 1.3, clamped to 1, so the distance is measured to b:
// hypot(3, 4) = 5.
double distance_to_segment_(const Geometry::Point_2D& p, const Geometry::Point_2D& a, const Geometry::Point_2D& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  // Two ends on the same spot would divide by zero; t = 0 then measures the distance to a.
  double t = squared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared : 0;
  t = std::min(1.0, std::max(0.0, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Projects the vertices and the segment middles as two lists, then sees how far each projected
// middle lies from the straight piece between its projected ends. The middle stands for the whole
// segment, so a bend that leaves it on the chord is not noticed.
Search_shape_deviation_ search_shape_deviation_(const Geometry::Multi_path& shape,
                                                const std::shared_ptr<Geometry::Projection_transformation>& t,
                                                bool closed_paths) {
  // Every vertex; every segment (its two vertices) and its middle.
  std::vector<Geometry::Point_2D> ends, middles;
  // Index pairs into ends, valid for projected_ends too because projection keeps the order;
  // segments[k] and middles[k] describe the same piece.
  std::vector<std::pair<std::size_t, std::size_t>> segments;
  const int vertices = shape.get_point_count();
  ends.reserve(static_cast<std::size_t>(vertices));
  for (int i = 0; i < vertices; ++i) ends.push_back(shape.get_xy(i));
  for (int path = 0; path < shape.get_path_count(); ++path) {
    const int start = shape.get_path_start(path), end = shape.get_path_end(path);
    // A closing segment needs at least three vertices: with two it would only run back over the
    // single segment there is.
    const bool closed = (closed_paths || shape.is_closed_path(path)) && end - start > 2;
    // A closed path with start 4 and end 7 gives the pairs 4-5, 5-6 and 6-4; an open one stops
    // after 5-6.
    for (int i = start; i + 1 < end || (closed && i < end); ++i) {
      const auto segment =
          std::make_pair(static_cast<std::size_t>(i), static_cast<std::size_t>(i + 1 < end ? i + 1 : start));
      const Geometry::Point_2D& a = ends[segment.first];
      const Geometry::Point_2D& b = ends[segment.second];
      middles.push_back(Geometry::Point_2D((a.x + b.x) / 2, (a.y + b.y) / 2));
      segments.push_back(segment);
    }
  }
  std::vector<Geometry::Point_2D> projected_ends(ends.size()), projected_middles(middles.size());
  const auto project = Geometry::Operator_project::local();
  // Points a horizon cuts away leave the lists unaligned: then nothing is
  // measured.
  if (project->transform(t, ends.data(), static_cast<unsigned>(ends.size()), projected_ends.data()) !=
          static_cast<int>(ends.size()) ||
      project->transform(t, middles.data(), static_cast<unsigned>(middles.size()), projected_middles.data()) !=
          static_cast<int>(middles.size())) {
    return {};
  }
  Search_shape_deviation_ worst;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const std::size_t i = segments[k].first, j = segments[k].second;
    const double d = distance_to_segment_(projected_middles[k], projected_ends[i], projected_ends[j]);
    // NaN (a point the projection cannot convert) measures nothing.
    if (d > worst.distance) worst = {d, std::hypot(ends[j].x - ends[i].x, ends[j].y - ends[i].y)};
  }
  return worst;
}

}  // namespace

// An edge along a parallel is straight in longitude and latitude but an arc in a polar projection;
// projecting its two ends alone would cut off the region between arc and chord, and rows there
// would be judged against the wrong shape.
std::shared_ptr<Geometry::Geometry> project_search_shape(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                         const std::shared_ptr<Geometry::Spatial_reference>& from,
                                                         const std::shared_ptr<Geometry::Spatial_reference>& to) {
  const auto transformation = Geometry::Projection_transformation::create(from, to, Geometry::Envelope_2D());
  const auto project = Geometry::Operator_project::local();
  // None of these has an edge that could bend. The null test must stay first, since is_empty is
  // called through the pointer.
  if (!geometry || geometry->is_empty() || transformation->is_identity()) {
    return project->execute(geometry, transformation, nullptr);
  }
  std::shared_ptr<Geometry::Multi_path> shape;
  switch (geometry->get_geometry_type()) {
    case Geometry::Geometry::envelope: {
      auto polygon = std::make_shared<Geometry::Polygon>();
      // As a polygon the envelope's four sides can take extra vertices and follow their projected
      // curves.
      polygon->add_envelope(static_cast<const Geometry::Envelope&>(*geometry), false);
      shape = polygon;
      break;
    }
    case Geometry::Geometry::polygon:
    case Geometry::Geometry::polyline:
      shape = std::static_pointer_cast<Geometry::Multi_path>(geometry);
      break;
    // Points and multipoints leave shape null and are projected directly below.
    default:
      break;
  }
  // The measurement takes the middle of the chord between two vertices, which says nothing about a
  // curved segment.
  if (!shape || shape->has_non_linear_segments()) return project->execute(geometry, transformation, nullptr);
  // For a polygon the closing segment is measured whatever is_closed_path reports; a polyline's
  // path only when it is closed.
  const bool closed_paths = shape->get_geometry_type() == Geometry::Geometry::polygon;
  const double tolerance = to->get_tolerance(Geometry::Vertex_description::position);
  const double total_length = shape->calculate_length_2D();
  // The vertices that may still be added: a shape of 4 has room for 65536 - 4 = 65532.
  const int room = search_shape_max_vertices - shape->get_point_count();
  const auto densify = Geometry::Operator_densify::local();
  std::shared_ptr<Geometry::Geometry> densified = shape;
  // Infinity lets the first round's finite step pass the test that each step is shorter than the
  // one before.
  double step = std::numeric_limits<double>::infinity();
  // Each round shortens the pieces to where the worst one's deviation,
  // which grows with the square of a piece's length, would be under the
  // tolerance; a projection that curves unevenly takes a few.
  for (int round = 0; round < 8; ++round) {
    const Search_shape_deviation_ worst =
        search_shape_deviation_(static_cast<const Geometry::Multi_path&>(*densified), transformation, closed_paths);
    // Without room the shape is projected with the vertices it has; leaving here also keeps room
    // from being a zero divisor below.
    if (!(worst.distance > tolerance) || room <= 0) break;
    // A worst piece 100 long that strays by 4 under a tolerance of 1 gives 100 * 0.9 * sqrt(1 / 4)
    // = 45, for an expected deviation of 4 * 0.45 * 0.45 = 0.81. The factor 0.9 is that margin,
    // and length / 256 limits how far a single round can shorten the pieces.
    double next = std::max(worst.length * 0.9 * std::sqrt(tolerance / worst.distance), worst.length / 256);
    // Cutting a segment of length L into the fewest pieces no longer than a step adds fewer than L
    // / step vertices, so at this step the whole shape gains fewer than room.
    const double shortest = total_length / room;
    // The tolerance would take more vertices than allowed: densify once at the shortest step and
    // accept what deviation remains.
    const bool last = !(next > shortest);
    if (last) next = shortest;
    // A step that does not shrink would only repeat the previous result.
    if (!(next < step)) break;
    step = next;
    // Cuts the original shape again, not the previous round's result, so that leftover vertices of
    // longer steps do not add up and the vertex budget, worked out from the original, still holds.
    densified = densify->execute(shape, step, 0, 0, nullptr);
    if (last) break;
  }
  return project->execute(densified, transformation, nullptr);
}

std::shared_ptr<Geometry::Geometry> project_shape(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                  const std::shared_ptr<Geometry::Spatial_reference>& from,
                                                  const std::shared_ptr<Geometry::Spatial_reference>& to) {
  const auto transformation = Geometry::Projection_transformation::create(from, to, Geometry::Envelope_2D());
  return Geometry::Operator_project::local()->execute(geometry, transformation, nullptr);
}

// Simplifying comes first, so both the blob and the envelope in `*stored` describe the simplified
// shape, which may differ from the geometry passed in.
std::shared_ptr<Geometry::Byte_buffer> encode_shape(
    const std::shared_ptr<Geometry::Geometry>& geometry,
    const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference, int srid,
    const Geometry::Spatial_reference_precision_descriptor& grid, const double* default_z, Geometry::Envelope* stored) {
  const auto simple = Geometry::Operator_simplify::local()->execute(geometry, spatial_reference, false, nullptr);
  return Geometry::Operator_export_to_vq_shape::local()->execute(simple.get(), srid, grid, default_z, stored, nullptr);
}

std::shared_ptr<Geometry::Geometry> decode_shape(const void* blob, int size,
                                                 const Geometry::Spatial_reference_precision_descriptor& grid) {
  // A row without a shape is an ordinary case, answered with null before a buffer is made over no
  // bytes.
  if (size <= 0 || blob == nullptr) return nullptr;
  // Taken once: every row of every query reads through it.
  static const auto reader = Geometry::Operator_import_from_vq_shape::local();
  // The reader only reads the bytes; the buffer borrows the caller's.
  Geometry::Byte_buffer buffer(size, static_cast<char*>(const_cast<void*>(blob)));
  return reader->execute(grid, buffer, nullptr);
}

bool envelope_meets_spatial_filter(const Geometry::Envelope_2D& row_box, const Geometry::Geometry* search_geometry,
                                   const std::vector<Geometry::Envelope>& windows) {
  // A search geometry takes precedence: the windows are then not looked at.
  if (search_geometry != nullptr) {
    Geometry::Envelope_2D search;
    search_geometry->query_envelope(search);
    const double tolerance = search.calculate_tolerance_from_envelope();
    // Only the search side is widened, so a row box that misses it by no more than the tolerance
    // still counts as meeting it.
    search.inflate(tolerance, tolerance);
    return search.is_intersecting(row_box);
  }
  // An empty list of windows leaves this false, so no row passes.
  bool meets = false;
  for (const Geometry::Envelope& window : windows) {
    Geometry::Envelope_2D box;
    window.query_envelope(box);
    const double tolerance = box.calculate_tolerance_from_envelope();
    box.inflate(tolerance, tolerance);
    meets = meets || box.is_intersecting(row_box);
  }
  return meets;
}

bool meets_spatial_filter(const Geometry::Geometry& row, const Geometry::Geometry* search_geometry,
                          const std::vector<Geometry::Envelope>& windows, Spatial_operator relation,
                          const boost::optional<std::string>& pattern,
                          const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference) {
  // Without a search geometry neither the relation nor the pattern is read; this test also guards
  // the dereferences of search_geometry below.
  if (search_geometry == nullptr || relation == Spatial_operator::envelope_intersects) {
    Geometry::Envelope_2D row_box;
    row.query_loose_envelope(row_box);
    return envelope_meets_spatial_filter(row_box, search_geometry, windows);
  }
  if (relation == Spatial_operator::relation) {
    return Geometry::Operator_relate::local()->execute(row, *search_geometry, spatial_reference,
                                                       pattern ? *pattern : "", nullptr);
  }
  // The row is the first operand here and in the relate call above: within asks whether the row
  // lies within the search shape, contains whether the row contains it. Swapping the arguments
  // would exchange the two.
  return shape_relation_operator_(relation)->execute(row, *search_geometry, spatial_reference, nullptr);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
