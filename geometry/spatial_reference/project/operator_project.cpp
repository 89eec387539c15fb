/*
 * Carries geometries and point arrays from one spatial reference to another. A geometry enters
 * through execute(), which wraps it in a cursor; a point array that needs more than copying or
 * scaling is put in a multipoint and sent through the same cursor. The cursor picks a route by
 * geometry type, and each route goes from input coordinates to geographic ones and, for a
 * projected output, on to the map, with any horizon cut made before the conversion it guards.
 * Identity and local transformations are settled first, because the later code dereferences both
 * spatial references without a check.
 */
#include "geometry/spatial_reference/project/operator_project.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/numeric_constants.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/clip/clipper.h"
#include "geometry/operators/densify/densify_segment.h"
#include "geometry/operators/densify/operator_densify_by_length.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/spatial_reference/angular_tolerances.h"
#include "geometry/spatial_reference/projection_transformation_impl.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/unit.h"
#include "projection/horizons/pcsinfo.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Common::pi;

using Sr = std::shared_ptr<Spatial_reference_impl>;

// The cast is unchecked, so every transformation that reaches this code must really be a
// Projection_transformation_impl.
const Projection_transformation_impl& impl_of(const Projection_transformation& transformation) {
  return static_cast<const Projection_transformation_impl&>(transformation);
}

// A transformation with a local side holds no spatial references, only the
// two units; such a transformation scales.
bool both_local(const Projection_transformation& transformation) {
  const auto& t = impl_of(transformation);
  return !t.input_impl() || !t.output_impl();
}

// Input unit over output unit, for a transformation with a local side. Units
// of different kinds (a local side against a geographic one) do not scale
// into each other: Geometry_exception reason 2.
double local_factor(const Projection_transformation& transformation) {
  const auto& t = impl_of(transformation);
  const auto& in = t.get_input_unit();
  const auto& out = t.get_output_unit();
  // With a unit missing on either side the coordinates keep their values. Otherwise an input
  // factor of 0.3048 and an output factor of 1.0 give 0.3048, so a coordinate of 10 becomes 3.048.
  if (!in || !out) return 1.0;
  if (in->get_unit_type() != out->get_unit_type()) throw_geometry_exception(Geometry_exception::bad_argument);
  return in->get_unit_factor() / out->get_unit_factor();
}

bool is_projected(const Spatial_reference_impl& sr) {
  return sr.get_coordinate_system_type() == Spatial_reference::projected;
}

// The record stays owned by the coordinate system value, so callers must not free it. It can be
// null for a projected reference too, which is why callers test the pointer and not the type.
const Projection::pe_pcsinfo_t* info_of(const Spatial_reference_impl& sr) {
  return is_projected(sr) ? sr.get_horizontal_value()->get_PCS_info(false) : nullptr;
}

// One degree in the angular unit of the reference's geographic system. Angles below are written as
// multiples of it, such as 180.0 * d1 for half a turn, so that they hold for units other than
// degrees.
double one_degree(const Spatial_reference_impl& sr) { return sr.get_horizontal_value()->get_one_degree_GCS_unit(); }

double central_meridian(const Spatial_reference_impl& sr) {
  const auto* info = info_of(sr);
  return info != nullptr ? info->central_meridian : 0.0;
}

// The central meridian of a projected reference brought below half a turn.
double reduced_central_meridian(const Spatial_reference_impl& sr) {
  const double d1 = one_degree(sr);
  // In degrees, a meridian of 560 leaves 200 after fmod, and the next line turns that into -160.
  // Exactly 180 becomes -180, so the upper end is excluded.
  double c = std::fmod(central_meridian(sr), 360.0 * d1);
  if (c >= 180.0 * d1) c -= 360.0 * d1;
  return c;
}

// Bit 0: the north pole lies inside the map, bit 1: the south pole.
int pole_mask(const Spatial_reference_impl& sr) {
  // pole_codes packs two 2-bit codes, the north pole's in bits 0 and 1 and the south pole's in
  // bits 4 and 5. The result uses one bit for each pole so that it can be combined with a ring's
  // pole bits by a plain &.
  const auto* info = info_of(sr);
  if (info == nullptr) return 0;
  int mask = 0;
  if ((info->pole_codes & 0x3) == Projection::PE_POLE_INSIDE_BOUNDARY) mask |= 1;
  if (((info->pole_codes >> 4) & 0x3) == Projection::PE_POLE_INSIDE_BOUNDARY) mask |= 2;
  return mask;
}

double xy_tolerance(const Spatial_reference_impl& sr) { return sr.get_tolerance(Vertex_description::position); }

bool outside(const Envelope_2D& box, const Envelope_2D& extent) {
  // Written as a negated containment test: a box that touches the extent's edge still counts as
  // inside, while a NaN coordinate fails its comparison and counts as outside.
  return !(box.xmin >= extent.xmin && box.xmax <= extent.xmax && box.ymin >= extent.ymin && box.ymax <= extent.ymax);
}

Envelope_2D envelope_of(const Geometry& geometry) {
  Envelope_2D e;
  geometry.query_envelope(e);
  return e;
}

std::shared_ptr<Geometry> empty_of(const Geometry& geometry) {
  return std::shared_ptr<Geometry>(geometry.create_instance());
}

}  // namespace

void Operator_project::check_added_vertices(double added) {
  // The count arrives as a double, so a huge estimate can be compared with the limit without first
  // overflowing an integer. A count equal to the limit passes.
  if (added > max_added_vertices) throw_geometry_exception(Geometry_exception::bad_argument, 0, vertex_budget_message);
}

// Operator_project_local

std::shared_ptr<Geometry_cursor> Operator_project_local::execute(
    const std::shared_ptr<Geometry_cursor>& geometries,
    const std::shared_ptr<Projection_transformation>& transformation, Progress_tracker* progress) {
  if (!geometries || !transformation) throw std::invalid_argument("");
  // For an identity the caller gets its own cursor back, not a wrapper. Otherwise nothing is
  // projected here: the work happens one geometry at a time as the returned cursor is advanced.
  if (transformation->is_identity()) return geometries;
  return std::make_shared<OperatorProjectCursor>(geometries, transformation, progress);
}

std::shared_ptr<Geometry> Operator_project_local::execute(
    const std::shared_ptr<Geometry>& geometry, const std::shared_ptr<Projection_transformation>& transformation,
    Progress_tracker* progress) {
  if (!transformation) throw std::invalid_argument("");
  // An identity returns the same object, not a copy, so a later change to the result also changes
  // the input.
  if (transformation->is_identity()) return geometry;
  // Both cursors live on the stack and serve one call. The input is declared first so that it
  // outlives the projecting cursor that borrows it.
  Simple_geometry_cursor input(geometry);
  OperatorProjectCursor cursor(borrowed_cursor(input), transformation, progress);
  return cursor.next();
}

namespace {

Point_2D scaled(const Point_2D& p, double f) { return Point_2D(p.x * f, p.y * f); }
Point_3D scaled(const Point_3D& p, double f) { return Point_3D(p.x * f, p.y * f, p.z * f); }

// Points go through the pipeline in chunks of this many: a chunk's
// multipoint stays in cache and its memory is reused from chunk to chunk.
constexpr unsigned chunk_points = 4096;

// True when every step of the pipeline treats each point on its own, so that
// the points may go through in chunks. Only a pannable projected input without
// a horizon decides something for the whole set (whether to snap and fold it
// into the map's range, from its envelope).
bool points_are_independent(const Projection_transformation& transformation) {
  // Dereferences the input reference, so a transformation with a local side must have been handled
  // before this is called.
  const Sr& in = impl_of(transformation).input_impl();
  if (!is_projected(*in) || !in->is_pannable()) return true;
  // With a horizon in use the cut takes the place of the envelope test, and a cut decides for each
  // point alone.
  return transformation.get_extended_params().use_PCS_horizon && in->get_horizontal_value()->get_PCS_horizon();
}

// True when the pipeline may hand the points back in another order: the cut
// to a projected output's geographic horizon across the antimeridian takes
// a batch turn by turn and appends each turn's survivors, those west of the
// antimeridian first (and a point inside two turns of a wide horizon twice).
bool points_may_move(const Projection_transformation& transformation) {
  const Sr& out = impl_of(transformation).output_impl();
  return transformation.get_extended_params().use_GCS_horizon && is_projected(*out) &&
         Projection_utils::GCS_horizon_spans_turns(*out);
}

// Both point widths: through a multipoint (with z for the 3D form). Writes the
// points that the pipeline keeps, in their input order, each once, and
// returns their count. Where they may move, each carries its index as its ID
// and goes back by it.
template <class Point_type>
int transform_through_multipoint(const std::shared_ptr<Projection_transformation>& transformation,
                                 const Point_type* input, unsigned count, Point_type* output) {
  auto points = std::make_shared<Multi_point>();
  if (std::is_same<Point_type, Point_3D>::value) points->add_attribute(Vertex_description::z);
  const bool tagged = points_may_move(*transformation);
  if (tagged) points->add_attribute(Vertex_description::id);
  points->add_points(input, static_cast<int>(count), 0, static_cast<int>(count));
  if (tagged) {
    for (int i = 0; i < static_cast<int>(count); ++i) points->set_attribute(Vertex_description::id, i, 0, i);
  }
  // The multipoint is ours: it is projected in place rather than copied.
  Simple_geometry_cursor cursor(points);
  // The last argument marks the multipoint as scratch, which lets to_geographic_ work on it
  // without a clone.
  OperatorProjectCursor projection(borrowed_cursor(cursor), transformation, nullptr, true);
  const auto result = projection.next();
  // When no point survives, output is left untouched.
  if (!result || result->is_empty()) return 0;
  const auto& projected = static_cast<const Multi_point&>(*result);
  const int n = projected.get_point_count();
  if (!tagged) {
    // Without tags the survivors are still in input order, so they can be copied straight out.
    projected.query_coordinates(output, n, 0, n);
    return n;
  }
  // The first answer of each input point, by its ID; the input has been read.
  std::vector<int> answer(count, -1);
  // Suppose three inputs come back with IDs 2, 0, 2. Then answer becomes {1, -1, 0}: the second
  // copy of ID 2 is ignored and input 1 has no answer. The output receives answers[1] and then
  // answers[0], and the return value is 2.
  for (int i = 0; i < n; ++i) {
    const int id = projected.get_attribute_as_int(Vertex_description::id, i, 0);
    if (id >= 0 && static_cast<unsigned>(id) < count && answer[id] < 0) answer[id] = i;
  }
  // Goes through a separate array because the pipeline's order is not the output order, and
  // because duplicates can make n larger than count, the number of points the result is limited
  // to.
  std::vector<Point_type> answers(static_cast<size_t>(n));
  projected.query_coordinates(answers.data(), n, 0, n);
  int written = 0;
  for (const int i : answer) {
    if (i >= 0) output[written++] = answers[i];
  }
  return written;
}

template <class Point_type>
int transform_points(const std::shared_ptr<Projection_transformation>& transformation, const Point_type* input,
                     unsigned count, Point_type* output) {
  if (!transformation) throw std::invalid_argument("");
  if (transformation->is_identity()) {
    std::copy(input, input + count, output);
    return static_cast<int>(count);
  }
  // Must come before points_are_independent and points_may_move, which dereference both spatial
  // references.
  if (both_local(*transformation)) {
    const double f = local_factor(*transformation);
    for (unsigned i = 0; i < count; ++i) output[i] = scaled(input[i], f);
    return static_cast<int>(count);
  }
  // A set whose points depend on each other goes through whole whatever its size, since a separate
  // decision for each chunk could treat equal points differently.
  if (count <= chunk_points || !points_are_independent(*transformation))
    return transform_through_multipoint(transformation, input, count, output);
  // A chunk reads its points before it writes any, and never writes past
  // where it read: output may be input.
  int written = 0;
  // For 10000 points the chunks hold 4096, 4096 and 1808. If the first keeps 4000 points, the
  // second reads from 4096 and writes from 4000, so survivors close up and the write position
  // stays at or behind the read position.
  for (unsigned first = 0; first < count; first += chunk_points) {
    const unsigned n = std::min(chunk_points, count - first);
    written += transform_through_multipoint(transformation, input + first, n, output + written);
  }
  return written;
}

}  // namespace

// Returns how many points were written, which can be less than count. Dropped points leave no gap,
// so after a drop output[i] no longer corresponds to input[i].
int Operator_project_local::transform(const std::shared_ptr<Projection_transformation>& transformation,
                                      const Point_2D* input, unsigned count, Point_2D* output) {
  return transform_points(transformation, input, count, output);
}

int Operator_project_local::transform(const std::shared_ptr<Projection_transformation>& transformation,
                                      const Point_3D* input, unsigned count, Point_3D* output) {
  return transform_points(transformation, input, count, output);
}

// OperatorProjectCursor

OperatorProjectCursor::OperatorProjectCursor(std::shared_ptr<Geometry_cursor> geometries,
                                             std::shared_ptr<Projection_transformation> transformation,
                                             Progress_tracker* progress, bool scratch)
    : input_(std::move(geometries)),
      transformation_(std::move(transformation)),
      progress_(progress),
      scratch_(scratch) {
  // Read through the member because the parameter has been moved from by now. The two horizon
  // choices are taken once and hold for every geometry this cursor projects.
  const auto params = transformation_->get_extended_params();
  use_PCS_horizon_ = params.use_PCS_horizon;
  use_GCS_horizon_ = params.use_GCS_horizon;
}

std::shared_ptr<Geometry> OperatorProjectCursor::next() {
  std::shared_ptr<Geometry> geometry = input_->next();
  if (!geometry) return nullptr;
  // The ID is taken right after the input advances, so it belongs to the geometry being projected.
  // A geometry that is cut away still comes out as an empty one; null is kept for the end of the
  // input.
  geometry_ID_ = input_->get_geometry_ID();
  return project(geometry);
}

std::shared_ptr<Geometry> OperatorProjectCursor::project(const std::shared_ptr<Geometry>& geometry) {
  // Returns the caller's object itself when there is nothing to do.
  if (transformation_->is_identity() || geometry->is_empty()) return geometry;
  if (both_local(*transformation_)) {
    // Scaling works on a clone, so the input geometry keeps its coordinates.
    std::shared_ptr<Geometry> scaled(geometry->clone());
    const double f = local_factor(*transformation_);
    scaled->apply_transformation(Transformation_2D(f, 0.0, 0.0, 0.0, f, 0.0));
    return scaled;
  }
  // Vertices at an infinite coordinate lie beyond every horizon.
  const std::shared_ptr<Geometry> finite = Projection_utils::drop_infinite_vertices(geometry);
  if (finite->is_empty()) return finite;
  current_ = finite;
  // Releases current_ on every way out, exceptions included, so the cursor does not keep the last
  // geometry alive. It must stay set while the Project methods run, because to_geographic_
  // compares addresses with it.
  struct Done {
    std::shared_ptr<Geometry>& current;
    ~Done() { current.reset(); }
  } done{current_};
  switch (finite->get_geometry_type()) {
    case Geometry::point:
      return ProjectPoint(static_cast<const Point&>(*finite));
    case Geometry::envelope:
      return ProjectEnvelope(static_cast<const Envelope&>(*finite));
    case Geometry::multi_point:
      return ProjectMultiPoint(static_cast<const Multi_point&>(*finite));
    case Geometry::polyline:
    case Geometry::polygon:
      return ProjectPolyPath(static_cast<const Multi_path&>(*finite));
    default:
      throw_geometry_exception(Geometry_exception::internal_error);
  }
}

template <class Vertices>
std::shared_ptr<Geometry> OperatorProjectCursor::to_geographic_(const Vertices& geometry) {
  const auto& t = impl_of(*transformation_);
  const Sr& in = t.input_impl();
  std::shared_ptr<Geometry> w =
      scratch_ && current_.get() == &geometry ? current_ : std::shared_ptr<Geometry>(geometry.clone());
  if (is_projected(*in)) {
    std::shared_ptr<Geometry> horizon = use_PCS_horizon_ ? in->get_horizontal_value()->get_PCS_horizon() : nullptr;
    // A horizon takes precedence over the pannable extent; the folding below is for inputs where
    // no horizon is used.
    if (horizon) {
      w = Operator_intersection::local()->execute(w, horizon, in, progress_);
    } else if (in->is_pannable()) {
      const Envelope_2D extent = in->get_pannable_extent();
      Envelope_2D loose;
      w->query_loose_envelope(loose);
      if (outside(loose, extent)) {
        Projection_utils::snap_to_horizon_envelope(*w, extent, xy_tolerance(*in));
        w = Projection_utils::fold_into_360_degree_PCS_range(w, in, 0.0, true, 0.0);
      }
    }
    if (w->is_empty()) return w;
    Projection_utils::PE_proj_to_geog_center(*in, 0.0, static_cast<Vertices&>(*w));
  } else {
    Projection_utils::snap_to_horizon_envelope(*w, in->get_pannable_extent(), xy_tolerance(*in));
  }
  Projection_utils::PE_geog_to_geog(std::static_pointer_cast<Projection_transformation_impl>(transformation_),
                                    static_cast<Vertices&>(*w), false);
  return w;
}

std::shared_ptr<Geometry> OperatorProjectCursor::ProjectPoint(const Point& point) {
  const Sr& out = impl_of(*transformation_).output_impl();
  std::shared_ptr<Geometry> p = to_geographic_(point);
  if (p->is_empty()) return p;
  const double centre = is_projected(*out) ? reduced_central_meridian(*out) : 0.0;
  // The fold comes before the horizon cut, and for a projected output it is centred on that map's
  // own meridian. A point given a whole turn away could otherwise miss the horizon and be dropped.
  p = Projection_utils::fold_into_360_degree_range(p, out, centre, true, 0.0);
  if (!is_projected(*out)) return p;
  if (use_GCS_horizon_) {
    p = Projection_utils::intersect_with_GCS_horizon(p, out);
    if (p->is_empty()) return p;
  }
  Projection_utils::PE_geog_to_proj(*out, static_cast<Point&>(*p));
  return p;
}

std::shared_ptr<Geometry> OperatorProjectCursor::ProjectMultiPoint(const Multi_point& multipoint) {
  const Sr& out = impl_of(*transformation_).output_impl();
  std::shared_ptr<Geometry> w = to_geographic_(multipoint);
  if (w->is_empty()) return w;
  // A geographic output is finished once folded. For a projected output the fold is done only to
  // prepare the horizon cut; without one the points go directly to the engine.
  if (!is_projected(*out)) return Projection_utils::fold_into_360_degree_range(w, out, 0.0, true, 0.0);
  if (use_GCS_horizon_) {
    w = Projection_utils::fold_into_360_degree_range(w, out, reduced_central_meridian(*out), true, 0.0);
    w = Projection_utils::intersect_with_GCS_horizon(w, out);
    if (w->is_empty()) return w;
  }
  Projection_utils::PE_geog_to_proj(*out, static_cast<Multi_point&>(*w));
  return w;
}

// Paths need more care than points because their segments can cross the edge of the world or
// enclose a pole. The order is: cut or fold on the input map, unproject, transform, normalize the
// longitudes, cut to the output's horizon, project, and mend. Polygons that become too thin on the
// way come back empty.
std::shared_ptr<Geometry> OperatorProjectCursor::ProjectPolyPath(const Multi_path& multipath) {
  const auto& t = impl_of(*transformation_);
  const auto transformation = std::static_pointer_cast<Projection_transformation_impl>(transformation_);
  const Sr& in = t.input_impl();
  const Sr& out = t.output_impl();
  const bool polygon = multipath.get_geometry_type() == Geometry::polygon;
  const bool projected_in = is_projected(*in), projected_out = is_projected(*out);
  // Normalizing happens in geographic coordinates, so a projected output is represented there by
  // its geographic part.
  const Sr g_out = projected_out ? std::static_pointer_cast<Spatial_reference_impl>(out->get_GCS()) : out;
  const double c_out = projected_out ? reduced_central_meridian(*out) : 0.0;
  const int mask_out = projected_out ? pole_mask(*out) : 0;
  // Taken from the untouched input, in the input's own coordinates, before cutting and
  // unprojecting change the rings. Lines enclose nothing and get 0.
  const int bits = polygon ? Projection_utils::get_ring_pole_bits(static_cast<const Polygon&>(multipath), -1, *in) : 0;
  // With bits 3 (both poles) and a map that shows only the north (mask 1) this is true; with bits
  // 2 (south only) and the same map it is false.
  const bool covers_out_pole = (bits & mask_out) != 0;
  std::shared_ptr<Geometry> w(multipath.clone());
  int mask_in = 0, pole_flags = 0;
  if (projected_in) {
    mask_in = pole_mask(*in);
    const double c_in = central_meridian(*in);
    const double m1 = in->get_horizontal_value()->get_one_meter_PCS_unit();
    std::shared_ptr<Geometry> horizon = use_PCS_horizon_ ? in->get_horizontal_value()->get_PCS_horizon() : nullptr;
    if (horizon) {
      // A rectangular horizon can be cut with the clipper; any other shape needs the general
      // intersection. The factor m1 expresses the 100000 metre length in the input's units.
      if (horizon->get_geometry_type() == Geometry::envelope) {
        const Envelope_2D box = envelope_of(*horizon);
        const double tolerance = Internal_utils::calculate_tolerance_from_geometry(in.get(), box, false);
        w = Clipper::clip(w, box, tolerance, 100000.0 * m1);
      } else {
        w = Operator_intersection::local()->execute(w, horizon, in, progress_);
      }
    } else if (in->is_pannable()) {
      const Envelope_2D extent = in->get_pannable_extent();
      Envelope_2D loose;
      w->query_loose_envelope(loose);
      // A path wholly inside the pannable extent is left as it is, with no snapping or folding.
      if (outside(loose, extent)) {
        Projection_utils::snap_to_horizon_envelope(*w, extent, xy_tolerance(*in));
        w = Projection_utils::fold_into_360_degree_PCS_range(w, in, 0.0, true, 100000.0 * m1);
      }
    }
    if (w->is_empty()) return w;
    if (polygon) {
      const Envelope_2D e = envelope_of(*w);
      const double width = e.xmax - e.xmin, height = e.ymax - e.ymin;
      const double s = std::min(width, height), b = std::max(width, height);
      const double tolerance = Internal_utils::calculate_tolerance_from_geometry(in.get(), e, false);
      // Besides dropping slivers, this return keeps a zero s from reaching the division below.
      if (s <= 10.0 * tolerance) return empty_of(multipath);
      // Long thin polygons get vertices along their long sides, which may
      // bend when unprojected.
      if (b / s > 20.0) w = densified_(w, s);
    }
    if (w.get() == &multipath) w = std::shared_ptr<Geometry>(w->clone());
    Projection_utils::PE_proj_to_geog_center(*in, c_in, static_cast<Multi_path&>(*w));
    // Keeps only poles that the ring covers and the input map also shows inside its boundary. For
    // a geographic input the flags stay 0.
    pole_flags = bits & mask_in;
  } else {
    Projection_utils::snap_to_horizon_envelope(*w, in->get_pannable_extent(), xy_tolerance(*in));
  }
  const bool applied = Projection_utils::PE_geog_to_geog(transformation, static_cast<Multi_path&>(*w), !projected_out);
  const double d1 = one_degree(*out);
  // Longitudes need normalizing only if something has moved them: an unprojection or a geographic
  // transformation that was really applied.
  if (applied || projected_in) {
    // A geographic output has no central meridian to normalize around, so NaN is passed in place
    // of a centre.
    const double centre = projected_out ? c_out : std::numeric_limits<double>::quiet_NaN();
    // Two degrees in the output's angular unit, used only for polygons going to a map. With a
    // pannable input it is passed on only if a pole flag is set.
    const double dd = projected_out && polygon ? 2.0 * d1 : 0.0;
    const auto path = std::static_pointer_cast<Multi_path>(w);
    if (in->is_pannable()) {
      w = Projection_utils::geo_normalize_pannable(path, g_out, centre, pole_flags == 0 ? 0.0 : dd);
    } else {
      w = Projection_utils::geo_normalize(path, g_out, centre, dd, pole_flags);
    }
  }
  if (!projected_out) {
    // A polygon around a pole that the input map shows is not folded again after the normalizing
    // above. Everything else is, including any path from a geographic input, whose mask_in is 0.
    if ((bits & mask_in) == 0) w = Projection_utils::fold_into_360_degree_range(w, out, 0.0, false, 0.0);
    return w;
  }
  if (use_GCS_horizon_) {
    w = Projection_utils::intersect_with_GCS_horizon(w, out);
    if (w->is_empty()) return w;
  }
  bool spans_world = false;
  if (polygon) {
    const Envelope_2D e = envelope_of(*w);
    // The tolerance is in radians, and 180.0 * d1 / pi converts it to the output's angular unit:
    // with d1 = 1, one radian is about 57.3.
    if (std::min(e.xmax - e.xmin, e.ymax - e.ymin) <= 180.0 * d1 / pi * horizon_tolerance_radians)
      return empty_of(multipath);
    // Measured here because the width in longitude can no longer be read off after projecting. The
    // slack absorbs rounding: in degrees, a width of 359.99964 or more counts as the whole world.
    spans_world = e.xmax - e.xmin >= 360.0 * d1 * (1.0 - 1e-6);
  }
  // No segment may span half a turn around a pole the output shows.
  if (bits != 0 && mask_out != 0) w = densified_(w, 180.0 * d1);
  if (w.get() == &multipath) w = std::shared_ptr<Geometry>(w->clone());
  Projection_utils::PE_geog_to_proj(*out, static_cast<Multi_path&>(*w));
  if (polygon) {
    const Envelope_2D e = envelope_of(*w);
    const double tolerance = Internal_utils::calculate_tolerance_from_geometry(out.get(), e, false);
    // A second thinness test, now in map units, since a polygon with a fair extent in longitude
    // and latitude can still collapse when projected.
    if (e.xmax - e.xmin <= tolerance || e.ymax - e.ymin <= tolerance) return empty_of(multipath);
  }
  // Around a pole the output shows, a polygon that reaches both edges of the
  // world is joined along a seam where the two edges meet: simplify removes
  // it as it mends a polygon covering the pole.
  if (covers_out_pole || (polygon && mask_out != 0 && spans_world)) {
    w = Operator_simplify::local()->execute(w, out, false, progress_);
  }
  return w;
}

std::shared_ptr<Geometry> OperatorProjectCursor::densified_(const std::shared_ptr<Geometry>& w, double length) {
  // The count is worked out and checked before densifying, so an excessive request throws before
  // its vertices are created. The argument must be a polyline or polygon, as the cast is
  // unchecked.
  Operator_project::check_added_vertices(Densify_internal::added_points(static_cast<const Multi_path&>(*w), length));
  return Operator_densify_by_length::local()->execute(w, length, progress_);
}

// Projects the outline as a polygon and takes the bounding box of the result. Projecting just the
// corners would miss edges that bow outwards on the map.
std::shared_ptr<Geometry> OperatorProjectCursor::ProjectEnvelope(const Envelope& envelope) {
  Envelope_2D e;
  envelope.query_envelope(e);
  // The outline's length is twice the sum of width and height, so this step gives about 800
  // segments. A box of 300 by 100 gets a step of 1 for an outline of 800.
  const double d = ((e.xmax - e.xmin) + (e.ymax - e.ymin)) / 400.0;
  std::shared_ptr<Geometry> result(envelope.create_instance());
  envelope.copy_to(*result);
  auto& box = static_cast<Envelope&>(*result);
  // A zero step means that width and height are both zero. There is no ring to densify, so the box
  // is projected as a single point.
  if (d == 0.0) {
    Point centre((e.xmin + e.xmax) / 2.0, (e.ymin + e.ymax) / 2.0);
    const auto projected = ProjectPoint(centre);
    const Point_2D xy = static_cast<const Point&>(*projected).get_xy();
    box.set_coords(xy.x, xy.y, xy.x, xy.y);
    return result;
  }
  const auto ring = densified_(Densify_internal::envelope_polygon(envelope), d);
  const auto projected = ProjectPolyPath(static_cast<const Multi_path&>(*ring));
  // An outline that is cut away entirely gives an empty envelope, not a null result.
  if (projected->is_empty()) {
    box.set_empty();
    return result;
  }
  projected->query_envelope(box);
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
