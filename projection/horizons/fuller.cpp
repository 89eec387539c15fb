/*
 * Computes the geographic and projected horizons, raster outlines, extents and flags of the Fuller
 * net from constant tables of globe points and net vertices. The horizon, information and extent
 * routines first turn the Option parameter into a layout: 0 for the whole net, otherwise the code
 * of one face or piece. Geographic rings are built in radians from great circles on a sphere of
 * radius sph[0], and projected rings are net coordinates in radii multiplied by that radius. The
 * projected raster horizon is made from the geographic one by projecting each record with its own
 * face code, so both depend on the same piece tables and the same order of codes.
 */
#include <cmath>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/errors/guard.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/geodetic_line.h"
#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/utilities.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/vectors.h"
#include "projection/methods/vectors.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/projcs.h"
#include "projection/objects/spheroid.h"

// Horizons of the Fuller projection: the icosahedron in its fixed
// orientation unfolded into one net of twenty triangles (faces 6 and 17 cut
// in two). The whole net's geographic horizon excludes slivers along the
// cut edges, its projected horizon is the net's outline shrunk a little
// inward; a single face or piece (Option) is its own triangle; the raster
// horizons cut the net face by face. Tables of the icosahedron's points and
// of the net's vertices are the forward routine's.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

// G0 ... G21: the cut points inside faces 17 and 6 (0, 13), the twelve
// vertices (1 ... 12), the crossings of the meridian of 180 degrees
// (14 ... 19) and the poles (20, 21).
const Point kG_[22] = {
    {2.408163135023824, 0.07906611869194431},
    {-0.09154933611831, 0.04015796681551356},
    {0.6374205915920295, -0.8744658343327059},
    {1.015043447221943, 0.1823405689792388},
    {0.1838913627782051, 1.129228026040331},
    {-1.17168013348672, 0.413955888742599},
    {-1.007054978400728, -0.6824237375297829},
    {-2.957701290811588, -1.129228026040331},
    {1.969912520103073, -0.4139558887425988},
    {2.134537675189065, 0.6824237375297829},
    {-2.504172061997763, 0.8744658343327061},
    {-2.126549206367851, -0.1823405689792385},
    {3.050043317471483, -0.04015796681551367},
    {2.363005911721598, -0.8754529085432856},
    {Common::pi, -1.122184401755338},
    {Common::pi, -0.6358628385013074},
    {Common::pi, 0.9824080928728772},
    {Common::pi, 0.127571313122641},
    {Common::pi, -0.056962465614681844},
    {Common::pi, -1.282554680535921},
    {0, Common::half_pi},
    {0, -Common::half_pi},
};

// V1 ... V26 (index 0 unused): x = k s / 4, y = m t / 6 in radii, with the
// inward direction and interior angle (degrees) for the shrunk outline.
struct Vertex_ {
  int k, m;
  // theta bisects the corner, pointing into the net. At V1 the sides leave at 0 and -60 degrees,
  // so theta is -30 and delta is 60. A delta above 180 marks a corner where the net bends inward.
  double theta, delta;
};
const Vertex_ kV_[27] = {
    {0, 0, 0, 0},       {-7, 9, -30, 60},   {-3, 9, -90, 180},  {1, 9, -150, 60},   {5, 9, -90, 60},
    {9, 9, -90, 60},    {-9, 3, -30, 60},   {-5, 3, -30, 300},  {-1, 3, -150, 300}, {3, 3, -60, 240},
    {7, 3, -90, 300},   {11, 3, -165, 150}, {-11, -3, -15, 30}, {-7, -3, -30, 300}, {-3, -3, 60, 300},
    {1, -3, 90, 300},   {5, -3, 150, 300},  {9, -3, 90, 180},   {11, -3, 135, 90},  {-8, -6, 15, 270},
    {-5, -5, 150, 240}, {-3, -7, 30, 120},  {-9, -9, 30, 60},   {-5, -9, 135, 90},  {-1, -9, 105, 90},
    {3, -9, 60, 120},   {7, -9, 150, 60},
};
// Visits each of the 26 vertices once and returns to V1. The neighbours in this list must be
// neighbours on the outline, as the ring is built by joining them in order.
constexpr int kOutline_[27] = {1,  2,  3,  8,  9,  4,  10, 5,  11, 18, 17, 16, 26, 25,
                               15, 24, 21, 14, 20, 23, 22, 19, 12, 13, 6,  7,  1};

// s is the arc of an icosahedron edge in radians, and t = s * sqrt(3) / 2 is the height of an
// equilateral triangle with that side. Four steps of k therefore make one edge and six steps of m
// one face height. V1 with k = -7 and m = 9 gives about (-1.9375, 1.4382), which callers multiply
// by the sphere's radius.
Point net_(int v) {
  constexpr double s = 1.1071487177940904, t = s * 0.8660254037844386;
  return {kV_[v].k * s / 4, kV_[v].m * t / 6};
}

// Faces and pieces: projected polygon (net vertices) and geographic
// triangle with its unwrap rule (+1 negative longitudes +2pi, -1 positive
// ones -2pi).
struct Face_ {
  int code;
  int polygon[4];
  int sides;
  int g[3];
  int unwrap;
};
// Codes 1 to 20 are whole faces; 106 and 206 are the two parts of face 6, 117 and 217 those of
// face 17. Piece 117 has four projected corners, but g has room for three, so the geographic
// routine supplies its fourth corner itself.
const Face_ kFaces_[] = {
    {1, {1, 2, 7}, 3, {1, 3, 2}, 0},         {2, {2, 8, 7}, 3, {1, 4, 3}, 0},
    {3, {2, 3, 8}, 3, {1, 5, 4}, 0},         {4, {4, 10, 9}, 3, {1, 6, 5}, 0},
    {5, {5, 11, 10}, 3, {1, 2, 6}, 0},       {6, {6, 13, 12}, 3, {2, 8, 7}, 1},
    {7, {6, 7, 13}, 3, {2, 3, 8}, 0},        {8, {7, 14, 13}, 3, {3, 9, 8}, 0},
    {9, {7, 8, 14}, 3, {3, 4, 9}, 0},        {10, {8, 15, 14}, 3, {4, 10, 9}, 0},
    {11, {8, 9, 15}, 3, {4, 5, 10}, 0},      {12, {9, 16, 15}, 3, {5, 11, 10}, 0},
    {13, {9, 10, 16}, 3, {5, 6, 11}, 0},     {14, {10, 17, 16}, 3, {6, 7, 11}, 0},
    {15, {10, 11, 17}, 3, {6, 2, 7}, 0},     {16, {13, 23, 22}, 3, {7, 8, 12}, 1},
    {17, {13, 14, 23}, 3, {8, 9, 12}, 0},    {18, {14, 15, 24}, 3, {9, 10, 12}, 1},
    {19, {15, 16, 25}, 3, {10, 11, 12}, -1}, {20, {16, 26, 25}, 3, {7, 12, 11}, -1},
    {106, {11, 18, 17}, 3, {2, 13, 7}, 1},   {117, {13, 14, 20, 23}, 4, {12, 8, 9}, 0},
    {206, {12, 13, 19}, 3, {2, 8, 13}, 0},   {217, {14, 24, 21}, 3, {0, 9, 12}, 0},
};

const Face_* face_(int code) {
  for (const Face_& f : kFaces_)
    if (f.code == code) return &f;
  return nullptr;
}

// An Option that matches no entry of kFaces_ falls back to 0, the whole net. A nonzero result is
// therefore sure to have a face record, and callers dereference face_(layout) without a null test
// once they have dealt with 0.
int fuller_layout_(const double parm[16]) {
  const int l = code_of(parm[Parm::Option.slot]);
  return face_(l) != nullptr ? l : 0;
}

std::vector<Point> densify_(double a, const Point& p, const Point& q, int n) {
  std::vector<double> buffer(2 * static_cast<size_t>(n));
  // The number of points made can differ from n, and only those made are copied. The callers that
  // index by fixed positions compare the size with the 260 they asked for before using the result.
  const int made = pe_geodesic_densify_segment(a, 0.0, p.x, p.y, q.x, q.y, buffer.data(), 0.0, n);
  std::vector<Point> out;
  for (int i = 0; i < made; ++i) out.push_back({buffer[2 * i], buffer[2 * i + 1]});
  return out;
}

double fuller_azimuth_(double a, const Point& p, const Point& q) {
  double d = 0, az = 0;
  pe_geodesic_distance(a, 0.0, p.x, p.y, q.x, q.y, &d, &az, nullptr);
  return az;
}

Point fuller_at_(double a, const Point& p, double distance, double az) {
  Point out{0, 0};
  pe_geodesic_coordinate(a, 0.0, p.x, p.y, distance, az, &out.x, &out.y);
  return out;
}

// The sliver of half-width w around the cut edge gi -> gj.
std::vector<Point> sliver_(double a, int gi, int gj, bool end_cap, bool unwrap) {
  // The half-width grows with the radius, so the sliver keeps the same angular width on a sphere
  // of any size. It is 50 when a is 6378137.
  const double w = 50 * a / 6378137;
  const std::vector<Point> e = densify_(a, kG_[gi], kG_[gj], 260);
  if (e.size() != 260) return {};
  // The ring has end + 2 points: 13 around the start, 258 along one side, the far end, 258 back
  // along the other side, and the closing point. The far end takes 13 points with a cap (end =
  // 541, 543 points in all) or one without (end = 529, 531 points).
  const int end = end_cap ? 541 : 529;
  std::vector<Point> ring(end + 2);
  // The start cap begins 90 degrees clockwise of the edge's direction and turns through 12 steps
  // of 15 degrees around the back of the point. It ends on the other side, where the points from
  // index 13 continue.
  const double theta = pe_delta(fuller_azimuth_(a, e[0], kG_[gj]) + Common::half_pi);
  for (int m = 0; m <= 12; ++m) ring[m] = fuller_at_(a, e[0], w, theta + m * 0.2617993877991494);
  // Only the inner points 1 to 258 are offset sideways. One side is filled forwards from index 13
  // and the other backwards from index end, so a single pass yields a ring in walking order. The
  // azimuth is taken anew at each point because the bearing changes along a great circle.
  for (int t = 1; t <= 258; ++t) {
    const double az = fuller_azimuth_(a, e[t], kG_[gj]);
    ring[12 + t] = fuller_at_(a, e[t], w, pe_delta(az - Common::half_pi));
    ring[end - t + 1] = fuller_at_(a, e[t], w, pe_delta(az + Common::half_pi));
  }
  if (end_cap) {
    // The direction back towards gi plus 90 degrees is the side on which the forward run stopped,
    // so the cap joins index 270 without crossing the sliver.
    const double theta_end = pe_delta(fuller_azimuth_(a, kG_[gj], kG_[gi]) + Common::half_pi);
    for (int m = 0; m <= 12; ++m) ring[271 + m] = fuller_at_(a, kG_[gj], w, theta_end + m * 0.2617993877991494);
  } else {
    // Without a cap the two sides taper to the cut's end point itself.
    ring[271] = kG_[gj];
  }
  ring[end + 1] = ring[0];
  if (unwrap)
    for (Point& p : ring)
      if (p.x < 0) p.x += Common::two_pi;
  return ring;
}

// The ring of a face holding a pole (sign +1 north, -1 south): two turns of
// longitude closed along the pole.
std::vector<Point> pole_face_(double a, int g0, int g1, int g2, double sign) {
  const std::vector<Point> w = densify_(a, kG_[g0], kG_[g1], 260), second = densify_(a, kG_[g1], kG_[g2], 260),
                           third = densify_(a, kG_[g2], kG_[g0], 260);
  if (w.size() != 260 || second.size() != 260 || third.size() != 260) return {};
  int i = 1;
  // Finds the first point of the first edge that lies beyond longitude 0. For face 10 the edge
  // runs from longitude 0.184 to -2.504, so this is its first negative longitude.
  for (int j = 0; j < 260; ++j)
    if (sign * w[j].x < 0) {
      i = j;
      break;
    }
  const int k = i - 1 > 0 ? i - 1 : 0;
  const double lk = w[k].x;
  std::vector<Point> turn;
  for (int j = i; j < 260; ++j) turn.push_back(w[j]);
  // Starts at 1 because point 0 of an edge is the corner that already ended the edge before it.
  // The loop over the third edge does the same.
  for (int j = 1; j < 260; ++j) {
    Point p = second[j];
    if (sign * p.x < sign * lk) p.x += sign * Common::two_pi;
    turn.push_back(p);
  }
  for (int j = 1; j < 260; ++j) turn.push_back(third[j]);
  for (int j = 1; j <= k - 1; ++j) turn.push_back(w[j]);
  std::vector<Point> ring(turn);
  for (const Point& p : turn) ring.push_back({p.x - sign * Common::two_pi, p.y});
  const Point first = ring.front();
  ring.push_back({first.x - sign * 2 * Common::two_pi, first.y});
  ring.push_back({first.x - sign * 2 * Common::two_pi, sign * Common::half_pi});
  ring.push_back({first.x, sign * Common::half_pi});
  ring.push_back(first);
  return ring;
}

pe_horizon_t* pe_hzn_fuller_horizon_gcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_fuller_horizon_gcs", nullptr, [&]() -> pe_horizon_t* {
    const double a = sph[0];
    const int layout = fuller_layout_(parm);
    if (layout == 0) {
      struct Edge {
        int i, j, replicate;
      };
      // The replicate code follows from the longitudes of the cut: 1 where the ring is at positive
      // longitudes, 2 where it is at negative ones, 3 where it straddles 0. The cut from G1 at
      // -0.092 to G2 at 0.637 thus has 3, and the one from G1 to G6 at -1.007 has 2.
      const Edge edges[13] = {{1, 2, 3}, {1, 5, 2}, {2, 13, 1}, {12, 0, 1}, {7, 12, 1}, {7, 13, 1}, {1, 6, 2},
                              {2, 3, 1}, {2, 8, 1}, {5, 4, 3},  {7, 11, 1}, {0, 9, 1},  {12, 10, 1}};
      std::vector<Record> list;
      for (int r = 0; r < 13; ++r) {
        // Rows 0 to 5 get a round far end, the rest a pointed one. Rows 4, 5, 10 and 12 are moved
        // to positive longitudes. The cut of row 10 has only negative ones, so it shifts as a
        // whole by 2pi, and replicate code 1 covers its original place.
        std::vector<Point> ring = sliver_(a, edges[r].i, edges[r].j, r <= 5, r == 4 || r == 5 || r == 10 || r == 12);
        if (ring.empty()) return nullptr;
        list.push_back({PE_HORIZON_POLYGON, 0, edges[r].replicate, ring});
      }
      return records(list);
    }
    // These two faces contain a pole, so three edges alone do not bound them in longitude and
    // latitude. Their ring already spans more than one turn, hence no replicate code.
    if (layout == 10 || layout == 15) {
      const std::vector<Point> ring = layout == 10 ? pole_face_(a, 4, 10, 9, 1.0) : pole_face_(a, 6, 2, 7, -1.0);
      if (ring.empty()) return nullptr;
      return Horizons::ring(ring, 1, PE_HORIZON_REPLICATE_NONE);
    }
    const Face_& f = *face_(layout);
    std::vector<int> corners(f.g, f.g + 3);
    // G0 is the inner cut point of face 17 and makes this outline a triangle with a notch.
    if (layout == 117) corners = {12, 8, 9, 0};
    std::vector<Point> ring;
    for (size_t e = 0; e < corners.size(); ++e) {
      const std::vector<Point> edge = densify_(a, kG_[corners[e]], kG_[corners[(e + 1) % corners.size()]], 260);
      if (edge.size() != 260) return nullptr;
      // Later edges drop their first point, which repeats the corner before. A triangle gets 260 +
      // 259 + 259 = 778 points.
      ring.insert(ring.end(), edge.begin() + (e == 0 ? 0 : 1), edge.end());
    }
    // The last point was computed along the final edge and may differ from the first by rounding;
    // copying it closes the ring exactly.
    ring.back() = ring.front();
    int32_t replicate = sign_replicate(ring);
    // Faces across the 180 degree meridian are made continuous by moving one side by a full turn.
    // Face 6 has corners at 0.637, 1.970 and -2.957, and the last becomes 3.326. The replicate
    // code then points back the opposite way, replacing the one taken from the signs before the
    // shift.
    if (f.unwrap > 0) {
      for (Point& p : ring)
        if (p.x < 0) p.x += Common::two_pi;
      replicate = PE_HORIZON_REPLICATE_WEST;
    } else if (f.unwrap < 0) {
      for (Point& p : ring)
        if (p.x > 0) p.x -= Common::two_pi;
      replicate = PE_HORIZON_REPLICATE_EAST;
    }
    // All four corners of this piece have positive longitudes, from 1.970 to 3.050, so the copy a
    // turn to the west is the one that counts.
    if (layout == 117) replicate = PE_HORIZON_REPLICATE_WEST;
    return Horizons::ring(ring, 1, replicate);
  });
}

pe_horizon_t* pe_hzn_fuller_horizon_pcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_fuller_horizon_pcs", nullptr, [&]() -> pe_horizon_t* {
    const double a = sph[0];
    const int layout = fuller_layout_(parm);
    std::vector<Point> ring;
    if (layout != 0) {
      const Face_& f = *face_(layout);
      for (int i = 0; i < f.sides; ++i) {
        const Point p = net_(f.polygon[i]);
        ring.push_back({p.x * a, p.y * a});
      }
      ring.push_back(ring.front());
      return Horizons::ring(ring, 1, PE_HORIZON_REPLICATE_NONE);
    }
    const double lg = std::floor(std::log10(a));
    // The inward shrink depends on the magnitude of the radius: 6378137 has a floored logarithm of
    // 6 and gives 0.1, a radius of 10000000 or more gives 1, and a unit sphere gives 0.01.
    const double u = lg > 6 ? 1.0 : lg > 2 ? 0.1 : 0.01;
    for (int v : kOutline_) {
      const Point p = net_(v);
      const double theta = kV_[v].theta * Common::radians_per_degree, delta = kV_[v].delta * Common::radians_per_degree;
      // Moving by u / sin(delta / 2) along the bisector puts the new corner at distance u from
      // both sides. At 60 degrees with u = 0.1 the move is 0.2; at 180 degrees it is just u. The
      // tolerant comparison keeps straight corners in this branch when rounding lifts the
      // converted angle slightly above pi.
      if (delta <= Common::pi || pe_eq(delta, Common::pi)) {
        const double d = u / std::sin(delta / 2);
        ring.push_back({p.x * a + d * std::cos(theta), p.y * a + d * std::sin(theta)});
      } else {
        // A corner over 180 degrees is rounded by an arc of radius u with a point each 7.5
        // degrees, centred on theta. For 300 degrees the arc spans 120 degrees and takes 17
        // points. The added 0.05 stops truncation from losing the last point when the division
        // lands just below a whole number.
        const int n = static_cast<int>((delta - Common::pi) / 0.1308996938995747 + 1 + 0.05);
        for (int i = 0; i < n; ++i) {
          const double t = pe_delta(theta - (delta - Common::pi) / 2 + i * 0.1308996938995747);
          ring.push_back({p.x * a + u * std::cos(t), p.y * a + u * std::sin(t)});
        }
      }
    }
    return Horizons::ring(ring, 1, PE_HORIZON_REPLICATE_NONE);
  });
}

// The raster pieces of a code: closed lists of points (a negative index
// stands for that point at longitude -pi).
struct Piece_ {
  int code;
  std::vector<std::vector<int>> pieces;
};

// Faces crossing the 180 degree meridian are split into one list at +pi and one at -pi, and the
// two pole faces are split as well. Each list becomes one record, so the number and order of lists
// set the layout of the result.
const std::vector<Piece_>& pieces_() {
  static const std::vector<Piece_> pieces = {
      {1, {{2, 1, 3, 2}}},
      {2, {{1, 4, 3, 1}}},
      {3, {{1, 5, 4, 1}}},
      {4, {{1, 6, 5, 1}}},
      {5, {{1, 2, 6, 1}}},
      {7, {{2, 3, 8, 2}}},
      {8, {{3, 9, 8, 3}}},
      {9, {{3, 4, 9, 3}}},
      {11, {{4, 5, 10, 4}}},
      {12, {{5, 11, 10, 5}}},
      {13, {{5, 6, 11, 5}}},
      {14, {{6, 7, 11, 6}}},
      {17, {{8, 9, 12, 8}}},
      {117, {{8, 9, 0, 12, 8}}},
      {206, {{2, 8, 13, 2}}},
      {217, {{9, 12, 0, 9}}},
      {6, {{14, 19, 2, 8, 14}, {-19, -14, 7, -19}}},
      {16, {{15, 14, 8, 12, 15}, {-14, -15, 7, -14}}},
      {18, {{16, 17, 12, 9, 16}, {-17, -16, 10, -17}}},
      {19, {{17, 18, 12, 17}, {-18, -17, 10, 11, -18}}},
      {20, {{18, 15, 12, 18}, {-15, -18, 11, 7, -15}}},
      {106, {{14, 19, 2, 13, 14}, {-19, -14, 7, -19}}},
      {10, {{20, 16, 9, 4, 20}, {20, 4, 10, -16, -20}}},
      {15, {{21, 2, 19, 21}, {-21, -19, 7, 6, 2, 21}}},
  };
  return pieces;
}

std::vector<int> raster_codes_(int layout) {
  if (layout != 0) return {layout};
  // The whole net uses the cut pieces 106, 206, 117 and 217 in place of faces 6 and 17. Both
  // raster routines walk this order, which lets the projected one match records to codes by
  // position.
  return {1, 2, 3, 4, 5, 106, 7, 8, 9, 11, 12, 13, 14, 117, 217, 206, 16, 18, 19, 20, 10, 15};
}

bool meridian_(int index) { return std::abs(index) >= 14 && std::abs(index) <= 19; }
bool pole_(int index) { return std::abs(index) >= 20; }

// One raster piece in longitude and latitude.
std::vector<Point> raster_piece_(double a, int code, const std::vector<int>& list) {
  const bool crossing = code == 6 || code == 16 || code == 18 || code == 19 || code == 20 || code == 106;
  const bool polar = code == 10 || code == 15;
  auto point = [](int index) {
    Point p = kG_[std::abs(index)];
    if (index < 0) p.x = -Common::pi;
    return p;
  };
  std::vector<Point> ring;
  const size_t edges = list.size() - 1;
  for (size_t e = 0; e < edges; ++e) {
    const int from = list[e], to = list[e + 1];
    const Point p = point(from), q = point(to);
    double d = 0;
    pe_geodesic_distance(a, 0.0, p.x, p.y, q.x, q.y, &d, nullptr, nullptr);
    // Aims at quarter-degree segments: a full icosahedron edge of 63.43 degrees gives 254 segments
    // and 255 points.
    const int n = static_cast<int>(d / a * Common::degrees_per_radian * 4 + 0.5);
    std::vector<Point> edge = densify_(a, p, q, n + 1);
    if (edge.empty()) edge = {p, q};
    auto side = [](int index) { return index < 0 ? -Common::pi : Common::pi; };
    if (crossing || polar) {
      // A run along the cut meridian could have its longitudes come back with either sign of pi,
      // so the whole edge is set to the side its index asks for.
      if (meridian_(from) && meridian_(to) && crossing) {
        for (Point& r : edge) r.x = side(from);
      } else if (polar &&
                 ((pole_(from) && !meridian_(to) && !pole_(to)) || (pole_(to) && !meridian_(from) && !pole_(from)))) {
        // The great circle to a pole follows the meridian of its other end. The pole's own
        // longitude in the table is 0, which would bend the edge, so all points take the other
        // end's longitude.
        const double lon = pole_(from) ? q.x : p.x;
        for (Point& r : edge) r.x = lon;
      } else if (polar && ((pole_(from) && meridian_(to)) || (meridian_(from) && pole_(to)))) {
        for (Point& r : edge) r.x = side(to);
      } else if (meridian_(from) && !meridian_(to) && !pole_(to)) {
        // Only the leaving end needs fixing. On arrival at the meridian the edge's last point is
        // dropped below, and the next edge or the closing point supplies it with the right sign.
        edge.front().x = side(from);
      }
    }
    const int count = static_cast<int>(edge.size()) - 1;  // n
    if (polar) {
      // A polar list begins and ends at the pole. The first pole point is skipped and the last one
      // kept, so that the pole can be added as a stretch of latitude afterwards.
      const size_t first = e == 0 ? 1 : 0;
      const size_t last = e + 1 == edges ? edge.size() : static_cast<size_t>(count);
      for (size_t i = first; i < last; ++i) ring.push_back(edge[i]);
    } else {
      for (int i = 0; i < count; ++i) ring.push_back(edge[i]);
    }
  }
  if (ring.empty()) return ring;
  // Carries the ring along the pole from the last edge's longitude to the first edge's. For the
  // first list of face 10 that is from 0.184 to pi at latitude half pi.
  if (polar) ring.push_back({ring.front().x, ring.back().y});
  ring.push_back(ring.front());
  return ring;
}

pe_horizon_t* pe_hzn_fuller_raster_gcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_fuller_raster_gcs", nullptr, [&]() -> pe_horizon_t* {
    std::vector<Record> list;
    for (int code : raster_codes_(fuller_layout_(parm))) {
      for (const Piece_& p : pieces_()) {
        if (p.code != code) continue;
        for (const std::vector<int>& piece : p.pieces) {
          const std::vector<Point> ring = raster_piece_(sph[0], code, piece);
          if (ring.empty()) return nullptr;
          list.push_back({PE_HORIZON_POLYGON, 1, sign_replicate(ring), ring});
        }
      }
    }
    return records(list);
  });
}

pe_horizon_t* pe_hzn_fuller_raster_pcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_fuller_raster_pcs", nullptr, [&]() -> pe_horizon_t* {
    pe_horizon_t* g = pe_hzn_fuller_raster_gcs(sph, parm);
    if (g == nullptr) return nullptr;
    std::vector<Record> list;
    std::vector<int> owners;
    // Repeats the nested walk of the geographic raster routine, so owners[r] is the code that made
    // record r. A change to one walk must be made to the other.
    for (int code : raster_codes_(fuller_layout_(parm)))
      for (const Piece_& p : pieces_())
        if (p.code == code)
          for (size_t i = 0; i < p.pieces.size(); ++i) owners.push_back(code);
    for (int r = 0; r < g[0].nump && r < static_cast<int>(owners.size()); ++r) {
      std::vector<Point> points;
      const int code = owners[r];
      for (int i = 0; i < g[r].size; ++i) {
        // In faces 10 and 15 the next-to-last point is the second pole point, added only to span
        // longitude. It is the same place on the globe as the point before it, so the projected
        // ring does without it.
        if ((code == 6 || code == 10 || code == 15) && i == g[r].size - 2) continue;
        points.push_back({g[r].coord[2 * i], g[r].coord[2 * i + 1]});
      }
      // Each record is projected with its own code as Option, not the caller's, so that points on
      // an edge shared by two faces go to the face this record belongs to. The other parameters
      // stay zero, which leaves any false origin out of the result.
      double face[16] = {};
      face[Parm::Option.slot] = code;
      std::vector<double> xy;
      for (const Point& p : points) {
        xy.push_back(p.x);
        xy.push_back(p.y);
      }
      pe_prj_fuller_vector.forward(sph, face, static_cast<int>(points.size()), xy.data(), nullptr, nullptr);
      for (size_t i = 0; i < points.size(); ++i) points[i] = {xy[2 * i], xy[2 * i + 1]};
      list.push_back({PE_HORIZON_POLYGON, 1, PE_HORIZON_REPLICATE_NONE, points});
    }
    pe_horizon_del(g);
    return records(list);
  });
}

int pe_hzn_fuller_info(pe_pcsinfo_t* info, pe_projcs_t*, const double[2], double angfactor, const double parm[16]) {
  const int layout = fuller_layout_(parm);
  // The central meridian is 85 degrees in radians, divided by the angular factor to give the
  // geographic system's unit.
  info->central_meridian = 1.4835298641951802 / angfactor;
  info->pole_codes = 0x66;
  // Two bits already set in the caller's flags survive; the others are rebuilt from the layout.
  const uint8_t kept = info->flags & (PE_PCSINFO_DOMAIN_PRESENT | PE_PCSINFO_PCS_LINE_HORIZON_PRESENT);
  uint8_t set = 0;
  if (layout == 0) {
    set = PE_PCSINFO_HORIZON_EDGE_DUPLICATED | PE_PCSINFO_ENTIRE_WORLD | PE_PCSINFO_DENSIFICATION_NEEDED |
          PE_PCSINFO_GCS_HORIZON_MULTI_OVERLAP;
  } else if (layout == 117) {
    // Piece 117 is notched at V20, where its interior angle is 240 degrees, so it does not get the
    // convex hull flag that the triangles get.
    set = PE_PCSINFO_DENSIFICATION_NEEDED;
  } else {
    set = PE_PCSINFO_HORIZON_CONVEX_HULL | PE_PCSINFO_DENSIFICATION_NEEDED;
  }
  info->flags = static_cast<uint8_t>(kept | set);
  return 0;
}

int pe_hzn_fuller_dflts(pe_parameter_t* out[16]) {
  return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Option.code});
}

int pe_hzn_fuller_pcsminmax(pe_projcs_t* projcs, double min[2], double max[2]) {
  return guarded_call(nullptr, "pe_hzn_fuller_pcsminmax", 0, [&]() -> int {
    pe_projcs_t* copy = pe_projcs_clone(projcs);
    if (copy == nullptr) return 0;
    const double f = pe_linunit_factor(pe_projcs_unit(copy));
    double parm[16];
    pe_projcs_parm_array(copy, parm);
    const double a = pe_spheroid_axis(pe_datum_spheroid(pe_geogcs_datum(pe_projcs_geogcs(copy))));
    const int layout = fuller_layout_(parm);
    // These four vertices reach the limits of the whole net: V4 the top (m = 9), V12 the left (k =
    // -11), V18 the right (k = 11) and V22 the bottom (m = -9). They are enough for the box
    // without walking the outline, and they are not shrunk inward.
    std::vector<int> vertices = {4, 12, 18, 22};
    if (layout != 0) {
      const Face_& face = *face_(layout);
      vertices.assign(face.polygon, face.polygon + face.sides);
    }
    std::vector<double> xy;
    for (int v : vertices) {
      const Point p = net_(v);
      // The false origin is added before the division, so it must be in the same unit as the
      // radius.
      xy.push_back((p.x * a + parm[Parm::False_Easting.slot]) / f);
      xy.push_back((p.y * a + parm[Parm::False_Northing.slot]) / f);
    }
    pe_xyminmax_from_coordarray(xy.data(), static_cast<int>(vertices.size()), min, max);
    pe_projcs_del(copy);
    return 1;
  });
}

}  // namespace

extern "C" {

// The routines above have internal linkage, so code elsewhere reaches them through the pointers in
// this table. Their order must match the fields of pe_hzn_vector_t.
const pe_hzn_vector_t pe_hzn_fuller_vector = {43052,
                                              pe_hzn_fuller_horizon_gcs,
                                              pe_hzn_fuller_horizon_pcs,
                                              pe_hzn_fuller_raster_gcs,
                                              pe_hzn_fuller_raster_pcs,
                                              pe_hzn_fuller_info,
                                              pe_hzn_fuller_dflts,
                                              pe_hzn_fuller_pcsminmax};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
