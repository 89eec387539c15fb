/*
 * Gives conic methods shared tests of their parameters, in which the two standard parallels count
 * as an unordered pair.
 */
#include "projection/methods/conic_support.h"

#include "projection/core/parameter_codes.h"
#include "projection/geodesy/latitudes.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {

namespace {

const Parameter_check checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

}  // namespace

bool opposite_parallels(const double parm[16]) {
  return pe_eq(parm[Parm::Standard_Parallel_1.slot], -parm[Parm::Standard_Parallel_2.slot]) != 0;
}

int conic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  int valid = check_parameters(entries, checks_, name, err);
  // One parallel alone passes this test. A table row names a single slot and cannot express that,
  // so the pair is examined here, after the table's checks.
  if (entries[Parm::Standard_Parallel_1.slot] == nullptr && entries[Parm::Standard_Parallel_2.slot] == nullptr) {
    report_missing(err, PE_ERR_ERROR, name, "Standard_Parallel_1/Standard_Parallel_2");
    valid = 0;
  }
  return valid;
}

int conic_comp(const double a[16], const double b[16]) {
  constexpr int slots[] = {Parm::False_Easting.slot, Parm::False_Northing.slot, Parm::Central_Meridian.slot,
                           Parm::Latitude_Of_Origin.slot};
  if (!same_values(a, b, slots)) return 0;
  constexpr int p1 = Parm::Standard_Parallel_1.slot, p2 = Parm::Standard_Parallel_2.slot;
  // Both values must match within one pairing: (20, 50) equals (50, 20), but (20, 50) and (20, 20)
  // differ. The parallels are compared exactly, and a NaN is unequal even to itself.
  return (a[p1] == b[p1] && a[p2] == b[p2]) || (a[p1] == b[p2] && a[p2] == b[p1]) ? 1 : 0;
}

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
