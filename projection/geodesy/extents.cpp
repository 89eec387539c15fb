/*
 * Compares, measures and intersects longitude-latitude boxes that carry their own angle unit and
 * prime meridian. Containment and intersection first convert to radians of Greenwich longitude,
 * where west greater than east marks a box across the antimeridian. Intersection unrolls each box
 * into plain intervals, clips them pairwise, joins the pieces again and writes them in the unit
 * and meridian of the first extent. Emptiness is tested first, and most comparisons of edges go
 * through pe_eq.
 */
#include "projection/geodesy/extents.h"

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/numeric_internal.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// factor turns the extent's unit into radians, while primem is in degrees and needs its own
// conversion. In degrees, lon 10 with primem 2.5 becomes 12.5 degrees, in radians.
double greenwich_longitude_(double lon, const pe_gcs_extent_t* e) {
  return pe_delta(lon * e->factor + e->primem * (Common::pi / 180));
}

// The box in radians of Greenwich longitude; west > east when it crosses the
// antimeridian.
struct Box_ {
  double west, south, east, north;
};

Box_ box_(const pe_gcs_extent_t* e) {
  return {greenwich_longitude_(e->llon, e), e->slat * e->factor, greenwich_longitude_(e->rlon, e), e->nlat * e->factor};
}

bool longitude_in_(const Box_& b, double lon) {
  // Across the antimeridian one side is enough: from 170 to -170 degrees, 175 passes the west test
  // and -175 the east test. Both ends belong to the box.
  return b.west <= b.east ? (b.west <= lon && lon <= b.east) : (lon >= b.west || lon <= b.east);
}

struct Interval_ {
  double lo, hi;
};

// The longitude range unrolled on the line: one interval, or two for a box
// across the antimeridian.
int intervals_(const Box_& b, Interval_ out[2]) {
  if (b.west <= b.east) {
    out[0] = {b.west, b.east};
    return 1;
  }
  // A box from 170 to -170 degrees becomes [-190, -170] and [170, 190]. Both copies are needed
  // because the other box may meet it on either side of the line.
  out[0] = {b.west - Common::two_pi, b.east};
  out[1] = {b.west, b.east + Common::two_pi};
  return 2;
}

// A longitude value of the intersection, clipped like its latitude: the
// first box's end when it lies within the second's range.
double clip_(double first, double lo, double hi, double other) { return lo <= first && first <= hi ? first : other; }

// Adds a piece of the intersection, joining it to a kept piece it continues
// across the antimeridian; at most two are ever kept.
void add_piece_(Interval_ pieces[2], int* count, Interval_ piece) {
  for (int k = 0; k < *count; ++k) {
    Interval_& old = pieces[k];
    // Two crossing boxes overlap in both unrolled copies, so the same piece arrives twice once it
    // is normalised.
    if (pe_eq(piece.lo, old.lo) && pe_eq(piece.hi, old.hi)) return;
    // [170, 180] followed by [-180, -170] becomes [170, -170]: hi below lo then marks a crossing
    // piece, as in Box_.
    if ((pe_eq(piece.lo, old.hi) || pe_eq(piece.lo, -Common::pi)) && pe_eq(old.hi, Common::pi)) {
      old.hi = piece.hi;
      return;
    }
    // The mirror case, where the new piece ends where the kept one starts, directly or across the
    // antimeridian.
    if (pe_eq(piece.hi, old.lo) || (pe_eq(piece.hi, Common::pi) && pe_eq(old.lo, -Common::pi))) {
      old.lo = piece.lo;
      return;
    }
  }
  if (*count < 2) pieces[(*count)++] = piece;
}

}  // namespace

extern "C" {

pe_gcs_extent_t* pe_gcs_extent_clear(pe_gcs_extent_t* extent) {
  // A cleared extent has equal edges and so counts as empty.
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
  // The ends must remain a full turn apart after normalising, which holds for a box from -180 to
  // 180 degrees of Greenwich longitude; one from 0 to 360 ends up with equal ends and gives 0.
  return pe_eq(extent->slat * extent->factor, -Common::half_pi) &&
         pe_eq(extent->nlat * extent->factor, Common::half_pi) && pe_eq(r - l, Common::two_pi);
}

int pe_gcs_extent_eq(const pe_gcs_extent_t* a, const pe_gcs_extent_t* b) {
  if (a == nullptr || b == nullptr) return 0;
  const bool empty_a = pe_gcs_extent_is_empty(a), empty_b = pe_gcs_extent_is_empty(b);
  // Two empty extents are equal whatever their fields hold. Others are compared field by field, so
  // the same area in another unit or meridian is not equal.
  if (empty_a || empty_b) return empty_a && empty_b;
  return pe_eq(a->llon, b->llon) && pe_eq(a->slat, b->slat) && pe_eq(a->rlon, b->rlon) && pe_eq(a->nlat, b->nlat) &&
         pe_eq(a->primem, b->primem) && pe_eq(a->factor, b->factor);
}

double pe_gcs_extent_area(const pe_gcs_extent_t* extent, double a, double e2) {
  if (pe_gcs_extent_is_empty(extent)) return 0;
  // The prime meridian cancels in the difference. A negative width means a crossing box: 170 to
  // -170 degrees gives -340 + 360 = 20.
  double width = extent->rlon * extent->factor - extent->llon * extent->factor;
  if (width < 0) width += Common::two_pi;
  return pe_lune_surface_area(a, e2, extent->slat * extent->factor, extent->nlat * extent->factor, width);
}

double pe_gcs_extent_area_wgs1984(const pe_gcs_extent_t* extent) {
  return pe_gcs_extent_area(extent, 6378137.0, 0.006694379990141317);
}

int pe_gcs_extent_relation(const pe_gcs_extent_t* extent, double lon, double lat, double factor, double primem) {
  if (pe_gcs_extent_is_empty(extent)) return 0;
  const Box_ b = box_(extent);
  const double l = pe_delta(lon * factor + primem * (Common::pi / 180));
  const double p = lat * factor;
  // Requires south <= north; with the latitudes reversed each point fails one of the two tests.
  // The comparison is exact, and pe_eq only classifies points already accepted.
  if (p < b.south || p > b.north || !longitude_in_(b, l)) return 0;
  const bool on_west = pe_eq(l, b.west), on_east = pe_eq(l, b.east);
  const bool on_south = pe_eq(p, b.south), on_north = pe_eq(p, b.north);
  // Returns 3 on a corner, 1 on an edge, 4 in the interior and 0 outside.
  if ((on_west || on_east) && (on_south || on_north)) return 3;
  return on_west || on_east || on_south || on_north ? 1 : 4;
}

int pe_gcs_extent_inside(const pe_gcs_extent_t* extent, double lon, double lat, double factor, double primem) {
  if (pe_gcs_extent_is_empty(extent)) return 0;
  const Box_ b = box_(extent);
  const double l = pe_delta(lon * factor + primem * (Common::pi / 180));
  const double p = lat * factor;
  // Sorting the latitudes makes this test accept extents with south and north exchanged, unlike
  // pe_gcs_extent_relation.
  const double lo = b.south < b.north ? b.south : b.north;
  const double hi = b.south < b.north ? b.north : b.south;
  return longitude_in_(b, l) && lo <= p && p <= hi ? 1 : 0;
}

int pe_gcs_extent_intersect(const pe_gcs_extent_t* extent1, const pe_gcs_extent_t* extent2, pe_gcs_extent_t result[2]) {
  pe_gcs_extent_t scratch[2];
  // With a null result the boxes go to scratch, so a caller can ask for the relation code alone.
  // Clearing both first leaves them empty on each early return.
  pe_gcs_extent_t* out = result != nullptr ? result : scratch;
  pe_gcs_extent_clear(&out[0]);
  pe_gcs_extent_clear(&out[1]);
  if (pe_gcs_extent_is_empty(extent1) || pe_gcs_extent_is_empty(extent2)) return PE_GCS_EXTENT_INVALID;
  const Box_ b1 = box_(extent1), b2 = box_(extent2);
  // A 360-degree box that does not start at -180 normalises to equal ends.
  if (pe_eq(b2.south, b2.north) || pe_eq(b2.west, b2.east) || pe_eq(b1.south, b1.north) || pe_eq(b1.west, b1.east))
    return PE_GCS_EXTENT_INVALID;
  // Boxes that merely share a parallel are disjoint; the strict test on intervals below does the
  // same for a shared meridian.
  if (b2.north <= b1.south || b1.north <= b2.south) return PE_GCS_EXTENT_DISJOINT;
  const double lower = clip_(b1.south, b2.south, b2.north, b2.south);
  const double upper = clip_(b1.north, b2.south, b2.north, b2.north);

  Interval_ i1[2], i2[2];
  const int n1 = intervals_(b1, i1), n2 = intervals_(b2, i2);
  Interval_ pieces[2];
  int count = 0;
  for (int a = 0; a < n1; ++a) {
    for (int c = 0; c < n2; ++c) {
      if (!(i1[a].lo < i2[c].hi && i2[c].lo < i1[a].hi)) continue;
      const double lo = clip_(i1[a].lo, i2[c].lo, i2[c].hi, i2[c].lo);
      const double hi = clip_(i1[a].hi, i2[c].lo, i2[c].hi, i2[c].hi);
      add_piece_(pieces, &count, {pe_delta(lo), pe_delta(hi)});
    }
  }
  if (count == 0) return PE_GCS_EXTENT_DISJOINT;

  double span = 0;
  // A piece across the antimeridian adds a negative length, for example -340 degrees for 170 to
  // -170. The first box's east minus west has the same form, so the comparison below still
  // matches.
  for (int k = 0; k < count; ++k) span += pieces[k].hi - pieces[k].lo;
  const double prime = extent1->primem * (Common::pi / 180);
  const double f = extent1->factor;
  for (int k = 0; k < count; ++k) {
    // Undoes greenwich_longitude_: the meridian is subtracted in radians before the division by
    // the unit factor.
    out[k] = {pe_delta(pieces[k].lo - prime) / f,
              pe_delta(lower) / f,
              pe_delta(pieces[k].hi - prime) / f,
              pe_delta(upper) / f,
              extent1->primem,
              extent1->factor};
  }
  const bool within = b2.south <= b1.south && b1.south <= b2.north && b2.south <= b1.north && b1.north <= b2.north;
  // The first extent lies inside the second when clipping took nothing from its longitudes and
  // both its latitudes fall in the second's range.
  if (pe_eq(span, b1.east - b1.west) && within) return PE_GCS_EXTENT_INSIDE;
  return count == 2 ? PE_GCS_EXTENT_TWO_BOXES : PE_GCS_EXTENT_ONE_BOX;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
