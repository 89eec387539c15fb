/*
 * Writes engine coordinate systems as well-known text and converts x and y between geographic and
 * projected systems, or between two geographic ones. Both geometry kinds end in the same array
 * routines: a point as an array of one pair, a multi-vertex geometry through a scratch buffer in
 * batches. Those routines overwrite their input, so what a later correction needs, such as the
 * side of the meridian or the old longitude, is recorded before the engine runs. Nothing is kept
 * between calls.
 */
#include "geometry/spatial_reference/projection_utils.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/composite_geographic_transformation_impl.h"
#include "geometry/spatial_reference/projection_transformation_impl.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "projection/conversions/geog_proj.h"
#include "projection/core/object_types.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/objects/hvcoordsys.h"
#include "projection/objects/object.h"
#include "projection/objects/vertcs.h"
#include "projection/text/wkt.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace PE = Projection;

namespace {

constexpr int batch_points = 1000;

int text_flags(int verbosity) {
  switch (verbosity) {
    case -1:
      return 0;
    case 0:
      return PE::PE_WKTOPT_AUTH_TOP;
    case 1:
      return PE::PE_WKTOPT_AUTH_ALL;
    default:
      throw std::invalid_argument("verbosity");
  }
}

// Starts and ends the buffer with a zero byte, so the string is empty if the engine writes nothing
// and stays terminated if the buffer is filled.
std::string write_text(const void* object, int flags) {
  char buf[PE::PE_BUFFER_LEN];
  buf[0] = '\0';
  PE::pe_object_to_string_len(const_cast<void*>(object), flags, PE::PE_BUFFER_LEN, buf);
  buf[PE::PE_BUFFER_LEN - 1] = '\0';
  return std::string(buf);
}

// Borrowed from the reference's value, so not to be deleted here. Null for a missing value or one
// that is not projected, which the conversions below take as nothing to do.
PE::pe_projcs_t* utils_projcs_of(const Spatial_reference_impl& sr) {
  const auto& value = sr.get_horizontal_value();
  if (!value || value->get_engine_type() != PE::PE_TYPE_PROJCS) return nullptr;
  return static_cast<PE::pe_projcs_t*>(value->get_coordsys());
}

// Zero for 0 and also for NaN, since both comparisons are then false; wrap leaves such values
// alone.
int sign(double v) { return (v > 0) - (v < 0); }

// Moves a converted value by one world width W when its sign disagrees with
// the reference sign and it lies beyond T = W * 179 / 360.
void wrap(double& value, int s, int r, double width, double threshold) {
  // The product is -1 only for strictly opposite signs. With a width of 360 the threshold is 179:
  // reference 1 and value -179.5 give 180.5, while -178 stays where it is.
  if (s * r == -1 && std::fabs(value) > threshold) value -= s * width;
}

double world_width(const Spatial_reference_impl& sr) {
  const Envelope_2D extent = sr.get_pannable_extent();
  return extent.xmax - extent.xmin;
}

// Geographic to projected over n pairs in place, with the wrap correction.
void geog_to_proj(Spatial_reference_impl& sr, PE::pe_projcs_t* projcs, double* xy, int n) {
  if (projcs == nullptr) return;
  if (!sr.is_pannable()) {
    PE::pe_geog_to_proj(projcs, n, xy);
    return;
  }
  const PE::pe_pcsinfo_t* info = sr.get_horizontal_value()->get_PCS_info(false);
  const double central = info != nullptr ? info->central_meridian : 0.0;
  std::vector<int> reference(static_cast<size_t>(n));
  // Which side of the central meridian each point is on; it has to be read before the call below
  // overwrites the longitudes.
  for (int i = 0; i < n; ++i) reference[static_cast<size_t>(i)] = sign(xy[2 * i] - central);
  PE::pe_geog_to_proj(projcs, n, xy);
  const double width = world_width(sr);
  // For a width of 40,000,000 the threshold is about 19,888,889. A point east of the central
  // meridian that comes out at x = -19,944,444 is moved to 20,055,556, so it stays beside its
  // eastern neighbours instead of jumping across the map.
  const double threshold = width * 179.0 / 360.0;
  for (int i = 0; i < n; ++i) wrap(xy[2 * i], sign(xy[2 * i]), reference[static_cast<size_t>(i)], width, threshold);
}

void proj_to_geog(Spatial_reference_impl& sr, PE::pe_projcs_t* projcs, double center, double* xy, int n) {
  if (projcs == nullptr) return;
  // A nonzero centre already decides which turn the longitudes belong to, and a wrap judged around
  // zero could undo that, so the correction is kept for NaN and 0. The side is then read from the
  // sign of the projected x.
  const bool correct = (std::isnan(center) || center == 0.0) && sr.is_pannable();
  std::vector<int> reference;
  if (correct) {
    reference.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) reference[static_cast<size_t>(i)] = sign(xy[2 * i]);
  }
  PE::pe_proj_to_geog_center(projcs, n, xy, std::isnan(center) ? 0.0 : center);
  if (!correct) return;
  const double width = world_width(static_cast<const Spatial_reference_impl&>(*sr.get_GCS()));
  const double threshold = width * 179.0 / 360.0;
  for (int i = 0; i < n; ++i) wrap(xy[2 * i], sign(xy[2 * i]), reference[static_cast<size_t>(i)], width, threshold);
}

// Runs convert over the positions of a multi-vertex geometry in batches of
// at most 1000 points through one scratch buffer.
template <typename Convert>
void convert_in_batches(Multi_vertex_geometry& geometry, Convert convert) {
  const int count = geometry.get_point_count();
  if (count == 0) return;
  auto& stream =
      static_cast<Attribute_stream_of_dbl&>(*geometry.get_attribute_stream_ref(Vertex_description::position));
  std::vector<double> buffer(static_cast<size_t>(2 * std::min(count, batch_points)));
  // With 2500 points the batches are 1000, 1000 and 500. Stream offsets and lengths are doubled
  // because each point takes two values.
  for (int first = 0; first < count; first += batch_points) {
    const int n = std::min(batch_points, count - first);
    stream.read_range(2 * first, 2 * n, buffer.data(), true, 2);
    convert(buffer.data(), n);
    stream.write_range(2 * first, 2 * n, buffer.data(), true, 2);
  }
  // The batches write straight into the position stream, so the geometry is told once, after the
  // last one, that its coordinates changed.
  geometry.notify_modified();
}

// The scale and longitude shift between the geographic systems of a
// transformation's two sides, when no datum step runs between them.
struct Unit_change {
  double factor = 1.0;
  double shift = 0.0;
};

// The prime meridian difference is in degrees and is brought to output units, as it is added after
// scaling. With degrees on both sides and prime meridians 2.5 and 0, factor is 1 and shift 2.5, so
// longitude 10 becomes 12.5. A local side has no geographic system to compare and gives the
// neutral 1 and 0.
Unit_change unit_change(const Projection_transformation_impl& transformation) {
  Unit_change change;
  const auto& in = transformation.input_impl();
  const auto& out = transformation.output_impl();
  if (!in || !out) return change;
  const auto in_gcs = std::static_pointer_cast<Spatial_reference_impl>(in->get_GCS());
  const auto out_gcs = std::static_pointer_cast<Spatial_reference_impl>(out->get_GCS());
  change.factor = in_gcs->get_horz_unit_factor() / out_gcs->get_horz_unit_factor();
  const auto& in_value = in_gcs->get_horizontal_value();
  const auto& out_value = out_gcs->get_horizontal_value();
  change.shift =
      (in_value->get_prime_meridian() - out_value->get_prime_meridian()) * out_value->get_one_degree_GCS_unit();
  return change;
}

}  // namespace

std::string Projection_utils::get_WKT(const void* cs, int verbosity) { return write_text(cs, text_flags(verbosity)); }

std::string Projection_utils::get_WKT(const PE::pe_vertcs_t* vcs, int verbosity) {
  return write_text(vcs, text_flags(verbosity));
}

std::string Projection_utils::get_WKT(const char* name, const void* cs, const PE::pe_vertcs_t* vcs, int verbosity) {
  // Checked before cloning, so a bad verbosity throws while there is nothing to release.
  const int flags = text_flags(verbosity);
  // The compound takes over its parts, so it gets clones and the caller's objects stay untouched.
  // Until it exists the clones belong to this function, hence the separate deletes on failure and
  // the single one on success.
  void* cs_copy = PE::pe_object_clone(cs);
  auto* vcs_copy = static_cast<PE::pe_vertcs_t*>(PE::pe_object_clone(vcs));
  PE::pe_hvcoordsys_t* compound = nullptr;
  if (cs_copy != nullptr && vcs_copy != nullptr) {
    compound = name != nullptr ? PE::pe_hvcoordsys_new_extended(name, cs_copy, vcs_copy)
                               : PE::pe_hvcoordsys_new(cs_copy, vcs_copy);
  }
  if (compound == nullptr) {
    if (cs_copy != nullptr) PE::pe_object_del(cs_copy);
    if (vcs_copy != nullptr) PE::pe_object_del(vcs_copy);
    throw std::bad_alloc();
  }
  std::string text = write_text(compound, flags);
  PE::pe_object_del(compound);
  return text;
}

void Projection_utils::PE_geog_to_proj(Spatial_reference_impl& sr, Point& point) {
  if (point.is_empty()) return;
  double xy[2] = {point.get_xy().x, point.get_xy().y};
  geog_to_proj(sr, utils_projcs_of(sr), xy, 1);
  point.set_xy(xy[0], xy[1]);
}

void Projection_utils::PE_geog_to_proj(Spatial_reference_impl& sr, Multi_vertex_geometry& geometry) {
  PE::pe_projcs_t* projcs = utils_projcs_of(sr);
  convert_in_batches(geometry, [&](double* xy, int n) { geog_to_proj(sr, projcs, xy, n); });
}

void Projection_utils::PE_proj_to_geog_center(Spatial_reference_impl& sr, double center, Point& point) {
  if (point.is_empty()) return;
  double xy[2] = {point.get_xy().x, point.get_xy().y};
  proj_to_geog(sr, utils_projcs_of(sr), center, xy, 1);
  point.set_xy(xy[0], xy[1]);
}

void Projection_utils::PE_proj_to_geog_center(Spatial_reference_impl& sr, double center,
                                              Multi_vertex_geometry& geometry) {
  PE::pe_projcs_t* projcs = utils_projcs_of(sr);
  convert_in_batches(geometry, [&](double* xy, int n) { proj_to_geog(sr, projcs, center, xy, n); });
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The datum steps of a transformation over n pairs in place, with the pole
// clamp and, for a batch of a multi-vertex geometry, the antimeridian
// consistency with the batch's first point.
void datum_steps(const Projection_transformation_impl& transformation,
                 const Composite_geographic_transformation_impl& steps, double* xy, int n, bool clamp_poles,
                 bool keep_side) {
  const auto in_gcs = std::static_pointer_cast<Spatial_reference_impl>(transformation.input_impl()->get_GCS());
  const auto out_gcs = std::static_pointer_cast<Spatial_reference_impl>(transformation.output_impl()->get_GCS());
  const double d_in = in_gcs->get_horizontal_value()->get_one_degree_GCS_unit();
  const double d_out = out_gcs->get_horizontal_value()->get_one_degree_GCS_unit();
  std::vector<double> longitudes(static_cast<size_t>(n)), excess(static_cast<size_t>(n), 0.0);
  // Latitudes beyond 89.9 degrees go in as 89.9 and the signed remainder is set aside: 89.95
  // leaves 0.05, -89.95 leaves -0.05.
  const double limit = 89.9 * d_in;
  for (int i = 0; i < n; ++i) {
    longitudes[static_cast<size_t>(i)] = xy[2 * i];
    double& lat = xy[2 * i + 1];
    if (clamp_poles && std::fabs(lat) > limit) {
      const double s = lat < 0 ? -1.0 : 1.0;
      excess[static_cast<size_t>(i)] = s * (std::fabs(lat) - limit);
      lat = s * limit;
    }
  }
  steps.transform(xy, n, in_gcs->get_horz_unit_factor(), out_gcs->get_horz_unit_factor());
  const double k = d_out / d_in;
  if (keep_side && n > 0) {
    // The first point's own shift is the yardstick, and that point is never moved here. If the
    // shift is 0.001 degrees and a longitude of 179.9995 comes back as -179.9995, d is -360, below
    // -200, so 360 is added and the result is 180.0005.
    const double delta0 = xy[0] - longitudes[0] * k;
    for (int i = 1; i < n; ++i) {
      const double d = (xy[2 * i] - longitudes[static_cast<size_t>(i)] * k) - delta0;
      if (d > 200.0 * d_out) xy[2 * i] -= 360.0 * d_out;
      if (d < -200.0 * d_out) xy[2 * i] += 360.0 * d_out;
    }
  }
  for (int i = 0; i < n; ++i) {
    // Gives the remainder back in output units and caps the sum at the pole; points that were not
    // clamped keep their transformed latitude.
    const double e = excess[static_cast<size_t>(i)];
    if (e == 0.0) continue;
    double& lat = xy[2 * i + 1];
    lat = std::min(90.0 * d_out, std::max(-90.0 * d_out, lat + e * k));
  }
}

// Null sends the callers to the plain unit change: there are no steps, or the sides are local. The
// raw pointer is good only while the transformation, which holds the steps, is alive.
const Composite_geographic_transformation_impl* steps_of(const Projection_transformation_impl& transformation) {
  const auto composite = transformation.get_geographic_transformations();
  if (!composite || composite->count() <= 0 || !transformation.input_impl()) return nullptr;
  return static_cast<const Composite_geographic_transformation_impl*>(composite.get());
}

}  // namespace

// True only when datum steps ran. A lone point has no batch to agree with, so the side check is
// off.
bool Projection_utils::PE_geog_to_geog(const std::shared_ptr<Projection_transformation_impl>& transformation,
                                       Point& point, bool clamp_poles) {
  if (point.is_empty()) return false;
  const Point_2D p = point.get_xy();
  if (const auto* steps = steps_of(*transformation)) {
    double xy[2] = {p.x, p.y};
    datum_steps(*transformation, *steps, xy, 1, clamp_poles, false);
    point.set_xy(xy[0], xy[1]);
    return true;
  }
  const Unit_change change = unit_change(*transformation);
  point.set_xy(p.x * change.factor + change.shift, p.y * change.factor);
  return false;
}

bool Projection_utils::PE_geog_to_geog(const std::shared_ptr<Projection_transformation_impl>& transformation,
                                       Multi_vertex_geometry& geometry, bool clamp_poles) {
  if (const auto* steps = steps_of(*transformation)) {
    if (geometry.get_point_count() == 0) return true;
    convert_in_batches(geometry,
                       [&](double* xy, int n) { datum_steps(*transformation, *steps, xy, n, clamp_poles, true); });
    return true;
  }
  const Unit_change change = unit_change(*transformation);
  // Equal units and prime meridians leave the geometry untouched and not marked as modified.
  if (change.factor == 1.0 && change.shift == 0.0) return false;
  convert_in_batches(geometry, [&](double* xy, int n) {
    for (int i = 0; i < n; ++i) {
      xy[2 * i] = xy[2 * i] * change.factor + change.shift;
      xy[2 * i + 1] *= change.factor;
    }
  });
  return false;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
