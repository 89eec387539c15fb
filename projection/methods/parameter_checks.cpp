/*
 * Walks a table of required parameters against the 16 entries and reports each absent one. The
 * tables set both the report order and whether an absence is fatal.
 */
#include "projection/methods/parameter_checks.h"

#include "projection/core/parameter_codes.h"
#include "projection/core/parmlist.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {

const Parameter_check central_meridian_checks[3] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
};

const Parameter_check standard_parallel_checks[4] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Standard_Parallel_1, PE_ERR_ERROR},
};

const Parameter_check option_checks[4] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Option, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
};

// A null name is reported as empty text.
void report_missing(pe_err_t* err, int severity, const char* name, const char* parameter) {
  pe_err_arg(err, severity, PE_ERR_CLASS_ARGUMENT, 347, name != nullptr ? name : "", 's', parameter);
}

int check_parameters(pe_parameter_t* const entries[16], const Parameter_check* checks, int count, const char* name,
                     pe_err_t* err) {
  int valid = 1;
  // The loop does not stop at the first error, so one call reports all that is missing. With only
  // False_Easting present, central_meridian_checks gives one warning and one error, and the result
  // is 0.
  for (int i = 0; i < count; ++i) {
    if (entries[checks[i].slot] != nullptr) continue;
    // The table is searched only for a missing entry; a code without a row still gets its report,
    // with empty text.
    const pe_parmlist_t* row = pe_parmlist_from_code(checks[i].code);
    report_missing(err, checks[i].severity, name, row != nullptr ? row->name : "");
    if (checks[i].severity == PE_ERR_ERROR) valid = 0;
  }
  return valid;
}

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
