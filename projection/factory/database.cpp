#include "projection/factory/database.h"

#include <strings.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "projection/core/object_types.h"
#include "projection/factory/codes.h"
#include "projection/factory/db_builtin.h"
#include "projection/factory/db_extern.h"
#include "projection/factory/db_objedit.h"
#include "projection/factory/dbrec.h"
#include "projection/support/engine_mutex.h"
#include "projection/support/memory.h"
#include "projection/support/text_scan.h"
#include "projection/tables/name_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

struct Node {
  Node* next;
  pe_database_t* db;
  // The types asked for when the database was opened; those the back end
  // dropped from them (narrowing objtypes in its open) it does not serve.
  uint32_t requested_objtypes;
};

// The types of a request that this handle's back end serves at all.
uint32_t served_part_(const Node* n, uint32_t objtypes) {
  const uint32_t unserved = n->requested_objtypes & ~n->db->objtypes;
  return objtypes & ~unserved;
}

// The record kinds a handle serves: searches do not filter by kind, so a
// handle opened without kinds (the default built-in one) serves them all.
uint32_t served_kinds_(const pe_database_t* db) { return db->rectypes != 0 ? db->rectypes : PE_DBREC_ALL; }

// A request for changes is served only by a handle opened for them: a
// read-only one handed back would fail at the first change, and its back end
// (the built-in one refuses every writable open) was never asked.
bool writable_enough_(const pe_database_t* db, uint32_t requested_flags) {
  return (requested_flags & PE_DBFLAG_WRITE) == 0 || (db->flags & PE_DBFLAG_WRITE) != 0;
}

// The database list and the list of languages, guarded by list_lock_,
// which every pe_database_ function that reads or changes them holds for
// its whole run. Recursive: the functions call each other, and the back
// ends they run may come back through the factory. The list runs from the
// latest opened database to the first.
Recursive_engine_mutex list_lock_;
bool initialized_ PELLTIDE_GUARDED_BY(list_lock_) = false;
Node* database_head_ PELLTIDE_GUARDED_BY(list_lock_) = nullptr;
int counter_ PELLTIDE_GUARDED_BY(list_lock_) = 0;

constexpr int kLanguage_text_len_ = 128;
constexpr int kLanguage_max_ = 256;
char language_text_[kLanguage_text_len_] PELLTIDE_GUARDED_BY(list_lock_) = {};
char languages_[kLanguage_max_][PE_DB_LANGUAGE_LEN] PELLTIDE_GUARDED_BY(list_lock_) = {};
int language_count_ PELLTIDE_GUARDED_BY(list_lock_) = 0;
bool language_set_ PELLTIDE_GUARDED_BY(list_lock_) = false;
// Bumped by every change of the list or of what it serves.
std::atomic<uint64_t> list_stamp_{1};

void list_changed_() { list_stamp_.fetch_add(1, std::memory_order_acq_rel); }

// The variables that steer the list, ignored in a set-user-id or
// set-group-id process.
const char* environment_(const char* name) { return secure_getenv(name); }

bool same_(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

void load_languages_() PELLTIDE_REQUIRES(list_lock_) {
  if (!language_set_) pe_database_language_set(environment_("PEDBLANG"));
}

void database_start_() PELLTIDE_REQUIRES(list_lock_) { pe_database_init(nullptr, 0); }

pe_database_t* find_(int id) PELLTIDE_REQUIRES(list_lock_) {
  for (Node* n = database_head_; n != nullptr; n = n->next)
    if (n->db->id == id) return n->db;
  return nullptr;
}

void free_(Node* node) {
  pe_database_t* db = node->db;
  if (db->vector != nullptr && db->vector->close != nullptr) db->vector->close(db);
  pe_deallocate_rtn(db, 0, 0);
  pe_deallocate_rtn(node, 0, 0);
}

// The types whose records belong to another object or come from a registry:
// neither the user-only filter nor the default authority apply to them.
bool unfiltered_type_(int type) {
  switch (type) {
    case PE_TYPE_METHOD:
    case PE_TYPE_HTMETHOD:
    case PE_TYPE_PROJECTION:
    case PE_TYPE_PARAMETER:
    case PE_TYPE_VTMETHOD:
    case PE_TYPE_AREAINFO:
    case PE_TYPE_DESCRIPTION:
    case PE_TYPE_DISPNAME:
    case PE_TYPE_METADATA:
    case PE_TYPE_DEFSTRING:
      return true;
    default:
      return false;
  }
}

// A type list of "objtypes=" (types) or "rectypes=" (kinds).
uint32_t parse_list_(const char* value, bool types) {
  const uint32_t full = types ? PE_DB_LIST_TYPES : static_cast<uint32_t>(PE_DBREC_ALL);
  uint32_t set = (*value == 0 || *value == '-') ? full : 0;
  const char* p = value;
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  while (*p != 0 && *p != ',') {
    if (!letter(*p)) {
      ++p;
      continue;
    }
    const bool removes = p > value && p[-1] == '-';
    const char* start = p;
    while (letter(*p)) ++p;
    const size_t length = static_cast<size_t>(p - start);
    if (length > 22) continue;
    char word[23];
    std::memcpy(word, start, length);
    word[length] = 0;
    uint32_t bits = 0;
    if (types) {
      bits = same_(word, "all") ? PE_DB_ALL_TYPES : static_cast<uint32_t>(pe_abbr_to_type(word));
    } else if (same_(word, "all")) {
      bits = PE_DBREC_ALL;
    } else if (same_(word, "obj")) {
      bits = PE_DBREC_OBJ;
    } else if (same_(word, "chg")) {
      bits = PE_DBREC_CHG;
    } else if (same_(word, "dep")) {
      bits = PE_DBREC_DEP;
    } else if (same_(word, "syn")) {
      bits = PE_DBREC_SYN;
    }
    set = removes ? (set & ~bits) : (set | bits);
  }
  return set;
}

// Copies at most size - 1 characters of text and trims the copy.
void copy_trimmed_(char* out, const char* text, size_t length, int size) {
  const size_t n = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
  std::memcpy(out, text, n);
  out[n] = 0;
  pe_str_trim_buf(out);
}

void apply_option_(pe_database_info_t* out, const char* option) {
  struct Flag_option {
    const char* word;
    uint32_t flag;
  };
  static const Flag_option flags[] = {{"loaddata", PE_DBFLAG_LOADDATA},
                                      {"loadlazy", PE_DBFLAG_LOADLAZY},
                                      {"restrict", PE_DBFLAG_RESTRICT},
                                      {"useronly", PE_DBFLAG_USERONLY},
                                      {"nounload", PE_DBFLAG_NOUNLOAD}};
  auto begins = [option](const char* word) { return strncasecmp(option, word, std::strlen(word)) == 0; };
  for (const Flag_option& f : flags)
    if (begins(f.word)) {
      out->flags |= f.flag;
      return;
    }
  auto value = [option]() { return std::strchr(option, '=') + 1; };
  if (begins("language=")) {
    pe_strncpy(out->language, value(), sizeof out->language);
  } else if (begins("useropts=")) {
    pe_strncpy(out->useropts, value(), sizeof out->useropts);
  } else if (begins("objtypes=")) {
    out->objtypes = parse_list_(value(), true);
  } else if (begins("rectypes=")) {
    out->rectypes = parse_list_(value(), false);
  } else if (begins("status=")) {
    out->status = pe_string_to_status(value());
  } else if (begins("authname=")) {
    pe_strncpy(out->authname, value(), sizeof out->authname);
  } else if (begins("authver=")) {
    pe_strncpy(out->authver, value(), sizeof out->authver);
  }
}

// The back end of a database name: the built-in table by the name's last
// path component cut at its last ".", else the external back end.
const pe_db_vector_t* backend_vector_(const char* name) {
  const char* base = name;
  for (const char* p = name; *p != 0; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  char stem[PE_DB_TEXT_LEN];
  pe_strncpy(stem, base, sizeof stem);
  if (char* dot = std::strrchr(stem, '.')) *dot = 0;
  for (const pe_factory_database_create_rtn_t* r = pe_factory_database_create_rtns; r->name != nullptr; ++r)
    if (same_(stem, r->name)) return r->vector();
  return pe_db_extern_vector();
}

template <class F>
int with_database_(int id, const char* function, pe_err_t* err, F f) PELLTIDE_REQUIRES(list_lock_) {
  pe_err_clear(err);
  database_start_();
  pe_database_t* db = find_(id);
  if (db == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 506, function, 'd', id);
    return -1;
  }
  return f(db);
}

template <class F>
int with_enabled_database_(int id, const char* function, bool present, pe_err_t* err, F f)
    PELLTIDE_REQUIRES(list_lock_) {
  pe_err_clear(err);
  database_start_();
  if (!present) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 504, function, 'd', id);
    return -1;
  }
  pe_database_t* db = find_(id);
  if (db == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 506, function, 'd', id);
    return -1;
  }
  if (db->enabled == 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 507, db->location, 'd', id);
    return -1;
  }
  return f(db);
}

}  // namespace

extern "C" {

const pe_factory_database_create_rtn_t pe_factory_database_create_rtns[] = {
    {"builtin", pe_db_builtin_vector, pe_db_builtin_default_open},
    {"objedit", pe_db_objedit_vector, pe_db_objedit_default_open},
    {nullptr, nullptr, nullptr},
};

void pe_database_init(const char* database_list, int mask) {
  Engine_lock lock(list_lock_);
  if (initialized_ && (database_list == nullptr || *database_list == 0)) return;
  list_changed_();
  initialized_ = true;
  load_languages_();
  if (mask == 0) mask = static_cast<int>(PE_DB_ALL_TYPES);
  if (database_list == nullptr || *database_list == 0) database_list = environment_("PEDATABASE");
  if (database_list == nullptr) database_list = "";
  if (*database_list != '-')
    for (const pe_factory_database_create_rtn_t* r = pe_factory_database_create_rtns; r->name != nullptr; ++r)
      r->default_open(mask);
  if (*database_list == 0) return;
  pe_str_token_rec items;
  const int count = pe_str_tokenize(&items, database_list, ";", PE_STR_TOKEN_MAX);
  for (int i = 0; i < count; ++i) {
    const char* item = items.tokens[i];
    if (*item == 0) continue;
    if (std::strcmp(item, "-") == 0) {
      pe_database_close(0);
      continue;
    }
    pe_database_info_t request;
    if (pe_database_name_parse(&request, item, mask, 0) != 0) continue;
    pe_database_open(&request, nullptr);
    if (request.language[0] != 0) continue;
    for (int l = 0; l < language_count_; ++l) {
      pe_strncpy(request.language, languages_[l], sizeof request.language);
      pe_database_open(&request, nullptr);
    }
  }
}

void pe_database_uninit(void) {
  Engine_lock lock(list_lock_);
  list_changed_();
  pe_database_close(0);
  initialized_ = false;
}

int pe_database_is_init(void) {
  Engine_lock lock(list_lock_);
  return initialized_ ? 1 : 0;
}

int pe_database_name_parse(pe_database_info_t* out, const char* item, int default_mask, int flags) {
  if (out == nullptr || item == nullptr || *item == 0) return -1;
  std::memset(out, 0, sizeof *out);
  out->flags = static_cast<uint32_t>(flags);
  out->status = PE_STATUS_USER;

  const char* open = std::strchr(item, '(');
  const size_t item_length = open != nullptr ? static_cast<size_t>(open - item) : std::strlen(item);
  const char* at = static_cast<const char*>(std::memchr(item, '@', item_length));
  const size_t name_length = at != nullptr ? static_cast<size_t>(at - item) : item_length;
  const size_t location_length = at != nullptr ? item_length - name_length - 1 : 0;
  if (name_length > PE_DB_TEXT_LEN - 1 || location_length > PE_DB_TEXT_LEN - 1) return -1;

  copy_trimmed_(out->name, item, name_length, PE_DB_TEXT_LEN);
  if (std::strncmp(out->name, "pe_db_", 6) == 0) std::memmove(out->name, out->name + 6, std::strlen(out->name) - 5);
  if (at != nullptr) copy_trimmed_(out->location, at + 1, location_length, PE_DB_TEXT_LEN);

  if (open != nullptr) {
    const char* close = std::strchr(open + 1, ')');
    const size_t length = close != nullptr ? static_cast<size_t>(close - open - 1) : std::strlen(open + 1);
    char options[PE_STR_TOKEN_TEXT_LEN];
    const size_t n = length < sizeof options - 1 ? length : sizeof options - 1;
    std::memcpy(options, open + 1, n);
    options[n] = 0;
    pe_str_token_rec tokens;
    const int count = pe_str_tokenize(&tokens, options, ",", PE_STR_TOKEN_MAX);
    for (int i = 0; i < count; ++i) apply_option_(out, tokens.tokens[i]);
  }
  pe_str_trim_buf(out->useropts);
  pe_str_trim_buf(out->language);
  pe_str_trim_buf(out->authname);
  pe_str_trim_buf(out->authver);
  if (out->objtypes == 0) out->objtypes = default_mask != 0 ? static_cast<uint32_t>(default_mask) : PE_DB_ALL_TYPES;
  if (out->rectypes == 0) out->rectypes = PE_DBREC_ALL;
  return 0;
}

int pe_database_open(const pe_database_info_t* request, pe_err_t* err) {
  Engine_lock lock(list_lock_);
  initialized_ = true;
  load_languages_();
  pe_err_clear(err);
  if (request == nullptr) return -1;
  for (Node* n = database_head_; n != nullptr; n = n->next) {
    const pe_database_t* h = n->db;
    if (same_(h->name, request->name) &&
        ((h->flags & PE_DBFLAG_ANYLOC) != 0 || same_(h->location, request->location)) &&
        same_(h->language, request->language) && (served_part_(n, request->objtypes) & ~h->objtypes) == 0 &&
        (request->rectypes & ~served_kinds_(h)) == 0 && writable_enough_(h, request->flags))
      return h->id;
  }
  const char* function = "pe_factory_database_load";
  const pe_db_vector_t* vector = backend_vector_(request->name);
  if (vector == nullptr) {
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 511, function, "%s@%s", request->name, request->location);
    return -1;
  }
  auto* db = static_cast<pe_database_t*>(pe_allocate_rtn(sizeof(pe_database_t), 0, 0));
  if (db == nullptr) {
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 1, function, "%s@%s", request->name, request->location);
    return -1;
  }
  std::memset(db, 0, sizeof *db);
  pe_strncpy(db->name, request->name, sizeof db->name);
  pe_strncpy(db->location, request->location, sizeof db->location);
  pe_strncpy(db->language, request->language, sizeof db->language);
  pe_strncpy(db->useropts, request->useropts, sizeof db->useropts);
  pe_strncpy(db->authname, request->authname, sizeof db->authname);
  pe_strncpy(db->authver, request->authver, sizeof db->authver);
  db->enabled = 1;
  db->vector = vector;
  db->errfmt = pe_err_fmt;
  db->objtypes = request->objtypes;
  db->rectypes = request->rectypes;
  db->flags = request->flags;
  db->status = request->status;
  db->version_major = 10;
  db->version_minor = 2;
  db->version_patch = 1;
  auto* node = static_cast<Node*>(pe_allocate_rtn(sizeof(Node), 0, 0));
  if (node == nullptr) {
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 1, "pe_database_open", "%s@%s", request->name,
               request->location);
    pe_deallocate_rtn(db, 0, 0);
    return -1;
  }
  if (vector->open == nullptr || vector->open(db, err) != 0) {
    pe_deallocate_rtn(db, 0, 0);
    pe_deallocate_rtn(node, 0, 0);
    return -1;
  }
  db->id = ++counter_;
  list_changed_();
  node->db = db;
  node->requested_objtypes = request->objtypes;
  node->next = database_head_;
  database_head_ = node;
  return db->id;
}

void pe_database_close(int id) {
  Engine_lock lock(list_lock_);
  list_changed_();
  for (Node** link = &database_head_; *link != nullptr;) {
    Node* node = *link;
    if (id != 0 && node->db->id != id) {
      link = &node->next;
      continue;
    }
    *link = node->next;
    free_(node);
    if (id != 0) return;
  }
}

int pe_database_mode(int id) {
  Engine_lock lock(list_lock_);
  const pe_database_t* db = find_(id);
  return db != nullptr ? static_cast<int>(db->flags) : -1;
}

int pe_database_is_enabled(int id) {
  Engine_lock lock(list_lock_);
  const pe_database_t* db = find_(id);
  return db != nullptr ? db->enabled : 0;
}

int pe_database_enable(int id, int on) {
  Engine_lock lock(list_lock_);
  list_changed_();
  pe_database_t* db = find_(id);
  if (db == nullptr) return -1;
  db->enabled = on;
  return 0;
}

uint64_t pe_database_list_stamp(void) {
  // Started first: the defaults' opening would change a stamp read before.
  Engine_lock lock(list_lock_);
  database_start_();
  return list_stamp_.load(std::memory_order_acquire);
}

int pe_database_num_loaded(void) {
  Engine_lock lock(list_lock_);
  database_start_();
  int n = 0;
  for (Node* node = database_head_; node != nullptr; node = node->next) ++n;
  return n;
}

int pe_database_id(int n) {
  Engine_lock lock(list_lock_);
  const int count = pe_database_num_loaded();
  if (n < 0) n = 0;
  if (n >= count) return -1;
  Node* node = database_head_;
  for (int i = count - 1; i > n; --i) node = node->next;
  return node->db->id;
}

int pe_database_info(int id, pe_database_info_t* out) {
  Engine_lock lock(list_lock_);
  database_start_();
  if (out == nullptr) return -1;
  std::memset(out, 0, sizeof *out);
  const pe_database_t* db = find_(id);
  if (db == nullptr) return -1;
  pe_strncpy(out->name, db->name, sizeof out->name);
  pe_strncpy(out->location, db->location, sizeof out->location);
  pe_strncpy(out->language, db->language, sizeof out->language);
  pe_strncpy(out->useropts, db->useropts, sizeof out->useropts);
  pe_strncpy(out->authname, db->authname, sizeof out->authname);
  pe_strncpy(out->authver, db->authver, sizeof out->authver);
  out->flags = db->flags;
  out->objtypes = db->objtypes;
  out->rectypes = db->rectypes;
  return 0;
}

int pe_database_mask(int id) {
  Engine_lock lock(list_lock_);
  database_start_();
  int mask = 0;
  for (Node* n = database_head_; n != nullptr; n = n->next)
    if (id == 0 || n->db->id == id) mask |= n->db->vector->mask(n->db);
  return mask;
}

int pe_database_create(int id, int type, int kind, pe_err_t* err) {
  Engine_lock lock(list_lock_);
  list_changed_();
  return with_database_(id, "pe_database_create", err,
                        [&](pe_database_t* db) { return db->vector->create(db, type, kind, err); });
}

int pe_database_delete(int id, int type, int kind, pe_err_t* err) {
  Engine_lock lock(list_lock_);
  list_changed_();
  return with_database_(id, "pe_database_delete", err,
                        [&](pe_database_t* db) { return db->vector->del(db, type, kind, err); });
}

int pe_database_flush(int id, int type, int kind, pe_err_t* err) {
  Engine_lock lock(list_lock_);
  return with_database_(id, "pe_database_flush", err,
                        [&](pe_database_t* db) { return db->vector->flush(db, type, kind, err); });
}

int pe_database_addrec(int id, int type, int kind, pe_dbrec_t* rec, pe_err_t* err) {
  Engine_lock lock(list_lock_);
  list_changed_();
  return with_enabled_database_(id, "pe_database_addrec", rec != nullptr, err,
                                [&](pe_database_t* db) { return db->vector->addrec(db, type, kind, rec, err); });
}

int pe_database_updrec(int id, int type, int kind, pe_dbrec_t* rec, pe_err_t* err) {
  Engine_lock lock(list_lock_);
  list_changed_();
  return with_enabled_database_(id, "pe_database_updrec", rec != nullptr, err,
                                [&](pe_database_t* db) { return db->vector->updrec(db, type, kind, rec, err); });
}

int pe_database_delrec(int id, int type, int kind, const void* key, pe_err_t* err) {
  Engine_lock lock(list_lock_);
  list_changed_();
  if (key != nullptr) {
    int32_t code;
    std::memcpy(&code, key, sizeof code);
    if (code <= 0) {
      pe_err_clear(err);
      pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 505, "pe_database_delrec", 'd', code);
      return -1;
    }
  }
  return with_enabled_database_(id, "pe_database_delrec", key != nullptr, err,
                                [&](pe_database_t* db) { return db->vector->delrec(db, type, kind, key, err); });
}

int pe_database_count(int id, const char* language, int type, int kind) {
  Engine_lock lock(list_lock_);
  database_start_();
  int total = 0;
  const auto types = static_cast<uint32_t>(type);
  for (Node* n = database_head_; n != nullptr; n = n->next) {
    pe_database_t* db = n->db;
    const bool overlap = (db->objtypes & types) != 0;
    const bool chosen = id != 0 ? db->id == id : (language == nullptr || same_(db->language, language));
    if (db->enabled != 0 && overlap && chosen) {
      const int c = db->vector->count(db, type, kind);
      if (c > 0) total += c;
    }
    if (((db->flags & PE_DBFLAG_RESTRICT) != 0 && overlap) || (id != 0 && db->id == id)) break;
  }
  return total;
}

int pe_database_index(int id, int type, int kind, int n, pe_dbrec_t* rec) {
  Engine_lock lock(list_lock_);
  database_start_();
  if (rec == nullptr) return -1;
  pe_database_t* db = find_(id);
  if (db == nullptr || db->enabled == 0 || (db->objtypes & static_cast<uint32_t>(type)) == 0) return -1;
  std::memset(rec, 0, sizeof *rec);
  if (db->vector->index(db, type, kind, n, rec) != 0) return -1;
  rec->dbid = id;
  if (rec->status == 0) rec->status = PE_STATUS_USER;
  return 0;
}

int pe_database_search(int id, const char* language, int type, int kind, const void* key, int keyform,
                       pe_dbrec_t* rec) {
  Engine_lock lock(list_lock_);
  database_start_();
  if (key == nullptr || rec == nullptr) return -1;
  std::memset(rec, 0, sizeof *rec);
  for (Node* n = database_head_; n != nullptr; n = n->next) {
    pe_database_t* db = n->db;
    if (db->enabled == 0 || (db->objtypes & static_cast<uint32_t>(type)) == 0) {
      if (id != 0 && db->id == id) return -1;
      continue;
    }
    if (id != 0 ? db->id != id : (language != nullptr && !same_(db->language, language))) continue;
    if (db->vector->search(db, type, kind, key, keyform, rec) != 0) {
      if ((db->flags & PE_DBFLAG_RESTRICT) != 0) {
        // A restricting database hides the earlier ones. Only an object
        // record is answered as found and do-not-use; a code change,
        // status entry or synonym it lacks is simply not there, so the
        // lookups that ask for those first go on to the object itself.
        std::memset(rec, 0, sizeof *rec);
        if (kind != PE_DBREC_OBJ) return -1;
        rec->status = PE_STATUS_DONOTUSE;
        rec->dbid = db->id;
        return 0;
      }
      if (id != 0) return -1;
      std::memset(rec, 0, sizeof *rec);
      continue;
    }
    if (!unfiltered_type_(type)) {
      if ((db->flags & PE_DBFLAG_USERONLY) != 0) {
        const pe_coderange_t* range = pe_factory_coderanges_entry(type, pe_dbrec_get_int(rec, PE_DBREC_CODE));
        if (range == nullptr || !same_(range->authority, "CUSTOM")) {
          std::memset(rec, 0, sizeof *rec);
          if (id != 0) return -1;
          continue;
        }
      }
      if (rec->authname[0] == 0) pe_strncpy(rec->authname, "CUSTOM", sizeof rec->authname);
    }
    rec->dbid = db->id;
    if (kind == PE_DBREC_OBJ) {
      int32_t status_type = type;
      if (keyform == PE_DBKEY_TYPECODE) std::memcpy(&status_type, key, sizeof status_type);
      const int32_t code = pe_dbrec_get_int(rec, PE_DBREC_CODE);
      pe_dbrec_t entry;
      std::memset(&entry, 0, sizeof entry);
      if (db->vector->search(db, status_type, PE_DBREC_DEP, &code, PE_DBKEY_CODE, &entry) == 0)
        rec->status = pe_dbrec_get_int(&entry, PE_DBREC_SECOND);
      else if (rec->status == 0)
        rec->status = PE_STATUS_USER;
    }
    return 0;
  }
  return -1;
}

void pe_database_language_set(const char* text) {
  Engine_lock lock(list_lock_);
  list_changed_();
  language_set_ = true;
  pe_strncpy(language_text_, text != nullptr ? text : "", sizeof language_text_);
  language_count_ = 0;
  const char* p = language_text_;
  while (*p != 0 && language_count_ < kLanguage_max_) {
    const char* end = std::strchr(p, ';');
    const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
    char code[kLanguage_text_len_];
    copy_trimmed_(code, p, length, sizeof code);
    if (code[0] != 0) pe_strncpy(languages_[language_count_++], code, PE_DB_LANGUAGE_LEN);
    if (end == nullptr) break;
    p = end + 1;
  }
}

void pe_database_language_get(char* out) {
  Engine_lock lock(list_lock_);
  load_languages_();
  if (out != nullptr) pe_strncpy(out, language_text_, kLanguage_text_len_);
}

int pe_database_data_size(int type) {
  switch (type) {
    case PE_TYPE_GEOGCS:
      return 16;
    case PE_TYPE_PROJCS:
      return 208;
    case PE_TYPE_GEOXYZCS:
    case PE_TYPE_HVCOORDSYS:
    case PE_TYPE_PRIMEM:
      return 12;
    case PE_TYPE_VERTCS:
      return 204;
    case PE_TYPE_DATUM:
    case PE_TYPE_DISPNAME:
      return 8;
    case PE_TYPE_VDATUM:
      return 4;
    case PE_TYPE_GEOGTRAN:
      return 288;
    case PE_TYPE_LINUNIT:
    case PE_TYPE_AREAUNIT:
      return 368;
    case PE_TYPE_ANGUNIT:
      return 364;
    case PE_TYPE_SPHEROID:
      return 20;
    case PE_TYPE_VERTTRAN:
      return 292;
    case PE_TYPE_AREAINFO:
      return 680;
    case PE_TYPE_DESCRIPTION:
      return 520;
    case PE_TYPE_METADATA:
      return 68;
    default:
      return 0;
  }
}

int pe_database_object_size(int type) {
  return pe_database_data_size(type) + static_cast<int>(offsetof(pe_dbrec_t, data));
}

pe_database_t* pe_factory_database_find(int id) {
  Engine_lock lock(list_lock_);
  return find_(id);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
