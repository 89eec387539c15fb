#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/utilities.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Fuller (Fuller, 43052): the globe on the twenty faces of an icosahedron,
// laid flat as one net of triangles, on the sphere of radius a. A point
// goes to the face with the nearest centre, the sphere is turned to put
// that centre on the polar axis, the point is projected centrally onto the
// face's plane and carried onto the canonical triangle by the exact
// transformation of R. W. Gray ("Exact transformation equations for
// Fuller's world map", Cartographica 32(3), 1995), and the triangle is
// placed in the net. Faces 6 and 17 are cut in pieces placed apart; Option
// (slot 15) chooses where they go. The inverse finds the net triangle that
// holds the point and undoes the steps, the transformation by Newton's
// method (at most 100 steps). No constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kB_ = 1.1071487177940904;  // an edge's arc, a net triangle's side in units of a
constexpr double kInr_ = 0.36486382811348317;
constexpr double kC_ = kB_ / 1.7320508075688772;
constexpr double kFuller_K_ = 0.7946544722917661;
constexpr double kK2_ = 0.6314757303333053;
constexpr double kE1_ = 0.5257311121191336;
constexpr double kE2_forward_ = 0.8506508083520399;
constexpr double kE2_inverse_ = 0.85065080835204;
constexpr double kG_ = 0.6180339887498948;
constexpr double kH0_ = 0.5535743588970452;
constexpr double kTwo_e1_ = 1.0514622242382672;
constexpr double kT0_ = 0.3035309991033431;
constexpr double kHalf_root3_ = 0.8660254037844386;
constexpr double kRoot3_ = 1.7320508075688772;
constexpr double kInv_root3_ = 0.5773502691896257;
constexpr int kFuller_most_steps_ = 100;

struct Face_ {
  double lambda, phi, r0, r1, r2;
};

const Face_ kFaces_[21] = {
    {0, 0, 0, 0, 0},
    {0.5064955821866585, -0.2309616470581348, -2.077291908981555, 1.801757973853031, -1.185576034523458},
    {0.4019881984816286, 0.4917154256877437, -1.972784525276525, 1.079080901107153, -2.247311285091269},
    {-0.4506039126914772, 0.6001915946468012, -1.120192414103419, 0.9706047321480954, 2.524864469470249},
    {-0.7334295185659687, -0.07906611869194431, -0.8373668082289278, 1.649862445486841, 1.399909904577838},
    {-0.187669330297767, -0.6059293230963856, -1.38312699649713, 2.176725649891282, 0.1586296528331375},
    {1.794075293757429, -1.054751254964798, 2.91831368662726, 2.625547581759695, -1.827411210233713},
    {1.252716448838791, -0.4273705207445582, -2.823512775633688, 1.998166847539455, 1.703075751850868},
    {1.678146879941444, 0.1727453257194, 3.034242100443246, 1.398051001075497, -1.495912500396974},
    {1.248397413390763, 0.803582647298159, -2.819193740185659, 0.7672136794967376, 1.43116806199316},
    {2.536944995020629, 1.307747883944323, 2.175443985364061, 0.2630484428505735, -0.5228462357039394},
    {-1.347517359832363, 1.054751254964799, -0.2232789669625335, 0.516045071830098, -1.314181443356081},
    {-1.888876204751, 0.4273705207445587, 0.3180798779561054, 1.143425806050338, 1.438516901738925},
    {-1.463445773648349, -0.1727453257194, -0.1073505531465477, 1.743541652514296, -1.645680153192819},
    {-1.89319524019903, -0.8035826472981589, 0.3223989134041336, 2.374378974093055, 1.710424591596633},
    {-0.6046476585691638, -1.307747883944323, -0.9661486682257328, 2.87854421073922, -2.618746417885854},
    {2.690988740898316, -0.6001915946468012, 2.021400239486374, 2.170987921441698, 0.6167281841195429},
    {2.408163135023824, 0.07906611869194431, 2.304225845360865, 1.491730208102952, 1.741682749011956},
    {2.953923323292026, 0.6059293230963855, 1.758465657092664, 0.9648670036985111, 2.982963000756656},
    {-2.635097071403135, 0.230961647058135, 1.064300744608238, 1.339834679736762, -1.956016619066336},
    {-2.739604455108165, -0.4917154256877436, 1.168808128313268, 2.06251175248264, -0.8942813684985254},
};

// Where each piece's canonical triangle goes: turned by rho, moved by
// (i b / 4, j c / 4).
struct Placement_ {
  int i, j;
  double rho;
};

constexpr double kSixty_ = 1.0471975511965979;
const Placement_ kPlacements_[24] = {
    {0, 0, 0.0},          {-5, 7, -kSixty_},      {-3, 5, 0.0},           {-1, 7, kSixty_},     {5, 5, 0.0},
    {9, 5, 0.0},          {11, -1, 0.0},          {-7, 1, Common::pi},    {-5, -1, 0.0},        {-3, 1, Common::pi},
    {-1, -1, 0.0},        {1, 1, Common::pi},     {3, -1, 0.0},           {5, 1, Common::pi},   {7, -1, 0.0},
    {9, 1, Common::pi},   {-7, -7, -2 * kSixty_}, {-5, -5, Common::pi},   {-1, -5, Common::pi}, {3, -5, Common::pi},
    {5, -7, 2 * kSixty_}, {-9, -5, kSixty_},      {-3, -7, -2 * kSixty_}, {-9, -1, 0.0},
};

// The net's vertices, (i b / 4, j c / 4), and triangles.
const int kVertices_[27][2] = {
    {0, 0},   {-7, 9},  {-3, 9},  {1, 9},    {5, 9},   {9, 9},   {-9, 3},  {-5, 3}, {-1, 3},
    {3, 3},   {7, 3},   {11, 3},  {-11, -3}, {-7, -3}, {-3, -3}, {1, -3},  {5, -3}, {9, -3},
    {11, -3}, {-8, -6}, {-5, -5}, {-3, -7},  {-9, -9}, {-5, -9}, {-1, -9}, {3, -9}, {7, -9},
};
// Triangle t is piece t at its place, but triangles 17 and 23 together are
// piece 17 (23 the part between the centre and the base corners).
const int kTriangles_[24][3] = {
    {0, 0, 0},    {2, 1, 7},    {2, 7, 8},    {2, 8, 3},    {4, 9, 10},   {5, 10, 11},  {11, 17, 18}, {13, 7, 6},
    {7, 13, 14},  {14, 8, 7},   {8, 14, 15},  {15, 9, 8},   {9, 15, 16},  {16, 10, 9},  {10, 16, 17}, {17, 11, 10},
    {23, 13, 22}, {23, 13, 20}, {24, 15, 14}, {25, 16, 15}, {25, 26, 16}, {12, 19, 13}, {24, 21, 14}, {20, 14, 13},
};

int option_(const double parm[16]) {
  const int option = static_cast<int>(parm[Parm::Option.slot] + 0.001);
  if (option >= 0 && option <= 20) return option;
  if (option == 106 || option == 117 || option == 206 || option == 217) return option;
  return 0;
}

struct Triangle_ {
  double x[3], y[3];
};

// Net triangle t (1..23) in units of a.
Triangle_ net_triangle_(int t) {
  Triangle_ tr;
  for (int i = 0; i < 3; ++i) {
    tr.x[i] = kVertices_[kTriangles_[t][i]][0] * kB_ / 4.0;
    tr.y[i] = kVertices_[kTriangles_[t][i]][1] * kC_ / 4.0;
  }
  return tr;
}

// The whole canonical triangle at the place of a piece, in units of a.
Triangle_ placed_face_(int piece) {
  const Placement_& at = kPlacements_[piece];
  const double u[3] = {0.0, -kB_ / 2.0, kB_ / 2.0}, v[3] = {kC_, -kC_ / 2.0, -kC_ / 2.0};
  const double cr = std::cos(at.rho), sr = std::sin(at.rho);
  Triangle_ tr;
  for (int i = 0; i < 3; ++i) {
    tr.x[i] = at.i * kB_ / 4.0 + u[i] * cr - v[i] * sr;
    tr.y[i] = at.j * kC_ / 4.0 + u[i] * sr + v[i] * cr;
  }
  return tr;
}

bool holds_(const Triangle_& t, double x, double y) {
  return pe_is_point_in_triangle(t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2], x, y);
}

// How far outside the triangle the point is, as the most negative of the
// signed areas it makes with the sides (0 inside).
double score_(const Triangle_& t, double x, double y) {
  int o, code;
  pe_is_ccw(t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2], &o, &code);
  double s = 0.0;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3;
    s = std::fmin(s, o * ((t.x[i] - x) * (t.y[j] - y) - (t.y[i] - y) * (t.x[j] - x)) / 2.0);
  }
  return s;
}

// Where an Option puts a whole face, and the pieces it then leaves empty.
struct Option_rule_ {
  int option, piece, face;
  int emptied[2];
};
const Option_rule_ kRules_[] = {
    {6, 23, 6, {6, 21}},   {106, 6, 6, {21, 0}},   {206, 21, 6, {6, 0}},
    {17, 17, 17, {22, 0}}, {117, 17, 17, {22, 0}}, {217, 22, 17, {17, 0}},
};

const Option_rule_* rule_(int option) {
  for (const Option_rule_& r : kRules_)
    if (r.option == option) return &r;
  return nullptr;
}

// The face of a piece of the standard net.
int face_of_piece_(int piece) { return piece == 21 ? 6 : (piece == 22 ? 17 : piece); }

// The sphere turned by a face's rotations, and back.
void turn_(double a, const Face_& f, double* lambda, double* phi) {
  double x, y, z, h;
  pe_curv_to_cart(a, 0.0, *phi, pe_delta(*lambda + f.r0), 0.0, &x, &y, &z);
  const double c = std::cos(f.r1), s = std::sin(f.r1);
  double phi2, lambda2;
  pe_cart_to_curv(a, 0.0, x, c * y + s * z, c * z - s * y, &phi2, &lambda2, &h);
  *lambda = pe_delta(lambda2 + f.r2);
  *phi = phi2;
}
void turn_back_(double a, const Face_& f, double* lambda, double* phi) {
  double x, y, z, h;
  pe_curv_to_cart(a, 0.0, *phi, pe_delta(*lambda - f.r2), 0.0, &x, &y, &z);
  const double c = std::cos(f.r1), s = std::sin(f.r1);
  double phi2, lambda2;
  pe_cart_to_curv(a, 0.0, x, c * y - s * z, c * z + s * y, &phi2, &lambda2, &h);
  *lambda = pe_delta(lambda2 - f.r0);
  *phi = phi2;
}

int face_of_(double a, double lambda, double phi) {
  int nearest = 1;
  double nearest_distance = INFINITY;
  for (int t = 1; t <= 20; ++t) {
    double d;
    pe_geodesic_distance(a, 0.0, kFaces_[t].lambda, kFaces_[t].phi, lambda, phi, &d, nullptr, nullptr);
    if (d < kInr_ * a - 1e-6) return t;
    if (d < nearest_distance) {
      nearest_distance = d;
      nearest = t;
    }
  }
  return nearest;
}

int pe_prj_fuller_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  const int option = option_(parm);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    double lambda = pe_delta(x), phi = y;
    const int face = face_of_(a, lambda, phi);
    turn_(a, kFaces_[face], &lambda, &phi);
    double gx, gy, gz;
    pe_curv_to_cart(a, 0.0, phi, lambda, 0.0, &gx, &gy, &gz);
    // Centrally onto the face's plane, then onto the canonical triangle.
    const double s = kFuller_K_ / (gz / a);
    const double p = gx / a * s, q = gy / a * s;
    const double j = (q + kT0_) / kHalf_root3_;
    const double l = kTwo_e1_ - j;
    const double h = 0.5 * l + p;
    const double a1 = std::atan((j - kE1_) / kE2_forward_) + kH0_;
    const double a2 = std::atan((h - kE1_) / kE2_forward_) + kH0_;
    const double a3 = std::atan((l - h - kE1_) / kE2_forward_) + kH0_;
    const double u = (a2 - a3) * 0.5 * a;
    const double v = (2.0 * a1 - a2 - a3) * kInv_root3_ * 0.5 * a;
    int piece = face;
    if (face == 6) {
      const bool right = pe_is_point_in_triangle(0.0, kC_ * a, 0.0, -kC_ * a / 2, kB_ * a / 2, -kC_ * a / 2, u, v);
      piece = right || u > 0.0 ? 21 : 6;
    } else if (face == 17) {
      // The centre itself, to rounding, stays with piece 17; the third cut
      // off meets it there.
      const bool centre = std::fabs(u) <= Common::negligible * a && std::fabs(v) <= Common::negligible * a;
      bool third = !centre && pe_is_point_in_triangle(0.0, kC_ * a, -kB_ * a / 2, -kC_ * a / 2, 0.0, 0.0, u, v);
      if (!third && !centre) {
        const double angle = std::atan2(v, u);
        third = angle > Common::half_pi || angle < -2.617993877991494;
      }
      piece = third ? 22 : 17;
    }
    const Option_rule_* rule = rule_(option);
    if (rule != nullptr && face == rule->face) piece = rule->piece;
    const Placement_& at = kPlacements_[piece];
    const double cr = std::cos(at.rho), sr = std::sin(at.rho);
    x = at.i * kB_ / 4.0 * a + u * cr - v * sr;
    y = at.j * kC_ / 4.0 * a + u * sr + v * cr;
  });
}

// The piece and the face of the net point (x, y) in units of a, or false
// when it lies outside the net for this Option, beyond a small tolerance.
// A whole face that the Option moves is sought at its place first; the
// pieces it leaves empty are no part of the net.
bool piece_of_(int option, double a, double x, double y, int* piece, int* face) {
  const Option_rule_* rule = rule_(option);
  auto emptied = [rule](int t) { return rule != nullptr && (t == rule->emptied[0] || t == rule->emptied[1]); };
  if (rule != nullptr && holds_(placed_face_(rule->piece), x, y)) {
    *piece = rule->piece;
    *face = rule->face;
    return true;
  }
  int found = 0;
  for (int t = 1; t <= 23 && found == 0; ++t)
    if (!emptied(t == 23 ? 17 : t) && holds_(net_triangle_(t), x, y)) found = t;
  if (found == 0) {
    // The nearest triangle, if the point is only a hair outside it.
    double best = -1e20;
    for (int t = 1; t <= 23; ++t) {
      if (emptied(t == 23 ? 17 : t)) continue;
      const double s = score_(net_triangle_(t), x, y);
      if (s > best) {
        best = s;
        found = t;
      }
    }
    bool moved = false;
    if (rule != nullptr) {
      const double s = score_(placed_face_(rule->piece), x, y);
      if (s > best) {
        best = s;
        moved = true;
      }
    }
    if (!(best > -5e-5 * a / 6378137.0)) return false;
    if (moved) {
      *piece = rule->piece;
      *face = rule->face;
      return true;
    }
  }
  *piece = found == 23 ? 17 : found;
  *face = face_of_piece_(*piece);
  return true;
}

int pe_prj_fuller_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  if (n <= 0) return 0;
  const double a = sphere[0];
  const int option = option_(parm);
  int converted = 0;
  for (int i = 0; i < 2 * n; i += 2) {
    const double xx = coord[i] / a, yy = coord[i + 1] / a;
    int piece = 0, face = 0;
    if (!piece_of_(option, a, xx, yy, &piece, &face)) {
      coord[i] = coord[i + 1] = pe_double_nan();  // off the net
      continue;
    }
    const Placement_& at = kPlacements_[piece];
    const double xl = xx - at.i * kB_ / 4.0, yl = yy - at.j * kC_ / 4.0;
    const double cr = std::cos(at.rho), sr = std::sin(at.rho);
    const double u = cr * xl + sr * yl, v = -sr * xl + cr * yl;
    // theta - h0 is the forward's second angle; the three tangents add up
    // to -g.
    double theta = u + kH0_;
    for (int step = 0; step < kFuller_most_steps_; ++step) {
      const double t1 = theta + kRoot3_ * v - kH0_ - u, t2 = theta - kH0_, t3 = theta - kH0_ - 2.0 * u;
      const double c1 = std::cos(t1), c2 = std::cos(t2), c3 = std::cos(t3);
      const double next = theta - (std::tan(t1) + std::tan(t2) + std::tan(t3) + kG_) /
                                      (1.0 / (c1 * c1) + 1.0 / (c2 * c2) + 1.0 / (c3 * c3));
      const bool settled = next == theta || pe_eq(next, theta);
      theta = next;
      if (settled) break;
    }
    const double big_a = (theta - 2.0 * u + theta) * 0.5 + kRoot3_ * v - kH0_;
    const double j = (std::tan(big_a) + kG_) * kE2_inverse_;
    const double mm = (std::tan(theta - kH0_) + kG_) * kE2_inverse_ - kE1_ + 0.5 * j;
    const double f = j * kHalf_root3_ - kT0_;
    const double g = std::sqrt(mm * mm + f * f + kK2_);
    double phi, lambda, h;
    pe_cart_to_curv(a, 0.0, mm / g * a, f / g * a, kFuller_K_ / g * a, &phi, &lambda, &h);
    turn_back_(a, kFaces_[face], &lambda, &phi);
    coord[i] = m::at_limit(phi) ? Common::pi : lambda;
    coord[i + 1] = phi;
    ++converted;
  }
  return converted;
}

const Methods::Parameter_check fuller_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Option, PE_ERR_WARNING},
};

int pe_prj_fuller_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, fuller_checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_fuller_vector = {
    43052,   "KALDO", "10.2.1", "Fuller", pe_prj_fuller_fwd, pe_prj_fuller_inv, nullptr, pe_prj_fuller_valid,
    nullptr, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
