#pragma once
// The engine's read-only reference tables of ellipsoids and units, and the
// validators that snap parsed defining values to them: a spheroid whose axis
// and flattening agree with a known ellipsoid to about nine digits, or a unit
// factor that agrees with a known unit within the engine tolerance, comes back
// as the table's exact doubles. Constant data; any thread.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// One known ellipsoid: code, name, semi-major axis in metres, flattening.
struct pe_spheroid_row_t {
  int code;
  const char* name;
  double axis;
  double flattening;
};

// Ellipsoids ordered by name under pe_strcmp_ci (for the binary search), and
// their count. The built-in rows are the ones every engine needs; the
// catalogue of further ellipsoids comes with the factory's data.
extern const pe_spheroid_row_t pe_spheroid_tbl[];
extern const int pe_spheroid_tbl_count;

// One known unit: code, name and the factor to the base unit (radian, metre,
// square metre). Each table ends with a row of code 0.
struct pe_unit_row_t {
  int code;
  const char* name;
  double factor;
};

extern const pe_unit_row_t pe_angunit_tbl[];
extern const pe_unit_row_t pe_linunit_tbl[];
extern const pe_unit_row_t pe_areaunit_tbl[];

// The row named `name`, or null. When both the axis (within 2^-29 relative)
// and the flattening (within 2^-28) match the row, both are replaced by the
// row's values; otherwise they are left alone. Requires: axis, flattening valid.
const pe_spheroid_row_t* pe_spheroid_validate(const char* name, double* axis, double* flattening);

// The factor of the first row whose factor equals `factor` under pe_eq and,
// when name is not null, whose name equals it under pe_strcmp_ci; otherwise
// the factor unchanged.
double pe_angunit_validate(double factor, const char* name);
double pe_linunit_validate(double factor, const char* name);
double pe_areaunit_validate(double factor, const char* name);
// Scans the angular, then the linear table with the name required (null reads
// as empty and matches nothing); stores PE_TYPE_ANGUNIT or PE_TYPE_LINUNIT in
// *type and returns the row's factor, else stores PE_TYPE_UNIT and returns the
// factor unchanged. Requires: type valid.
double pe_anyunit_validate(double factor, const char* name, int* type);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
