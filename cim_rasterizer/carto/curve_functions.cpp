/*
 * Measures, cuts, copies and offsets paths for the carto operators. The batch functions run the
 * widest vector loop the processor offers; each loop returns the index where it stopped, and a
 * narrower or scalar loop finishes from there. A group with a squared length outside 1e-300 to
 * 1e300 goes through get_length_2D, so the split does not change a length. The path functions
 * instead step a segment iterator, add up lengths from the path's first vertex and turn a distance
 * into a fraction of the segment it falls in. No state passes between calls except the processor
 * check, made once.
 */
#include "cim_rasterizer/carto/curve_functions.h"

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Segment lengths and quotients four at a time where the processor has
// 256-bit vectors.
#define PELLTIDE_LENGTHS_BY_FOUR 1
#include <immintrin.h>
#endif

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/operators/offset/operator_offset.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

// An envelope is not a multi-path, so the cast at the end would lose it; its corners are built
// into a ring first. Four vertices are enough because a polygon's last edge back to its start is
// implicit.
std::shared_ptr<Geometry::Multi_path> to_multi_path(const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!geometry) return nullptr;
  if (geometry->get_geometry_type() == Geometry::Geometry::envelope) {
    Geometry::Envelope_2D box;
    geometry->query_envelope(box);
    auto ring = std::make_shared<Geometry::Polygon>();
    ring->start_path(box.xmin, box.ymin);
    ring->line_to(box.xmin, box.ymax);
    ring->line_to(box.xmax, box.ymax);
    ring->line_to(box.xmax, box.ymin);
    return ring;
  }
  return std::dynamic_pointer_cast<Geometry::Multi_path>(geometry);
}

namespace {

#if defined(__SSE2__)
// Lengths of segments i, i + 1, … two at a time while two remain: the same
// products, sum and correctly rounded root as the scalar form, lane by lane;
// a pair with a square out of range goes the scalar way. Returns where it
// stopped.
int lengths_by_two_(const Geometry::Point_2D* points, int i, int count, double* lengths) {
  // The same bounds as in get_length_2D. Both comparisons are false for NaN, so a NaN lane also
  // takes the scalar way.
  const __m128d low = _mm_set1_pd(1e-300), high = _mm_set1_pd(1e300);
  // A pair reads points[i + 2], so `count` segments need count + 1 points; the bound keeps the
  // last read at points[count].
  for (; i + 2 <= count; i += 2) {
    const __m128d a = _mm_loadu_pd(&points[i].x), b = _mm_loadu_pd(&points[i + 1].x),
                  c = _mm_loadu_pd(&points[i + 2].x);
    const __m128d d0 = _mm_sub_pd(b, a), d1 = _mm_sub_pd(c, b);
    // d0 is (dx0, dy0) and d1 is (dx1, dy1); unpacking regroups them as (dx0, dx1) and (dy0, dy1),
    // so that one multiplication squares both segments.
    const __m128d dx = _mm_unpacklo_pd(d0, d1), dy = _mm_unpackhi_pd(d0, d1);
    const __m128d squared = _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
    const __m128d in_range = _mm_and_pd(_mm_cmpgt_pd(squared, low), _mm_cmplt_pd(squared, high));
    if (__builtin_expect(_mm_movemask_pd(in_range) == 3, 1)) {
      _mm_storeu_pd(lengths + i, _mm_sqrt_pd(squared));
    } else {
      lengths[i] = get_length_2D(points[i], points[i + 1]);
      lengths[i + 1] = get_length_2D(points[i + 1], points[i + 2]);
    }
  }
  return i;
}
#endif

#if defined(PELLTIDE_LENGTHS_BY_FOUR)
// The squares of the lengths of segments i to i + 3, four at a time for
// processors with 256-bit vectors (the build targets every x86-64, so the
// callers are chosen at run time); false when one lies outside the range
// where the root is the length (that group then goes the scalar way).
__attribute__((target("avx"))) inline bool squares_by_four_(const Geometry::Point_2D* points, int i, __m256d& squared) {
  // Segments 0, 1 and 2, 3 as (dx, dy, dx, dy), then regrouped by lane
  // into the x and the y differences of 0, 1, 2, 3.
  const __m256d d01 = _mm256_sub_pd(_mm256_loadu_pd(&points[i + 1].x), _mm256_loadu_pd(&points[i].x));
  const __m256d d23 = _mm256_sub_pd(_mm256_loadu_pd(&points[i + 3].x), _mm256_loadu_pd(&points[i + 2].x));
  // Unpacking works only within each 128-bit half, so the halves are exchanged first: d02 holds
  // the differences of segments 0 and 2, d13 those of 1 and 3. Unpacking these gives dx as (dx0,
  // dx1, dx2, dx3), in segment order.
  const __m256d d02 = _mm256_permute2f128_pd(d01, d23, 0x20), d13 = _mm256_permute2f128_pd(d01, d23, 0x31);
  const __m256d dx = _mm256_unpacklo_pd(d02, d13), dy = _mm256_unpackhi_pd(d02, d13);
  squared = _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy));
  const __m256d low = _mm256_set1_pd(1e-300), high = _mm256_set1_pd(1e300);
  const __m256d in_range =
      _mm256_and_pd(_mm256_cmp_pd(squared, low, _CMP_GT_OQ), _mm256_cmp_pd(squared, high, _CMP_LT_OQ));
  // 15 is one bit for each of the four lanes: a single lane out of range, or NaN, rejects the
  // whole group.
  return __builtin_expect(_mm256_movemask_pd(in_range) == 15, 1);
}

// With `limits`, each length + tolerance goes there too, in the same pass.
__attribute__((target("avx"))) int lengths_by_four_(const Geometry::Point_2D* points, int count, double* lengths,
                                                    double tolerance, double* limits) {
  const __m256d by = _mm256_set1_pd(tolerance);
  int i = 0;
  // Only full groups are taken: with count 10 this handles segments 0 to 7 and returns 8, leaving
  // two to the caller.
  for (; i + 4 <= count; i += 4) {
    __m256d squared;
    if (squares_by_four_(points, i, squared)) {
      const __m256d roots = _mm256_sqrt_pd(squared);
      _mm256_storeu_pd(lengths + i, roots);
      if (limits) _mm256_storeu_pd(limits + i, _mm256_add_pd(roots, by));
    } else {
      for (int j = i; j < i + 4; ++j) {
        lengths[j] = get_length_2D(points[j], points[j + 1]);
        if (limits) limits[j] = lengths[j] + tolerance;
      }
    }
  }
  return i;
}

// The same roots added to `sum` one by one, in order, in the loop that takes
// them: the additions of one group run while the roots of the next are taken.
__attribute__((target("avx"))) int add_lengths_by_four_(const Geometry::Point_2D* points, int count, double& sum) {
  double s = sum;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    __m256d squared;
    if (squares_by_four_(points, i, squared)) {
      const __m256d roots = _mm256_sqrt_pd(squared);
      // The roots are taken out of their lanes and added singly, in segment order. Floating-point
      // addition is not associative, so adding lane by lane and combining at the end could change
      // the last bits of the sum.
      const __m128d r01 = _mm256_castpd256_pd128(roots), r23 = _mm256_extractf128_pd(roots, 1);
      s += _mm_cvtsd_f64(r01);
      s += _mm_cvtsd_f64(_mm_unpackhi_pd(r01, r01));
      s += _mm_cvtsd_f64(r23);
      s += _mm_cvtsd_f64(_mm_unpackhi_pd(r23, r23));
    } else {
      for (int j = i; j < i + 4; ++j) s += get_length_2D(points[j], points[j + 1]);
    }
  }
  sum = s;
  return i;
}

// Divides rather than multiplying by 1 / divisor: each lane is then the correctly rounded
// quotient, equal to the scalar one, while a reciprocal would round twice.
__attribute__((target("avx"))) int quotients_by_four_(const double* values, int count, double divisor,
                                                      double* quotients) {
  const __m256d by = _mm256_set1_pd(divisor);
  int i = 0;
  for (; i + 4 <= count; i += 4) _mm256_storeu_pd(quotients + i, _mm256_div_pd(_mm256_loadu_pd(values + i), by));
  return i;
}

bool has_avx_() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx");
}
#endif

}  // namespace

namespace {

// With AVX and count 11, the first loop does segments 0 to 7, the pair loop 8 and 9, and the
// scalar loop 10. `lengths` needs room for count values, and so does `limits` unless it is null.
void get_lengths_2D_(const Geometry::Point_2D* points, int count, double* lengths, double tolerance,
                     double* limits) {
  int i = 0;
#if defined(PELLTIDE_LENGTHS_BY_FOUR)
  // A function-local static: the processor is asked on the first call only, and the initialization
  // is thread-safe.
  static const bool by_four = has_avx_();
  if (by_four) i = lengths_by_four_(points, count, lengths, tolerance, limits);
#endif
  // Limits before this index were already written by the four-wide loop; the pair and scalar loops
  // write lengths only, so the last loop adds the limits from here on.
  const int rest = i;
#if defined(__SSE2__)
  i = lengths_by_two_(points, i, count, lengths);
#endif
  for (; i < count; ++i) lengths[i] = get_length_2D(points[i], points[i + 1]);
  if (limits)
    for (i = rest; i < count; ++i) limits[i] = lengths[i] + tolerance;
}

}  // namespace

void get_lengths_2D(const Geometry::Point_2D* points, int count, double* lengths) {
  get_lengths_2D_(points, count, lengths, 0.0, nullptr);
}

void get_lengths_2D(const Geometry::Point_2D* points, int count, double* lengths, double tolerance, double* limits) {
  get_lengths_2D_(points, count, lengths, tolerance, limits);
}

double add_lengths_2D(double sum, const Geometry::Point_2D* points, int count) {
  int i = 0;
#if defined(PELLTIDE_LENGTHS_BY_FOUR)
  static const bool by_four = has_avx_();
  if (by_four) i = add_lengths_by_four_(points, count, sum);
#endif
  // The leftover segments come after all the grouped ones, which keeps the additions in path
  // order.
  for (; i < count; ++i) sum += get_length_2D(points[i], points[i + 1]);
  return sum;
}

// `values` and `quotients` may be the same array, since each group is read before it is written.
void get_quotients(const double* values, int count, double divisor, double* quotients) {
  int i = 0;
#if defined(PELLTIDE_LENGTHS_BY_FOUR)
  static const bool by_four = has_avx_();
  if (by_four) i = quotients_by_four_(values, count, divisor, quotients);
#endif
  for (; i < count; ++i) quotients[i] = values[i] / divisor;
}

double get_length_2D(const Geometry::Segment& segment) {
  return get_length_2D(segment.get_start_xy(), segment.get_end_xy());
}

// A segment of zero length gives atan2(0, 0), which is 0, so it counts as pointing along the x
// axis.
double get_angle(const Geometry::Segment& segment, double /*t*/) {
  const Geometry::Point_2D& start = segment.get_start_xy();
  const Geometry::Point_2D& end = segment.get_end_xy();
  return std::atan2(end.y - start.y, end.x - start.x);
}

// With segments of length 3 and 4, distance 5 passes the first and lands at (5 - 3) / 4 = 0.5 of
// the second. The comparison is strict, so distance 3 gives the start of the second segment and
// distance 7 returns false.
bool get_point_along(const Geometry::Multi_path& geometry, int path, double distance, Geometry::Point_2D& point) {
  Geometry::Multi_path::Segment_iterator segments = geometry.query_segment_iterator();
  segments.reset_to_path(path);
  if (!segments.next_path()) return false;
  double accumulated = 0.0;
  while (segments.has_next_segment()) {
    const Geometry::Segment& segment = *segments.next_segment();
    const double length = segment.calculate_length_2D();
    // Without this, a negative distance could pick a zero-length segment and divide by 0.
    if (length == 0.0) continue;
    if (accumulated + length > distance) {
      segment.query_coord_2D((distance - accumulated) / length, point);
      return true;
    }
    accumulated += length;
  }
  return false;
}

// With segments of length 3, 4 and 5, from 2 and to 9: the first is cut from 2/3 to 1, the second
// is appended whole, and the third is cut from 0 to (9 - 7) / 5 = 0.4, which ends the walk.
bool append_sub_curve(Geometry::Multi_path& out, const Geometry::Multi_path& geometry, int path, double from,
                      double to) {
  Geometry::Multi_path::Segment_iterator segments = geometry.query_segment_iterator();
  segments.reset_to_path(path);
  if (!segments.next_path()) return true;
  double accumulated = 0.0;
  bool collecting = false;
  bool started = false;  // a piece that cannot be cut leaves the path to the next one
  // The first piece appended opens a new path in `out`; later ones continue it, so paths already
  // there are not extended.
  auto append = [&](const Geometry::Segment& piece) {
    out.add_segment(piece, !started);
    started = true;
  };
  while (segments.has_next_segment()) {
    const Geometry::Segment& segment = *segments.next_segment();
    const double length = segment.calculate_length_2D();
    if (length == 0.0) continue;
    if (!collecting) {
      if (from < accumulated + length) {
        // Both distances can fall in one segment; a single cut then gives the whole part.
        const bool ends_here = accumulated + length > to;
        const std::shared_ptr<Geometry::Segment> piece =
            segment.cut((from - accumulated) / length, ends_here ? (to - accumulated) / length : 1.0);
        if (piece) append(*piece);
        if (ends_here) return true;
        collecting = true;
      }
    } else if (accumulated + length > to) {
      const std::shared_ptr<Geometry::Segment> piece = segment.cut(0.0, (to - accumulated) / length);
      if (piece) append(*piece);
      return true;
    } else {
      append(segment);
    }
    accumulated += length;
  }
  return true;
}

// The return value is ignored because it is always true; a caller tells an empty result by the
// polyline itself.
std::shared_ptr<Geometry::Polyline> get_sub_curve(const Geometry::Multi_path& geometry, int path, double from,
                                                  double to) {
  auto out = std::make_shared<Geometry::Polyline>();
  append_sub_curve(*out, geometry, path, from, to);
  return out;
}

std::shared_ptr<Geometry::Multi_path> copy_path(const Geometry::Multi_path& geometry, int path) {
  std::shared_ptr<Geometry::Multi_path> copy;
  switch (geometry.get_geometry_type()) {
    case Geometry::Geometry::polyline:
      copy = std::make_shared<Geometry::Polyline>();
      break;
    case Geometry::Geometry::polygon:
      copy = std::make_shared<Geometry::Polygon>();
      break;
    default:
      return nullptr;
  }
  // `true` copies the path forward, keeping its vertex order and so its direction.
  copy->add_path(geometry, path, true);
  return copy;
}

// Requires: `join` is one of the four listed values, as it is cast to the enumeration directly.
// The static cast of the operator relies on the factory returning the offset operator for
// type_offset.
std::shared_ptr<Geometry::Multi_path> offset_path(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                                  double distance, int join) {
  const std::shared_ptr<Geometry::Operator> op =
      Geometry::Operator_factory_local::get_instance()->get_operator(Geometry::Operator::type_offset);
  const std::shared_ptr<Geometry::Geometry> result = static_cast<Geometry::Operator_offset&>(*op).execute(
      geometry, nullptr, distance, Geometry::Operator_offset::Join_type(join), 4.0, 0.03, nullptr);
  // A missing and an empty offset both become null, so callers have one case to test.
  if (!result || result->is_empty()) return nullptr;
  return std::dynamic_pointer_cast<Geometry::Multi_path>(result);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
