/*
 * Supplies the shared steps of the horizon generators: reading a projected system's constants,
 * allocating and filling horizon records, projecting them in place and choosing their replicate
 * codes. A generator typically calls prepare, builds its outline in radians with box, ring or
 * records, and passes the array to project, which overwrites the coordinates. The makers return
 * null when memory runs out, after releasing what they had allocated, and otherwise the array
 * belongs to the caller.
 */
#include "projection/horizons/horizon_support.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/conversions/geog_proj.h"
#include "projection/core/parameter_codes.h"
#include "projection/core/parmlist.h"
#include "projection/core/projlist.h"
#include "projection/geodesy/utilities.h"
#include "projection/horizons/horizon.h"
#include "projection/objects/angunit.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"
#include "projection/objects/spheroid.h"
#include "projection/support/memory.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Horizons {

bool prepare(pe_projcs_t* projcs, Setup* setup) {
  // Tested before the first write, so a failed call leaves setup as it was.
  if (pe_projcs_p(projcs) == 0) return false;
  pe_geogcs_t* geogcs = pe_projcs_geogcs(projcs);
  const pe_spheroid_t* spheroid = pe_datum_spheroid(pe_geogcs_datum(geogcs));
  const double f = pe_spheroid_flattening(spheroid);
  setup->sphere[0] = pe_spheroid_axis(spheroid);
  setup->sphere[1] = (2.0 - f) * f;
  setup->angular_factor = pe_angunit_factor(pe_geogcs_unit(geogcs));
  setup->linear_factor = pe_linunit_factor(pe_projcs_unit(projcs));
  pe_projcs_parm_array(projcs, setup->parm);
  return true;
}

pe_horizon_t* single(int32_t kind, int32_t inclusive, int32_t replicate, int size) {
  pe_horizon_t* h = pe_horizon_allocate(1);
  if (h == nullptr) return nullptr;
  // Two doubles a point; the widening to size_t comes first so that the product is not computed in
  // int.
  h->coord = static_cast<double*>(pe_allocate_rtn(static_cast<size_t>(size) * 2 * sizeof(double), 0, 0));
  if (h->coord == nullptr) {
    pe_horizon_del(h);
    return nullptr;
  }
  h->kind = kind;
  h->inclusive = inclusive;
  h->replicate = replicate;
  h->size = size;
  return h;
}

pe_horizon_t* box(double xmin, double ymin, double xmax, double ymax, int32_t replicate) {
  pe_horizon_t* h = single(PE_HORIZON_BOX, 1, replicate, 2);
  if (h == nullptr) return nullptr;
  // A box holds two points, the lower corner and then the upper one, which is the layout readers
  // of PE_HORIZON_BOX records rely on.
  h->coord[0] = xmin;
  h->coord[1] = ymin;
  h->coord[2] = xmax;
  h->coord[3] = ymax;
  return h;
}

pe_horizon_t* ring(const std::vector<Point>& points, int32_t inclusive, int32_t replicate) {
  pe_horizon_t* h = single(PE_HORIZON_POLYGON, inclusive, replicate, static_cast<int>(points.size()));
  if (h == nullptr) return nullptr;
  // Points are copied as they stand: a caller that wants a closed ring repeats the first point
  // itself, and must pass at least one.
  for (size_t i = 0; i < points.size(); ++i) {
    h->coord[2 * i] = points[i].x;
    h->coord[2 * i + 1] = points[i].y;
  }
  return h;
}

pe_horizon_t* records(const std::vector<Record>& records) {
  pe_horizon_t* h = pe_horizon_allocate(static_cast<int>(records.size()));
  if (h == nullptr) return nullptr;
  for (size_t r = 0; r < records.size(); ++r) {
    const std::vector<Point>& p = records[r].points;
    h[r].coord = static_cast<double*>(pe_allocate_rtn(p.size() * 2 * sizeof(double), 0, 0));
    if (h[r].coord == nullptr) {
      // A failure part way gives up the whole array, so the caller gets every record or none.
      pe_horizon_del(h);
      return nullptr;
    }
    h[r].kind = records[r].kind;
    h[r].inclusive = records[r].inclusive;
    h[r].replicate = records[r].replicate;
    h[r].size = static_cast<int32_t>(p.size());
    for (size_t i = 0; i < p.size(); ++i) {
      h[r].coord[2 * i] = p[i].x;
      h[r].coord[2 * i + 1] = p[i].y;
    }
  }
  return h;
}

pe_horizon_t* project(pe_horizon_t* horizon, const pe_prj_vector_t* projection, const double sphere[2],
                      const double parm[16], bool centred, int* count) {
  if (count != nullptr) *count = 0;
  if (horizon == nullptr) return nullptr;
  // The caller's parameters are const and must survive, so the central meridian is cleared in a
  // copy.
  double local[16];
  for (int i = 0; i < 16; ++i) local[i] = parm[i];
  if (centred) local[Parm::Central_Meridian.slot] = 0.0;
  for (int r = 0; r < horizon[0].nump; ++r) {
    if (horizon[r].size <= 0) continue;
    const int done = projection->forward(sphere, local, horizon[r].size, horizon[r].coord, nullptr, nullptr);
    // Only positive returns are added. The array is returned even if some points were not
    // converted, so a caller that cares compares count with the number of points.
    if (count != nullptr && done > 0) *count += done;
  }
  return horizon;
}

int32_t centre_replicate(double centre) {
  // The limits themselves get one copy. An outline of half width 180 degrees centred on 120 spans
  // -60 to 300, and its part beyond 180 is covered by the copy one turn west.
  if (centre > -Common::half_pi && centre < Common::half_pi) return PE_HORIZON_REPLICATE_BOTH;
  return centre >= Common::half_pi ? PE_HORIZON_REPLICATE_WEST : PE_HORIZON_REPLICATE_EAST;
}

int32_t sign_replicate(const std::vector<Point>& points) {
  bool negative = false, positive = false;
  // A point at exactly 0 counts for neither side, so an empty list or one with x = 0 throughout
  // gets the east copy.
  for (const Point& p : points) {
    negative = negative || p.x < 0;
    positive = positive || p.x > 0;
  }
  if (negative && positive) return PE_HORIZON_REPLICATE_BOTH;
  return positive ? PE_HORIZON_REPLICATE_WEST : PE_HORIZON_REPLICATE_EAST;
}

// The cast truncates toward zero, so 2.9995 reads as 3 but -1 would read as 0; it suits codes from
// 0 up.
int code_of(double value) { return static_cast<int>(value + 0.001); }

pe_projcs_t* clone_centred(const pe_projcs_t* projcs, std::initializer_list<int> slots) {
  pe_projcs_t* copy = pe_projcs_clone(projcs);
  if (copy == nullptr) return nullptr;
  pe_parameter_t** parameters = pe_projcs_parameters_ptr(copy);
  // An empty slot already reads as 0.
  for (int slot : slots)
    if (parameters[slot] != nullptr) pe_parameter_value_set(parameters[slot], 0.0);
  return copy;
}

int make_defaults(pe_parameter_t* out[16], std::initializer_list<int32_t> codes) {
  int count = 0;
  for (int32_t code : codes) {
    const int slot = pe_parmlist_index_from_code(code);
    // A code without a slot is passed over. Slots not named keep what out held, so the caller
    // clears the array first.
    if (slot < 0) continue;
    out[slot] = pe_parmlist_parameter_from_code(code, nullptr);
    if (out[slot] != nullptr) ++count;
  }
  return count;
}

double angular_factor(const pe_projcs_t* projcs) { return pe_angunit_factor(pe_geogcs_unit(pe_projcs_geogcs(projcs))); }

int extent_of(pe_projcs_t* projcs, double* radians, int n, double min[2], double max[2]) {
  const double factor = angular_factor(projcs);
  // The system expects its own angular unit, so pi/2 becomes 90 for degrees. The caller's array is
  // overwritten, first here and then with projected coordinates.
  for (int i = 0; i < 2 * n; ++i) radians[i] /= factor;
  pe_geog_to_proj(projcs, n, radians);
  pe_xyminmax_from_coordarray(radians, n, min, max);
  return 1;
}

}  // namespace Horizons
}  // namespace Projection
}  // namespace Kaldo_pelltide
