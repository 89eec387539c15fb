#include "projection/methods/parameter_checks.h"
#include "projection/methods/vectors.h"

// Lambert conformal conic (43020): the routines built so far, the parameter
// checks and the parameter routine that turns a latitude of origin alone
// into the one-parallel form, and the comparison routine. The forward,
// inverse and constants routines are added here with the projection's
// formulas.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int parallel_1_ = 3;
constexpr int parallel_2_ = 4;
constexpr int origin_ = 6;

const Methods::Parameter_check checks_[] = {
    {0, 100001, PE_ERR_WARNING},
    {1, 100002, PE_ERR_WARNING},
    {2, 100010, PE_ERR_ERROR},
    {origin_, 100021, PE_ERR_WARNING},
};

int valid_(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  int valid = Methods::check_parameters(entries, checks_, name, err);
  // Some latitude must fix the cone.
  if (entries[parallel_1_] == nullptr && entries[parallel_2_] == nullptr && entries[origin_] == nullptr) {
    Methods::report_missing(err, PE_ERR_ERROR, name, "Standard_Parallel_1/Standard_Parallel_2");
    valid = 0;
  }
  return valid;
}

// The same projection: equal false origin, scale, central meridian and
// latitude of origin, and the same two standard parallels in either order.
constexpr int compared_slots_[] = {0, 1, 5, 2, 6};

int comp_(const double a[16], const double b[16]) {
  if (!Methods::same_values(a, b, compared_slots_)) return 0;
  return (a[parallel_1_] == b[parallel_1_] && a[parallel_2_] == b[parallel_2_]) ||
                 (a[parallel_1_] == b[parallel_2_] && a[parallel_2_] == b[parallel_1_])
             ? 1
             : 0;
}

void parm_(pe_parameter_t* const entries[16], double values[16]) {
  if (entries[parallel_1_] == nullptr && entries[parallel_2_] == nullptr && entries[origin_] != nullptr)
    values[parallel_1_] = values[origin_];
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_lambert_conformal_conic_vector = {
    43020, "KALDO", "10.2.1", "Lambert_Conformal_Conic", nullptr, nullptr, nullptr, valid_, comp_, parm_};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
