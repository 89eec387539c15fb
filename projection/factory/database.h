#pragma once
// The object database list: the ordered list of open object databases the
// factory asks, each served by a back end through one vector of 12 routines
// (the built-in tables, the editable text database "objedit", or an external
// library loaded by name), the record that passes through the routines, and
// the list-wide search, count and index. The handle, vector and record are
// also what external database libraries see. The list, its id counter and
// its language list are process-wide, guarded by one recursive lock that
// every pe_database_ function holds for its run (searches of several
// threads take turns). A handle handed out stays valid until its database
// is closed: close databases no other thread is searching.

#include <cstdint>

#include "projection/errors/errors.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Record kinds (also the bits of the "rectypes=" option).
constexpr int PE_DBREC_OBJ = 1;  // an object definition
constexpr int PE_DBREC_CHG = 2;  // a code change: old code, new code
constexpr int PE_DBREC_DEP = 4;  // a status entry: code, status (a deprecation)
constexpr int PE_DBREC_SYN = 8;  // a synonym: alternative name, object name, authority, flag
constexpr int PE_DBREC_ALL = 15;

// Key forms of a search.
constexpr int PE_DBKEY_CODE = 1;      // int32 code
constexpr int PE_DBKEY_NAME = 2;      // NUL-terminated name
constexpr int PE_DBKEY_TYPECODE = 3;  // int32 type mask, int32 code
constexpr int PE_DBKEY_SYNONYM = 4;   // pe_db_synonym_key_t against the alternative name
constexpr int PE_DBKEY_SYNNAME = 5;   // pe_db_synonym_key_t against the object name
constexpr int PE_DBKEY_OLDCODE = 6;   // int32 code against a code change's old code
constexpr int PE_DBKEY_NEWCODE = 7;   // int32 code against a code change's new code

// Database flags.
constexpr uint32_t PE_DBFLAG_WRITE = 0x1;       // open for changes
constexpr uint32_t PE_DBFLAG_ANYLOC = 0x4;      // a reuse request need not name the same location
constexpr uint32_t PE_DBFLAG_LOADDATA = 0x10;   // "loaddata": load everything at open
constexpr uint32_t PE_DBFLAG_LOADLAZY = 0x20;   // "loadlazy": load on first use
constexpr uint32_t PE_DBFLAG_RESTRICT = 0x40;   // "restrict": searches of its types end here
constexpr uint32_t PE_DBFLAG_USERONLY = 0x80;   // "useronly": only codes of "CUSTOM" ranges
constexpr uint32_t PE_DBFLAG_NOUNLOAD = 0x100;  // "nounload": an external library stays loaded

// Every object type a database may serve.
constexpr uint32_t PE_DB_ALL_TYPES = 0x7ffffff;
// The types an "objtypes=" list starts from: all but the registry types,
// authority, adjusted systems and arrays.
constexpr uint32_t PE_DB_LIST_TYPES = 0x7e80fff;

constexpr int PE_DB_TEXT_LEN = 256;
constexpr int PE_DB_LANGUAGE_LEN = 8;
constexpr int PE_DB_AUTHNAME_LEN = 80;
constexpr int PE_DB_AUTHVER_LEN = 16;

// One parsed item of a database list string.
struct pe_database_info_t {
  char name[PE_DB_TEXT_LEN];
  char location[PE_DB_TEXT_LEN];
  char language[PE_DB_LANGUAGE_LEN];
  char useropts[PE_DB_TEXT_LEN];
  uint32_t flags;
  uint32_t objtypes;
  uint32_t rectypes;
  int32_t status;
  char authname[PE_DB_AUTHNAME_LEN];
  char authver[PE_DB_AUTHVER_LEN];
};

struct pe_db_vector_t;
typedef void (*pe_db_errfmt_rtn)(pe_err_t* err, int severity, int errclass, int number, const char* function,
                                 const char* format, ...);

// An open database. Zero-filled when made; the list owns it from a
// successful back-end open to its close. Fields are laid out naturally (an
// external library is built against this header).
struct pe_database_t {
  const pe_db_vector_t* vector;  // the back end's routines
  void* priv;                    // the back end's state
  char name[PE_DB_TEXT_LEN];     // without a "pe_db_" prefix
  char location[PE_DB_TEXT_LEN];
  char language[PE_DB_LANGUAGE_LEN];
  char useropts[PE_DB_TEXT_LEN];
  int32_t id;
  int32_t enabled;  // 0: skipped by search and count, refused by record changes
  uint32_t flags;
  uint32_t objtypes;  // the types served (a back end may narrow them)
  uint32_t rectypes;
  int32_t version_major;
  int32_t version_minor;
  int32_t version_patch;
  int32_t status;
  char authname[PE_DB_AUTHNAME_LEN];
  char authver[PE_DB_AUTHVER_LEN];
  uint32_t backend_word1;
  uint32_t backend_word2;
  pe_db_errfmt_rtn errfmt;  // pe_err_fmt, for back ends in other libraries
};

// The record of index, search and the record routines: a header and a data
// part whose layout depends on the kind and the type (read and write it
// with pe_dbrec_get/put of projection/factory/dbrec.h).
constexpr int PE_DBREC_TEXT_LEN = 3072;
constexpr int PE_DBREC_DATA_LEN = 680;
struct pe_dbrec_t {
  char name[80];
  pe_uchar dispname[80];
  char authname[80];
  char authver[16];
  char text[PE_DBREC_TEXT_LEN];  // a definition text; when set, the object is read from it
  int32_t status;
  int32_t dbid;     // the database that delivered it (set by the list)
  int32_t reqcode;  // the code first asked for (type-and-code lookups)
  int32_t reserved;
  unsigned char data[PE_DBREC_DATA_LEN];
};

// The key of the two synonym key forms. Authority "*" matches any, "!" a
// synonym without authority, anything else loosely equal.
struct pe_db_synonym_key_t {
  char name[80];
  char authority[16];
};

// The 12 routines of a back end, in slot order.
struct pe_db_vector_t {
  int (*open)(pe_database_t* db, pe_err_t* err);
  int (*close)(pe_database_t* db);
  int (*mask)(pe_database_t* db);
  int (*create)(pe_database_t* db, int type, int kind, pe_err_t* err);
  int (*del)(pe_database_t* db, int type, int kind, pe_err_t* err);
  int (*flush)(pe_database_t* db, int type, int kind, pe_err_t* err);
  int (*addrec)(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err);
  int (*updrec)(pe_database_t* db, int type, int kind, pe_dbrec_t* rec, pe_err_t* err);
  int (*delrec)(pe_database_t* db, int type, int kind, const void* key, pe_err_t* err);
  int (*count)(pe_database_t* db, int type, int kind);
  int (*index)(pe_database_t* db, int type, int kind, int index, pe_dbrec_t* rec);
  int (*search)(pe_database_t* db, int type, int kind, const void* key, int keyform, pe_dbrec_t* rec);
};

// The back ends the list knows by name: {name, routine giving the vector,
// routine opening the default database of that back end with a type mask},
// ended by a null name.
struct pe_factory_database_create_rtn_t {
  const char* name;
  const pe_db_vector_t* (*vector)(void);
  void (*default_open)(int mask);
};
extern const pe_factory_database_create_rtn_t pe_factory_database_create_rtns[];

// Opens the default databases ("builtin", then "objedit" when the editable
// database home is set, unless the string starts with "-") and the items of
// database_list (";"-separated; null or empty: the environment variable PEDATABASE,
// read only in a process without set-user-id or set-group-id). mask is the
// type mask of each database opened (0: every type). Once the list is
// started, a null or empty database_list does nothing.
void pe_database_init(const char* database_list, int mask);
// Closes every database and clears the started flag; ids are not reused.
void pe_database_uninit(void);
int pe_database_is_init(void);

// Parses one item "[pe_db_]name[@location][(option,...)]": 0, or -1 for a
// null out or item, an empty item, or a name or location over 255
// characters.
int pe_database_name_parse(pe_database_info_t* out, const char* item, int default_mask, int flags);
// The id of an open database matching the request (reused), or of a newly
// opened one; -1 with err set when the back end cannot open it. A handle
// matches by name, location (unless it takes any), language, and when the
// request's types and kinds that its back end serves are among the
// handle's: the built-in database narrows its types at open, so asking
// for it again with all types reuses it. A request with PE_DBFLAG_WRITE
// reuses only a handle that has it (so a writable "builtin" fails with 502).
int pe_database_open(const pe_database_info_t* request, pe_err_t* err);
// Closes that database (0: all); an id not open does nothing.
void pe_database_close(int id);

// Flags, enabled word, enabling; -1 / 0 / -1 for an id not open. These do
// not start the list.
int pe_database_mode(int id);
int pe_database_is_enabled(int id);
int pe_database_enable(int id, int on);

// The functions below start the list with the defaults first.

// A number that changes whenever the list or what it serves may have
// changed: a database opened, closed, enabled or disabled, a table made or
// dropped, a record added, changed or deleted, the languages set, the list
// started or ended. A caller that keeps what it derived from the factory
// keeps it while the stamp is unchanged. Any thread.
uint64_t pe_database_list_stamp(void);
int pe_database_num_loaded(void);
// The id of the n-th database in opening order (n < 0 counts as 0), -1 past
// the end.
int pe_database_id(int n);
// Copies the handle's fields into out (status left 0); -1 for a null out or
// an id not open.
int pe_database_info(int id, pe_database_info_t* out);
// The back end's type mask (id 0: the union over all), 0 for none.
int pe_database_mask(int id);

// Table maintenance and record changes through the back end; -1 for an id
// not open, a missing record or key, a disabled database, or the back end's
// failure, with err set.
int pe_database_create(int id, int type, int kind, pe_err_t* err);
int pe_database_delete(int id, int type, int kind, pe_err_t* err);
int pe_database_flush(int id, int type, int kind, pe_err_t* err);
int pe_database_addrec(int id, int type, int kind, pe_dbrec_t* rec, pe_err_t* err);
int pe_database_updrec(int id, int type, int kind, pe_dbrec_t* rec, pe_err_t* err);
int pe_database_delrec(int id, int type, int kind, const void* key, pe_err_t* err);

// The number of records of that type and kind in the database (id 0: every
// database of the language, or of any language when null), stopping at a
// restricting database.
int pe_database_count(int id, const char* language, int type, int kind);
// The n-th record of one database; 0 with rec filled, else -1.
int pe_database_index(int id, int type, int kind, int n, pe_dbrec_t* rec);
// The first database, latest opened first, holding a record for the key:
// 0 with rec filled (its dbid and status set), else -1. A restricting
// database that lacks the record ends the walk: an object record is then
// answered with 0, status do-not-use (0x80) and that database's id; any
// other kind with -1.
int pe_database_search(int id, const char* language, int type, int kind, const void* key, int keyform, pe_dbrec_t* rec);

// The language list ("de;fr"): set (null as ""), or copied into out (128
// bytes), read once from PEDBLANG when never set. Used by later opens.
void pe_database_language_set(const char* text);
void pe_database_language_get(char* out);

// The data size of a record of that type (0 for registry and composite
// types), and that size with the header.
int pe_database_data_size(int type);
int pe_database_object_size(int type);

// The handle of that id, or null; valid until that database is closed.
pe_database_t* pe_factory_database_find(int id);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
