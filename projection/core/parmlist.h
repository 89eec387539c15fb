#pragma once
// The built-in parameter table: the 44 parameter names the engine knows,
// each with its code, default value, fixed slot in the 16-slot parameter
// array and the object types that take it, and the lookups on it. Constant
// data; any thread. Names compare loosely (pe_strcmp_ci).

#include <cstdint>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Object types that take a parameter (the types column).
constexpr int PE_PARM_PROJCS = 0x2;
constexpr int PE_PARM_VERTCS = 0x8;
constexpr int PE_PARM_GEOGTRAN = 0x80;
constexpr int PE_PARM_VERTTRAN = 0x80000;

// Number of slots of every parameter array.
constexpr int PE_PARM_MAX = 16;

struct pe_parmlist_t {
  uint32_t code;
  const char* authority;
  const char* version;
  const char* name;
  double dflt;
  int32_t index;  // slot 0..15
  int32_t types;
};

// 44 rows, then a row of code 0 and null texts.
extern const pe_parmlist_t pe_parmlist_tbl[];
extern const int pe_parmlist_tbl_cnt;

// The first row of that code, or null.
const pe_parmlist_t* pe_parmlist_from_code(int code);
// The first row of that name; a name matching no row that is longer than 8
// characters and begins with "dataset_" (pe_strcmp_i) gives the "Dataset_"
// row (code 100047), which stands for every grid-file parameter. Null else.
const pe_parmlist_t* pe_parmlist_from_name(const char* name);
// Slot of the row, or -1; by name the "dataset_" rule gives 15.
int pe_parmlist_index_from_code(int code);
int pe_parmlist_index_from_name(const char* name);
// Default of the row, 0.0 when unknown (no "dataset_" rule).
double pe_parmlist_default_from_code(int code);
double pe_parmlist_default_from_name(const char* name);
// 44.
int pe_parmlist_count(void);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
