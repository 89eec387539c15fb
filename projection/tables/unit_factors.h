#pragma once
// Unit conversion factors by code from the built-in unit reference tables
// (reference_tables.h): the factor to metre, radian or square metre of one
// code, and the ratio of two. Pure lookups; any thread.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// The factor of the first row with that code; NaN when there is none.
double pe_linunit_factor_from_code(int code);
double pe_angunit_factor_from_code(int code);
double pe_areaunit_factor_from_code(int code);

// factor(from) / factor(to) from the table, so that a value in unit from
// times the result is the value in unit to; NaN when either code is missing.
double pe_linunit_conversion_factor_from_codes(int from, int to);
double pe_angunit_conversion_factor_from_codes(int from, int to);
double pe_areaunit_conversion_factor_from_codes(int from, int to);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
