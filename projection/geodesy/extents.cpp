#include "projection/geodesy/extents.h"

#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/numeric_internal.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

double greenwich_longitude_(double lon, const pe_gcs_extent_t* e) {
  return pe_delta(lon * e->factor + e->primem * (pe_pi_ / 180));
}

}  // namespace

extern "C" {

pe_gcs_extent_t* pe_gcs_extent_clear(pe_gcs_extent_t* extent) {
  if (extent != nullptr) *extent = pe_gcs_extent_t{0, 0, 0, 0, 0, 0};
  return extent;
}

int pe_gcs_extent_is_empty(const pe_gcs_extent_t* extent) {
  return extent == nullptr || pe_eq(extent->llon, extent->rlon) || pe_eq(extent->slat, extent->nlat);
}

int pe_gcs_extent_is_world(const pe_gcs_extent_t* extent) {
  if (pe_gcs_extent_is_empty(extent)) return 0;
  const double l = greenwich_longitude_(extent->llon, extent);
  const double r = greenwich_longitude_(extent->rlon, extent);
  return pe_eq(extent->slat * extent->factor, -pe_half_pi_) && pe_eq(extent->nlat * extent->factor, pe_half_pi_) &&
         pe_eq(r - l, pe_two_pi_);
}

int pe_gcs_extent_eq(const pe_gcs_extent_t* a, const pe_gcs_extent_t* b) {
  if (a == nullptr || b == nullptr) return 0;
  const bool empty_a = pe_gcs_extent_is_empty(a), empty_b = pe_gcs_extent_is_empty(b);
  if (empty_a || empty_b) return empty_a && empty_b;
  return pe_eq(a->llon, b->llon) && pe_eq(a->slat, b->slat) && pe_eq(a->rlon, b->rlon) && pe_eq(a->nlat, b->nlat) &&
         pe_eq(a->primem, b->primem) && pe_eq(a->factor, b->factor);
}

double pe_gcs_extent_area(const pe_gcs_extent_t* extent, double a, double e2) {
  if (pe_gcs_extent_is_empty(extent)) return 0;
  double width = extent->rlon * extent->factor - extent->llon * extent->factor;
  if (width < 0) width += pe_two_pi_;
  return pe_lune_surface_area(a, e2, extent->slat * extent->factor, extent->nlat * extent->factor, width);
}

double pe_gcs_extent_area_wgs1984(const pe_gcs_extent_t* extent) {
  return pe_gcs_extent_area(extent, 6378137.0, 0.006694379990141317);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
