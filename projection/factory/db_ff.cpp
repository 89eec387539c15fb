#include "projection/factory/db_ff.h"

#include <cstring>

#include "projection/core/object_types.h"
#include "projection/factory/dbrec.h"
#include "projection/factory/factory.h"
#include "projection/support/memory.h"
#include "projection/support/paths.h"
#include "projection/support/system.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

int32_t db_ff_word_(const void* p, int offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const unsigned char*>(p) + offset, sizeof v);
  return v;
}

// The data part of a definition element.
const unsigned char* data_(const void* element) { return static_cast<const pe_db_ff_data_t*>(element)->data; }
int32_t code_(const void* element) { return db_ff_word_(data_(element), PE_DBREC_CODE); }
int32_t line_(const void* element) { return static_cast<const pe_db_ff_data_t*>(element)->line; }

int db_ff_difference_(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// A UTF-16 field of a data part, copied out: elements need not be aligned.
template <int Units>
struct Wide_field {
  pe_uchar text[Units];
  Wide_field(const unsigned char* data, int offset) {
    std::memcpy(text, data + offset, sizeof text);
    text[Units - 1] = 0;
  }
};

const char* synonym_text_(const void* syn, int offset) { return static_cast<const char*>(syn) + offset; }

// The authority rule of the synonym finds: "*" any, "!" an empty one, else
// loosely equal.
int authority_compare_(const void* key, const void* element) {
  char key_authority[PE_DBREC_SYN_AUTH_LEN];
  char authority[PE_DBREC_SYN_AUTH_LEN];
  pe_strncpy(key_authority, synonym_text_(key, PE_DBREC_SYN_AUTHORITY), sizeof key_authority);
  pe_strncpy(authority, synonym_text_(element, PE_DBREC_SYN_AUTHORITY), sizeof authority);
  if (std::strcmp(key_authority, "*") == 0) return 0;
  if (std::strcmp(key_authority, "!") == 0) return authority[0] == 0 ? 0 : -1;
  return pe_strcmp_ci(key_authority, authority);
}

int synonym_name_compare_(const void* key, const void* element, int key_offset, int element_offset) {
  char a[PE_DBREC_NAME_LEN];
  char b[PE_DBREC_NAME_LEN];
  pe_strncpy(a, synonym_text_(key, key_offset), sizeof a);
  pe_strncpy(b, synonym_text_(element, element_offset), sizeof b);
  return pe_strcmp_ci(a, b);
}

pe_db_ff_obj_tbl_t* entry_(pe_database_t* db, int type) {
  return pe_db_ff_obj_tbl_find(static_cast<pe_db_ff_obj_tbl_t*>(db->priv), static_cast<uint32_t>(type));
}

// The element size of a table of that kind.
int db_ff_element_size_(const pe_db_ff_obj_tbl_t* entry, int k) {
  switch (k) {
    case 0:
      return pe_db_ff_data_size(entry->size);
    case 1:
    case 2:
      return 8;
    default:
      return PE_DBREC_SYN_SIZE;
  }
}

pe_vector_t* db_ff_table_(pe_db_ff_obj_tbl_t* entry, int k, bool make) {
  if (entry->tables[k] == nullptr && make) entry->tables[k] = pe_vector_create(db_ff_element_size_(entry, k), 0, 128);
  return entry->tables[k];
}

bool db_ff_read_only_(const pe_database_t* db, pe_err_t* err) {
  if ((db->flags & PE_DBFLAG_WRITE) != 0) return false;
  pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_FACTORY, 502, db->location);
  return true;
}

int database_error_(const pe_database_t* db, pe_err_t* err) {
  pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_FACTORY, 501, db->location);
  return -1;
}

// How the definitions of a type are found by a key form: the comparator
// and whether the table's order serves it (else a scan from the start).
struct Lookup {
  pe_vector_compare_rtn compare;
  int sorted;
};

// Metadata tables are ordered by object type and code, areainfo tables too
// until records are appended after the load, all others by code.
Lookup code_lookup_(uint32_t type) {
  const bool ordered = type != PE_TYPE_METADATA && type != PE_TYPE_AREAINFO;
  return {pe_db_ff_find_compare_data_code, ordered ? 1 : 0};
}
Lookup type_code_lookup_(uint32_t type) {
  return {pe_db_ff_find_compare_data_type_code, type == PE_TYPE_METADATA ? 1 : 0};
}

// The key of a record to add or update, and how it is found.
// Metadata is keyed by {object type, code}, built in key_buffer.
const void* record_key_(uint32_t type, int k, const pe_dbrec_t* rec, Lookup* lookup, int32_t key_buffer[2]) {
  switch (k) {
    case 0:
      *lookup = type == PE_TYPE_METADATA ? type_code_lookup_(type) : code_lookup_(type);
      if (type == PE_TYPE_METADATA) {
        key_buffer[0] = pe_dbrec_get_int(rec, PE_DBREC_OBJTYPE);
        key_buffer[1] = pe_dbrec_get_int(rec, PE_DBREC_CODE);
        return key_buffer;
      }
      return rec->data + PE_DBREC_CODE;
    case 1:
      *lookup = {pe_db_ff_find_compare_chgs_old, 1};
      return rec->data;
    case 2:
      *lookup = {pe_db_ff_find_compare_deps, 1};
      return rec->data;
    default:
      *lookup = {pe_db_ff_find_compare_syns_s, 1};
      return rec->data;
  }
}

// The element a record becomes.
void record_element_(const pe_db_ff_obj_tbl_t* entry, int k, const pe_dbrec_t* rec, pe_db_ff_data_t* out) {
  std::memset(out, 0, sizeof *out);
  if (k == 0) {
    pe_strncpy(out->name, rec->name, sizeof rec->name);
    std::memcpy(out->data, rec->data, static_cast<size_t>(entry->size));
  } else {
    std::memcpy(out, rec->data, static_cast<size_t>(db_ff_element_size_(entry, k)));
  }
}

// Adds the record at its place (areainfo: at the end); false without memory.
bool insert_(pe_db_ff_obj_tbl_t* entry, int k, const pe_dbrec_t* rec) {
  pe_vector_t* table = db_ff_table_(entry, k, true);
  if (table == nullptr) return false;
  pe_db_ff_data_t element;
  record_element_(entry, k, rec, &element);
  if (k == 0 && entry->type == PE_TYPE_AREAINFO) return pe_vector_add(table, &element) == 0;
  Lookup lookup{};
  int32_t key_buffer[2];
  const void* key = record_key_(entry->type, k, rec, &lookup, key_buffer);
  return pe_vector_insert(table, key, &element, lookup.compare) == 0;
}

void mark_added_(pe_database_t* db, pe_db_ff_obj_tbl_t* entry, int k, int type) {
  entry->changed[k] = 1;
  db->objtypes |= static_cast<uint32_t>(type);
}

// Fills rec from an element of that kind, as index and search deliver it.
void deliver_(const pe_db_ff_obj_tbl_t* entry, int k, const void* element, pe_dbrec_t* rec) {
  if (k == 0) {
    const auto* data = static_cast<const pe_db_ff_data_t*>(element);
    pe_strncpy(rec->name, data->name, sizeof rec->name);
    pe_strncpy(rec->authname, "CUSTOM", sizeof rec->authname);
    rec->status = PE_STATUS_USER;
    std::memcpy(rec->data, data->data, static_cast<size_t>(entry->size));
  } else {
    std::memcpy(rec->data, element, static_cast<size_t>(db_ff_element_size_(entry, k)));
  }
}

void free_entries_(pe_database_t* db) {
  auto* entry = static_cast<pe_db_ff_obj_tbl_t*>(db->priv);
  while (entry != nullptr) {
    pe_db_ff_obj_tbl_t* next = entry->next;
    for (pe_vector_t* table : entry->tables) pe_vector_destroy(table);
    pe_deallocate_rtn(entry, 0, 0);
    entry = next;
  }
  db->priv = nullptr;
}

// The format of a handle (backend_word2 numbers it; the text format is 1).
const pe_db_ff_vector_t* format_(const pe_database_t* db) { return db->backend_word2 == 1 ? &pe_db_ff_vector : nullptr; }

}  // namespace

extern "C" {

const pe_db_vector_t pe_db_ff_vector_tbl = {
    pe_db_ff_open,   pe_db_ff_close,  pe_db_ff_mask,   pe_db_ff_create, pe_db_ff_delete,
    pe_db_ff_flush,  pe_db_ff_addrec, pe_db_ff_updrec, pe_db_ff_delrec, pe_db_ff_count,
    pe_db_ff_index,  pe_db_ff_search,
};

int pe_db_ff_kind_index(int kind) {
  switch (kind) {
    case PE_DBREC_OBJ:
      return 0;
    case PE_DBREC_CHG:
      return 1;
    case PE_DBREC_DEP:
      return 2;
    case PE_DBREC_SYN:
      return 3;
    default:
      return -1;
  }
}

int pe_db_ff_open(pe_database_t* db, pe_err_t* err) {
  pe_err_clear(err);
  if (db->priv != nullptr) return 0;
  const size_t length = std::strlen(db->location);
  if (length == 0) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_OBJEDIT, 125, db->location);
    return -1;
  }
  if (length >= static_cast<size_t>(PE_DB_FF_NAME_LEN)) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_OBJEDIT, 126, db->location);
    return -1;
  }
  if (pe_path_dir_exists(db->location) == 0 && (db->flags & PE_DBFLAG_WRITE) != 0) pe_path_mkdir(db->location);
  if (pe_path_dir_exists(db->location) == 0) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_OBJEDIT, 127, db->location);
    return -1;
  }
  db->backend_word2 = 1;
  db->backend_word1 = db->useropts[0] != 0 ? format_(db)->opts(db->useropts) : 0;
  db->priv = nullptr;
  db->flags &= ~(PE_DBFLAG_LOADDATA | PE_DBFLAG_LOADLAZY);
  db->version_major = 10;
  db->version_minor = 2;
  db->version_patch = 1;
  format_(db)->load(db, err);
  return 0;
}

int pe_db_ff_close(pe_database_t* db) {
  if (format_(db) != nullptr) format_(db)->save(db, 0, 0);
  free_entries_(db);
  return 0;
}

int pe_db_ff_mask(pe_database_t* db) { return static_cast<int>(db->objtypes); }

int pe_db_ff_create(pe_database_t* db, int type, int kind, pe_err_t* err) {
  pe_err_clear(err);
  if (db_ff_read_only_(db, err)) return -1;
  pe_db_ff_obj_tbl_t* entry = entry_(db, type);
  const int k = pe_db_ff_kind_index(kind);
  if (entry == nullptr || k < 0 || entry->tables[k] != nullptr) return 0;
  if (db_ff_table_(entry, k, true) == nullptr) return database_error_(db, err);
  entry->changed[k] = 1;
  return 0;
}

int pe_db_ff_delete(pe_database_t* db, int type, int kind, pe_err_t* err) {
  pe_err_clear(err);
  if (db_ff_read_only_(db, err)) return -1;
  pe_db_ff_obj_tbl_t* entry = entry_(db, type);
  const int k = pe_db_ff_kind_index(kind);
  if (entry == nullptr || k < 0 || entry->tables[k] == nullptr) return 0;
  pe_vector_empty(entry->tables[k]);
  entry->changed[k] = 1;
  return 0;
}

int pe_db_ff_flush(pe_database_t* db, int type, int kind, pe_err_t* err) {
  pe_err_clear(err);
  if (db_ff_read_only_(db, err)) return -1;
  format_(db)->save(db, static_cast<uint32_t>(type), static_cast<uint32_t>(kind));
  return 0;
}

int pe_db_ff_addrec(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err) {
  pe_err_clear(err);
  if (db_ff_read_only_(db, err)) return -1;
  pe_db_ff_obj_tbl_t* entry = entry_(db, type);
  if (entry == nullptr) return 0;
  const int k = pe_db_ff_kind_index(kind);
  if (k < 0 || !insert_(entry, k, rec)) return database_error_(db, err);
  mark_added_(db, entry, k, type);
  return 0;
}

int pe_db_ff_updrec(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err) {
  pe_err_clear(err);
  if (db_ff_read_only_(db, err)) return -1;
  pe_db_ff_obj_tbl_t* entry = entry_(db, type);
  if (entry == nullptr) return 0;
  const int k = pe_db_ff_kind_index(kind);
  if (k < 0) return database_error_(db, err);
  Lookup lookup{};
  int32_t key_buffer[2];
  const void* key = record_key_(entry->type, k, rec, &lookup, key_buffer);
  if (k == 0 && entry->type == PE_TYPE_AREAINFO) {
    key = rec->data + PE_DBREC_CODE;
    lookup = code_lookup_(entry->type);
  }
  void* found = pe_vector_find_ptr(entry->tables[k], key, lookup.sorted, lookup.compare);
  if (found == nullptr) return pe_db_ff_addrec(db, type, kind, rec, err);
  pe_db_ff_data_t element;
  record_element_(entry, k, rec, &element);
  if (k == 0) element.line = line_(found);
  std::memcpy(found, &element, static_cast<size_t>(db_ff_element_size_(entry, k)));
  entry->changed[k] = 1;
  return 0;
}

int pe_db_ff_delrec(pe_database_t* db, int type, int kind, const void* key, pe_err_t* err) {
  pe_err_clear(err);
  if (db_ff_read_only_(db, err)) return -1;
  pe_db_ff_obj_tbl_t* entry = entry_(db, type);
  if (entry == nullptr) return 0;
  const int k = pe_db_ff_kind_index(kind);
  if (k < 0) return database_error_(db, err);
  Lookup lookup{};
  switch (k) {
    case 0:
      lookup = entry->type == PE_TYPE_METADATA ? type_code_lookup_(entry->type) : code_lookup_(entry->type);
      break;
    case 1:
      lookup = {pe_db_ff_find_compare_chgs_old, 1};
      break;
    case 2:
      lookup = {pe_db_ff_find_compare_deps, 1};
      break;
    default:
      lookup = {pe_db_ff_find_compare_syns_s, 1};
      break;
  }
  if (pe_vector_find_del(entry->tables[k], key, lookup.sorted, lookup.compare) != 0) return database_error_(db, err);
  entry->changed[k] = 1;
  return 0;
}

int pe_db_ff_count(pe_database_t* db, int type, int kind) {
  pe_db_ff_obj_tbl_t* entry = entry_(db, type);
  const int k = pe_db_ff_kind_index(kind);
  if (entry == nullptr || k < 0) return 0;
  return pe_vector_length(entry->tables[k]);
}

int pe_db_ff_index(pe_database_t* db, int type, int kind, int n, pe_dbrec_t* rec) {
  pe_db_ff_obj_tbl_t* entry = entry_(db, type);
  const int k = pe_db_ff_kind_index(kind);
  if (entry == nullptr || k < 0) return -1;
  const void* element = pe_vector_get_ptr(entry->tables[k], n);
  if (element == nullptr) return -1;
  deliver_(entry, k, element, rec);
  return 0;
}

int pe_db_ff_search(pe_database_t* db, int type, int kind, const void* key, int keyform, pe_dbrec_t* rec) {
  pe_db_ff_obj_tbl_t* entry = entry_(db, type);
  const int k = pe_db_ff_kind_index(kind);
  if (entry == nullptr || k < 0 || pe_vector_length(entry->tables[k]) == 0 || key == nullptr) return -1;
  Lookup lookup{};
  unsigned char synonym[PE_DBREC_SYN_SIZE];
  if (k == 0 && keyform == PE_DBKEY_CODE) {
    lookup = code_lookup_(entry->type);
  } else if (k == 0 && keyform == PE_DBKEY_NAME) {
    lookup = {pe_db_ff_find_compare_data_name, 0};
  } else if (k == 0 && keyform == PE_DBKEY_TYPECODE) {
    lookup = type_code_lookup_(entry->type);
  } else if (k == 1 && keyform == PE_DBKEY_OLDCODE) {
    lookup = {pe_db_ff_find_compare_chgs_old, 1};
  } else if (k == 1 && keyform == PE_DBKEY_NEWCODE) {
    lookup = {pe_db_ff_find_compare_chgs_new, 0};
  } else if (k == 2 && keyform == PE_DBKEY_CODE) {
    lookup = {pe_db_ff_find_compare_deps, 1};
  } else if (k == 3 && (keyform == PE_DBKEY_SYNONYM || keyform == PE_DBKEY_SYNNAME)) {
    pe_dbrec_synonym_from_key(synonym, static_cast<const pe_db_synonym_key_t*>(key), keyform);
    const bool by_alternative = keyform == PE_DBKEY_SYNONYM;
    key = synonym;
    lookup = by_alternative ? Lookup{pe_db_ff_find_compare_syns_s, 1} : Lookup{pe_db_ff_find_compare_syns_a, 0};
  } else {
    return -1;
  }
  const void* found = pe_vector_find_ptr(entry->tables[k], key, lookup.sorted, lookup.compare);
  if (found == nullptr) return -1;
  deliver_(entry, k, found, rec);
  return 0;
}

pe_db_ff_obj_tbl_t* pe_db_ff_obj_tbl_find(pe_db_ff_obj_tbl_t* first, uint32_t type) {
  for (pe_db_ff_obj_tbl_t* e = first; e != nullptr; e = e->next)
    if (e->type == type) return e;
  return nullptr;
}

char* pe_db_ff_macro_to_mname(int type, int code, char* out, int use_macro) {
  if (use_macro != 0)
    pe_factory_int_to_defstring(type, code, out);
  else
    pe_snprintf(out, PE_DBREC_NAME_LEN, "%d", code);
  return out;
}

int pe_db_ff_mname_to_macro(int type, int allow_missing, const char* text, pe_err_t* err) {
  int bits = 0;
  const int code = pe_factory_defstring_to_int(&bits, text);
  if (code != 0 && (bits & type) == 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_OBJEDIT, 101, "pe_db_ff_mname_to_macro", 'd', code);
    return -1;
  }
  if (code == 0 && allow_missing == 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_OBJEDIT, 131, "pe_db_ff_mname_to_macro", 's', text != nullptr ? text : "");
    return 0;
  }
  return code;
}

// Sort comparators.

int pe_db_ff_sort_compare_data_code(const void* a, const void* b) {
  const int c = db_ff_difference_(code_(a), code_(b));
  return c != 0 ? c : db_ff_difference_(line_(a), line_(b));
}

int pe_db_ff_sort_compare_data_type_code(const void* a, const void* b) {
  int c = db_ff_difference_(db_ff_word_(data_(a), PE_DBREC_OBJTYPE), db_ff_word_(data_(b), PE_DBREC_OBJTYPE));
  if (c == 0) c = db_ff_difference_(code_(a), code_(b));
  return c != 0 ? c : db_ff_difference_(line_(a), line_(b));
}

int pe_db_ff_sort_compare_data_name(const void* a, const void* b) {
  const int c = pe_strcmp_ci(static_cast<const pe_db_ff_data_t*>(a)->name, static_cast<const pe_db_ff_data_t*>(b)->name);
  return c != 0 ? c : db_ff_difference_(line_(a), line_(b));
}

int pe_db_ff_sort_compare_areainfo(const void* a, const void* b) {
  int c = db_ff_difference_(db_ff_word_(data_(a), PE_DBREC_OBJTYPE), db_ff_word_(data_(b), PE_DBREC_OBJTYPE));
  if (c == 0) c = db_ff_difference_(code_(a), code_(b));
  if (c == 0) {
    const Wide_field<PE_DBREC_FOLDER_LEN> fa(data_(a), PE_DBREC_AREAINFO_FOLDER), fb(data_(b), PE_DBREC_AREAINFO_FOLDER);
    c = pe_strcmp_i_u(fa.text, fb.text);
  }
  if (c == 0) {
    const Wide_field<PE_DBREC_NAME_LEN> na(data_(a), PE_DBREC_AREAINFO_NAME), nb(data_(b), PE_DBREC_AREAINFO_NAME);
    c = pe_strcmp_i_u(na.text, nb.text);
  }
  return c;
}

int pe_db_ff_sort_compare_chgs(const void* a, const void* b) {
  return db_ff_difference_(db_ff_word_(a, 0), db_ff_word_(b, 0));
}

int pe_db_ff_sort_compare_deps(const void* a, const void* b) {
  return db_ff_difference_(db_ff_word_(a, 0), db_ff_word_(b, 0));
}

int pe_db_ff_sort_compare_syns(const void* a, const void* b) {
  const int c = synonym_name_compare_(a, b, PE_DBREC_SYN_NAME, PE_DBREC_SYN_NAME);
  if (c != 0) return c;
  char x[PE_DBREC_SYN_AUTH_LEN];
  char y[PE_DBREC_SYN_AUTH_LEN];
  pe_strncpy(x, synonym_text_(a, PE_DBREC_SYN_AUTHORITY), sizeof x);
  pe_strncpy(y, synonym_text_(b, PE_DBREC_SYN_AUTHORITY), sizeof y);
  return pe_strcmp_ci(x, y);
}

// Find comparators.

int pe_db_ff_find_compare_data_code(const void* key, const void* element) {
  return db_ff_difference_(db_ff_word_(key, 0), code_(element));
}

int pe_db_ff_find_compare_data_type_code(const void* key, const void* element) {
  const int c = db_ff_difference_(db_ff_word_(key, 0), db_ff_word_(data_(element), PE_DBREC_OBJTYPE));
  return c != 0 ? c : db_ff_difference_(db_ff_word_(key, 4), code_(element));
}

int pe_db_ff_find_compare_data_name(const void* key, const void* element) {
  return pe_strcmp_ci(static_cast<const char*>(key), static_cast<const pe_db_ff_data_t*>(element)->name);
}

int pe_db_ff_find_compare_chgs_old(const void* key, const void* element) {
  return db_ff_difference_(db_ff_word_(key, 0), db_ff_word_(element, 0));
}

int pe_db_ff_find_compare_chgs_new(const void* key, const void* element) {
  return db_ff_difference_(db_ff_word_(key, 0), db_ff_word_(element, 4));
}

int pe_db_ff_find_compare_deps(const void* key, const void* element) {
  return db_ff_difference_(db_ff_word_(key, 0), db_ff_word_(element, 0));
}

int pe_db_ff_find_compare_syns_s(const void* key, const void* element) {
  const int c = synonym_name_compare_(key, element, PE_DBREC_SYN_NAME, PE_DBREC_SYN_NAME);
  return c != 0 ? c : authority_compare_(key, element);
}

int pe_db_ff_find_compare_syns_a(const void* key, const void* element) {
  const int c = synonym_name_compare_(key, element, PE_DBREC_SYN_OBJECT, PE_DBREC_SYN_OBJECT);
  return c != 0 ? c : authority_compare_(key, element);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
