#pragma once
// The built-in synonym tables of the projection engine: for each object type
// that takes part, the names other systems use (EPSG, database products,
// superseded engine spellings) mapped to the engine's own names. Constant
// data shared by every thread without locking once built; the lookups over
// them live with the text form of engine objects.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// One entry: the name another system uses, the engine's name, the authority
// that uses it (null: no particular authority) and the keep-flag (0: a text
// using the synonym keeps it as the object's original name; 1: a superseded
// spelling that is read but never kept or written).
struct pe_synonym_t {
  const char* synonym;
  const char* actual;
  const char* authority;
  int keep_flag;
};

// A type's table: entries ordered by synonym, then authority (null as empty),
// under pe_strcmp_ci, as the binary search by synonym needs.
struct pe_synonym_tbl_t {
  const pe_synonym_t* entries;
  int count;
};

// The engine's own rows of a type (null for a type without any); the built-in
// database joins each EPSG object's name to them.
const pe_synonym_tbl_t* pe_synonym_engine_rows(int type);

// The address of each type's table: the engine's rows and those of the
// built-in database, built on first use (never null; an empty table has
// count 0).
const pe_synonym_tbl_t* pe_obj_geogcs_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_projcs_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_geoxyzcs_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_vertcs_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_hvcoordsys_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_datum_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_vdatum_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_geogtran_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_linunit_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_angunit_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_primem_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_spheroid_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_method_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_htmethod_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_projection_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_parameter_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_verttran_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_vtmethod_synonym_tbl_rtn(void);
const pe_synonym_tbl_t* pe_obj_areaunit_synonym_tbl_rtn(void);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
