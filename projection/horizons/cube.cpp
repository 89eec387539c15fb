/*
 * Builds arrays of boxes, rings and lines from a layout number, a central meridian and a sphere
 * radius, in radians on the geographic side and in length units on the projected side. The
 * builders are local here and are reached through the constant table at the end. Each reads the
 * parameter array, gathers records in a vector and converts them as its last step. An ordinary
 * layout packs two band columns, counted eastward from the seam: the north face's is the quotient
 * by 4, the south face's the remainder. Geographic cuts and projected outline both rely on that
 * numbering, so they must change together.
 */
#include <cmath>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/errors/guard.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/vectors.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"

// Horizons of the cube projection: the cuts of the cross-shaped net as thin
// excluded rings with the fold lines of the polar faces, the net's outline
// with the polar faces' diagonals, and the nine raster pieces of the layout
// with the north face on the first equatorial face and the south face on
// the second.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

// kH_ is the width of one cube face in longitude, and kQ_ is the latitude, north or south, where
// the band meets the polar faces. kE_ sets how far a cut strip reaches to either side of its cut,
// and kOverlap_ carries the split rings past the half turn so that their far ends overlap.
constexpr double kH_ = Common::half_pi, kQ_ = Common::pi / 4, kE_ = kHorizon_delta, kOverlap_ = 1e-7;

// The records as one array; rings take that inclusive flag, boxes and fold
// lines 1.
struct Record_ {
  // kind is one of the PE_HORIZON_ shapes, and replicate says on which side a copy a full turn
  // away is wanted; projected records use 0.
  int32_t kind, replicate;
  std::vector<Point> points;
};

// Passing 0 marks the polygons as exclusions and leaves every other kind at 1, so cut rings and
// fold lines can travel in one list.
pe_horizon_t* array_(const std::vector<Record_>& list, int32_t rings_inclusive = 1) {
  std::vector<Record> full;
  for (const Record_& r : list)
    full.push_back({r.kind, r.kind == PE_HORIZON_POLYGON ? rings_inclusive : 1, r.replicate, r.points});
  return records(full);
}

// Out-of-range options are clamped rather than rejected: -3 gives 0 and 17 gives 15. The result is
// therefore 901, 902 or 0 to 15, which keeps layout / 4 and layout % 4 valid as row indices into
// the four-row tables below.
int cube_layout_(const double parm[16]) {
  const int l = code_of(parm[Parm::Option.slot]);
  if (l == 901 || l == 902) return l;
  return l < 0 ? 0 : l > 15 ? 15 : l;
}

// Expects a longitude already reduced by pe_delta. A meridian at 90 degrees east appears again at
// 270 degrees west, so a positive value asks for a western copy and a negative one for an eastern
// copy. Zero is compared exactly, without a tolerance.
int32_t meridian_replicate_(double lambda) {
  if (lambda == 0.0) return PE_HORIZON_REPLICATE_BOTH;
  return lambda > 0 ? PE_HORIZON_REPLICATE_WEST : PE_HORIZON_REPLICATE_EAST;
}

// Vertex offsets from the seam of the north part of face N and the south
// part of face S (nine each).
const Point kNorth_[4][9] = {
    {{-kE_, kQ_ - kE_},
     {-kH_, kQ_ - kE_},
     {-2 * kH_, kQ_ - kE_},
     {-3 * kH_, kQ_ - kE_},
     {-3 * kH_, kQ_ + kE_},
     {-2 * kH_, kQ_ + kE_},
     {-kH_, kQ_ + kE_},
     {0, kQ_ + kE_},
     {kE_, kQ_ + kE_}},
    {{-kE_, kQ_ - kE_},
     {-kH_, kQ_ - kE_},
     {-2 * kH_, kQ_ - kE_},
     {-2 * kH_, kQ_ + kE_},
     {-kH_, kQ_ + kE_},
     {0, kQ_ + kE_},
     {kH_, kQ_ + kE_},
     {kH_, kQ_ - kE_},
     {kE_, kQ_ - kE_}},
    {{-kE_, kQ_ - kE_},
     {-kH_, kQ_ - kE_},
     {-kH_, kQ_ + kE_},
     {0, kQ_ + kE_},
     {kH_, kQ_ + kE_},
     {2 * kH_, kQ_ + kE_},
     {2 * kH_, kQ_ - kE_},
     {kH_, kQ_ - kE_},
     {kE_, kQ_ - kE_}},
    {{-kE_, kQ_ + kE_},
     {0, kQ_ + kE_},
     {kH_, kQ_ + kE_},
     {2 * kH_, kQ_ + kE_},
     {3 * kH_, kQ_ + kE_},
     {3 * kH_, kQ_ - kE_},
     {2 * kH_, kQ_ - kE_},
     {kH_, kQ_ - kE_},
     {kE_, kQ_ - kE_}},
};
// In both tables, row k cuts 3 - k columns west of the seam and k columns east of it, leaving out
// the column that carries the polar face; row 1 runs from -2 * kH_ to kH_. These rows start east
// of the seam and end west of it, the opposite of kNorth_. A kNorth_ row followed by a kSouth_ row
// thus forms one clockwise ring, whose two joins become the sides of the strip along the seam.
const Point kSouth_[4][9] = {
    {{kE_, -kQ_ - kE_},
     {0, -kQ_ - kE_},
     {-kH_, -kQ_ - kE_},
     {-2 * kH_, -kQ_ - kE_},
     {-3 * kH_, -kQ_ - kE_},
     {-3 * kH_, -kQ_ + kE_},
     {-2 * kH_, -kQ_ + kE_},
     {-kH_, -kQ_ + kE_},
     {-kE_, -kQ_ + kE_}},
    {{kE_, -kQ_ + kE_},
     {kH_, -kQ_ + kE_},
     {kH_, -kQ_ - kE_},
     {0, -kQ_ - kE_},
     {-kH_, -kQ_ - kE_},
     {-2 * kH_, -kQ_ - kE_},
     {-2 * kH_, -kQ_ + kE_},
     {-kH_, -kQ_ + kE_},
     {-kE_, -kQ_ + kE_}},
    {{kE_, -kQ_ + kE_},
     {kH_, -kQ_ + kE_},
     {2 * kH_, -kQ_ + kE_},
     {2 * kH_, -kQ_ - kE_},
     {kH_, -kQ_ - kE_},
     {0, -kQ_ - kE_},
     {-kH_, -kQ_ - kE_},
     {-kH_, -kQ_ + kE_},
     {-kE_, -kQ_ + kE_}},
    {{kE_, -kQ_ + kE_},
     {kH_, -kQ_ + kE_},
     {2 * kH_, -kQ_ + kE_},
     {3 * kH_, -kQ_ + kE_},
     {3 * kH_, -kQ_ - kE_},
     {2 * kH_, -kQ_ - kE_},
     {kH_, -kQ_ - kE_},
     {0, -kQ_ - kE_},
     {-kE_, -kQ_ - kE_}},
};

// The points of a ring held in a constant array.
struct Ring_view_ {
  // Borrowed pointers into the static arrays below, with last one past the final point; nothing is
  // copied or freed.
  const Point* first;
  const Point* last;
  const Point* begin() const { return first; }
  const Point* end() const { return last; }
};
// N is deduced from the array, which lets rings of eight to twelve points share one type with no
// separate count to maintain.
template <size_t N>
constexpr Ring_view_ view_(const Point (&points)[N]) {
  return {points, points + N};
}

// The two rings about the central meridian of the layouts whose cut runs
// through the net.
const Point kSplit_2_west_[] = {{-2 * kH_ - kOverlap_, kQ_ + kE_},
                                {-2 * kH_ + kE_, kQ_ + kE_},
                                {-2 * kH_ + kE_, -kQ_ + kE_},
                                {-kH_, -kQ_ + kE_},
                                {0, -kQ_ + kE_},
                                {0, -kQ_ - kE_},
                                {-kH_, -kQ_ - kE_},
                                {-2 * kH_ - kOverlap_, -kQ_ - kE_}};
// Layout 2 has the north face on column 0 and the south face on column 2. This ring follows the
// northern cut over columns 1 to 3 and the southern cut over column 3, while the western ring
// takes the southern cut over columns 0 and 1. Each ring also holds one side of the strip along
// the seam.
const Point kSplit_2_east_[] = {{2 * kH_ + kOverlap_, -kQ_ - kE_},
                                {kH_, -kQ_ - kE_},
                                {kH_, -kQ_ + kE_},
                                {2 * kH_ - kE_, -kQ_ + kE_},
                                {2 * kH_ - kE_, kQ_ - kE_},
                                {kH_, kQ_ - kE_},
                                {0, kQ_ - kE_},
                                {-kH_, kQ_ - kE_},
                                {-kH_, kQ_ + kE_},
                                {0, kQ_ + kE_},
                                {kH_, kQ_ + kE_},
                                {2 * kH_ + kOverlap_, kQ_ + kE_}};
const Point kSplit_3_west_[] = {{-2 * kH_ - kOverlap_, kQ_ + kE_},
                                {-2 * kH_ + kE_, kQ_ + kE_},
                                {-2 * kH_ + kE_, -kQ_ + kE_},
                                {-kH_, -kQ_ + kE_},
                                {0, -kQ_ + kE_},
                                {kH_, -kQ_ + kE_},
                                {kH_, -kQ_ - kE_},
                                {0, -kQ_ - kE_},
                                {-kH_, -kQ_ - kE_},
                                {-2 * kH_ - kOverlap_, -kQ_ - kE_}};
const Point kSplit_3_east_[] = {{2 * kH_ + kOverlap_, -kQ_ - kE_},
                                {2 * kH_ - kE_, -kQ_ - kE_},
                                {2 * kH_ - kE_, kQ_ - kE_},
                                {kH_, kQ_ - kE_},
                                {0, kQ_ - kE_},
                                {-kH_, kQ_ - kE_},
                                {-kH_, kQ_ + kE_},
                                {0, kQ_ + kE_},
                                {kH_, kQ_ + kE_},
                                {2 * kH_ + kOverlap_, kQ_ + kE_}};
// Layout 7 is north column 1 and south column 3, so the northern cut is interrupted by the
// attached face: column 0 belongs to this ring, columns 2 and 3 to the eastern one. The southern
// cut over columns 0 to 2 lies wholly here.
const Point kSplit_7_west_[] = {{-2 * kH_ - kOverlap_, kQ_ + kE_},
                                {-kH_, kQ_ + kE_},
                                {-kH_, kQ_ - kE_},
                                {-2 * kH_ + kE_, kQ_ - kE_},
                                {-2 * kH_ + kE_, -kQ_ + kE_},
                                {-kH_, -kQ_ + kE_},
                                {0, -kQ_ + kE_},
                                {kH_, -kQ_ + kE_},
                                {kH_, -kQ_ - kE_},
                                {0, -kQ_ - kE_},
                                {-kH_, -kQ_ - kE_},
                                {-2 * kH_ - kOverlap_, -kQ_ - kE_}};
const Point kSplit_7_east_[] = {{2 * kH_ + kOverlap_, -kQ_ - kE_},
                                {2 * kH_ - kE_, -kQ_ - kE_},
                                {2 * kH_ - kE_, kQ_ - kE_},
                                {kH_, kQ_ - kE_},
                                {0, kQ_ - kE_},
                                {0, kQ_ + kE_},
                                {kH_, kQ_ + kE_},
                                {2 * kH_ + kOverlap_, kQ_ + kE_}};
// Layouts 8, 12 and 13 exchange the north and south columns of 2, 3 and 7. Their rings are those
// rings mirrored in the equator, with the point order reversed to stay clockwise, so an edit to
// one ring applies to its mirror too.
const Point kSplit_8_west_[] = {{-2 * kH_ - kOverlap_, kQ_ + kE_},
                                {-kH_, kQ_ + kE_},
                                {0, kQ_ + kE_},
                                {0, kQ_ - kE_},
                                {-kH_, kQ_ - kE_},
                                {-2 * kH_ + kE_, kQ_ - kE_},
                                {-2 * kH_ + kE_, -kQ_ - kE_},
                                {-2 * kH_ - kOverlap_, -kQ_ - kE_}};
const Point kSplit_8_east_[] = {{2 * kH_ + kOverlap_, -kQ_ - kE_},
                                {kH_, -kQ_ - kE_},
                                {0, -kQ_ - kE_},
                                {-kH_, -kQ_ - kE_},
                                {-kH_, -kQ_ + kE_},
                                {0, -kQ_ + kE_},
                                {kH_, -kQ_ + kE_},
                                {2 * kH_ - kE_, -kQ_ + kE_},
                                {2 * kH_ - kE_, kQ_ - kE_},
                                {kH_, kQ_ - kE_},
                                {kH_, kQ_ + kE_},
                                {2 * kH_ + kOverlap_, kQ_ + kE_}};
const Point kSplit_12_west_[] = {{-2 * kH_ - kOverlap_, kQ_ + kE_},
                                 {-kH_, kQ_ + kE_},
                                 {0, kQ_ + kE_},
                                 {kH_, kQ_ + kE_},
                                 {kH_, kQ_ - kE_},
                                 {0, kQ_ - kE_},
                                 {-kH_, kQ_ - kE_},
                                 {-2 * kH_ + kE_, kQ_ - kE_},
                                 {-2 * kH_ + kE_, -kQ_ - kE_},
                                 {-2 * kH_ - kOverlap_, -kQ_ - kE_}};
const Point kSplit_12_east_[] = {{2 * kH_ + kOverlap_, -kQ_ - kE_},
                                 {kH_, -kQ_ - kE_},
                                 {0, -kQ_ - kE_},
                                 {-kH_, -kQ_ - kE_},
                                 {-kH_, -kQ_ + kE_},
                                 {0, -kQ_ + kE_},
                                 {kH_, -kQ_ + kE_},
                                 {2 * kH_ - kE_, -kQ_ + kE_},
                                 {2 * kH_ - kE_, kQ_ + kE_},
                                 {2 * kH_ + kOverlap_, kQ_ + kE_}};
const Point kSplit_13_west_[] = {{-2 * kH_ - kOverlap_, kQ_ + kE_},
                                 {-kH_, kQ_ + kE_},
                                 {0, kQ_ + kE_},
                                 {kH_, kQ_ + kE_},
                                 {kH_, kQ_ - kE_},
                                 {0, kQ_ - kE_},
                                 {-kH_, kQ_ - kE_},
                                 {-2 * kH_ + kE_, kQ_ - kE_},
                                 {-2 * kH_ + kE_, -kQ_ + kE_},
                                 {-kH_, -kQ_ + kE_},
                                 {-kH_, -kQ_ - kE_},
                                 {-2 * kH_ - kOverlap_, -kQ_ - kE_}};
const Point kSplit_13_east_[] = {{2 * kH_ + kOverlap_, -kQ_ - kE_},
                                 {kH_, -kQ_ - kE_},
                                 {0, -kQ_ - kE_},
                                 {0, -kQ_ + kE_},
                                 {kH_, -kQ_ + kE_},
                                 {2 * kH_ - kE_, -kQ_ + kE_},
                                 {2 * kH_ - kE_, kQ_ + kE_},
                                 {2 * kH_ + kOverlap_, kQ_ + kE_}};

// Offsets in west and east are measured from the central meridian, not from the seam as in the
// kNorth_ and kSouth_ tables.
struct Split_ {
  int layout;
  Ring_view_ west, east;
};

// These are the layouts whose two columns differ by two or more. Layout 2 reaches three columns
// west of the seam for the north cut and two east for the south cut, five quarter turns in all, so
// a single ring would overlap itself. With columns one apart, as in layout 1, the reach is exactly
// one full turn and a single ring is enough.
const Split_ kSplits_[] = {
    {2, view_(kSplit_2_west_), view_(kSplit_2_east_)},    {3, view_(kSplit_3_west_), view_(kSplit_3_east_)},
    {7, view_(kSplit_7_west_), view_(kSplit_7_east_)},    {8, view_(kSplit_8_west_), view_(kSplit_8_east_)},
    {12, view_(kSplit_12_west_), view_(kSplit_12_east_)}, {13, view_(kSplit_13_west_), view_(kSplit_13_east_)},
};

pe_horizon_t* pe_hzn_cube_horizon_gcs(const double[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_cube_horizon_gcs", nullptr, [&]() -> pe_horizon_t* {
    const int layout = cube_layout_(parm);
    std::vector<Record_> records;
    if (layout == 901 || layout == 902) {
      const bool north = layout == 901;
      records.push_back({PE_HORIZON_BOX,
                         PE_HORIZON_REPLICATE_NONE,
                         {{-kWide_turn, north ? 0.0 : -Common::half_pi}, {kWide_turn, north ? Common::half_pi : 0.0}}});
      // The four meridians lie at -90, 0, 90 and 180 degrees from the central one, and each runs
      // from the equator to the pole of the chosen hemisphere. They are the diagonals of the
      // projected square.
      for (int i = 1; i <= 4; ++i) {
        const double l = pe_delta(parm[Parm::Central_Meridian.slot] + (i - 2) * kH_);
        records.push_back({PE_HORIZON_LINE,
                           meridian_replicate_(l),
                           {{l, north ? 0.0 : -Common::half_pi}, {l, north ? Common::half_pi : 0.0}}});
      }
      return array_(records);
    }
    const int n = layout / 4, s_face = layout % 4;
    const double c = pe_delta(parm[Parm::Central_Meridian.slot]);
    // The seam is the meridian opposite the central one, where the band is cut open.
    double s = pe_delta(c + Common::pi);
    const Split_* split = nullptr;
    // Layout numbers in the table are unique, so at most one entry matches; split stays null for
    // the layouts that need one ring.
    for (const Split_& candidate : kSplits_)
      if (candidate.layout == layout) split = &candidate;
    if (split == nullptr) {
      // a and b are the farthest reaches of the ring east and west of the seam, m is half its
      // width and centre its middle longitude. For layout 0, a is 0 and b is three quarter turns,
      // so the middle lies 135 degrees west of the seam.
      const double a = std::fmax(n, s_face) * kH_, b = std::fmax(3 - n, 3 - s_face) * kH_, m = (a + b) / 2;
      double centre = s + a - m;
      // True when the ring's western edge falls below -360 degrees. With layout 0 and s at -180,
      // that edge would be at -450; moving s a full turn east puts the ring between -90 and 180.
      if (m - Common::two_pi > centre) {
        s += Common::two_pi;
        centre = (a + s) - m;
      }
      std::vector<Point> ring;
      for (const Point& p : kNorth_[n]) ring.push_back({s + p.x, p.y});
      for (const Point& p : kSouth_[s_face]) ring.push_back({s + p.x, p.y});
      ring.push_back(ring.front());
      int32_t replicate = 0;
      // A western copy is wanted when the ring's eastern edge lies above 0, and an eastern copy
      // when its western edge lies below 0. A ring that straddles 0 gets both.
      if ((centre - Common::two_pi) + m > -Common::two_pi) replicate += PE_HORIZON_REPLICATE_WEST;
      if ((centre + Common::two_pi) - m < Common::two_pi) replicate += PE_HORIZON_REPLICATE_EAST;
      records.push_back({PE_HORIZON_POLYGON, replicate, ring});
    } else {
      // Half a turn from the seam leads back to the central meridian, here brought into the range
      // from -180 up to but not including 180. The split tables are measured from this value.
      double v = s + Common::pi;
      if (v >= Common::pi) v -= Common::two_pi;
      // The tolerant comparison still matters at +180, since rounding can leave v just short of it
      // and the wrap above then does not apply.
      const int32_t replicate = pe_eq(v, -Common::pi)  ? PE_HORIZON_REPLICATE_EAST
                                : pe_eq(v, Common::pi) ? PE_HORIZON_REPLICATE_WEST
                                                       : PE_HORIZON_REPLICATE_BOTH;
      for (const Ring_view_* side : {&split->west, &split->east}) {
        std::vector<Point> ring;
        for (const Point& p : *side) ring.push_back({v + p.x, p.y});
        ring.push_back(ring.front());
        records.push_back({PE_HORIZON_POLYGON, replicate, ring});
      }
    }
    // These meridians meet the corners of the polar face, so they become its diagonals on the
    // plane. They run from the edge of the band to the pole.
    for (int k = 0; k < 4; ++k) {
      const double l = pe_delta(c + k * kH_);
      records.push_back({PE_HORIZON_LINE, meridian_replicate_(l), {{l, kQ_}, {l, Common::half_pi}}});
    }
    for (int k = 0; k < 4; ++k) {
      const double l = pe_delta(c + k * kH_);
      records.push_back({PE_HORIZON_LINE, meridian_replicate_(l), {{l, -Common::half_pi}, {l, -kQ_}}});
    }
    // Handles the two edges where a polar face stays attached to the band. Column k starts (k - 2)
    // quarter turns from the central meridian, so column 0 starts at the seam.
    for (const auto& edge : {std::make_pair(s_face, -kQ_), std::make_pair(n, kQ_)}) {
      double l = pe_delta(c + (edge.first - 2) * kH_);
      double m = l + kH_ / 2;
      // The shift is decided by the middle of the edge, not its start, because pe_delta may put
      // the start on the wrong side of the half turn. With c at 0 and column 0, a start at 180 has
      // its middle at 225, so the edge moves to run from -180 to -90.
      if (m < -Common::pi) {
        l += Common::two_pi;
        m += Common::two_pi;
      } else if (m > Common::pi) {
        l -= Common::two_pi;
        m -= Common::two_pi;
      }
      const int32_t replicate = std::fabs(m) <= kQ_ ? PE_HORIZON_REPLICATE_BOTH
                                : m > 0             ? PE_HORIZON_REPLICATE_WEST
                                                    : PE_HORIZON_REPLICATE_EAST;
      records.push_back({PE_HORIZON_LINE, replicate, {{l, edge.second}, {l + kH_, edge.second}}});
    }
    // The cut rings exclude; the fold lines lie inside the valid area.
    return array_(records, 0);
  });
}

pe_horizon_t* pe_hzn_cube_horizon_pcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_cube_horizon_pcs", nullptr, [&]() -> pe_horizon_t* {
    // pa is half the equator's length on the sphere, so one cube face is pa / 2 wide. Coordinates
    // in this function are measured without false easting or northing.
    const double pa = Common::pi * sph[0];
    const int layout = cube_layout_(parm);
    std::vector<Record_> records;
    if (layout == 901 || layout == 902) {
      // The first two corners are the lower left and upper right, as the box needs; the last two
      // are the upper left and lower right. Each pair therefore also gives one diagonal.
      const std::vector<Point> corners =
          layout == 901 ? std::vector<Point>{{-5 * pa / 4, 0}, {-pa / 4, pa}, {-5 * pa / 4, pa}, {-pa / 4, 0}}
                        : std::vector<Point>{{-3 * pa / 4, -pa}, {pa / 4, 0}, {-3 * pa / 4, 0}, {pa / 4, -pa}};
      records.push_back({PE_HORIZON_BOX, 0, {corners[0], corners[1]}});
      records.push_back({PE_HORIZON_LINE, 0, {corners[0], corners[1]}});
      records.push_back({PE_HORIZON_LINE, 0, {corners[2], corners[3]}});
    } else {
      const int n = layout / 4, s = layout % 4;
      auto x = [pa](int k) { return -pa + k * pa / 2; };
      std::vector<Point> outline;
      // Walks the net clockwise from the upper left of the band, stepping up around the north face
      // at column n. With n at 0, the path rises at -pa to 3 * pa / 4, crosses to -pa / 2 and
      // comes down again when the next k adds its point.
      for (int k = 0; k <= 3; ++k) {
        outline.push_back({x(k), pa / 4});
        if (k == n) {
          outline.push_back({x(k), 3 * pa / 4});
          outline.push_back({x(k + 1), 3 * pa / 4});
        }
      }
      outline.push_back({pa, pa / 4});
      // Returns westward along the lower edge, so each column is entered at its right corner x(k +
      // 1), and the south face is traced right to left.
      for (int k = 3; k >= 0; --k) {
        outline.push_back({x(k + 1), -pa / 4});
        if (k == s) {
          outline.push_back({x(k + 1), -3 * pa / 4});
          outline.push_back({x(k), -3 * pa / 4});
        }
      }
      outline.push_back({-pa, -pa / 4});
      outline.push_back({-pa, pa / 4});
      records.push_back({PE_HORIZON_POLYGON, 0, outline});
      records.push_back({PE_HORIZON_LINE, 0, {{x(n), pa / 4}, {x(n + 1), 3 * pa / 4}}});
      records.push_back({PE_HORIZON_LINE, 0, {{x(n), 3 * pa / 4}, {x(n + 1), pa / 4}}});
      records.push_back({PE_HORIZON_LINE, 0, {{x(s), -3 * pa / 4}, {x(s + 1), -pa / 4}}});
      records.push_back({PE_HORIZON_LINE, 0, {{x(s), -pa / 4}, {x(s + 1), -3 * pa / 4}}});
    }
    return array_(records);
  });
}

// The raster pieces are fixed coordinates for option 1 centred on longitude 0, so any other setup
// is turned down here. The option is tested without clamping.
bool raster_layout_(const double parm[16]) {
  const double c = pe_delta(parm[Parm::Central_Meridian.slot]);
  return code_of(parm[Parm::Option.slot]) == 1 && (c == 0.0 || std::fabs(c) <= Common::negligible);
}

// Each record must hold at least one point, because front on an empty vector is undefined. The
// list is taken by value, which leaves the caller's records open.
pe_horizon_t* closed_pieces_(std::vector<Record_> records) {
  for (Record_& r : records) r.points.push_back(r.points.front());
  return array_(records);
}

pe_horizon_t* pe_hzn_cube_raster_gcs(const double[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_cube_raster_gcs", nullptr, [&]() -> pe_horizon_t* {
    if (!raster_layout_(parm)) return nullptr;
    const double h = kH_, q = kQ_, pi = Common::pi;
    const int32_t w = PE_HORIZON_REPLICATE_WEST, e = PE_HORIZON_REPLICATE_EAST;
    // The band comes first, then the polar faces in quarters from west to east, north before
    // south. The projected function lists its pieces in the same order with matching starting
    // corners, so the two lists must be edited together.
    return closed_pieces_({
        {PE_HORIZON_POLYGON, PE_HORIZON_REPLICATE_BOTH, {{-pi, -q}, {-pi, q}, {pi, q}, {pi, -q}}},
        {PE_HORIZON_POLYGON, e, {{-h, q}, {-pi, q}, {-pi, h}, {-h, h}}},
        {PE_HORIZON_POLYGON, e, {{0, q}, {-h, q}, {-h, h}, {0, h}}},
        {PE_HORIZON_POLYGON, w, {{h, q}, {0, q}, {0, h}, {h, h}}},
        {PE_HORIZON_POLYGON, w, {{pi, q}, {h, q}, {h, h}, {pi, h}}},
        {PE_HORIZON_POLYGON, e, {{-pi, -q}, {-h, -q}, {-h, -h}, {-pi, -h}}},
        {PE_HORIZON_POLYGON, e, {{-h, -q}, {0, -q}, {0, -h}, {-h, -h}}},
        {PE_HORIZON_POLYGON, w, {{0, -q}, {h, -q}, {h, -h}, {0, -h}}},
        {PE_HORIZON_POLYGON, w, {{h, -q}, {pi, -q}, {pi, -h}, {h, -h}}},
    });
  });
}

pe_horizon_t* pe_hzn_cube_raster_pcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_cube_raster_pcs", nullptr, [&]() -> pe_horizon_t* {
    if (!raster_layout_(parm)) return nullptr;
    const double pa = Common::pi * sph[0], fe = parm[Parm::False_Easting.slot], fn = parm[Parm::False_Northing.slot];
    // Centres of the two polar faces, where the poles project. The whole pole edge of a geographic
    // quarter shrinks to this one point, which is why its projected piece is a triangle.
    const Point cn{-3 * pa / 4, pa / 2}, cs{-pa / 4, -pa / 2};
    std::vector<Record_> records = {
        {PE_HORIZON_POLYGON, 0, {{-pa, -pa / 4}, {-pa, pa / 4}, {pa, pa / 4}, {pa, -pa / 4}}},
        {PE_HORIZON_POLYGON, 0, {{-pa / 2, pa / 4}, {-pa, pa / 4}, cn}},
        {PE_HORIZON_POLYGON, 0, {{-pa / 2, 3 * pa / 4}, {-pa / 2, pa / 4}, cn}},
        {PE_HORIZON_POLYGON, 0, {{-pa, 3 * pa / 4}, {-pa / 2, 3 * pa / 4}, cn}},
        {PE_HORIZON_POLYGON, 0, {{-pa, pa / 4}, {-pa, 3 * pa / 4}, cn}},
        {PE_HORIZON_POLYGON, 0, {{-pa / 2, -3 * pa / 4}, {-pa / 2, -pa / 4}, cs}},
        {PE_HORIZON_POLYGON, 0, {{-pa / 2, -pa / 4}, {0, -pa / 4}, cs}},
        {PE_HORIZON_POLYGON, 0, {{0, -pa / 4}, {0, -3 * pa / 4}, cs}},
        {PE_HORIZON_POLYGON, 0, {{0, -3 * pa / 4}, {-pa / 2, -3 * pa / 4}, cs}},
    };
    // The offsets are added before the rings are closed, so the closing point is copied from a
    // corner that has already moved.
    for (Record_& r : records)
      for (Point& p : r.points) p = {p.x + fe, p.y + fn};
    return closed_pieces_(records);
  });
}

int pe_hzn_cube_info(pe_pcsinfo_t* info, pe_projcs_t*, const double[2], double angfactor, const double parm[16]) {
  // Dividing by angfactor turns the radian value back into the projection's own angular unit.
  info->central_meridian = parm[Parm::Central_Meridian.slot] / angfactor;
  info->pole_codes = 0x66;
  info->flags |= PE_PCSINFO_HORIZON_EDGE_DUPLICATED | PE_PCSINFO_ENTIRE_WORLD | PE_PCSINFO_DENSIFICATION_NEEDED |
                 PE_PCSINFO_PCS_LINE_HORIZON_PRESENT;
  // Clears one bit and keeps the others. The complement is computed as int, and the cast narrows
  // it back to eight bits explicitly.
  info->flags &= static_cast<uint8_t>(~PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL);
  return 0;
}

int pe_hzn_cube_dflts(pe_parameter_t* out[16]) {
  return make_defaults(
      out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Option.code, Parm::Central_Meridian.code});
}

// Measures the extent by projecting four sample points through a private copy, so changing the
// option below does not touch the caller's projection. A result of 0 is returned when the copy
// cannot be made.
int pe_hzn_cube_pcsminmax(pe_projcs_t* projcs, double min[2], double max[2]) {
  pe_projcs_t* copy = clone_centred(projcs);
  if (copy == nullptr) return 0;
  double parm[16];
  pe_projcs_parm_array(copy, parm);
  const int layout = code_of(parm[Parm::Option.slot]);
  double points[8];
  if (layout == 901 || layout == 902) {
    // Longitude and latitude pairs on the equator, each midway between two diagonal meridians, so
    // that every side of the square is sampled once.
    const double p[8] = {-3 * kQ_, 0, -kQ_, 0, kQ_, 0, 3 * kQ_, 0};
    for (int i = 0; i < 8; ++i) points[i] = p[i];
  } else {
    // The extent of layout 0: the ends of the band and the far edges of
    // the polar faces, just inside the caps.
    pe_parameter_t* option = pe_projcs_parameters_ptr(copy)[Parm::Option.slot];
    // Moving a polar face to another column does not change the net's bounds, which stay at pa
    // either way in x and 3 * pa / 4 either way in y. One layout can therefore stand for all
    // sixteen.
    if (option != nullptr) pe_parameter_value_set(option, 0.0);
    constexpr double kP = Common::quarter_pi + 2e-10;
    // Layout 0 attaches both polar faces over longitudes -180 to -90, so their far edges belong to
    // the quarter from 0 to 90, sampled at its middle, 45 degrees.
    const double p[8] = {-Common::pi, 0, kQ_, kP, Common::pi, 0, kQ_, -kP};
    for (int i = 0; i < 8; ++i) points[i] = p[i];
  }
  // The result is kept in a variable so that the copy can be deleted before returning; the 4
  // counts points, not array elements.
  const int result = extent_of(copy, points, 4, min, max);
  pe_projcs_del(copy);
  return result;
}

}  // namespace

extern "C" {

// Entries are matched by position. The four horizon and raster builders share one signature, so
// swapping two of them would still compile.
const pe_hzn_vector_t pe_hzn_cube_vector = {43055,
                                            pe_hzn_cube_horizon_gcs,
                                            pe_hzn_cube_horizon_pcs,
                                            pe_hzn_cube_raster_gcs,
                                            pe_hzn_cube_raster_pcs,
                                            pe_hzn_cube_info,
                                            pe_hzn_cube_dflts,
                                            pe_hzn_cube_pcsminmax};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
