/*
 * Holds reference spheroids and units with their exact constants, and replaces a caller's slightly
 * rounded values by the tabulated ones. Spheroids are looked up by name and their numbers then
 * compared within a tolerance, while units are matched by factor and, where given or required, by
 * name. The unit functions share one linear scan, find_unit_, and differ in the table they pass
 * and in how they treat a missing name. Values that match no row come back unchanged, so a custom
 * spheroid or unit passes through.
 */
#include "projection/tables/reference_tables.h"

#include <cmath>

#include "projection/core/object_types.h"
#include "projection/geodesy/latitudes.h"
#include "projection/support/strings.h"
#include "projection/support/system.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Rows stand in name order ignoring case, which is why War_Office comes before WGS_1984. Keep that
// order when adding a row, because pe_spheroid_validate hands the table to pe_search with a name
// comparison.
const pe_spheroid_row_t pe_spheroid_tbl[] = {
    {7008, "Clarke_1866", 6378206.4, 0.0033900753040885176},
    {7019, "GRS_1980", 6378137.0, 0.003352810681182319},
    {107905, "Mars_2000_IAU_IAG", 3396190.0, 0.005886007555525457},
    {107921, "Metis_2000_IAU_IAG", 30000.0, 0.3333333333333333},
    {7035, "Sphere", 6371000.0, 0.0},
    {107008, "Sphere_BREVLIN", 6370997.0, 0.0},
    {7029, "War_Office", 6378300.0, 1.0 / 296.0},
    {7030, "WGS_1984", 6378137.0, 0.0033528106647474805},
};

// Unlike the unit tables, the spheroid table has no end row, so this count is what bounds a
// search.
const int pe_spheroid_tbl_count = sizeof pe_spheroid_tbl / sizeof pe_spheroid_tbl[0];

// Radians per unit as the reference data writes them, kept as data rather
// than derived from Common's pi.
const pe_unit_row_t pe_angunit_tbl[] = {
    {9103, "Arcminute", 0.0002908882086657216},
    {9104, "Arcsecond", 4.84813681109536e-06},
    {9102, "Degree", 0.017453292519943295},
    {9106, "Gon", 0.015707963267948967},
    {9105, "Grad", 0.015707963267948967},
    {9109, "Microradian", 1e-06},
    {9114, "Mil_6400", 0.0009817477042468104},
    {1031, "Milliarcsecond", 4.84813681109536e-09},
    {9112, "Minute_Centesimal", 0.00015707963267948965},
    {9101, "Radian", 1.0},
    {9113, "Second_Centesimal", 1.5707963267948967e-06},
    {0, nullptr, 0.0},
};

// The last five rows before the end row repeat names and factors found higher up under other
// codes: Yard is both 9096 and 109001. A scan from the top stops at the earlier row, so a search
// by name and factor never reaches the repeats. The row with code 0 ends the scan and must stay
// last.
const pe_unit_row_t pe_linunit_tbl[] = {
    {109031, "150_Kilometers", 150000.0},
    {109030, "50_Kilometers", 50000.0},
    {1033, "Centimeter", 0.01},
    {9097, "Chain", 20.1168},
    {9052, "Chain_Benoit_1895_A", 20.1167824},
    {9062, "Chain_Benoit_1895_B", 20.116782494375872},
    {9038, "Chain_Clarke", 20.1166195164},
    {9042, "Chain_Sears", 20.116765121552632},
    {9301, "Chain_Sears_1922_Truncated", 20.116756},
    {9033, "Chain_US", 20.11684023368047},
    {109005, "Decimeter", 0.1},
    {9014, "Fathom", 1.8288},
    {9002, "Foot", 0.3048},
    {9070, "Foot_1865", 0.30480083333333335},
    {9051, "Foot_Benoit_1895_A", 0.3047997333333333},
    {9061, "Foot_Benoit_1895_B", 0.30479973476327077},
    {9095, "Foot_British_1936", 0.3048007491},
    {9005, "Foot_Clarke", 0.3047972654},
    {9094, "Foot_Gold_Coast", 0.3047997101815088},
    {9080, "Foot_Indian", 0.30479951024814694},
    {9081, "Foot_Indian_1937", 0.30479841},
    {9082, "Foot_Indian_1962", 0.3047996},
    {9083, "Foot_Indian_1975", 0.3047995},
    {9041, "Foot_Sears", 0.3047994715386762},
    {9300, "Foot_Sears_1922_Truncated", 0.30479933333333337},
    {9003, "Foot_US", 0.30480060960121924},
    {109008, "Inch", 0.0254},
    {109009, "Inch_US", 0.025400050800101603},
    {9036, "Kilometer", 1000.0},
    {9098, "Link", 0.201168},
    {9053, "Link_Benoit_1895_A", 0.201167824},
    {9063, "Link_Benoit_1895_B", 0.2011678249437587},
    {9039, "Link_Clarke", 0.201166195164},
    {9043, "Link_Sears", 0.2011676512155263},
    {9302, "Link_Sears_1922_Truncated", 0.20116756},
    {9034, "Link_US", 0.2011684023368047},
    {9001, "Meter", 1.0},
    {9031, "Meter_German", 1.0000135965},
    {9035, "Mile_US", 1609.3472186944375},
    {1025, "Millimeter", 0.001},
    {9030, "Nautical_Mile", 1852.0},
    {109013, "Nautical_Mile_UK", 1853.184},
    {109012, "Nautical_Mile_US", 1853.248},
    {109016, "Point", 0.00035277777777777776},
    {109010, "Rod", 5.0292},
    {109011, "Rod_US", 5.029210058420118},
    {109014, "Smoot", 1.7018},
    {9093, "Statute_Mile", 1609.344},
    {109015, "Vara_TX", 0.8466683600033867},
    {9096, "Yard", 0.9144},
    {9050, "Yard_Benoit_1895_A", 0.9143992},
    {9060, "Yard_Benoit_1895_B", 0.9143992042898124},
    {9037, "Yard_Clarke", 0.9143917962000001},
    {9084, "Yard_Indian", 0.9143985307444408},
    {9085, "Yard_Indian_1937", 0.91439523},
    {9086, "Yard_Indian_1962", 0.9143988},
    {9087, "Yard_Indian_1975", 0.9143985},
    {9040, "Yard_Sears", 0.9143984146160287},
    {9099, "Yard_Sears_1922_Truncated", 0.914398},
    {109002, "Yard_US", 0.9144018288036576},
    {109001, "Yard", 0.9144},
    {109003, "Chain", 20.1168},
    {109004, "Link", 0.201168},
    {109006, "Centimeter", 0.01},
    {109007, "Millimeter", 0.001},
    {0, nullptr, 0.0},
};

// Factors are square metres per unit. Each Square_ row multiplies the matching linear factor by
// itself, so Square_Foot is 0.3048 * 0.3048 = 0.09290304. A change to a linear factor above must
// be repeated here by hand, as nothing links the two tables.
const pe_unit_row_t pe_areaunit_tbl[] = {
    {109402, "Acre", 4046.8564224},
    {109403, "Acre_US", 4046.87260987425},
    {109463, "Are", 100.0},
    {109401, "Hectare", 10000.0},
    {109461, "Square_150_Kilometers", 150000.0 * 150000.0},
    {109460, "Square_50_Kilometers", 50000.0 * 50000.0},
    {109451, "Square_Centimeter", 0.01 * 0.01},
    {109444, "Square_Chain", 20.1168 * 20.1168},
    {109424, "Square_Chain_Benoit_1895_A", 20.1167824 * 20.1167824},
    {109428, "Square_Chain_Benoit_1895_B", 20.116782494375872 * 20.116782494375872},
    {109416, "Square_Chain_Clarke", 20.1166195164 * 20.1166195164},
    {109420, "Square_Chain_Sears", 20.116765121552632 * 20.116765121552632},
    {109448, "Square_Chain_Sears_1922_Truncated", 20.116756 * 20.116756},
    {109411, "Square_Chain_US", 20.11684023368047 * 20.11684023368047},
    {109450, "Square_Decimeter", 0.1 * 0.1},
    {109408, "Square_Fathom", 1.8288 * 1.8288},
    {109405, "Square_Foot", 0.3048 * 0.3048},
    {109430, "Square_Foot_1865", 0.30480083333333335 * 0.30480083333333335},
    {109423, "Square_Foot_Benoit_1895_A", 0.3047997333333333 * 0.3047997333333333},
    {109427, "Square_Foot_Benoit_1895_B", 0.30479973476327077 * 0.30479973476327077},
    {109441, "Square_Foot_British_1936", 0.3048007491 * 0.3048007491},
    {109407, "Square_Foot_Clarke", 0.3047972654 * 0.3047972654},
    {109440, "Square_Foot_Gold_Coast", 0.3047997101815088 * 0.3047997101815088},
    {109431, "Square_Foot_Indian", 0.30479951024814694 * 0.30479951024814694},
    {109432, "Square_Foot_Indian_1937", 0.30479841 * 0.30479841},
    {109433, "Square_Foot_Indian_1962", 0.3047996 * 0.3047996},
    {109434, "Square_Foot_Indian_1975", 0.3047995 * 0.3047995},
    {109419, "Square_Foot_Sears", 0.3047994715386762 * 0.3047994715386762},
    {109447, "Square_Foot_Sears_1922_Truncated", 0.30479933333333337 * 0.30479933333333337},
    {109406, "Square_Foot_US", 0.30480060960121924 * 0.30480060960121924},
    {109453, "Square_Inch", 0.0254 * 0.0254},
    {109454, "Square_Inch_US", 0.025400050800101603 * 0.025400050800101603},
    {109414, "Square_Kilometer", 1000.0 * 1000.0},
    {109445, "Square_Link", 0.201168 * 0.201168},
    {109425, "Square_Link_Benoit_1895_A", 0.201167824 * 0.201167824},
    {109429, "Square_Link_Benoit_1895_B", 0.2011678249437587 * 0.2011678249437587},
    {109417, "Square_Link_Clarke", 0.201166195164 * 0.201166195164},
    {109421, "Square_Link_Sears", 0.2011676512155263 * 0.2011676512155263},
    {109449, "Square_Link_Sears_1922_Truncated", 0.20116756 * 0.20116756},
    {109412, "Square_Link_US", 0.2011684023368047 * 0.2011684023368047},
    {109404, "Square_Meter", 1.0 * 1.0},
    {109410, "Square_Meter_German", 1.0000135965 * 1.0000135965},
    {109413, "Square_Mile_US", 1609.3472186944375 * 1609.3472186944375},
    {109452, "Square_Millimeter", 0.001 * 0.001},
    {109409, "Square_Nautical_Mile", 1852.0 * 1852.0},
    {109458, "Square_Nautical_Mile_UK", 1853.184 * 1853.184},
    {109457, "Square_Nautical_Mile_US", 1853.248 * 1853.248},
    {109464, "Square_Point", 0.00035277777777777776 * 0.00035277777777777776},
    {109455, "Square_Rod", 5.0292 * 5.0292},
    {109456, "Square_Rod_US", 5.029210058420118 * 5.029210058420118},
    {109459, "Square_Smoot", 1.7018 * 1.7018},
    {109439, "Square_Statute_Mile", 1609.344 * 1609.344},
    {109462, "Square_Vara_TX", 0.8466683600033867 * 0.8466683600033867},
    {109442, "Square_Yard", 0.9144 * 0.9144},
    {109422, "Square_Yard_Benoit_1895_A", 0.9143992 * 0.9143992},
    {109426, "Square_Yard_Benoit_1895_B", 0.9143992042898124 * 0.9143992042898124},
    {109415, "Square_Yard_Clarke", 0.9143917962000001 * 0.9143917962000001},
    {109435, "Square_Yard_Indian", 0.9143985307444408 * 0.9143985307444408},
    {109436, "Square_Yard_Indian_1937", 0.91439523 * 0.91439523},
    {109437, "Square_Yard_Indian_1962", 0.9143988 * 0.9143988},
    {109438, "Square_Yard_Indian_1975", 0.9143985 * 0.9143985},
    {109418, "Square_Yard_Sears", 0.9143984146160287 * 0.9143984146160287},
    {109446, "Square_Yard_Sears_1922_Truncated", 0.914398 * 0.914398},
    {109443, "Square_Yard_US", 0.9144018288036576 * 0.9144018288036576},
    {0, nullptr, 0.0},
};

}  // extern "C"

namespace {

// The search key is itself a spheroid row with only its name filled in, so both pointers are cast
// to the same type.
int compare_spheroid_name_(const void* key, const void* row) {
  return pe_strcmp_ci(static_cast<const pe_spheroid_row_t*>(key)->name,
                      static_cast<const pe_spheroid_row_t*>(row)->name);
}

// a == b, or |a - b| <= ((|a| + |b|) / 2 + 1) * tolerance.
bool close_(double a, double b, double tolerance) {
  // The added 1 keeps the limit from shrinking to nothing near zero, so it is relative for large
  // values and nearly absolute for small ones. With a tolerance of 2^-29, an axis of 6378137 may
  // differ by about 0.012 m. A NaN on either side is never close.
  return a == b || std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) / 2 + 1) * tolerance;
}

// Returns the first row whose factor passes pe_eq and whose name matches. A null name normally
// matches any row, so the factor alone decides: for 0.015707963267948967 the answer is Gon, which
// stands before Grad.
const pe_unit_row_t* find_unit_(const pe_unit_row_t* table, double factor, const char* name, bool name_required) {
  // Here null stops being a wildcard and is compared like any other text, so a factor alone cannot
  // select a row.
  if (name_required && name == nullptr) name = "";
  for (const pe_unit_row_t* row = table; row->code != 0; ++row) {
    if (pe_eq(factor, row->factor) && (name == nullptr || pe_strcmp_ci(name, row->name) == 0)) {
      return row;
    }
  }
  return nullptr;
}

// A null name is allowed and leaves the choice to the factor. The result does not show whether a
// row was found, since an unknown unit simply returns its own factor.
double validate_unit_(const pe_unit_row_t* table, double factor, const char* name) {
  const pe_unit_row_t* row = find_unit_(table, factor, name, false);
  return row ? row->factor : factor;
}

}  // namespace

extern "C" {

// Returns the row found by name even when the caller's numbers disagree with it, so a non-null
// result does not mean the values were replaced. Both pointers are read once the name is found and
// must then be valid.
const pe_spheroid_row_t* pe_spheroid_validate(const char* name, double* axis, double* flattening) {
  const pe_spheroid_row_t key = {0, name, 0, 0};
  const auto* row = static_cast<const pe_spheroid_row_t*>(
      pe_search(&key, pe_spheroid_tbl, pe_spheroid_tbl_count, sizeof(pe_spheroid_row_t), 1, compare_spheroid_name_));
  if (row == nullptr) return nullptr;
  // Both values must be close before either is written, so an axis is never paired with a
  // flattening from another source. For WGS_1984, an axis of 6378137.001 with the tabulated
  // flattening becomes 6378137.0, whereas 6378388.0 leaves both untouched. The numbers alone could
  // not tell WGS_1984 from GRS_1980: the axes are equal and the flattenings differ by only about
  // 1.6e-11.
  if (close_(*axis, row->axis, std::ldexp(1.0, -29)) && close_(*flattening, row->flattening, std::ldexp(1.0, -28))) {
    *axis = row->axis;
    *flattening = row->flattening;
  }
  return row;
}

double pe_angunit_validate(double factor, const char* name) { return validate_unit_(pe_angunit_tbl, factor, name); }

double pe_linunit_validate(double factor, const char* name) { return validate_unit_(pe_linunit_tbl, factor, name); }

double pe_areaunit_validate(double factor, const char* name) { return validate_unit_(pe_areaunit_tbl, factor, name); }

// Finds out whether a unit is angular or linear, and sets *type on every path, so type must not be
// null. The name is required because factors overlap: 1.0 is both Radian and Meter. With 1.0 and
// "Meter" the angular scan rejects Radian by name, and the linear scan then gives PE_TYPE_LINUNIT.
double pe_anyunit_validate(double factor, const char* name, int* type) {
  if (const pe_unit_row_t* row = find_unit_(pe_angunit_tbl, factor, name, true)) {
    *type = PE_TYPE_ANGUNIT;
    return row->factor;
  }
  // No name occurs in both tables, so the order of the two searches does not affect the result.
  if (const pe_unit_row_t* row = find_unit_(pe_linunit_tbl, factor, name, true)) {
    *type = PE_TYPE_LINUNIT;
    return row->factor;
  }
  *type = PE_TYPE_UNIT;
  // Area units are not searched, so they end here too, as PE_TYPE_UNIT with the factor unchanged.
  return factor;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
