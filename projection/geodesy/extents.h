#pragma once
// Geographic extents: longitude/latitude boxes in any angular unit, relative
// to any prime meridian, that may cross the antimeridian. Records are the
// caller's; pure functions, any thread.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_gcs_extent_t {
  double llon;    // left (western) longitude, in the extent's unit
  double slat;    // south latitude
  double rlon;    // right longitude; below llon when the box crosses the antimeridian
  double nlat;    // north latitude
  double primem;  // prime meridian of the longitudes, in degrees
  double factor;  // radians per unit of the four bounds
};

// Sets all six fields to 0; returns the extent (null stays null).
pe_gcs_extent_t* pe_gcs_extent_clear(pe_gcs_extent_t* extent);
// 1 for a null extent or equal (pe_eq) longitudes or latitudes; the cleared
// record is empty.
int pe_gcs_extent_is_empty(const pe_gcs_extent_t* extent);
// 1 when the box runs from -180 to 180 degrees of Greenwich longitude and
// from pole to pole, within the engine tolerance.
int pe_gcs_extent_is_world(const pe_gcs_extent_t* extent);
// 0 when either is null; 1 when both are empty; otherwise 1 when all six
// stored fields are equal under pe_eq (no unit conversion).
int pe_gcs_extent_eq(const pe_gcs_extent_t* a, const pe_gcs_extent_t* b);
// Surface on the spheroid (a, e2) between the latitudes over the longitude
// width (a negative width gains a full turn); 0 for a null or empty extent.
double pe_gcs_extent_area(const pe_gcs_extent_t* extent, double a, double e2);
double pe_gcs_extent_area_wgs1984(const pe_gcs_extent_t* extent);

// Relation of the point (longitude, latitude in its own unit of `factor`
// radians, relative to its prime meridian in degrees) to the closed box:
// 4 strictly inside, 3 on a corner, 1 on an edge (within the engine
// tolerance), 0 outside or for a null or empty extent.
int pe_gcs_extent_relation(const pe_gcs_extent_t* extent, double lon, double lat, double factor, double primem);
// 1 when the point lies in the closed box (no tolerance), else 0.
int pe_gcs_extent_inside(const pe_gcs_extent_t* extent, double lon, double lat, double factor, double primem);

// Result codes of pe_gcs_extent_intersect.
enum {
  PE_GCS_EXTENT_DISJOINT = 0,   // no intersection
  PE_GCS_EXTENT_INVALID = 1,    // an input is null, empty or degenerate
  PE_GCS_EXTENT_TWO_BOXES = 2,  // records 0 and 1
  PE_GCS_EXTENT_ONE_BOX = 3,    // record 0
  PE_GCS_EXTENT_INSIDE = 4,     // extent1 lies inside extent2; record 0 is extent1
};
// Intersects the two boxes across the antimeridian into result[0..1], in
// extent1's unit and prime meridian (both records cleared first; a null
// result gives only the code). Touching boxes do not intersect.
int pe_gcs_extent_intersect(const pe_gcs_extent_t* extent1, const pe_gcs_extent_t* extent2, pe_gcs_extent_t result[2]);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
