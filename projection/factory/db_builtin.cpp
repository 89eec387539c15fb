/*
 * Serves read-only object records from tables compiled into the engine, filling the caller's
 * pe_dbrec_t row by row. Count, index and search settle the record kind first (deprecation, code
 * change, synonym), then the types that have tables of their own, and fall through to the generic
 * data tables for the rest. A generic row goes through pe_db_builtin_obj_copy, which spreads its
 * columns over the record, and then set_range_authority_, which adds the authority. The halving
 * searches trust the order of the rows, so a table edit that breaks the order makes existing rows
 * unfindable without any error.
 */
#include "projection/factory/db_builtin.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "common/numeric_constants.h"
#include "projection/core/methlist.h"
#include "projection/core/object_types.h"
#include "projection/core/parameter_codes.h"
#include "projection/core/parmlist.h"
#include "projection/core/projlist.h"
#include "projection/factory/codes.h"
#include "projection/factory/dbrec.h"
#include "projection/support/system.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Open ANDs the handle's type mask with this, so a type bit missing here cannot be switched on by
// the caller.
constexpr uint32_t kServed_types_ = 0x778FFFF;
constexpr uint32_t kBuiltin_flag_ = 0x8;

// Shared by the writing routines and by an open that asks for write access. The error is cleared
// before it is set, and a null handle is accepted: the message then carries "builtin" instead of a
// location.
int db_builtin_read_only_(pe_database_t* db, pe_err_t* err) {
  pe_err_clear(err);
  pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 502, db != nullptr ? db->location : "builtin");
  return -1;
}

// The key arrives as an untyped pointer. Copying its bytes avoids the alignment and aliasing rules
// that a cast to int32_t* would have to meet.
int32_t key_code_(const void* key) {
  int32_t code;
  std::memcpy(&code, key, sizeof code);
  return code;
}

// A type-and-code key is two int32_t values back to back: the type in bytes 0 to 3, the code in
// bytes 4 to 7.
void key_type_code_(const void* key, int32_t* type, int32_t* code) {
  std::memcpy(type, key, sizeof *type);
  std::memcpy(code, static_cast<const char*>(key) + sizeof *type, sizeof *code);
}

// Rows of every data table start with the name and the code.
struct Row_head {
  // row_at_ views rows of different structs through these two fields. A row struct that put
  // anything ahead of them would feed wrong codes and names to every search of its table.
  const char* name;
  int32_t code;
};
// Steps by the table's own row_size, since real rows are longer than Row_head: with a row_size of
// 40, row 3 starts at byte 120. The index is not checked here; callers keep it below the count.
const Row_head* row_at_(const pe_db_builtin_data_tbl_t* t, int i) {
  return reinterpret_cast<const Row_head*>(static_cast<const char*>(t->rows) +
                                           static_cast<size_t>(i) * static_cast<size_t>(t->row_size));
}

// Reads the element's first four bytes as its code, so each row type searched with this must begin
// with the code it is sorted by. Comparing instead of subtracting keeps the sign right where a
// difference would overflow, as with -2147483648 and 1.
int compare_code_(const void* key, const void* element) {
  const int32_t a = *static_cast<const int32_t*>(key);
  const int32_t b = *static_cast<const int32_t*>(element);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// The parameters of a row, each into the slot of its code.
void copy_parameters_(pe_dbrec_t* rec, int base, const int32_t* codes, const double* values, int32_t first,
                      int32_t count) {
  // A table without parameter arrays is no error; the record's parameter slots are left as they
  // were.
  if (codes == nullptr || values == nullptr) return;
  // All rows of a table share one pool of codes and values, and each row owns a slice of it: first
  // 10 and count 3 mean entries 10, 11 and 12.
  for (int32_t i = first; i < first + count; ++i) {
    // The slot follows from the parameter's code, not from its position in the slice. A slot
    // outside 0 to PE_PARM_MAX - 1 is skipped without an error.
    const int slot = pe_parmlist_index_from_code(codes[i]);
    if (slot >= 0 && slot < PE_PARM_MAX) pe_dbrec_put_parm(rec, base, slot, codes[i], values[i]);
  }
}

// Writes UTF-8 text to a record field as UTF-16, with null stored as empty text. The work buffer
// holds 80 units, so units must lie between 1 and 80.
void put_utf16_(pe_dbrec_t* rec, int offset, const char* text, int units) {
  pe_uchar buffer[80];
  pe_str_utf8_to_uni(buffer, text != nullptr ? text : "", units);
  // Forces an end inside the field even if the text fills it: with 80 units, at most 79 carry
  // text.
  buffer[units - 1] = 0;
  pe_dbrec_put_utext(rec, offset, buffer, units);
}

// Looks up the range that the code falls in for this type. Without such a range the record's
// authority and version stay as they were, and the caller is not told.
void set_range_authority_(pe_dbrec_t* rec, int type, int code) {
  const pe_coderange_t* range = pe_factory_coderanges_entry(type, code);
  if (range == nullptr) return;
  pe_strncpy(rec->authname, range->authority, sizeof rec->authname);
  pe_strncpy(rec->authver, range->version, sizeof rec->authver);
}

// "*" accepts any row, "!" accepts only rows without an authority, and other texts must match
// apart from case. A null row authority counts as empty.
bool authority_passes_(const char* row_authority, const char* wanted) {
  if (std::strcmp(wanted, "*") == 0) return true;
  if (std::strcmp(wanted, "!") == 0) return row_authority == nullptr || *row_authority == 0;
  return pe_strcmp_ci(wanted, row_authority != nullptr ? row_authority : "") == 0;
}

// The key's texts, terminated within their fields.
struct Synonym_key {
  // The lookups pass these copies to string comparisons that need a terminator, which the caller's
  // fixed-width fields need not contain.
  char name[80];
  char authority[16];
  explicit Synonym_key(const pe_db_synonym_key_t* key) {
    pe_strncpy(name, key->name, sizeof name);
    pe_strncpy(authority, key->authority, sizeof authority);
  }
};

void put_synonym_(pe_dbrec_t* rec, const pe_synonym_t& row) {
  pe_dbrec_put_text(rec, PE_DBREC_SYN_NAME, row.synonym, PE_DBREC_NAME_LEN);
  pe_dbrec_put_text(rec, PE_DBREC_SYN_OBJECT, row.actual, PE_DBREC_NAME_LEN);
  pe_dbrec_put_text(rec, PE_DBREC_SYN_AUTHORITY, row.authority, PE_DBREC_SYN_AUTH_LEN);
  pe_dbrec_put_int(rec, PE_DBREC_SYN_FLAG, row.keep_flag);
}

// Metadata of an area: the area's name and its box in degrees.
int put_area_(pe_dbrec_t* rec, int32_t area_code) {
  const pe_obj_areacode_tbl_t* areas = pe_obj_areacode_tbl_rtn();
  // Halving search, so the area rows must ascend by code. A miss returns before anything is
  // written to the record.
  auto* area = static_cast<const pe_obj_areacode_t*>(
      pe_search(&area_code, areas->rows, areas->count, sizeof(pe_obj_areacode_t), 1, compare_code_));
  if (area == nullptr) return -1;
  // The record is named after the area, not after the object whose metadata was asked for.
  pe_strncpy(rec->name, area->name != nullptr ? area->name : "", sizeof rec->name);
  pe_dbrec_put_int(rec, PE_DBREC_METADATA_AREA, area_code);
  // Six doubles go out 8 bytes apart, so the east edge lands at offset 16. The box stays in
  // degrees; the last value is the factor that turns degrees into radians.
  const double extent[6] = {area->west, area->south, area->east, area->north, 0.0, Common::radians_per_degree};
  for (int i = 0; i < 6; ++i) pe_dbrec_put_double(rec, PE_DBREC_METADATA_EXTENT + 8 * i, extent[i]);
  // Codes from 1 to 99999 are credited to EPSG and those from 100000 up to the engine's own
  // authority. Zero and negative codes leave the authority fields untouched.
  if (area_code > 0) {
    const bool own = area_code > 99999;
    pe_strncpy(rec->authname, own ? "KALDO" : "EPSG", sizeof rec->authname);
    pe_strncpy(rec->authver, own ? "10.2.1" : "8.2.6", sizeof rec->authver);
  }
  rec->status = PE_STATUS_CODE;
  return 0;
}

// The area comes first because it is the only step that can fail; a row pointing to an unknown
// area gives -1 with the record still unchanged.
int put_metadata_row_(pe_dbrec_t* rec, int type, const pe_obj_mda_t& row) {
  if (put_area_(rec, row.area) != 0) return -1;
  pe_dbrec_put_int(rec, PE_DBREC_CODE, row.code);
  pe_dbrec_put_int(rec, PE_DBREC_OBJTYPE, type);
  pe_dbrec_put_double(rec, PE_DBREC_METADATA_ACCURACY, row.accuracy);
  return 0;
}

// The name is whatever the caller passes: a table row's name for lookups by code or index, the
// user's own text for lookups by name.
void put_defstring_(pe_dbrec_t* rec, int type, int code, const char* name) {
  pe_strncpy(rec->name, name, sizeof rec->name);
  pe_dbrec_put_int(rec, PE_DBREC_CODE, code);
  pe_dbrec_put_int(rec, PE_DBREC_OBJTYPE, type);
}

// The master list ends with a row of type 0, so asking for type 0 gives null.
const pe_db_builtin_defstring_t* defstring_master_row_(int type) {
  for (const pe_db_builtin_defstring_t* d = pe_db_builtin_defstring_tbl_rtn(); d->type != 0; ++d)
    if (d->type == type) return d;
  return nullptr;
}

// The rows must be sorted in the order of pe_strcmp_i, which is not the comparison the synonym and
// data lookups use. With 5 rows the first probe is row 2; a smaller name then sets hi to 1 and
// probes row 0. An empty table starts with hi at -1 and gives null.
const pe_obj_defstring_t* defstring_by_name_(const pe_obj_defstring_t* rows, int count, const char* name) {
  int lo = 0, hi = count - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = pe_strcmp_i(name, rows[mid].name);
    if (c == 0) return &rows[mid];
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

// The trailing slash belongs to the prefix because pe_db_builtin_index joins prefix and folder
// with nothing between them. Other types get no prefix.
const char* folder_prefix_(int type) {
  switch (type) {
    case PE_TYPE_GEOGCS:
      return "Geographic Coordinate Systems/";
    case PE_TYPE_PROJCS:
      return "Projected Coordinate Systems/";
    case PE_TYPE_VERTCS:
      return "Vertical Coordinate Systems/";
    default:
      return "";
  }
}

// A type without the table, or an unknown type, counts as 0 here, while a plain data count answers
// -1 for an unknown type. The default branch means synonyms, since the caller passes only the
// three kinds.
int count_kind_(const pe_db_builtin_type_t* t, int kind) {
  if (t == nullptr) return 0;
  switch (kind) {
    case PE_DBREC_DEP:
      return t->deprecated != nullptr ? t->deprecated->count : 0;
    case PE_DBREC_CHG:
      return t->codechange != nullptr ? t->codechange->count : 0;
    default:
      return t->synonyms != nullptr ? t->synonyms->count : 0;
  }
}

}  // namespace

extern "C" {

// The slots are filled by position. Create, delete and flush share one signature, so swapping them
// would still compile and call the wrong routine.
const pe_db_vector_t pe_db_builtin_vector_tbl = {
    pe_db_builtin_open,   pe_db_builtin_close, pe_db_builtin_mask,   pe_db_builtin_create,
    pe_db_builtin_delete, pe_db_builtin_flush, pe_db_builtin_addrec, pe_db_builtin_updrec,
    pe_db_builtin_delrec, pe_db_builtin_count, pe_db_builtin_index,  pe_db_builtin_search,
};

const pe_db_vector_t* pe_db_builtin_vector(void) { return &pe_db_builtin_vector_tbl; }

void pe_db_builtin_default_open(int mask) {
  pe_database_info_t info;
  // Fields not set below reach pe_database_open as zero bytes.
  std::memset(&info, 0, sizeof info);
  pe_strncpy(info.name, "builtin", sizeof info.name);
  pe_strncpy(info.location, "builtin", sizeof info.location);
  info.objtypes = static_cast<uint32_t>(mask);
  // The result is dropped and no error record is passed, so a failed open goes unreported to the
  // caller.
  pe_database_open(&info, nullptr);
}

int pe_db_builtin_open(pe_database_t* db, pe_err_t* err) {
  pe_err_clear(err);
  if (db == nullptr) return -1;
  // Done before the write check so that the refusal's message names "builtin" even when the handle
  // came without a location.
  if (db->location[0] == 0) pe_strncpy(db->location, "builtin", sizeof db->location);
  // Refused before the types, version and flags are changed; a handle turned away has at most its
  // location filled in.
  if ((db->flags & PE_DBFLAG_WRITE) != 0) return db_builtin_read_only_(db, err);
  // Only narrows. A mask with no served type becomes 0, and the open still succeeds.
  db->objtypes &= kServed_types_;
  db->version_major = 10;
  db->version_minor = 2;
  db->version_patch = 1;
  // Drops the load-data flag and adds two others; the remaining flags of the caller survive.
  db->flags = (db->flags & ~PE_DBFLAG_LOADDATA) | PE_DBFLAG_ANYLOC | kBuiltin_flag_;
  db->backend_word1 = 0;
  db->backend_word2 = 0;
  // The tables are built here, once, rather than by the first search.
  pe_db_builtin_type_tbl_rtn();
  return 0;
}

// Nothing to release: open sets plain fields on the handle and attaches no resource to it.
int pe_db_builtin_close(pe_database_t*) { return 0; }

int pe_db_builtin_mask(pe_database_t* db) { return db != nullptr ? static_cast<int>(db->objtypes) : 0; }

int pe_db_builtin_create(pe_database_t* db, int, int, pe_err_t* err) { return db_builtin_read_only_(db, err); }
int pe_db_builtin_delete(pe_database_t* db, int, int, pe_err_t* err) { return db_builtin_read_only_(db, err); }
int pe_db_builtin_flush(pe_database_t* db, int, int, pe_err_t* err) { return db_builtin_read_only_(db, err); }
int pe_db_builtin_addrec(pe_database_t* db, int, int, pe_dbrec_t*, pe_err_t* err) {
  return db_builtin_read_only_(db, err);
}
int pe_db_builtin_updrec(pe_database_t* db, int, int, pe_dbrec_t*, pe_err_t* err) {
  return db_builtin_read_only_(db, err);
}
int pe_db_builtin_delrec(pe_database_t* db, int, int, const void*, pe_err_t* err) {
  return db_builtin_read_only_(db, err);
}

int pe_db_builtin_count(pe_database_t*, int type, int kind) {
  if (kind == PE_DBREC_DEP || kind == PE_DBREC_CHG || kind == PE_DBREC_SYN)
    return count_kind_(pe_db_builtin_type_lookup(type), kind);
  // The registry's figure wins whenever it is zero or more; only a negative answer lets the
  // built-in tables be counted.
  if (const int n = pe_factory_registry_count(type); n >= 0) return n;
  switch (type) {
    case PE_TYPE_AREAINFO:
      return pe_obj_prjs_tbl_rtn()->count;
    case PE_TYPE_DESCRIPTION:
      return pe_obj_desc_tbl_rtn()->count;
    case PE_TYPE_METADATA:
      return pe_db_builtin_metadata_count();
    case PE_TYPE_DEFSTRING:
      return pe_db_builtin_defstring_count();
    default:
      break;
  }
  const pe_db_builtin_type_t* t = pe_db_builtin_type_lookup(type);
  if (t == nullptr) return -1;
  // A known type without a data table has 0 records, unlike an unknown type, which returned -1
  // just above.
  return t->data != nullptr ? t->data->count : 0;
}

int pe_db_builtin_index(pe_database_t*, int type, int kind, int i, pe_dbrec_t* rec) {
  // With negative indexes gone, the branches below need only compare i with the upper bound.
  if (rec == nullptr || i < 0) return -1;
  // May be null. The types with tables of their own do not need it, so each branch that uses it
  // tests it for itself.
  const pe_db_builtin_type_t* t = pe_db_builtin_type_lookup(type);
  if (kind == PE_DBREC_DEP) {
    if (t == nullptr || t->deprecated == nullptr || i >= t->deprecated->count) return -1;
    pe_dbrec_put_int(rec, PE_DBREC_CODE, t->deprecated->rows[i].code);
    pe_dbrec_put_int(rec, PE_DBREC_SECOND, t->deprecated->rows[i].status);
    return 0;
  }
  if (kind == PE_DBREC_CHG) {
    if (t == nullptr || t->codechange == nullptr || i >= t->codechange->count) return -1;
    pe_dbrec_put_int(rec, PE_DBREC_CODE, t->codechange->rows[i].old_code);
    pe_dbrec_put_int(rec, PE_DBREC_SECOND, t->codechange->rows[i].new_code);
    return 0;
  }
  if (kind == PE_DBREC_SYN) {
    if (t == nullptr || t->synonyms == nullptr || i >= t->synonyms->count) return -1;
    put_synonym_(rec, t->synonyms->entries[i]);
    return 0;
  }
  switch (type) {
    case PE_TYPE_AREAINFO: {
      const pe_obj_prjs_tbl_t* folders = pe_obj_prjs_tbl_rtn();
      if (i >= folders->count) return -1;
      const pe_obj_prjs_t& row = folders->rows[i];
      pe_dbrec_put_int(rec, PE_DBREC_CODE, row.code);
      pe_dbrec_put_int(rec, PE_DBREC_OBJTYPE, row.type);
      rec->status = PE_STATUS_CODE;
      put_utf16_(rec, PE_DBREC_AREAINFO_NAME, row.name, PE_DBREC_NAME_LEN);
      char path[PE_DBREC_FOLDER_LEN];
      // A projected row whose folder is "UTM" becomes "Projected Coordinate Systems/UTM".
      pe_snprintf(path, sizeof path, "%s%s", folder_prefix_(row.type), row.folder);
      // put_utf16_ works in 80 units, so the path is converted in a buffer sized to its own field.
      pe_uchar upath[PE_DBREC_FOLDER_LEN];
      pe_str_utf8_to_uni(upath, path, PE_DBREC_FOLDER_LEN);
      upath[PE_DBREC_FOLDER_LEN - 1] = 0;
      pe_dbrec_put_utext(rec, PE_DBREC_AREAINFO_FOLDER, upath, PE_DBREC_FOLDER_LEN);
      return 0;
    }
    case PE_TYPE_DESCRIPTION: {
      const pe_obj_desc_tbl_t* descriptions = pe_obj_desc_tbl_rtn();
      if (i >= descriptions->count) return -1;
      const pe_obj_desc_t& row = descriptions->rows[i];
      // Looks the row up again by its own type and code, which costs a search but leaves the
      // filling of description records in one place.
      return pe_db_builtin_desc_lookup(row.type, row.code, rec);
    }
    case PE_TYPE_METADATA:
      return pe_db_builtin_metadata_index(rec, i);
    case PE_TYPE_DEFSTRING:
      return pe_db_builtin_defstring_from_index(rec, i);
    default:
      break;
  }
  const pe_db_builtin_data_tbl_t* data = t != nullptr ? t->data : nullptr;
  if (data == nullptr || i >= data->count) return -1;
  // The copy leaves authority and status alone; both are added below, once the copy has succeeded.
  if (pe_db_builtin_obj_copy(rec, row_at_(data, i), data->parm_codes, data->parm_values, type) != 0) return -1;
  set_range_authority_(rec, type, row_at_(data, i)->code);
  rec->status = PE_STATUS_CODE;
  return 0;
}

// What key points to depends on kind and keyform: one int32_t, a type-and-code pair, a text or a
// pe_db_synonym_key_t. The form is therefore checked before the key is read.
int pe_db_builtin_search(pe_database_t*, int type, int kind, const void* key, int keyform, pe_dbrec_t* rec) {
  if (key == nullptr || rec == nullptr) return -1;
  const pe_db_builtin_type_t* t = pe_db_builtin_type_lookup(type);
  if (kind == PE_DBREC_DEP) {
    if (keyform != PE_DBKEY_CODE || t == nullptr) return -1;
    const pe_db_builtin_deprecated_t* row = pe_db_builtin_deprecated_lookup(t->deprecated, key_code_(key));
    if (row == nullptr) return -1;
    pe_dbrec_put_int(rec, PE_DBREC_CODE, row->code);
    pe_dbrec_put_int(rec, PE_DBREC_SECOND, row->status);
    return 0;
  }
  if (kind == PE_DBREC_CHG) {
    if (t == nullptr) return -1;
    // The lookups are named after the code they find, not the one they take. For a row 100 to 200,
    // old-code key 100 and new-code key 200 both reach it, and the record gets 100 as its code and
    // 200 as its second value either way.
    const pe_db_builtin_codechange_t* row =
        keyform == PE_DBKEY_OLDCODE   ? pe_db_builtin_codechange_lookup_new(t->codechange, key_code_(key))
        : keyform == PE_DBKEY_NEWCODE ? pe_db_builtin_codechange_lookup_old(t->codechange, key_code_(key))
                                      : nullptr;
    if (row == nullptr) return -1;
    pe_dbrec_put_int(rec, PE_DBREC_CODE, row->old_code);
    pe_dbrec_put_int(rec, PE_DBREC_SECOND, row->new_code);
    return 0;
  }
  if (kind == PE_DBREC_SYN) {
    if (t == nullptr) return -1;
    const auto* synonym_key = static_cast<const pe_db_synonym_key_t*>(key);
    // PE_DBKEY_SYNONYM searches by alternative name, PE_DBKEY_SYNNAME by the name of the object it
    // stands for; other key forms find nothing.
    const pe_synonym_t* row = keyform == PE_DBKEY_SYNONYM   ? pe_db_builtin_synonym_s_lookup(t->synonyms, synonym_key)
                              : keyform == PE_DBKEY_SYNNAME ? pe_db_builtin_synonym_a_lookup(t->synonyms, synonym_key)
                                                            : nullptr;
    if (row == nullptr) return -1;
    put_synonym_(rec, *row);
    return 0;
  }
  switch (type) {
    case PE_TYPE_DESCRIPTION:
    case PE_TYPE_METADATA: {
      if (keyform != PE_DBKEY_TYPECODE) return -1;
      int32_t object_type, code;
      key_type_code_(key, &object_type, &code);
      return type == PE_TYPE_DESCRIPTION ? pe_db_builtin_desc_lookup(object_type, code, rec)
                                         : pe_db_builtin_metadata_lookup(rec, object_type, code);
    }
    case PE_TYPE_DEFSTRING:
      if (keyform == PE_DBKEY_NAME) return pe_db_builtin_defstring_from_name(rec, static_cast<const char*>(key));
      if (keyform == PE_DBKEY_TYPECODE) {
        int32_t object_type, code;
        key_type_code_(key, &object_type, &code);
        return pe_db_builtin_defstring_from_code(rec, object_type, code);
      }
      return -1;
    // Area info has no key to search by and is reached only through count and index.
    case PE_TYPE_AREAINFO:
      return -1;
    default:
      break;
  }
  // An unknown type, or one without data, passes a null table, which the lookup turns into -1.
  return pe_db_builtin_data_lookup(t != nullptr ? t->data : nullptr, type, key, keyform, rec);
}

int pe_db_builtin_data_lookup(const pe_db_builtin_data_tbl_t* table, int type, const void* key, int keyform,
                              pe_dbrec_t* rec) {
  if (table == nullptr || key == nullptr || rec == nullptr) return -1;
  const Row_head* row = nullptr;
  if (keyform == PE_DBKEY_CODE) {
    const int32_t code = key_code_(key);
    // Needs rows ascending by code. An empty table starts with hi at -1 and skips the loop.
    int lo = 0, hi = table->count - 1;
    while (lo <= hi && row == nullptr) {
      const int mid = lo + (hi - lo) / 2;
      const Row_head* r = row_at_(table, mid);
      if (r->code == code)
        row = r;
      else if (code < r->code)
        hi = mid - 1;
      else
        lo = mid + 1;
    }
  } else if (keyform == PE_DBKEY_NAME) {
    const auto* name = static_cast<const char*>(key);
    // The rows are ordered by code, so a name has to be scanned for. If several rows share a name,
    // the first one, which has the lowest code, wins.
    for (int i = 0; i < table->count && row == nullptr; ++i)
      if (pe_strcmp_ci(name, row_at_(table, i)->name) == 0) row = row_at_(table, i);
  }
  if (row == nullptr) return -1;
  if (pe_db_builtin_obj_copy(rec, row, table->parm_codes, table->parm_values, type) != 0) return -1;
  set_range_authority_(rec, type, row->code);
  rec->status = PE_STATUS_CODE;
  return 0;
}

// The type alone decides which struct the row is read as, so it must belong to the table the row
// came from; a wrong pairing would read the wrong columns or run past the row.
int pe_db_builtin_obj_copy(pe_dbrec_t* rec, const void* row, const int32_t* parm_codes, const double* parm_values,
                           int type) {
  if (rec == nullptr || row == nullptr) return -1;
  const auto* head = static_cast<const Row_head*>(row);
  // Name and code are written before the type is examined, so a type without a case below returns
  // -1 with these two already changed.
  pe_strncpy(rec->name, head->name != nullptr ? head->name : "", sizeof rec->name);
  pe_dbrec_put_int(rec, PE_DBREC_CODE, head->code);
  switch (type) {
    case PE_TYPE_GEOGCS: {
      const auto* r = static_cast<const pe_obj_geogcs_row_t*>(row);
      pe_dbrec_put_int(rec, PE_DBREC_GEOGCS_DATUM, r->datum);
      pe_dbrec_put_int(rec, PE_DBREC_GEOGCS_PRIMEM, r->primem);
      pe_dbrec_put_int(rec, PE_DBREC_GEOGCS_UNIT, r->unit);
      return 0;
    }
    case PE_TYPE_PROJCS: {
      const auto* r = static_cast<const pe_obj_projcs_row_t*>(row);
      pe_dbrec_put_int(rec, PE_DBREC_PROJCS_GEOGCS, r->geogcs);
      pe_dbrec_put_int(rec, PE_DBREC_PROJCS_PROJECTION, r->projection);
      pe_dbrec_put_int(rec, PE_DBREC_PROJCS_UNIT, r->unit);
      copy_parameters_(rec, PE_DBREC_PROJCS_PARMS, parm_codes, parm_values, r->parm_first, r->parm_count);
      return 0;
    }
    case PE_TYPE_VERTCS: {
      const auto* r = static_cast<const pe_obj_vertcs_row_t*>(row);
      pe_dbrec_put_int(rec, PE_DBREC_VERTCS_DATUM, r->datum);
      pe_dbrec_put_int(rec, PE_DBREC_VERTCS_UNIT, r->unit);
      // A vertical system keeps its two parameters as columns of the row rather than in the shared
      // pool, and they go to fixed slots 0 and 1.
      pe_dbrec_put_parm(rec, PE_DBREC_VERTCS_PARMS, 0, Parm::Vertical_Shift.code, r->shift);
      pe_dbrec_put_parm(rec, PE_DBREC_VERTCS_PARMS, 1, Parm::Direction.code, r->direction);
      return 0;
    }
    case PE_TYPE_GEOXYZCS: {
      const auto* r = static_cast<const pe_obj_geoxyzcs_row_t*>(row);
      pe_dbrec_put_int(rec, PE_DBREC_GEOXYZCS_GEOGCS, r->geogcs);
      pe_dbrec_put_int(rec, PE_DBREC_GEOXYZCS_UNIT, r->unit);
      return 0;
    }
    case PE_TYPE_HVCOORDSYS: {
      const auto* r = static_cast<const pe_obj_hvcoordsys_row_t*>(row);
      pe_dbrec_put_int(rec, PE_DBREC_HVCOORDSYS_COORDSYS, r->coordsys);
      pe_dbrec_put_int(rec, PE_DBREC_HVCOORDSYS_VERTCS, r->vertcs);
      return 0;
    }
    case PE_TYPE_DATUM:
      pe_dbrec_put_int(rec, PE_DBREC_DATUM_SPHEROID, static_cast<const pe_obj_datum_row_t*>(row)->spheroid);
      return 0;
    // Name and code are all a vertical datum has; the case exists so that the type is not refused
    // by the default branch.
    case PE_TYPE_VDATUM:
      return 0;
    case PE_TYPE_GEOGTRAN: {
      const auto* r = static_cast<const pe_obj_geogtran_row_t*>(row);
      pe_dbrec_put_int(rec, PE_DBREC_GEOGTRAN_GEOGCS1, r->geogcs1);
      pe_dbrec_put_int(rec, PE_DBREC_GEOGTRAN_GEOGCS2, r->geogcs2);
      pe_dbrec_put_int(rec, PE_DBREC_GEOGTRAN_METHOD, r->method);
      pe_dbrec_put_text(rec, PE_DBREC_GEOGTRAN_DATASET, r->dataset, PE_DBREC_NAME_LEN);
      copy_parameters_(rec, PE_DBREC_GEOGTRAN_PARMS, parm_codes, parm_values, r->parm_first, r->parm_count);
      return 0;
    }
    case PE_TYPE_VERTTRAN: {
      const auto* r = static_cast<const pe_obj_verttran_row_t*>(row);
      pe_dbrec_put_int(rec, PE_DBREC_VERTTRAN_GEOGCS, r->geogcs);
      pe_dbrec_put_int(rec, PE_DBREC_VERTTRAN_VERTCS1, r->vertcs1);
      pe_dbrec_put_int(rec, PE_DBREC_VERTTRAN_VERTCS2, r->vertcs2);
      pe_dbrec_put_int(rec, PE_DBREC_VERTTRAN_VTMETHOD, r->vtmethod);
      pe_dbrec_put_text(rec, PE_DBREC_VERTTRAN_DATASET, r->dataset, PE_DBREC_NAME_LEN);
      copy_parameters_(rec, PE_DBREC_VERTTRAN_PARMS, parm_codes, parm_values, r->parm_first, r->parm_count);
      return 0;
    }
    case PE_TYPE_ANGUNIT:
    case PE_TYPE_LINUNIT:
    case PE_TYPE_AREAUNIT: {
      const auto* r = static_cast<const pe_obj_unit_row_t*>(row);
      pe_dbrec_put_double(rec, PE_DBREC_UNIT_FACTOR, r->factor);
      put_utf16_(rec, PE_DBREC_UNIT_DISPLAY, r->display, PE_DBREC_NAME_LEN);
      put_utf16_(rec, PE_DBREC_UNIT_PLURAL, r->plural, PE_DBREC_NAME_LEN);
      put_utf16_(rec, PE_DBREC_UNIT_ABBR, r->abbr, PE_DBREC_ABBR_LEN);
      // Angular units get no reference code, so that field keeps what the record held before.
      if (type != PE_TYPE_ANGUNIT) pe_dbrec_put_int(rec, PE_DBREC_UNIT_REFCODE, r->refcode);
      return 0;
    }
    case PE_TYPE_PRIMEM:
      pe_dbrec_put_double(rec, PE_DBREC_PRIMEM_LONGITUDE, static_cast<const pe_obj_primem_row_t*>(row)->longitude);
      return 0;
    case PE_TYPE_SPHEROID: {
      const auto* r = static_cast<const pe_obj_spheroid_row_t*>(row);
      pe_dbrec_put_double(rec, PE_DBREC_SPHEROID_AXIS, r->axis);
      pe_dbrec_put_double(rec, PE_DBREC_SPHEROID_FLATTENING, r->flattening);
      return 0;
    }
    default:
      return -1;
  }
}

const pe_db_builtin_deprecated_t* pe_db_builtin_deprecated_lookup(const pe_db_builtin_deprecated_tbl_t* table,
                                                                  int code) {
  if (table == nullptr) return nullptr;
  return static_cast<const pe_db_builtin_deprecated_t*>(
      pe_search(&code, table->rows, table->count, sizeof(pe_db_builtin_deprecated_t), 1, compare_code_));
}

// Finds the row whose new_code replaces old_code. The rows must ascend by old code, and that code
// must be the row's first member for compare_code_.
const pe_db_builtin_codechange_t* pe_db_builtin_codechange_lookup_new(const pe_db_builtin_codechange_tbl_t* table,
                                                                      int old_code) {
  if (table == nullptr) return nullptr;
  return static_cast<const pe_db_builtin_codechange_t*>(
      pe_search(&old_code, table->rows, table->count, sizeof(pe_db_builtin_codechange_t), 1, compare_code_));
}

const pe_db_builtin_codechange_t* pe_db_builtin_codechange_lookup_old(const pe_db_builtin_codechange_tbl_t* table,
                                                                      int new_code) {
  if (table == nullptr) return nullptr;
  // Rows are ordered by old code, so a new code may sit anywhere. When several old codes were
  // changed to the same new one, the first row is returned.
  for (int i = 0; i < table->count; ++i)
    if (table->rows[i].new_code == new_code) return &table->rows[i];
  return nullptr;
}

// Rows must be sorted by synonym and then by authority, both without regard to case and with a
// null authority as empty. Take the rows (A, none), (A, X), (B, none). Key A with "*" probes row 1
// and returns it at once, so "any" means whichever match is hit first, not the first in the table.
// Key A with "!" finds "" below X at row 1, moves to row 0 and returns that.
const pe_synonym_t* pe_db_builtin_synonym_s_lookup(const pe_synonym_tbl_t* table, const pe_db_synonym_key_t* key) {
  if (table == nullptr || key == nullptr) return nullptr;
  const Synonym_key k(key);
  const bool any = std::strcmp(k.authority, "*") == 0;
  // "!" becomes an empty text, which the comparison below finds equal to a row without an
  // authority.
  const char* wanted = std::strcmp(k.authority, "!") == 0 ? "" : k.authority;
  int lo = 0, hi = table->count - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const pe_synonym_t& row = table->entries[mid];
    int c = pe_strcmp_ci(k.name, row.synonym);
    if (c == 0 && !any) c = pe_strcmp_ci(wanted, row.authority != nullptr ? row.authority : "");
    if (c == 0) return &row;
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

const pe_synonym_t* pe_db_builtin_synonym_a_lookup(const pe_synonym_tbl_t* table, const pe_db_synonym_key_t* key) {
  if (table == nullptr || key == nullptr) return nullptr;
  const Synonym_key k(key);
  // The table is ordered by synonym, not by object name, hence the scan. With "*" the first
  // matching row in table order is returned.
  for (int i = 0; i < table->count; ++i) {
    const pe_synonym_t& row = table->entries[i];
    if (pe_strcmp_ci(k.name, row.actual) == 0 && authority_passes_(row.authority, k.authority)) return &row;
  }
  return nullptr;
}

int pe_db_builtin_desc_lookup(int type, int code, pe_dbrec_t* rec) {
  if (rec == nullptr) return -1;
  const pe_obj_desc_tbl_t* table = pe_obj_desc_tbl_rtn();
  int lo = 0, hi = table->count - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const pe_obj_desc_t& row = table->rows[mid];
    // The type decides and the code only breaks ties, so the rows must be sorted the same way: key
    // (2, 5) lies before row (2, 9) but after row (1, 9).
    const int c = type != row.type ? (type < row.type ? -1 : 1) : (code < row.code ? -1 : (code > row.code ? 1 : 0));
    if (c == 0) {
      pe_dbrec_put_int(rec, PE_DBREC_CODE, row.code);
      pe_dbrec_put_int(rec, PE_DBREC_OBJTYPE, row.type);
      rec->status = PE_STATUS_CODE;
      pe_uchar text[256];
      pe_str_utf8_to_uni(text, row.text, 256);
      // Text that fills the buffer is cut to 255 units plus the terminator.
      text[255] = 0;
      pe_dbrec_put_utext(rec, PE_DBREC_DESCRIPTION_TEXT, text, 256);
      return 0;
    }
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

int pe_db_builtin_metadata_lookup(pe_dbrec_t* rec, int type, int code) {
  if (rec == nullptr) return -1;
  // Here the code is an area's code rather than an object's. The record then describes the bare
  // area, with object code 0 and a fixed accuracy of 999.
  if (type == PE_TYPE_METADATA) {
    if (put_area_(rec, code) != 0) return -1;
    pe_dbrec_put_int(rec, PE_DBREC_CODE, 0);
    pe_dbrec_put_int(rec, PE_DBREC_OBJTYPE, PE_TYPE_METADATA);
    pe_dbrec_put_double(rec, PE_DBREC_METADATA_ACCURACY, 999.0);
    return 0;
  }
  for (const pe_db_builtin_mda_t* m = pe_db_builtin_mda_tbl_rtn(); m->type != 0; ++m) {
    if (m->type != type) continue;
    auto* row = static_cast<const pe_obj_mda_t*>(
        pe_search(&code, m->table->rows, m->table->count, sizeof(pe_obj_mda_t), 1, compare_code_));
    // The first table of the type settles the answer; a miss there does not go on to later
    // entries.
    return row != nullptr ? put_metadata_row_(rec, type, *row) : -1;
  }
  return -1;
}

// Treats the tables as one long list. With tables of 3 and 5 rows, index 4 passes the first,
// becomes 1 and picks the second row of the next table; index 8 runs out and gives -1.
int pe_db_builtin_metadata_index(pe_dbrec_t* rec, int i) {
  if (rec == nullptr || i < 0) return -1;
  for (const pe_db_builtin_mda_t* m = pe_db_builtin_mda_tbl_rtn(); m->type != 0; ++m) {
    if (i < m->table->count) return put_metadata_row_(rec, m->type, m->table->rows[i]);
    i -= m->table->count;
  }
  return -1;
}

int pe_db_builtin_metadata_count(void) {
  int n = 0;
  // Sums the same tables that the index routine walks, so every index from 0 to the sum less 1
  // falls on a row.
  for (const pe_db_builtin_mda_t* m = pe_db_builtin_mda_tbl_rtn(); m->type != 0; ++m) n += m->table->count;
  return n;
}

int pe_db_builtin_defstring_from_code(pe_dbrec_t* rec, int type, int code) {
  if (rec == nullptr || code <= 0) return -1;
  // A 0 in the second place means there is no second type to try.
  int members[2] = {type, 0};
  // A combined type stands for two real ones, tried in the order given here, so a code present in
  // both resolves to the geographic system or the plain datum.
  if (type == PE_TYPE_COORDSYS) {
    members[0] = PE_TYPE_GEOGCS;
    members[1] = PE_TYPE_PROJCS;
  } else if (type == PE_TYPE_HVDATUM) {
    members[0] = PE_TYPE_DATUM;
    members[1] = PE_TYPE_VDATUM;
  }
  for (int member : members) {
    const pe_db_builtin_defstring_t* d = member != 0 ? defstring_master_row_(member) : nullptr;
    if (d == nullptr) continue;
    // The main rows are sorted by name, so a code can only be found by scanning.
    for (int i = 0; i < d->table->main_count; ++i)
      if (d->table->main[i].code == code) {
        // The record carries the type that was asked for, so a hit through a combined type does
        // not tell which member matched.
        put_defstring_(rec, type, code, d->table->main[i].name);
        return 0;
      }
  }
  return -1;
}

int pe_db_builtin_defstring_from_name(pe_dbrec_t* rec, const char* text) {
  if (rec == nullptr || text == nullptr) return -1;
  const char* rest = text;
  while (std::isspace(static_cast<unsigned char>(*rest))) ++rest;
  if (*rest == 0) return -1;
  // A leading digit makes the text a code, read up to the first non-digit: "4326 abc" gives 4326.
  // No table is consulted, so the code need not exist, and type 0 is stored because a bare number
  // does not tell one.
  if (std::isdigit(static_cast<unsigned char>(*rest))) {
    const int code = std::atoi(rest);
    if (code == 0) return -1;
    // The text is stored as it came, including any leading spaces skipped above.
    put_defstring_(rec, 0, code, text);
    return 0;
  }
  for (const pe_db_builtin_defstring_t* d = pe_db_builtin_defstring_tbl_rtn(); d->type != 0; ++d) {
    // The prefix comparison rules out tables the name cannot belong to before two searches are
    // spent on them.
    if (pe_strncmp_ci2(rest, d->prefix) != 0) continue;
    const pe_obj_defstring_t* row = defstring_by_name_(d->table->main, d->table->main_count, rest);
    // A main row with code 0 does not settle the name; the extra rows get a turn, and only a
    // positive code is accepted. Failing that, the loop goes on to the next type.
    if (row == nullptr || row->code == 0) row = defstring_by_name_(d->table->extra, d->table->extra_count, rest);
    if (row != nullptr && row->code > 0) {
      put_defstring_(rec, d->type, row->code, text);
      return 0;
    }
  }
  return -1;
}

// Walks the main rows only. Names in the extra rows can be found by name but are never listed
// here.
int pe_db_builtin_defstring_from_index(pe_dbrec_t* rec, int i) {
  if (rec == nullptr || i < 0) return -1;
  for (const pe_db_builtin_defstring_t* d = pe_db_builtin_defstring_tbl_rtn(); d->type != 0; ++d) {
    if (i < d->table->main_count) {
      put_defstring_(rec, d->type, d->table->main[i].code, d->table->main[i].name);
      return 0;
    }
    i -= d->table->main_count;
  }
  return -1;
}

// Leaves out the extra rows to stay in step with the index routine; counting them would promise
// indexes that give -1.
int pe_db_builtin_defstring_count(void) {
  int n = 0;
  for (const pe_db_builtin_defstring_t* d = pe_db_builtin_defstring_tbl_rtn(); d->type != 0; ++d)
    n += d->table->main_count;
  return n;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
