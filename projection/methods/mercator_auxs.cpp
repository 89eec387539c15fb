#include "projection/methods/parameter_checks.h"
#include "projection/methods/vectors.h"

// Mercator on an auxiliary sphere (Mercator_Auxiliary_Sphere, 43104): the routines built so far.
// The forward, inverse and constants routines are added here with the projection's formulas; until
// then the vector's slots for them stay empty.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Parameter checks, in report order.
const Methods::Parameter_check checks_[] = {
    {0, 100001, PE_ERR_WARNING}, {1, 100002, PE_ERR_WARNING}, {12, 100035, PE_ERR_WARNING},
    {2, 100010, PE_ERR_ERROR},   {3, 100025, PE_ERR_ERROR},
};

int valid_(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, checks_, name, err);
}

// Two systems are the same projection when the false origin, the central
// meridian and the standard parallel and the sphere type are equal; the
// other slots do not matter.
constexpr int compared_slots_[] = {0, 1, 2, 3, 12};

int comp_(const double a[16], const double b[16]) { return Methods::same_values(a, b, compared_slots_); }

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_mercator_auxs_vector = {
    43104, "KALDO", "10.2.1", "Mercator_Auxiliary_Sphere", nullptr, nullptr, nullptr, valid_, comp_, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
