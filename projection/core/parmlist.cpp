/*
 * Keeps the built-in parameter rows in one constant array and answers lookups by code or name with
 * a scan from the top that ends at the row of code 0, so nothing has to be set up or locked. The
 * slot and default lookups go through the row lookups and turn a missing row into -1 or 0.0. A
 * name is tried against the rows first; only then may a grid-file name fall back to its shared
 * row, and the default lookup leaves that second step out. Returned rows point into the array, so
 * callers must not free them.
 */
#include "projection/core/parmlist.h"

#include <cstring>

#include "projection/core/parameter_codes.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr const char* kAuth_ = "KALDO";
constexpr const char* kVersion_ = "10.2.1";
constexpr uint32_t kDataset_code_ = Parm::Dataset.code;

// A row of the table: the parameter's code and slot, its name, default and
// the object types that take it.
constexpr pe_parmlist_t row_(Parameter_id parameter, const char* name, double dflt, int32_t types) {
  // The cast is required: inside braces a signed code that is not a constant, as a function
  // parameter is not, may not be narrowed to the unsigned field.
  return {static_cast<uint32_t>(parameter.code), kAuth_, kVersion_, name, dflt, parameter.slot, types};
}

// Finds a row by its own name, without the prefix rule for grid files. The loop must stop at the
// row of code 0 before comparing, because that row's name is null.
const pe_parmlist_t* from_name_exact_(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  for (const pe_parmlist_t* row = pe_parmlist_tbl; row->code != 0; ++row) {
    if (pe_strcmp_ci(row->name, name) != 0) continue;
    // The loose comparison skips '_', which would make "dataset" the grid
    // row; that row takes its own name only, underscore included.
    if (row->code == kDataset_code_ && pe_strcmp_i(name, row->name) != 0) continue;
    return row;
  }
  return nullptr;
}

// Accepts "dataset_conus" (13 characters) but not "dataset_" alone, whose length of exactly 8
// fails the test; the caller has already tried that name against the rows.
bool dataset_name_(const char* name) {
  if (name == nullptr || std::strlen(name) <= 8) return false;
  // Room for the 8 prefix characters and a NUL, so that a whole-string comparison can test the
  // prefix. The length test above keeps the copy inside name.
  char head[9];
  std::memcpy(head, name, 8);
  head[8] = '\0';
  return pe_strcmp_i(head, "dataset_") == 0;
}

}  // namespace

extern "C" {

// New rows go above the end row, with a code other than 0 and a slot from 0 to 15. The first match
// wins, so a later row that repeats a code or a loosely equal name could not be reached by that
// key.
const pe_parmlist_t pe_parmlist_tbl[] = {
    row_(Parm::False_Easting, "False_Easting", 0.0, PE_PARM_PROJCS),
    row_(Parm::False_Northing, "False_Northing", 0.0, PE_PARM_PROJCS),
    row_(Parm::Scale_Factor, "Scale_Factor", 1.0, PE_PARM_PROJCS),
    row_(Parm::Azimuth, "Azimuth", 45.0, PE_PARM_PROJCS),
    row_(Parm::Height, "Height", 0.0, PE_PARM_PROJCS),
    row_(Parm::Vertical_Shift, "Vertical_Shift", 0.0, PE_PARM_VERTCS),
    row_(Parm::Direction, "Direction", 1.0, PE_PARM_VERTCS),
    row_(Parm::Central_Meridian, "Central_Meridian", 0.0, PE_PARM_PROJCS),
    row_(Parm::Longitude_Of_Origin, "Longitude_Of_Origin", 0.0, PE_PARM_PROJCS),
    row_(Parm::Longitude_Of_Center, "Longitude_Of_Center", -75.0, PE_PARM_PROJCS),
    row_(Parm::Longitude_Of_1st_Point, "Longitude_Of_1st_Point", 0.0, PE_PARM_PROJCS),
    row_(Parm::Longitude_Of_2nd_Point, "Longitude_Of_2nd_Point", 60.0, PE_PARM_PROJCS),
    row_(Parm::Central_Parallel, "Central_Parallel", 0.0, PE_PARM_PROJCS),
    row_(Parm::Latitude_Of_Origin, "Latitude_Of_Origin", 0.0, PE_PARM_PROJCS),
    row_(Parm::Latitude_Of_Center, "Latitude_Of_Center", 40.0, PE_PARM_PROJCS),
    row_(Parm::Latitude_Of_1st_Point, "Latitude_Of_1st_Point", 0.0, PE_PARM_PROJCS),
    row_(Parm::Latitude_Of_2nd_Point, "Latitude_Of_2nd_Point", 60.0, PE_PARM_PROJCS),
    row_(Parm::Standard_Parallel_1, "Standard_Parallel_1", 60.0, PE_PARM_PROJCS),
    row_(Parm::Standard_Parallel_2, "Standard_Parallel_2", 60.0, PE_PARM_PROJCS),
    row_(Parm::Pseudo_Standard_Parallel_1, "Pseudo_Standard_Parallel_1", 60.0, PE_PARM_PROJCS),
    row_(Parm::Auxiliary_Sphere_Type, "Auxiliary_Sphere_Type", 0.0, PE_PARM_PROJCS),
    row_(Parm::Option, "Option", 0.0, PE_PARM_PROJCS),
    row_(Parm::X_Scale, "X_Scale", 1.0, PE_PARM_PROJCS),
    row_(Parm::Y_Scale, "Y_Scale", 1.0, PE_PARM_PROJCS),
    row_(Parm::XY_Plane_Rotation, "XY_Plane_Rotation", 0.0, PE_PARM_PROJCS),
    row_(Parm::X_Axis_Translation, "X_Axis_Translation", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::Y_Axis_Translation, "Y_Axis_Translation", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::Z_Axis_Translation, "Z_Axis_Translation", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::X_Axis_Rotation, "X_Axis_Rotation", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::Y_Axis_Rotation, "Y_Axis_Rotation", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::Z_Axis_Rotation, "Z_Axis_Rotation", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::Scale_Difference, "Scale_Difference", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::Dataset, "Dataset_", 0.0, PE_PARM_GEOGTRAN | PE_PARM_VERTTRAN),
    row_(Parm::X_Coordinate_of_Rotation_Origin, "X_Coordinate_of_Rotation_Origin", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::Y_Coordinate_of_Rotation_Origin, "Y_Coordinate_of_Rotation_Origin", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::Z_Coordinate_of_Rotation_Origin, "Z_Coordinate_of_Rotation_Origin", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::Longitude_Offset, "Longitude_Offset", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::Latitude_Offset, "Latitude_Offset", 0.0, PE_PARM_GEOGTRAN),
    row_(Parm::Vertical_Offset, "Vertical_Offset", 0.0, PE_PARM_VERTTRAN),
    row_(Parm::Latitude_Of_Evaluation, "Latitude_Of_Evaluation", 0.0, PE_PARM_VERTTRAN),
    row_(Parm::Longitude_Of_Evaluation, "Longitude_Of_Evaluation", 0.0, PE_PARM_VERTTRAN),
    row_(Parm::Inclination_North, "Inclination_North", 0.0, PE_PARM_VERTTRAN),
    row_(Parm::Inclination_East, "Inclination_East", 0.0, PE_PARM_VERTTRAN),
    row_(Parm::Interpolation_Type, "Interpolation_Type", 0.0, PE_PARM_VERTTRAN),
    {0, nullptr, nullptr, nullptr, 0.0, 0, 0},
};

// Leaves out the end row: 45 entries less 1 gives 44.
const int pe_parmlist_tbl_cnt = sizeof(pe_parmlist_tbl) / sizeof(pe_parmlist_tbl[0]) - 1;

const pe_parmlist_t* pe_parmlist_from_code(int code) {
  // Code 0 gives null, since the loop stops before comparing the end row. A negative code turns
  // into a large unsigned number that no row holds.
  for (const pe_parmlist_t* row = pe_parmlist_tbl; row->code != 0; ++row)
    if (row->code == static_cast<uint32_t>(code)) return row;
  return nullptr;
}

const pe_parmlist_t* pe_parmlist_from_name(const char* name) {
  const pe_parmlist_t* row = from_name_exact_(name);
  // "dataset_conus" matches no row but passes the prefix test, so it gets the row of code 100047
  // and, through the index lookup, slot 15.
  if (row == nullptr && dataset_name_(name)) row = pe_parmlist_from_code(kDataset_code_);
  return row;
}

int pe_parmlist_index_from_code(int code) {
  const pe_parmlist_t* row = pe_parmlist_from_code(code);
  // Slot 0 is a real slot, so absence needs a negative value; test for it before indexing a
  // parameter array.
  return row != nullptr ? row->index : -1;
}

int pe_parmlist_index_from_name(const char* name) {
  const pe_parmlist_t* row = pe_parmlist_from_name(name);
  return row != nullptr ? row->index : -1;
}

double pe_parmlist_default_from_code(int code) {
  const pe_parmlist_t* row = pe_parmlist_from_code(code);
  return row != nullptr ? row->dflt : 0.0;
}

double pe_parmlist_default_from_name(const char* name) {
  // The row-only search makes "dataset_conus" unknown here. The result 0.0 does not tell an
  // unknown name from a row whose default is 0.0.
  const pe_parmlist_t* row = from_name_exact_(name);
  return row != nullptr ? row->dflt : 0.0;
}

int pe_parmlist_count(void) { return pe_parmlist_tbl_cnt; }

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
