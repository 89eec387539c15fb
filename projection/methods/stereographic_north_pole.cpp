#include "projection/methods/parameter_checks.h"
#include "projection/methods/vectors.h"

// Polar stereographic, north pole (Stereographic_North_Pole, 43050): the routines built so far. The
// forward, inverse and constants routines are added here with the projection's formulas; until then
// the vector's slots for them stay empty.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Parameter checks, in report order.
const Methods::Parameter_check checks_[] = {
    {0, 100001, PE_ERR_WARNING},
    {1, 100002, PE_ERR_WARNING},
    {2, 100010, PE_ERR_ERROR},
    {3, 100025, PE_ERR_ERROR},
};

int valid_(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_stereographic_north_pole_vector = {
    43050, "KALDO", "10.2.1", "Stereographic_North_Pole", nullptr, nullptr, nullptr, valid_, nullptr, nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
