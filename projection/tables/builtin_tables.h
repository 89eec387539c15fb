#pragma once
// The tables of the built-in object database: per object type a data table
// of rows sorted by code, a code-change table sorted by old code, a
// deprecation table sorted by code and a synonym table; beside them the
// descriptions, catalogue folders, areas of use, metadata rows and
// definition-string names. The rows come from the EPSG dataset (the
// generated text of builtin_epsg.cpp, read once on first use) and from the
// engine's own tables (units, registries, synonyms, the rows of its own
// authority). Once built the tables never change: every accessor may run on
// any thread, the first call building them under the C++ static guard.

#include <cstdint>

#include "projection/tables/synonym_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

// The generated EPSG rows: one row a line, tab-separated (format in the
// generated file's head).
extern const char pe_db_builtin_epsg_text[];

extern "C" {

// Data rows. Every row begins with the object name and the code.
struct pe_obj_geogcs_row_t {
  const char* name;
  int32_t code;
  int32_t datum;
  int32_t primem;
  int32_t unit;
};
// The parameters of a row are the pairs [parm_first, parm_first +
// parm_count) of the type table's code and value arrays.
struct pe_obj_projcs_row_t {
  const char* name;
  int32_t code;
  int32_t geogcs;
  int32_t projection;
  int32_t unit;
  int32_t parm_first;
  int32_t parm_count;
};
struct pe_obj_vertcs_row_t {
  const char* name;
  int32_t code;
  int32_t datum;  // vertical datum, or horizontal datum
  int32_t unit;
  double shift;      // Vertical_Shift
  double direction;  // Direction
};
struct pe_obj_geoxyzcs_row_t {
  const char* name;
  int32_t code;
  int32_t geogcs;
  int32_t unit;
};
struct pe_obj_hvcoordsys_row_t {
  const char* name;
  int32_t code;
  int32_t coordsys;
  int32_t vertcs;
};
struct pe_obj_datum_row_t {
  const char* name;
  int32_t code;
  int32_t spheroid;
};
struct pe_obj_vdatum_row_t {
  const char* name;
  int32_t code;
};
struct pe_obj_geogtran_row_t {
  const char* name;
  int32_t code;
  int32_t geogcs1;
  int32_t geogcs2;
  int32_t method;
  const char* dataset;  // null for none
  int32_t parm_first;
  int32_t parm_count;
};
struct pe_obj_verttran_row_t {
  const char* name;
  int32_t code;
  int32_t geogcs;  // 0 for none
  int32_t vertcs1;
  int32_t vertcs2;
  int32_t vtmethod;
  const char* dataset;
  int32_t parm_first;
  int32_t parm_count;
};
// Angular, linear and area units; refcode is the matching area unit of a
// linear unit and the matching linear unit of an area unit (0 for none),
// unused for angular units. Texts in UTF-8.
struct pe_obj_unit_row_t {
  const char* name;
  int32_t code;
  const char* display;
  const char* plural;
  const char* abbr;
  double factor;
  int32_t refcode;
};
struct pe_obj_primem_row_t {
  const char* name;
  int32_t code;
  double longitude;  // degrees
};
struct pe_obj_spheroid_row_t {
  const char* name;
  int32_t code;
  double axis;        // metres
  double flattening;  // 0 for a sphere
};

struct pe_db_builtin_data_tbl_t {
  const void* rows;
  int32_t count;
  int32_t row_size;
  const int32_t* parm_codes;  // null for types without parameters
  const double* parm_values;
  int32_t parm_count;
};

struct pe_db_builtin_codechange_t {
  int32_t old_code;
  int32_t new_code;
};
struct pe_db_builtin_codechange_tbl_t {
  const pe_db_builtin_codechange_t* rows;
  int32_t count;
};
struct pe_db_builtin_deprecated_t {
  int32_t code;
  int32_t status;  // PE_STATUS_DISCONTINUED or PE_STATUS_DEAD
};
struct pe_db_builtin_deprecated_tbl_t {
  const pe_db_builtin_deprecated_t* rows;
  int32_t count;
};

// One row per object type, ending with type 0; null tables where the type
// has none. The registry types carry a synonym table only.
struct pe_db_builtin_type_t {
  uint32_t type;
  const pe_db_builtin_deprecated_tbl_t* deprecated;
  const pe_db_builtin_codechange_tbl_t* codechange;
  const pe_synonym_tbl_t* synonyms;
  const pe_db_builtin_data_tbl_t* data;
};

// Descriptions, sorted by type, then code.
struct pe_obj_desc_t {
  int32_t code;
  int32_t type;
  const char* text;
};
struct pe_obj_desc_tbl_t {
  const pe_obj_desc_t* rows;
  int32_t count;
};

// Catalogue folders (the areainfo records): type 1, 2 or 8, code, folder
// and display name.
struct pe_obj_prjs_t {
  int32_t type;
  int32_t code;
  const char* folder;
  const char* name;
};
struct pe_obj_prjs_tbl_t {
  const pe_obj_prjs_t* rows;
  int32_t count;
};

// Areas of use in degrees, sorted by area code.
struct pe_obj_areacode_t {
  int32_t code;
  const char* name;
  double south;
  double north;
  double west;
  double east;
};
struct pe_obj_areacode_tbl_t {
  const pe_obj_areacode_t* rows;
  int32_t count;
};

// Metadata rows of one object type, sorted by code; accuracy in metres (0
// for coordinate systems).
struct pe_obj_mda_t {
  int32_t code;
  int32_t area;
  double accuracy;
};
struct pe_obj_mda_tbl_t {
  const pe_obj_mda_t* rows;
  int32_t count;
};
struct pe_db_builtin_mda_t {
  int32_t type;  // 0 ends the master
  const pe_obj_mda_tbl_t* table;
};

// Definition-string names of one type: the main rows and the former names,
// each sorted by name under pe_strcmp_i.
struct pe_obj_defstring_t {
  int32_t code;
  const char* name;
};
struct pe_obj_defstring_tbl_t {
  const pe_obj_defstring_t* main;
  int32_t main_count;
  const pe_obj_defstring_t* extra;
  int32_t extra_count;
};
struct pe_db_builtin_defstring_t {
  int32_t type;  // 0 ends the master
  const pe_obj_defstring_tbl_t* table;
  const char* prefix;
};

// The master tables (each ending with a row of type 0). While the tables
// cannot be built (no memory; error 1 reported) each is empty: only its end
// row, or a count of 0; a later call tries the building again.
const pe_db_builtin_type_t* pe_db_builtin_type_tbl_rtn(void);
const pe_db_builtin_mda_t* pe_db_builtin_mda_tbl_rtn(void);
const pe_db_builtin_defstring_t* pe_db_builtin_defstring_tbl_rtn(void);
const pe_obj_desc_tbl_t* pe_obj_desc_tbl_rtn(void);
const pe_obj_prjs_tbl_t* pe_obj_prjs_tbl_rtn(void);
const pe_obj_areacode_tbl_t* pe_obj_areacode_tbl_rtn(void);

// The row of exactly that type (the first row answers 0x1 at once), or
// null (also while the tables cannot be built).
const pe_db_builtin_type_t* pe_db_builtin_type_lookup(int type);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
