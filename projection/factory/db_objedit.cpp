#include "projection/factory/db_objedit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "projection/core/object_types.h"
#include "projection/factory/dbrec.h"
#include "projection/support/datahome.h"
#include "projection/support/memory.h"
#include "projection/support/paths.h"
#include "projection/support/system.h"
#include "projection/tables/name_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// The record kinds in the order of the four tables, with the file suffix
// and the word of the header block.
constexpr const char* kSuffix_[PE_DB_FF_KINDS] = {"", "_chg", "_dep", "_syn"};
constexpr const char* kKind_word_[PE_DB_FF_KINDS] = {"data", "codechange", "deprecated", "synonym"};
constexpr int kDb_objedit_kinds_[PE_DB_FF_KINDS] = {PE_DBREC_OBJ, PE_DBREC_CHG, PE_DBREC_DEP, PE_DBREC_SYN};

// The entry routines of the three kinds every type shares (code changes,
// deprecations, synonyms).
struct Kind_routines {
  pe_db_objedit_load_rtn load;
  pe_db_objedit_save_rtn save;
};
const Kind_routines kShared_routines_[PE_DB_FF_KINDS - 1] = {
    {pe_db_objedit_load_codechange, pe_db_objedit_save_codechange},
    {pe_db_objedit_load_deprecated, pe_db_objedit_save_deprecated},
    {pe_db_objedit_load_synonym, pe_db_objedit_save_synonym},
};

constexpr int kEntry_len_ = PE_STR_TOKEN_TEXT_LEN;  // an entry holds at most 3071 characters

// Whether a table of that row and kind has a file: definitions of the types
// with entry routines, code changes and deprecations of those types but
// metadata and areainfo, synonyms of every type.
bool has_file_(const pe_db_objedit_tbl_t& row, int k) {
  if (k == 0) return row.load != nullptr && row.save != nullptr;
  if (k == 3) return kShared_routines_[2].load != nullptr;
  return row.load != nullptr && row.type != PE_TYPE_METADATA && row.type != PE_TYPE_AREAINFO &&
         kShared_routines_[k - 1].load != nullptr;
}

pe_db_objedit_load_rtn load_routine_(const pe_db_objedit_tbl_t& row, int k) {
  return k == 0 ? row.load : kShared_routines_[k - 1].load;
}
pe_db_objedit_save_rtn save_routine_(const pe_db_objedit_tbl_t& row, int k) {
  return k == 0 ? row.save : kShared_routines_[k - 1].save;
}

// A language becomes part of file names: only letters, digits, "-" and "_"
// keep every file inside the database's directory.
bool safe_language_(const char* language) {
  for (const char* p = language; *p != 0; ++p) {
    const char c = *p;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// directory/stem+suffix[_language][.txt]; false when it does not fit.
bool candidate_(char* out, const char* directory, const char* stem, const char* suffix, const char* language,
                bool with_extension) {
  char name[PE_DB_FF_PATH_LEN];
  const int n = pe_snprintf(name, sizeof name, "%s%s%s%s%s", stem, suffix, language[0] != 0 ? "_" : "", language,
                            with_extension ? ".txt" : "");
  if (n < 0 || n >= static_cast<int>(sizeof name)) return false;
  const size_t dir_length = std::strlen(directory);
  const bool separated = dir_length > 0 && (directory[dir_length - 1] == '/' || directory[dir_length - 1] == '\\');
  const int m = pe_snprintf(out, PE_DB_FF_PATH_LEN, "%s%s%s", directory, separated ? "" : "/", name);
  return m >= 0 && m < PE_DB_FF_PATH_LEN;
}

// Reads one entry of at most kEntry_len_ - 1 characters: physical lines
// trimmed, a trailing backslash joining the next with one blank. Returns
// the physical lines used, 0 at the end of the file (an unfinished
// continuation is dropped); *overlong is set when the entry did not fit
// (its lines are consumed and its text is cut).
int read_entry_(FILE* file, char* entry, bool* overlong) {
  entry[0] = 0;
  *overlong = false;
  size_t length = 0;
  int lines = 0;
  char physical[kEntry_len_ + 1];  // room for the newline of a full entry
  for (;;) {
    // One physical line; the part past the buffer is skipped, not taken
    // as a line of its own.
    if (std::fgets(physical, sizeof physical, file) == nullptr) return 0;
    ++lines;
    size_t n = std::strlen(physical);
    if (n > 0 && physical[n - 1] != '\n' && !std::feof(file)) {
      *overlong = true;
      int c;
      while ((c = std::fgetc(file)) != EOF && c != '\n') {
      }
    }
    pe_str_trim_buf(physical);
    n = std::strlen(physical);
    const bool continued = n > 0 && physical[n - 1] == '\\';
    if (continued) {
      physical[n - 1] = 0;
      pe_str_trim_buf(physical);
      n = std::strlen(physical);
    }
    if (length + n >= static_cast<size_t>(kEntry_len_)) {
      *overlong = true;
      n = static_cast<size_t>(kEntry_len_) - 1 - length;
    }
    std::memcpy(entry + length, physical, n);
    length += n;
    entry[length] = 0;
    if (!continued) break;
    if (length + 1 < static_cast<size_t>(kEntry_len_)) {
      entry[length++] = ' ';
      entry[length] = 0;
    }
  }
  pe_str_trim_buf(entry);
  return lines;
}

void report_no_memory_(const pe_database_t* db, pe_err_t* err) {
  pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_OBJEDIT, 1, db->location);
}

// Orders a definitions table and drops the later of equal names (129) and
// equal codes (102); metadata and areainfo are only ordered.
void settle_definitions_(pe_vector_t* table, uint32_t type, const char* file_name, pe_err_t* err) {
  if (pe_vector_length(table) == 0) return;
  if (type == PE_TYPE_METADATA) {
    pe_vector_sort(table, pe_db_ff_sort_compare_data_type_code);
    return;
  }
  if (type == PE_TYPE_AREAINFO) {
    pe_vector_sort(table, pe_db_ff_sort_compare_areainfo);
    return;
  }
  char where[PE_ERR_TEXT_LEN];
  pe_vector_sort(table, pe_db_ff_sort_compare_data_name);
  for (int i = 1; i < pe_vector_length(table);) {
    const auto* previous = static_cast<const pe_db_ff_data_t*>(pe_vector_get_ptr(table, i - 1));
    const auto* element = static_cast<const pe_db_ff_data_t*>(pe_vector_get_ptr(table, i));
    if (pe_strcmp_ci(previous->name, element->name) != 0) {
      ++i;
      continue;
    }
    pe_snprintf(where, sizeof where, "objedit file \"%s\" line %d", file_name, element->line);
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_OBJEDIT, 129, where, 's', element->name);
    pe_vector_del(table, i);
  }
  pe_vector_sort(table, pe_db_ff_sort_compare_data_code);
  for (int i = 1; i < pe_vector_length(table);) {
    const auto* previous = static_cast<const pe_db_ff_data_t*>(pe_vector_get_ptr(table, i - 1));
    const auto* element = static_cast<const pe_db_ff_data_t*>(pe_vector_get_ptr(table, i));
    int32_t a, b;
    std::memcpy(&a, previous->data, sizeof a);
    std::memcpy(&b, element->data, sizeof b);
    if (a != b) {
      ++i;
      continue;
    }
    pe_snprintf(where, sizeof where, "objedit file \"%s\" line %d", file_name, element->line);
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_OBJEDIT, 102, where, 'd', b);
    pe_vector_del(table, i);
  }
}

// Reads the file of one kind into the entry's table. false: no memory
// (reported), loading stops.
bool read_file_(pe_database_t* db, pe_db_ff_obj_tbl_t* entry, const pe_db_objedit_tbl_t& row, int k, pe_err_t* err) {
  if (pe_db_objedit_pathname(entry->names[k], db->location, db->language, row.type, kDb_objedit_kinds_[k]) == 0) return true;
  FILE* file = std::fopen(entry->names[k], "r");
  if (file == nullptr) return true;
  db->objtypes |= row.type;
  entry->tables[k] =
      pe_vector_create(k == 0 ? pe_db_ff_data_size(entry->size) : (k == 3 ? PE_DBREC_SYN_SIZE : 8), 0, 128);
  if (entry->tables[k] == nullptr) {
    report_no_memory_(db, err);
    std::fclose(file);
    return false;
  }
  const char* file_name = pe_path_basename(entry->names[k]);
  const pe_db_objedit_load_rtn load = load_routine_(row, k);
  char text[kEntry_len_];
  char where[PE_ERR_TEXT_LEN];
  // Large records: kept off the stack of a reader that may run deep.
  auto* tokens = static_cast<pe_str_token_rec*>(pe_allocate_rtn(sizeof(pe_str_token_rec), 0, 0));
  auto* element = static_cast<pe_db_ff_data_t*>(pe_allocate_rtn(sizeof(pe_db_ff_data_t), 0, 0));
  bool ok = tokens != nullptr && element != nullptr;
  if (!ok) report_no_memory_(db, err);
  int line = 1;
  bool overlong = false;
  for (int used; ok && (used = read_entry_(file, text, &overlong)) > 0; line += used) {
    if (text[0] == 0 || text[0] == '#') continue;
    pe_snprintf(where, sizeof where, "%s: %d", file_name, line);
    if (overlong) {
      // Cut text could read as another valid entry: refuse it whole.
      pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_OBJEDIT, 103, where);
      continue;
    }
    std::memset(element, 0, sizeof *element);
    element->line = line;
    pe_str_tokenize(tokens, text, ",", PE_STR_TOKEN_MAX);
    if (load(element, row.type, tokens, where, err) != 0) continue;
    const void* stored = k == 0 ? static_cast<const void*>(element) : static_cast<const void*>(element->data);
    if (pe_vector_add(entry->tables[k], stored) != 0) {
      report_no_memory_(db, err);
      ok = false;
    }
  }
  pe_deallocate_rtn(tokens, 0, 0);
  pe_deallocate_rtn(element, 0, 0);
  std::fclose(file);
  if (!ok) return false;
  switch (k) {
    case 0:
      settle_definitions_(entry->tables[k], row.type, file_name, err);
      break;
    case 1:
      pe_vector_sort(entry->tables[k], pe_db_ff_sort_compare_chgs);
      break;
    case 2:
      pe_vector_sort(entry->tables[k], pe_db_ff_sort_compare_deps);
      break;
    default:
      pe_vector_sort(entry->tables[k], pe_db_ff_sort_compare_syns);
      break;
  }
  return true;
}

// Writes the table into a temporary file beside path and renames it into
// place, so that readers never see a half-written file; false on failure
// (the old file stays).
bool write_table_(const char* path, const pe_vector_t* table, const pe_db_objedit_tbl_t& row, int k, uint32_t options) {
  char temporary[PE_DB_FF_PATH_LEN + 8];
  const int n = pe_snprintf(temporary, sizeof temporary, "%s.XXXXXX", path);
  if (n < 0 || n >= static_cast<int>(sizeof temporary)) return false;
  const int descriptor = ::mkstemp(temporary);
  if (descriptor < 0) return false;
  // The new file keeps the mode of the one it replaces.
  struct stat info;
  ::fchmod(descriptor, ::stat(path, &info) == 0 ? (info.st_mode & 07777) : 0644);
  FILE* file = ::fdopen(descriptor, "w");
  if (file == nullptr) {
    ::close(descriptor);
    ::unlink(temporary);
    return false;
  }
  if ((options & (PE_OBJEDIT_ML | PE_OBJEDIT_NONAME)) != 0) {
    std::fprintf(file, "#-------------------------\n# %s %s table\n#-------------------------\n\n",
                 pe_type_to_name(static_cast<int>(row.type)), kKind_word_[k]);
  }
  const pe_db_objedit_save_rtn save = save_routine_(row, k);
  pe_db_ff_data_t element;
  objedit_save_failed();
  for (int i = 0; i < pe_vector_length(table); ++i) {
    std::memset(&element, 0, sizeof element);
    if (k == 0)
      pe_vector_get(table, i, &element);
    else
      pe_vector_get(table, i, element.data);
    save(file, &element, row.type, options);
  }
  // An entry that could not be written leaves the old file in place.
  bool ok = !objedit_save_failed() && std::fflush(file) == 0 && std::ferror(file) == 0 && ::fsync(::fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  if (ok) ok = std::rename(temporary, path) == 0;
  if (!ok) ::unlink(temporary);
  return ok;
}

void save_table_(pe_database_t* db, pe_db_ff_obj_tbl_t* entry, const pe_db_objedit_tbl_t& row, int k) {
  if (entry->changed[k] == 0) return;
  if (!has_file_(row, k) || entry->names[k][0] == 0) {
    // No file form (or no safe file name): the table lives in memory only.
    entry->changed[k] = 0;
    return;
  }
  if (pe_vector_length(entry->tables[k]) == 0) {
    pe_path_file_delete(entry->names[k]);
    entry->changed[k] = 0;
    return;
  }
  // A table that could not be written stays marked, so that a later flush
  // or the close tries again.
  if (write_table_(entry->names[k], entry->tables[k], row, k, db->backend_word1)) entry->changed[k] = 0;
}

}  // namespace

extern "C" {

const pe_db_objedit_tbl_t pe_db_objedit_tbl[] = {
    {PE_TYPE_GEOGCS, 16, pe_db_objedit_load_geogcs, pe_db_objedit_save_geogcs},
    {PE_TYPE_PROJCS, 208, pe_db_objedit_load_projcs, pe_db_objedit_save_projcs},
    {PE_TYPE_VERTCS, 204, pe_db_objedit_load_vertcs, pe_db_objedit_save_vertcs},
    {PE_TYPE_GEOXYZCS, 12, pe_db_objedit_load_geoxyzcs, pe_db_objedit_save_geoxyzcs},
    {PE_TYPE_HVCOORDSYS, 12, pe_db_objedit_load_hvcoordsys, pe_db_objedit_save_hvcoordsys},
    {PE_TYPE_DATUM, 8, pe_db_objedit_load_datum, pe_db_objedit_save_datum},
    {PE_TYPE_VDATUM, 4, pe_db_objedit_load_vdatum, pe_db_objedit_save_vdatum},
    {PE_TYPE_GEOGTRAN, 288, pe_db_objedit_load_geogtran, pe_db_objedit_save_geogtran},
    {PE_TYPE_VERTTRAN, 292, pe_db_objedit_load_verttran, pe_db_objedit_save_verttran},
    {PE_TYPE_ANGUNIT, 364, pe_db_objedit_load_angunit, pe_db_objedit_save_angunit},
    {PE_TYPE_LINUNIT, 368, pe_db_objedit_load_linunit, pe_db_objedit_save_linunit},
    {PE_TYPE_AREAUNIT, 368, pe_db_objedit_load_areaunit, pe_db_objedit_save_areaunit},
    {PE_TYPE_PRIMEM, 12, pe_db_objedit_load_primem, pe_db_objedit_save_primem},
    {PE_TYPE_SPHEROID, 20, pe_db_objedit_load_spheroid, pe_db_objedit_save_spheroid},
    {PE_TYPE_METADATA, 68, pe_db_objedit_load_metadata, pe_db_objedit_save_metadata},
    {PE_TYPE_AREAINFO, 680, pe_db_objedit_load_areainfo, pe_db_objedit_save_areainfo},
    {PE_TYPE_METHOD, 0, nullptr, nullptr},
    {PE_TYPE_HTMETHOD, 0, nullptr, nullptr},
    {PE_TYPE_VTMETHOD, 0, nullptr, nullptr},
    {PE_TYPE_PROJECTION, 0, nullptr, nullptr},
    {PE_TYPE_PARAMETER, 0, nullptr, nullptr},
    {0, 0, nullptr, nullptr},
};

const pe_db_ff_vector_t pe_db_ff_vector = {pe_db_objedit_load, pe_db_objedit_save, pe_db_objedit_opts};

const pe_db_vector_t* pe_db_objedit_vector(void) { return &pe_db_ff_vector_tbl; }

void pe_db_objedit_default_open(int mask) {
  const char* home = pe_objedithome_getdir();
  if (home == nullptr || *home == 0) return;
  pe_database_info_t info;
  std::memset(&info, 0, sizeof info);
  pe_strncpy(info.name, "objedit", sizeof info.name);
  pe_strncpy(info.location, home, sizeof info.location);
  info.objtypes = static_cast<uint32_t>(mask);
  info.status = PE_STATUS_USER;
  pe_database_open(&info, nullptr);
}

uint32_t pe_db_objedit_opts(const char* text) {
  if (text == nullptr || *text == 0) return 0;
  pe_str_token_rec items;
  const int count = pe_str_tokenize(&items, text, "|", PE_STR_TOKEN_MAX);
  uint32_t bits = 0;
  for (int i = 0; i < count; ++i) {
    if (pe_strcmp_ci(items.tokens[i], "macro") == 0) bits |= PE_OBJEDIT_MACRO;
    if (pe_strcmp_ci(items.tokens[i], "ml") == 0) bits |= PE_OBJEDIT_ML;
    if (pe_strcmp_ci(items.tokens[i], "noname") == 0) bits |= PE_OBJEDIT_NONAME;
  }
  return bits;
}

int pe_db_objedit_pathname(char* out, const char* directory, const char* language, uint32_t type, int kind) {
  out[0] = 0;
  const int k = pe_db_ff_kind_index(kind);
  if (k < 0 || directory == nullptr) return 0;
  if (language == nullptr) language = "";
  if (!safe_language_(language)) return 0;
  const char* stems[2] = {pe_type_to_abbr(static_cast<int>(type)), pe_type_to_name(static_cast<int>(type))};
  if (stems[0] == nullptr || stems[1] == nullptr) return 0;
  const char* suffixes[2] = {kSuffix_[k], "_dat"};
  const int rounds = k == 0 ? 2 : 1;
  char candidate[PE_DB_FF_PATH_LEN];
  for (int round = 0; round < rounds; ++round)
    for (const char* stem : stems)
      for (const bool with_extension : {false, true}) {
        if (!candidate_(candidate, directory, stem, suffixes[round], language, with_extension)) continue;
        pe_strncpy(out, candidate, PE_DB_FF_PATH_LEN);
        if (pe_path_file_exists(candidate) != 0) return 1;
      }
  return 0;
}

int pe_db_objedit_load(pe_database_t* db, pe_err_t* err) {
  const uint32_t request = db->objtypes;
  db->objtypes = 0;
  for (const pe_db_objedit_tbl_t* row = pe_db_objedit_tbl; row->type != 0; ++row) {
    if ((row->type & request) == 0) continue;
    auto* entry = static_cast<pe_db_ff_obj_tbl_t*>(pe_allocate_rtn(sizeof(pe_db_ff_obj_tbl_t), 0, 0));
    if (entry == nullptr) {
      report_no_memory_(db, err);
      return -1;
    }
    std::memset(entry, 0, sizeof *entry);
    entry->type = row->type;
    entry->size = row->size;
    entry->next = static_cast<pe_db_ff_obj_tbl_t*>(db->priv);
    db->priv = entry;
    for (int k = 0; k < PE_DB_FF_KINDS; ++k)
      if (has_file_(*row, k) && !read_file_(db, entry, *row, k, err)) return -1;
  }
  return 0;
}

int pe_db_objedit_save(pe_database_t* db, uint32_t type, uint32_t kind) {
  if ((db->flags & PE_DBFLAG_WRITE) == 0) return 0;
  const int only = kind == 0 ? -1 : pe_db_ff_kind_index(static_cast<int>(kind));
  if (kind != 0 && only < 0) return 0;
  for (const pe_db_objedit_tbl_t* row = pe_db_objedit_tbl; row->type != 0; ++row) {
    if (type != 0 && row->type != type) continue;
    pe_db_ff_obj_tbl_t* entry = pe_db_ff_obj_tbl_find(static_cast<pe_db_ff_obj_tbl_t*>(db->priv), row->type);
    if (entry != nullptr)
      for (int k = 0; k < PE_DB_FF_KINDS; ++k)
        if (only < 0 || only == k) save_table_(db, entry, *row, k);
    if (type != 0) break;
  }
  return 0;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
