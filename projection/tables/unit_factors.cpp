#include "projection/tables/unit_factors.h"

#include "projection/support/numbers.h"
#include "projection/tables/reference_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

double factor_from_code_(const pe_unit_row_t* table, int code) {
  // Code 0 ends the table, so it never finds a row.
  for (const pe_unit_row_t* row = table; row->code != 0; ++row)
    if (row->code == code) return row->factor;
  return pe_double_nan();
}

double conversion_from_codes_(const pe_unit_row_t* table, int from, int to) {
  // A NaN from either lookup carries through the division.
  return factor_from_code_(table, from) / factor_from_code_(table, to);
}

}  // namespace

extern "C" {

double pe_linunit_factor_from_code(int code) { return factor_from_code_(pe_linunit_tbl, code); }
double pe_angunit_factor_from_code(int code) { return factor_from_code_(pe_angunit_tbl, code); }
double pe_areaunit_factor_from_code(int code) { return factor_from_code_(pe_areaunit_tbl, code); }

double pe_linunit_conversion_factor_from_codes(int from, int to) {
  return conversion_from_codes_(pe_linunit_tbl, from, to);
}
double pe_angunit_conversion_factor_from_codes(int from, int to) {
  return conversion_from_codes_(pe_angunit_tbl, from, to);
}
double pe_areaunit_conversion_factor_from_codes(int from, int to) {
  return conversion_from_codes_(pe_areaunit_tbl, from, to);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
