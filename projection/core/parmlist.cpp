#include "projection/core/parmlist.h"

#include <cstring>

#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr const char* kAuth_ = "KALDO";
constexpr const char* kVersion_ = "10.2.1";
constexpr uint32_t kDataset_code_ = 100047;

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

bool dataset_name_(const char* name) {
  if (name == nullptr || std::strlen(name) <= 8) return false;
  char head[9];
  std::memcpy(head, name, 8);
  head[8] = '\0';
  return pe_strcmp_i(head, "dataset_") == 0;
}

}  // namespace

extern "C" {

const pe_parmlist_t pe_parmlist_tbl[] = {
    {100001, kAuth_, kVersion_, "False_Easting", 0.0, 0, PE_PARM_PROJCS},
    {100002, kAuth_, kVersion_, "False_Northing", 0.0, 1, PE_PARM_PROJCS},
    {100003, kAuth_, kVersion_, "Scale_Factor", 1.0, 5, PE_PARM_PROJCS},
    {100004, kAuth_, kVersion_, "Azimuth", 45.0, 7, PE_PARM_PROJCS},
    {100005, kAuth_, kVersion_, "Height", 0.0, 15, PE_PARM_PROJCS},
    {100006, kAuth_, kVersion_, "Vertical_Shift", 0.0, 0, PE_PARM_VERTCS},
    {100007, kAuth_, kVersion_, "Direction", 1.0, 1, PE_PARM_VERTCS},
    {100010, kAuth_, kVersion_, "Central_Meridian", 0.0, 2, PE_PARM_PROJCS},
    {100011, kAuth_, kVersion_, "Longitude_Of_Origin", 0.0, 2, PE_PARM_PROJCS},
    {100012, kAuth_, kVersion_, "Longitude_Of_Center", -75.0, 10, PE_PARM_PROJCS},
    {100013, kAuth_, kVersion_, "Longitude_Of_1st_Point", 0.0, 8, PE_PARM_PROJCS},
    {100014, kAuth_, kVersion_, "Longitude_Of_2nd_Point", 60.0, 9, PE_PARM_PROJCS},
    {100020, kAuth_, kVersion_, "Central_Parallel", 0.0, 6, PE_PARM_PROJCS},
    {100021, kAuth_, kVersion_, "Latitude_Of_Origin", 0.0, 6, PE_PARM_PROJCS},
    {100022, kAuth_, kVersion_, "Latitude_Of_Center", 40.0, 11, PE_PARM_PROJCS},
    {100023, kAuth_, kVersion_, "Latitude_Of_1st_Point", 0.0, 3, PE_PARM_PROJCS},
    {100024, kAuth_, kVersion_, "Latitude_Of_2nd_Point", 60.0, 4, PE_PARM_PROJCS},
    {100025, kAuth_, kVersion_, "Standard_Parallel_1", 60.0, 3, PE_PARM_PROJCS},
    {100026, kAuth_, kVersion_, "Standard_Parallel_2", 60.0, 4, PE_PARM_PROJCS},
    {100027, kAuth_, kVersion_, "Pseudo_Standard_Parallel_1", 60.0, 3, PE_PARM_PROJCS},
    {100035, kAuth_, kVersion_, "Auxiliary_Sphere_Type", 0.0, 12, PE_PARM_PROJCS},
    {100036, kAuth_, kVersion_, "Option", 0.0, 15, PE_PARM_PROJCS},
    {100037, kAuth_, kVersion_, "X_Scale", 1.0, 12, PE_PARM_PROJCS},
    {100038, kAuth_, kVersion_, "Y_Scale", 1.0, 13, PE_PARM_PROJCS},
    {100039, kAuth_, kVersion_, "XY_Plane_Rotation", 0.0, 14, PE_PARM_PROJCS},
    {100040, kAuth_, kVersion_, "X_Axis_Translation", 0.0, 0, PE_PARM_GEOGTRAN},
    {100041, kAuth_, kVersion_, "Y_Axis_Translation", 0.0, 1, PE_PARM_GEOGTRAN},
    {100042, kAuth_, kVersion_, "Z_Axis_Translation", 0.0, 2, PE_PARM_GEOGTRAN},
    {100043, kAuth_, kVersion_, "X_Axis_Rotation", 0.0, 3, PE_PARM_GEOGTRAN},
    {100044, kAuth_, kVersion_, "Y_Axis_Rotation", 0.0, 4, PE_PARM_GEOGTRAN},
    {100045, kAuth_, kVersion_, "Z_Axis_Rotation", 0.0, 5, PE_PARM_GEOGTRAN},
    {100046, kAuth_, kVersion_, "Scale_Difference", 0.0, 6, PE_PARM_GEOGTRAN},
    {100047, kAuth_, kVersion_, "Dataset_", 0.0, 15, PE_PARM_GEOGTRAN | PE_PARM_VERTTRAN},
    {100048, kAuth_, kVersion_, "X_Coordinate_of_Rotation_Origin", 0.0, 7, PE_PARM_GEOGTRAN},
    {100049, kAuth_, kVersion_, "Y_Coordinate_of_Rotation_Origin", 0.0, 8, PE_PARM_GEOGTRAN},
    {100050, kAuth_, kVersion_, "Z_Coordinate_of_Rotation_Origin", 0.0, 9, PE_PARM_GEOGTRAN},
    {100051, kAuth_, kVersion_, "Longitude_Offset", 0.0, 10, PE_PARM_GEOGTRAN},
    {100052, kAuth_, kVersion_, "Latitude_Offset", 0.0, 11, PE_PARM_GEOGTRAN},
    {100060, kAuth_, kVersion_, "Vertical_Offset", 0.0, 0, PE_PARM_VERTTRAN},
    {100061, kAuth_, kVersion_, "Latitude_Of_Evaluation", 0.0, 6, PE_PARM_VERTTRAN},
    {100062, kAuth_, kVersion_, "Longitude_Of_Evaluation", 0.0, 2, PE_PARM_VERTTRAN},
    {100063, kAuth_, kVersion_, "Inclination_North", 0.0, 13, PE_PARM_VERTTRAN},
    {100064, kAuth_, kVersion_, "Inclination_East", 0.0, 14, PE_PARM_VERTTRAN},
    {100065, kAuth_, kVersion_, "Interpolation_Type", 0.0, 12, PE_PARM_VERTTRAN},
    {0, nullptr, nullptr, nullptr, 0.0, 0, 0},
};

const int pe_parmlist_tbl_cnt = sizeof(pe_parmlist_tbl) / sizeof(pe_parmlist_tbl[0]) - 1;

const pe_parmlist_t* pe_parmlist_from_code(int code) {
  for (const pe_parmlist_t* row = pe_parmlist_tbl; row->code != 0; ++row)
    if (row->code == static_cast<uint32_t>(code)) return row;
  return nullptr;
}

const pe_parmlist_t* pe_parmlist_from_name(const char* name) {
  const pe_parmlist_t* row = from_name_exact_(name);
  if (row == nullptr && dataset_name_(name)) row = pe_parmlist_from_code(kDataset_code_);
  return row;
}

int pe_parmlist_index_from_code(int code) {
  const pe_parmlist_t* row = pe_parmlist_from_code(code);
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
  const pe_parmlist_t* row = from_name_exact_(name);
  return row != nullptr ? row->dflt : 0.0;
}

int pe_parmlist_count(void) { return pe_parmlist_tbl_cnt; }

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
