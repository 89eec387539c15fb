#pragma once
// Internal to the projection methods: the check behind every valid routine.
// A valid routine only tests which of the 16 parameter entries are present
// and reports each missing one as error 347 under the coordinate system's
// name: as a warning when the projection can do without it, as an error
// when it cannot. Also the exact slot comparison of the comparison
// routines. Pure; any thread.

#include "projection/core/parameter_codes.h"
#include "projection/errors/errors.h"
#include "projection/objects/parameter.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {

struct Parameter_check {
  constexpr Parameter_check(Parameter_id parameter, int severity_)
      : slot(parameter.slot), code(parameter.code), severity(severity_) {}

  int slot;      // entry tested for null
  int code;      // parameter table code, whose name the report carries
  int severity;  // PE_ERR_WARNING or PE_ERR_ERROR
};

// The sets many projections share: false origin (warnings) and central
// meridian (error); the same followed by Standard_Parallel_1 (error); and
// the false origin and Option (warnings) before the central meridian.
extern const Parameter_check central_meridian_checks[3];
extern const Parameter_check standard_parallel_checks[4];
extern const Parameter_check option_checks[4];

// Reports missing parameters in the order given; 0 when an error was
// reported, else 1.
int check_parameters(pe_parameter_t* const entries[16], const Parameter_check* checks, int count, const char* name,
                     pe_err_t* err);

template <int N>
int check_parameters(pe_parameter_t* const entries[16], const Parameter_check (&checks)[N], const char* name,
                     pe_err_t* err) {
  return check_parameters(entries, checks, N, name, err);
}

// 1 when the two parameter arrays hold exactly equal values (==, so a NaN
// never matches) in each of the slots; the comparison routines' test.
template <int N>
int same_values(const double a[16], const double b[16], const int (&slots)[N]) {
  for (int slot : slots)
    if (!(a[slot] == b[slot])) return 0;
  return 1;
}

// One report of error 347 with the given parameter text.
void report_missing(pe_err_t* err, int severity, const char* name, const char* parameter);

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
