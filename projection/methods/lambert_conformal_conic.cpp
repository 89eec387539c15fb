#include "projection/methods/parameter_checks.h"
#include "projection/methods/vectors.h"

// Lambert conformal conic (43020): the routines built so far, the parameter
// checks and the parameter routine that turns a latitude of origin alone
// into the one-parallel form. The forward, inverse, constants and
// comparison routines are added here with the projection's formulas.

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
  if (entries[parallel_1_] == nullptr && entries[parallel_2_] == nullptr &&
      entries[origin_] == nullptr) {
    Methods::report_missing(err, PE_ERR_ERROR, name, "Standard_Parallel_1/Standard_Parallel_2");
    valid = 0;
  }
  return valid;
}

void parm_(pe_parameter_t* const entries[16], double values[16]) {
  if (entries[parallel_1_] == nullptr && entries[parallel_2_] == nullptr &&
      entries[origin_] != nullptr)
    values[parallel_1_] = values[origin_];
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_lambert_conformal_conic_vector = {
    43020,  "KALDO", "10.2.1", "Lambert_Conformal_Conic", nullptr, nullptr, nullptr,
    valid_, nullptr, parm_};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
