#include "projection/factory/db_extern.h"

#include <cstddef>
#include <cstring>

#include "projection/core/object_types.h"
#include "projection/factory/db_ff.h"
#include "projection/factory/dbrec.h"
#include "projection/support/loadlib.h"
#include "projection/support/memory.h"
#include "projection/support/mutex.h"
#include "projection/support/system.h"
#include "projection/support/vector.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Settled flags of the state beside the database flags.
constexpr uint32_t kLocked_ = 0x2;  // every call into the library under the mutex
constexpr uint32_t kCached_ = 0x8;  // some types answered from the cache

constexpr int kDb_extern_kinds_ = 4;
constexpr int kKind_of_[kDb_extern_kinds_] = {PE_DBREC_OBJ, PE_DBREC_CHG, PE_DBREC_DEP, PE_DBREC_SYN};

// The types a cache may hold, in the order their entries are made.
constexpr uint32_t kCached_types_[] = {
    PE_TYPE_GEOGCS,  PE_TYPE_PROJCS,   PE_TYPE_VERTCS,   PE_TYPE_GEOXYZCS, PE_TYPE_HVCOORDSYS, PE_TYPE_DATUM,
    PE_TYPE_VDATUM,  PE_TYPE_GEOGTRAN, PE_TYPE_VERTTRAN, PE_TYPE_ANGUNIT,  PE_TYPE_LINUNIT,    PE_TYPE_PRIMEM,
    PE_TYPE_SPHEROID, PE_TYPE_DISPNAME, PE_TYPE_METADATA, PE_TYPE_DESCRIPTION, PE_TYPE_AREAINFO,
};

// A cached object record; an array's elements hold only the type's data
// size of data.
struct Cached_object {
  char name[80];
  pe_uchar dispname[80];
  char authname[80];
  char authver[16];
  char* text;  // allocated copy of the definition text, null when empty
  int32_t type;
  int32_t status;
  unsigned char data[PE_DBREC_DATA_LEN];
};

struct Cache_entry {
  Cache_entry* next;
  uint32_t type;
  int32_t counts[kDb_extern_kinds_];  // the library's counts taken at open
  pe_vector_t* arrays[kDb_extern_kinds_];
};

struct Extern_state {
  pe_loadlib_t* library;  // null once released
  pe_mutex_t* mutex;
  pe_database_t* record;  // the handle the library sees; null once released
  Cache_entry* cache;
  uint32_t flags;
};

bool owned_(uint32_t type) {
  return type == PE_TYPE_METADATA || type == PE_TYPE_DISPNAME || type == PE_TYPE_DESCRIPTION ||
         type == PE_TYPE_AREAINFO;
}

int kind_index_(int kind) { return pe_db_ff_kind_index(kind); }

Extern_state* state_(pe_database_t* db) { return static_cast<Extern_state*>(db->priv); }

int db_extern_element_size_(uint32_t type, int k) {
  if (k == 0) return static_cast<int>(offsetof(Cached_object, data)) + pe_database_data_size(static_cast<int>(type));
  return k == 3 ? PE_DBREC_SYN_SIZE : 8;
}

int32_t db_extern_word_(const unsigned char* data, int offset) {
  int32_t v;
  std::memcpy(&v, data + offset, sizeof v);
  return v;
}
int db_extern_difference_(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Object arrays are ordered by code; the arrays of records that belong to
// an object of another type (metadata, display names, descriptions, area
// information) by that object type, then code, so that the records of two
// objects with one code never replace each other.
int compare_object_code_(const void* a, const void* b) {
  return db_extern_difference_(db_extern_word_(static_cast<const Cached_object*>(a)->data, PE_DBREC_CODE),
                               db_extern_word_(static_cast<const Cached_object*>(b)->data, PE_DBREC_CODE));
}
int compare_object_type_code_(const void* a, const void* b) {
  const auto* x = static_cast<const Cached_object*>(a);
  const auto* y = static_cast<const Cached_object*>(b);
  const int c =
      db_extern_difference_(db_extern_word_(x->data, PE_DBREC_OBJTYPE), db_extern_word_(y->data, PE_DBREC_OBJTYPE));
  return c != 0 ? c : compare_object_code_(a, b);
}
// The element orders of the four kinds (also the insert comparators: an
// element that compares equal is replaced).
int (*sort_compare_(uint32_t type, int k))(const void*, const void*) {
  switch (k) {
    case 0:
      return owned_(type) ? compare_object_type_code_ : compare_object_code_;
    case 1:
      return pe_db_ff_sort_compare_chgs;
    case 2:
      return pe_db_ff_sort_compare_deps;
    default:
      return pe_db_ff_sort_compare_syns;
  }
}

// Key comparators of the cached searches (key, element).
int find_object_code_(const void* key, const void* element) {
  return db_extern_difference_(db_extern_word_(static_cast<const unsigned char*>(key), 0),
                               db_extern_word_(static_cast<const Cached_object*>(element)->data, PE_DBREC_CODE));
}
int find_object_type_code_(const void* key, const void* element) {
  const auto* data = static_cast<const Cached_object*>(element)->data;
  const auto* k = static_cast<const unsigned char*>(key);
  const int c = db_extern_difference_(db_extern_word_(k, 0), db_extern_word_(data, PE_DBREC_OBJTYPE));
  return c != 0 ? c : db_extern_difference_(db_extern_word_(k, 4), db_extern_word_(data, PE_DBREC_CODE));
}
int find_object_name_(const void* key, const void* element) {
  return pe_strcmp_ci(static_cast<const char*>(key), static_cast<const Cached_object*>(element)->name);
}

void lock_(Extern_state* s) { pe_mutex_enter(s->mutex); }
void unlock_(Extern_state* s) { pe_mutex_leave(s->mutex); }

// Runs a call into the library, under the mutex when the state says so.
template <class F>
int call_(Extern_state* s, F f) {
  const bool locked = (s->flags & kLocked_) != 0;
  if (locked) lock_(s);
  const int result = f(s->record);
  if (locked) unlock_(s);
  return result;
}

void free_array_(pe_vector_t* array, int k) {
  if (array == nullptr) return;
  if (k == 0)
    for (int i = 0; i < pe_vector_length(array); ++i)
      pe_deallocate_rtn(static_cast<Cached_object*>(pe_vector_get_ptr(array, i))->text, 0, 0);
  pe_vector_empty(array);
}

// Releases the library: its close, the unload (unless nounload), the mutex
// and the record.
void release_(Extern_state* s, bool keep_mutex) {
  if (s->record != nullptr) {
    if (s->record->vector != nullptr && s->record->vector->close != nullptr) s->record->vector->close(s->record);
    pe_loadlib_close(s->library, (s->record->flags & PE_DBFLAG_NOUNLOAD) != 0 ? 0 : 1);
    pe_deallocate_rtn(s->record, 0, 0);
  }
  s->record = nullptr;
  s->library = nullptr;
  if (!keep_mutex) {
    pe_mutex_delete(s->mutex);
    s->mutex = nullptr;
  }
  s->flags &= ~kLocked_;
}

void free_state_(Extern_state* s) {
  for (Cache_entry* e = s->cache; e != nullptr;) {
    Cache_entry* next = e->next;
    for (int k = 0; k < kDb_extern_kinds_; ++k) {
      free_array_(e->arrays[k], k);
      pe_vector_destroy(e->arrays[k]);
    }
    pe_deallocate_rtn(e, 0, 0);
    e = next;
  }
  pe_deallocate_rtn(s, 0, 0);
}

Cache_entry* cache_entry_(Extern_state* s, int type) {
  for (Cache_entry* e = s->cache; e != nullptr; e = e->next)
    if (e->type == static_cast<uint32_t>(type)) return e;
  return nullptr;
}

// The cached form of a delivered record; false without memory.
bool to_cached_(uint32_t type, int k, const pe_dbrec_t* rec, Cached_object* out) {
  std::memset(out, 0, sizeof *out);
  if (k != 0) {
    std::memcpy(out, rec->data, static_cast<size_t>(db_extern_element_size_(type, k)));
    return true;
  }
  std::memcpy(out->name, rec->name, sizeof out->name);
  std::memcpy(out->dispname, rec->dispname, sizeof out->dispname);
  std::memcpy(out->authname, rec->authname, sizeof out->authname);
  std::memcpy(out->authver, rec->authver, sizeof out->authver);
  out->name[sizeof out->name - 1] = 0;
  out->dispname[79] = 0;
  out->authname[sizeof out->authname - 1] = 0;
  out->authver[sizeof out->authver - 1] = 0;
  const size_t length = strnlen(rec->text, sizeof rec->text - 1);
  if (length > 0) {
    out->text = static_cast<char*>(pe_allocate_rtn(length + 1, 0, 0));
    if (out->text == nullptr) return false;
    std::memcpy(out->text, rec->text, length);
    out->text[length] = 0;
  }
  out->type = static_cast<int32_t>(type);
  out->status = rec->status;
  std::memcpy(out->data, rec->data, static_cast<size_t>(pe_database_data_size(static_cast<int>(type))));
  return true;
}

void from_cached_(uint32_t type, int k, const void* element, pe_dbrec_t* rec) {
  if (k != 0) {
    std::memcpy(rec->data, element, static_cast<size_t>(db_extern_element_size_(type, k)));
    return;
  }
  const auto* c = static_cast<const Cached_object*>(element);
  std::memcpy(rec->name, c->name, sizeof rec->name);
  std::memcpy(rec->dispname, c->dispname, sizeof rec->dispname);
  std::memcpy(rec->authname, c->authname, sizeof rec->authname);
  std::memcpy(rec->authver, c->authver, sizeof rec->authver);
  pe_strncpy(rec->text, c->text != nullptr ? c->text : "", sizeof rec->text);
  rec->status = c->status;
  rec->dbid = 0;
  std::memcpy(rec->data, c->data, static_cast<size_t>(pe_database_data_size(static_cast<int>(type))));
}

// Reads the whole array of a kind from the library (the caller holds the
// mutex); false without memory.
bool read_array_(Extern_state* s, Cache_entry* e, int k) {
  pe_vector_t* array = e->arrays[k];
  free_array_(array, k);
  pe_dbrec_t rec;
  Cached_object cached;
  for (int i = 0; i < e->counts[k]; ++i) {
    std::memset(&rec, 0, sizeof rec);
    if (s->record->vector->index(s->record, static_cast<int>(e->type), kKind_of_[k], i, &rec) != 0) continue;
    if (!to_cached_(e->type, k, &rec, &cached)) return false;
    if (pe_vector_add(array, &cached) != 0) {
      pe_deallocate_rtn(cached.text, 0, 0);
      return false;
    }
  }
  pe_vector_sort(array, sort_compare_(e->type, k));
  return true;
}

// Builds the cache entries of the types the library serves; false without
// memory.
bool build_cache_(Extern_state* s, bool load_all) {
  for (uint32_t type : kCached_types_) {
    if ((s->record->objtypes & type) == 0) continue;
    auto* e = static_cast<Cache_entry*>(pe_allocate_rtn(sizeof(Cache_entry), 0, 0));
    if (e == nullptr) return false;
    std::memset(e, 0, sizeof *e);
    e->type = type;
    e->next = s->cache;
    s->cache = e;
    for (int k = 0; k < kDb_extern_kinds_; ++k) {
      e->arrays[k] = pe_vector_create(db_extern_element_size_(type, k), 0, 128);
      if (e->arrays[k] == nullptr) return false;
      const int count = s->record->vector->count(s->record, static_cast<int>(type), kKind_of_[k]);
      e->counts[k] = count > 0 ? count : 0;
      if (load_all && !read_array_(s, e, k)) return false;
    }
  }
  return true;
}

// The cached search of one kind's array: the element or null.
const void* cached_find_(const Cache_entry* e, int k, const void* key, int keyform, bool* served) {
  *served = true;
  const pe_vector_t* array = e->arrays[k];
  unsigned char synonym[PE_DBREC_SYN_SIZE];
  switch (k) {
    case 0:
      if (keyform == PE_DBKEY_CODE)
        return pe_vector_find_ptr(array, key, owned_(e->type) ? 0 : 1, find_object_code_);
      if (keyform == PE_DBKEY_NAME) return pe_vector_find_ptr(array, key, 0, find_object_name_);
      if (keyform == PE_DBKEY_TYPECODE)
        return pe_vector_find_ptr(array, key, owned_(e->type) ? 1 : 0, find_object_type_code_);
      break;
    case 1:
      if (keyform == PE_DBKEY_OLDCODE) return pe_vector_find_ptr(array, key, 1, pe_db_ff_find_compare_chgs_old);
      if (keyform == PE_DBKEY_NEWCODE) return pe_vector_find_ptr(array, key, 0, pe_db_ff_find_compare_chgs_new);
      break;
    case 2:
      if (keyform == PE_DBKEY_CODE) return pe_vector_find_ptr(array, key, 1, pe_db_ff_find_compare_deps);
      break;
    default:
      if (keyform == PE_DBKEY_SYNONYM || keyform == PE_DBKEY_SYNNAME) {
        pe_dbrec_synonym_from_key(synonym, static_cast<const pe_db_synonym_key_t*>(key), keyform);
        return keyform == PE_DBKEY_SYNONYM ? pe_vector_find_ptr(array, synonym, 1, pe_db_ff_find_compare_syns_s)
                                           : pe_vector_find_ptr(array, synonym, 0, pe_db_ff_find_compare_syns_a);
      }
      break;
  }
  *served = false;
  return nullptr;
}

// The changing routines: 502 unless the database was opened for writing.
template <class F>
int write_(pe_database_t* db, pe_err_t* err, bool refresh, F f) {
  pe_err_clear(err);
  if ((db->flags & PE_DBFLAG_WRITE) == 0) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 502, db->location);
    return -1;
  }
  Extern_state* s = state_(db);
  if (s == nullptr || s->record == nullptr) return -1;
  const int result = call_(s, f);
  if (result == 0 && refresh) db->objtypes = s->record->objtypes;
  return result;
}

}  // namespace

extern "C" {

const pe_db_vector_t pe_db_extern_vector_tbl = {
    pe_db_extern_open,   pe_db_extern_close,  pe_db_extern_mask,   pe_db_extern_create,
    pe_db_extern_delete, pe_db_extern_flush,  pe_db_extern_addrec, pe_db_extern_updrec,
    pe_db_extern_delrec, pe_db_extern_count,  pe_db_extern_index,  pe_db_extern_search,
};

const pe_db_vector_t* pe_db_extern_vector(void) { return &pe_db_extern_vector_tbl; }

int pe_db_extern_open(pe_database_t* db, pe_err_t* err) {
  pe_err_clear(err);
  if (db->name[0] == 0) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 503, db->location);
    return -1;
  }
  auto* s = static_cast<Extern_state*>(pe_allocate_rtn(sizeof(Extern_state), 0, 0));
  auto* record = static_cast<pe_database_t*>(pe_allocate_rtn(sizeof(pe_database_t), 0, 0));
  if (s == nullptr || record == nullptr) {
    pe_deallocate_rtn(s, 0, 0);
    pe_deallocate_rtn(record, 0, 0);
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 1, db->location);
    return -1;
  }
  std::memset(s, 0, sizeof *s);
  std::memset(record, 0, sizeof *record);
  pe_strncpy(record->name, db->name, sizeof record->name);
  pe_strncpy(record->location, db->location, sizeof record->location);
  pe_strncpy(record->language, db->language, sizeof record->language);
  pe_strncpy(record->useropts, db->useropts, sizeof record->useropts);
  pe_strncpy(record->authname, db->authname, sizeof record->authname);
  pe_strncpy(record->authver, db->authver, sizeof record->authver);
  record->id = db->id;
  record->errfmt = pe_err_fmt;
  record->objtypes = db->objtypes;
  record->rectypes = db->rectypes;
  record->flags = db->flags;
  record->status = db->status;
  record->version_major = db->version_major;
  record->version_minor = db->version_minor;
  record->version_patch = db->version_patch;
  record->backend_word1 = db->backend_word1;
  record->backend_word2 = db->backend_word2;

  // The loader takes short names only, from the application's directory.
  s->library = pe_loadlib_open(db->name);
  if (s->library == nullptr && std::strchr(db->name, '/') == nullptr && std::strchr(db->name, '\\') == nullptr) {
    char prefixed[PE_DB_TEXT_LEN + 8];
    pe_snprintf(prefixed, sizeof prefixed, "pe_db_%s", db->name);
    s->library = pe_loadlib_open(prefixed);
  }
  const int unload = (db->flags & PE_DBFLAG_NOUNLOAD) != 0 ? 0 : 1;
  auto fail = [&](int number, const char* argument) {
    if (argument != nullptr)
      pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, number, db->location, 's', argument);
    pe_loadlib_close(s->library, unload);
    pe_deallocate_rtn(record, 0, 0);
    pe_deallocate_rtn(s, 0, 0);
    return -1;
  };
  if (s->library == nullptr) return fail(510, db->name);
  void* entry = pe_loadlib_address(s->library, "pe_database_vector");
  if (entry == nullptr) return fail(508, "pe_database_vector");
  pe_database_vector_rtn vector_rtn;
  std::memcpy(&vector_rtn, &entry, sizeof vector_rtn);
  record->vector = vector_rtn();
  if (record->vector == nullptr) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 511, db->location);
    return fail(511, nullptr);
  }
  if (record->vector->open == nullptr || record->vector->open(record, err) != 0) return fail(0, nullptr);
  s->record = record;

  db->flags = record->flags;
  db->objtypes = record->objtypes;
  db->priv = s;
  uint32_t flags = db->flags;
  if ((flags & PE_DBFLAG_WRITE) != 0) {
    flags &= ~(PE_DBFLAG_LOADDATA | PE_DBFLAG_LOADLAZY);
    flags |= kLocked_;
  }
  s->flags = flags;
  if ((flags & (PE_DBFLAG_LOADDATA | PE_DBFLAG_LOADLAZY)) != 0) {
    const bool load_all = (flags & PE_DBFLAG_LOADDATA) != 0;
    if (!build_cache_(s, load_all)) {
      pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 1, db->location);
      release_(s, false);
      free_state_(s);
      db->priv = nullptr;
      return -1;
    }
    if (load_all) release_(s, false);
    s->flags |= kCached_;
  }
  db->flags = s->flags & ~(kLocked_ | kCached_);
  if ((s->flags & (kLocked_ | PE_DBFLAG_LOADLAZY)) != 0) s->mutex = pe_mutex_create();
  return 0;
}

int pe_db_extern_close(pe_database_t* db) {
  Extern_state* s = state_(db);
  if (s == nullptr) return 0;
  release_(s, false);
  free_state_(s);
  db->priv = nullptr;
  return 0;
}

int pe_db_extern_mask(pe_database_t* db) { return static_cast<int>(db->objtypes); }

int pe_db_extern_create(pe_database_t* db, int type, int kind, pe_err_t* err) {
  return write_(db, err, true, [&](pe_database_t* r) { return r->vector->create(r, type, kind, err); });
}
int pe_db_extern_delete(pe_database_t* db, int type, int kind, pe_err_t* err) {
  return write_(db, err, true, [&](pe_database_t* r) { return r->vector->del(r, type, kind, err); });
}
int pe_db_extern_flush(pe_database_t* db, int type, int kind, pe_err_t* err) {
  return write_(db, err, true, [&](pe_database_t* r) { return r->vector->flush(r, type, kind, err); });
}
int pe_db_extern_addrec(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err) {
  return write_(db, err, true, [&](pe_database_t* r) { return r->vector->addrec(r, type, kind, rec, err); });
}
int pe_db_extern_updrec(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err) {
  return write_(db, err, true, [&](pe_database_t* r) { return r->vector->updrec(r, type, kind, rec, err); });
}
int pe_db_extern_delrec(pe_database_t* db, int type, int kind, const void* key, pe_err_t* err) {
  return write_(db, err, false, [&](pe_database_t* r) { return r->vector->delrec(r, type, kind, key, err); });
}

int pe_db_extern_count(pe_database_t* db, int type, int kind) {
  Extern_state* s = state_(db);
  if (s == nullptr || (db->objtypes & static_cast<uint32_t>(type)) == 0) return 0;
  if (const Cache_entry* e = cache_entry_(s, type)) {
    const int k = kind_index_(kind);
    return k >= 0 ? e->counts[k] : 0;
  }
  if (s->record == nullptr) return 0;
  return call_(s, [&](pe_database_t* r) { return r->vector->count(r, type, kind); });
}

int pe_db_extern_index(pe_database_t* db, int type, int kind, int i, pe_dbrec_t* rec) {
  Extern_state* s = state_(db);
  if (s == nullptr || (db->objtypes & static_cast<uint32_t>(type)) == 0) return -1;
  if (Cache_entry* e = cache_entry_(s, type)) {
    const int k = kind_index_(kind);
    if (k < 0) return -1;
    lock_(s);
    bool ok = true;
    if (pe_vector_length(e->arrays[k]) < e->counts[k] && s->record != nullptr) ok = read_array_(s, e, k);
    const void* element = ok ? pe_vector_get_ptr(e->arrays[k], i) : nullptr;
    if (element != nullptr) from_cached_(e->type, k, element, rec);
    unlock_(s);
    return element != nullptr ? 0 : -1;
  }
  if (s->record == nullptr) return -1;
  return call_(s, [&](pe_database_t* r) { return r->vector->index(r, type, kind, i, rec); });
}

int pe_db_extern_search(pe_database_t* db, int type, int kind, const void* key, int keyform, pe_dbrec_t* rec) {
  Extern_state* s = state_(db);
  if (s == nullptr || key == nullptr || (db->objtypes & static_cast<uint32_t>(type)) == 0) return -1;
  Cache_entry* e = cache_entry_(s, type);
  const int k = kind_index_(kind);
  if (e != nullptr) {
    if (k < 0) return -1;
    lock_(s);
    bool served = false;
    const void* found = cached_find_(e, k, key, keyform, &served);
    if (found != nullptr) from_cached_(e->type, k, found, rec);
    const bool complete = pe_vector_length(e->arrays[k]) >= e->counts[k];
    unlock_(s);
    if (found != nullptr) return 0;
    if (served && complete) return -1;
  }
  if (s->record == nullptr) return -1;
  const int result = call_(s, [&](pe_database_t* r) { return r->vector->search(r, type, kind, key, keyform, rec); });
  if (result != 0) return result;
  if (e != nullptr && (db->flags & PE_DBFLAG_LOADLAZY) != 0) {
    Cached_object cached;
    if (to_cached_(e->type, k, rec, &cached)) {
      lock_(s);
      // A record equal to a cached one replaces it (and frees its text).
      const auto compare = sort_compare_(e->type, k);
      void* same = pe_vector_find_ptr(e->arrays[k], &cached, 1, compare);
      if (same != nullptr && k == 0) pe_deallocate_rtn(static_cast<Cached_object*>(same)->text, 0, 0);
      if (pe_vector_insert(e->arrays[k], &cached, &cached, compare) != 0 && k == 0)
        pe_deallocate_rtn(cached.text, 0, 0);
      unlock_(s);
    }
  }
  return 0;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
