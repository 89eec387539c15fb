/*
 * Carries points between two spheroids through Earth-centred coordinates by a rotation, a scale
 * and a shift. The Bursa_Wolf pair builds the matrix and leaves the loop over the points to
 * gs::transform. The other two methods reach that pair through the function pointers of
 * pe_mth_bursa_wolf_vector, one with the parameters as they stand and the other with the rotations
 * negated in a local copy. No state is kept between calls.
 */
#include "projection/transformations/geocentric_support.h"
#include "projection/transformations/mth_vectors.h"

// The seven-parameter similarity between Earth-centred frames: Bursa_Wolf
// (109607) and its two EPSG names. Coordinate_Frame (9607) is Bursa_Wolf
// itself; Position_Vector (9606) turns the three rotations the other way.
// Slots 0-2 translate (metres), 3-5 rotate (radians), 6 scales (ratio).
// All three turn by the exact rotation matrix R3(rz) R2(ry) R1(rx), not by
// the small-angle matrix of EPSG's definitions of 9606 and 9607, with which
// the published parameters were fitted: the two differ in the second order
// of the angles, millimetres for rotations of a few arc-seconds, 1-2 cm for
// MGI, Bogota and Slovenia, 0.28 m for 15772 (Fatu Iva 72, 71"). The
// inverse undoes the forward for any rotation.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace gs = Geocentric_support;

// Forward is X' = M X + T: nothing is taken off before the matrix, and parm goes in as the shift
// after it, of which transform reads just slots 0-2. With no rotation, a scale of 1e-6 and parm[0]
// = 100, an X of 6378000 becomes 6378006.378 + 100 = 6378106.378.
int pe_mth_bursa_wolf_fwd(pe_geogtran_t*, const double* s1, const double* s2, const double* parm, int n, double* coord,
                          double* heights) {
  // transform makes the same test; made here, it also spares the sines and cosines of the matrix.
  if (n <= 0) return 0;
  const double none[3] = {0, 0, 0};
  return gs::transform(s1, s2, gs::similarity(parm[3], parm[4], parm[5], parm[6]), none, parm, n, coord, heights);
}

// Inverse is X = M^-1 (X' - T): the spheroids change places, and parm now goes in as the shift
// before the matrix. The translation was added last, so it has to come off first; negating the
// seven parameters and running the forward formula would not undo the rotation and scale exactly.
int pe_mth_bursa_wolf_inv(pe_geogtran_t*, const double* s1, const double* s2, const double* parm, int n, double* coord,
                          double* heights) {
  if (n <= 0) return 0;
  const double none[3] = {0, 0, 0};
  return gs::transform(s2, s1, gs::inverse(gs::similarity(parm[3], parm[4], parm[5], parm[6])), parm, none, n, coord,
                       heights);
}

// The shared similarity routines work on slots 0-6, the same seven the two equations above read.
int pe_mth_bursa_wolf_parms(pe_parameter_t** parameters) { return pe_mth_similarity_parms(parameters); }
int pe_mth_bursa_wolf_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return pe_mth_similarity_valid(parameters, name, err);
}
int pe_mth_bursa_wolf_usable(pe_parameter_t* const* parameters) { return pe_mth_equation_usable(parameters); }

// The call goes through the vector, defined further down and declared in mth_vectors.h, so both
// names give identical results for the same parameters.
int pe_mth_coordinate_frame_fwd(pe_geogtran_t* gt, const double* s1, const double* s2, const double* parm, int n,
                                double* coord, double* heights) {
  return pe_mth_bursa_wolf_vector.forward(gt, s1, s2, parm, n, coord, heights);
}
int pe_mth_coordinate_frame_inv(pe_geogtran_t* gt, const double* s1, const double* s2, const double* parm, int n,
                                double* coord, double* heights) {
  return pe_mth_bursa_wolf_vector.inverse(gt, s1, s2, parm, n, coord, heights);
}
int pe_mth_coordinate_frame_parms(pe_parameter_t** parameters) {
  return pe_mth_bursa_wolf_vector.dfltsfunc(parameters);
}
int pe_mth_coordinate_frame_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return pe_mth_bursa_wolf_vector.validfunc(parameters, name, err);
}
int pe_mth_coordinate_frame_usable(pe_parameter_t* const* parameters) { return pe_mth_equation_usable(parameters); }

// The position-vector convention rotates the point, not the frame.
void turned_(const double* parm, double copy[16]) {
  // The whole row of 16 is copied, so parm must have 16 readable values although the equation uses
  // only slots 0-6. The caller's row is const and keeps its own signs.
  for (int i = 0; i < 16; ++i) copy[i] = parm[i];
  // Translations and scale mean the same in both conventions, so slots 0-2 and 6 keep their signs.
  // Rotations {1e-5, 0, -2e-5} become {-1e-5, 0, 2e-5}.
  for (int i = 3; i <= 5; ++i) copy[i] = -copy[i];
}

int pe_mth_position_vector_fwd(pe_geogtran_t* gt, const double* s1, const double* s2, const double* parm, int n,
                               double* coord, double* heights) {
  double copy[16];
  turned_(parm, copy);
  return pe_mth_bursa_wolf_vector.forward(gt, s1, s2, copy, n, coord, heights);
}
// The angles are negated here just as in the forward call, so that the Bursa_Wolf inverse inverts
// the very matrix the forward call used. Passing parm unturned because the direction is reversed
// would undo a different transformation.
int pe_mth_position_vector_inv(pe_geogtran_t* gt, const double* s1, const double* s2, const double* parm, int n,
                               double* coord, double* heights) {
  double copy[16];
  turned_(parm, copy);
  return pe_mth_bursa_wolf_vector.inverse(gt, s1, s2, copy, n, coord, heights);
}
// Defaults and checks are shared unchanged, because the stored parameters keep the position-vector
// signs and are turned only in the copy made for each computation.
int pe_mth_position_vector_parms(pe_parameter_t** parameters) { return pe_mth_bursa_wolf_vector.dfltsfunc(parameters); }
int pe_mth_position_vector_valid(pe_parameter_t* const* parameters, const char* name, pe_err_t* err) {
  return pe_mth_bursa_wolf_vector.validfunc(parameters, name, err);
}
int pe_mth_position_vector_usable(pe_parameter_t* const* parameters) { return pe_mth_equation_usable(parameters); }

}  // namespace

extern "C" {

// A const object at namespace scope is local to its file in C++ unless declared extern first, so
// the declarations in mth_vectors.h are what let other files link to these vectors. The routines
// themselves are in the unnamed namespace and are reached from outside through these pointers.
const pe_mth_vector_t pe_mth_bursa_wolf_vector = {109607,
                                                  "KALDO",
                                                  "10.2.1",
                                                  "Bursa_Wolf",
                                                  pe_mth_bursa_wolf_fwd,
                                                  pe_mth_bursa_wolf_inv,
                                                  nullptr,
                                                  nullptr,
                                                  pe_mth_bursa_wolf_parms,
                                                  pe_mth_bursa_wolf_valid,
                                                  pe_mth_bursa_wolf_usable};

const pe_mth_vector_t pe_mth_coordinate_frame_vector = {9607,
                                                        "EPSG",
                                                        "8.2.6",
                                                        "Coordinate_Frame",
                                                        pe_mth_coordinate_frame_fwd,
                                                        pe_mth_coordinate_frame_inv,
                                                        nullptr,
                                                        nullptr,
                                                        pe_mth_coordinate_frame_parms,
                                                        pe_mth_coordinate_frame_valid,
                                                        pe_mth_coordinate_frame_usable};

const pe_mth_vector_t pe_mth_position_vector_vector = {9606,
                                                       "EPSG",
                                                       "8.2.6",
                                                       "Position_Vector",
                                                       pe_mth_position_vector_fwd,
                                                       pe_mth_position_vector_inv,
                                                       nullptr,
                                                       nullptr,
                                                       pe_mth_position_vector_parms,
                                                       pe_mth_position_vector_valid,
                                                       pe_mth_position_vector_usable};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
