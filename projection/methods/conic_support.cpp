#include "projection/methods/conic_support.h"

#include "projection/geodesy/latitudes.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {

namespace {

const Parameter_check checks_[] = {
    {0, 100001, PE_ERR_WARNING},
    {1, 100002, PE_ERR_WARNING},
    {2, 100010, PE_ERR_ERROR},
    {6, 100021, PE_ERR_WARNING},
};

}  // namespace

bool opposite_parallels(const double parm[16]) { return pe_eq(parm[3], -parm[4]) != 0; }

int conic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  int valid = check_parameters(entries, checks_, name, err);
  if (entries[3] == nullptr && entries[4] == nullptr) {
    report_missing(err, PE_ERR_ERROR, name, "Standard_Parallel_1/Standard_Parallel_2");
    valid = 0;
  }
  return valid;
}

int conic_comp(const double a[16], const double b[16]) {
  constexpr int slots[] = {0, 1, 2, 6};
  if (!same_values(a, b, slots)) return 0;
  return (a[3] == b[3] && a[4] == b[4]) || (a[3] == b[4] && a[4] == b[3]) ? 1 : 0;
}

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
