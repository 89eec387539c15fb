#include "geodatabase/sql/sql_text.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/string_utils.h"
#include "geodatabase/sql/sqlite_api_internal.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

constexpr int builder_block_ = 2048;
// Far beyond any statement of the extension; keeps the byte counts in int.
constexpr long long builder_limit_ = 1 << 30;

int append_units_(db_sql_builder* b, const char16_t* units, int n) {
  if (n <= 0) return 0;
  const long long needed = static_cast<long long>(b->length) + 2LL * n;
  if (needed >= builder_limit_) return SES_OUT_OF_MEMORY;
  if (needed >= b->capacity) {
    if (!b->growable) return SES_STATEMENT_TOO_LONG;
    const long long capacity = (needed + 2049) / builder_block_ * builder_block_;
    const bool fresh = b->buffer == nullptr;
    auto* grown = static_cast<char16_t*>(sqlite3_realloc(b->buffer, static_cast<int>(capacity)));
    if (grown == nullptr) return SES_OUT_OF_MEMORY;
    b->buffer = grown;
    b->capacity = static_cast<int>(capacity);
    if (fresh) b->buffer[0] = 0;
  }
  std::memcpy(reinterpret_cast<char*>(b->buffer) + b->length, units, 2 * static_cast<size_t>(n));
  b->length = static_cast<int>(needed);
  b->buffer[b->length / 2] = 0;
  return 0;
}

int append_unit_(db_sql_builder* b, char16_t unit) { return append_units_(b, &unit, 1); }

// The name with every `quote` doubled.
int append_doubled_(db_sql_builder* b, const char16_t* name, char16_t quote) {
  if (name == nullptr) return 0;
  for (const char16_t* p = name; *p != 0; ++p) {
    int rc = append_unit_(b, *p);
    if (rc == 0 && *p == quote) rc = append_unit_(b, quote);
    if (rc != 0) return rc;
  }
  return 0;
}

int append_identifier_(db_sql_builder* b, const char16_t* name) {
  int rc = append_unit_(b, u'"');
  if (rc == 0) rc = append_doubled_(b, name, u'"');
  if (rc == 0) rc = append_unit_(b, u'"');
  return rc;
}

bool has_text_(const char16_t* s) { return s != nullptr && s[0] != 0; }

// "<db>"."<name>" or "<name>"; name is ASCII.
int qualified_(const char16_t* database, const char* name, db_sql_builder* out) {
  const std::u16string wide = SES_u16(name);
  if (has_text_(database)) return SES_wsprintf(out, "%U.%U", database, wide.c_str());
  return SES_wsprintf(out, "%U", wide.c_str());
}

int qualified_w_(const char16_t* database, const std::u16string& name, db_sql_builder* out) {
  if (has_text_(database)) return SES_wsprintf(out, "%U.%U", database, name.c_str());
  return SES_wsprintf(out, "%U", name.c_str());
}

const char* spindex_kind_word_(int kind) {
  switch (kind) {
    case 0: return "insert";
    case 1: return "delete";
    case 2: return "update";
    case 3: return "update1";
    default: return nullptr;
  }
}

const char* geopackage_kind_word_(int kind) {
  switch (kind) {
    case 0: return "insert";
    case 1: return "delete";
    case 3: return "update1";
    case 4: return "update2";
    case 5: return "update3";
    case 6: return "update4";
    default: return nullptr;
  }
}

char16_t upper_(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

}  // namespace

const int db_spindex_trigger_kinds[4] = {0, 1, 2, 3};
const int db_geopackage_spindex_trigger_kinds[6] = {0, 1, 3, 4, 5, 6};

int db_sql_builder_append_w(db_sql_builder* builder, const char16_t* text) {
  if (text == nullptr) return 0;
  return append_units_(builder, text, SES_wstrlen(text));
}

int db_sql_builder_append_a(db_sql_builder* builder, const char* text) {
  if (text == nullptr) return 0;
  for (const char* p = text; *p != 0; ++p) {
    const int rc = append_unit_(builder, static_cast<char16_t>(static_cast<unsigned char>(*p)));
    if (rc != 0) return rc;
  }
  return 0;
}

const char16_t* db_sql_builder_text(const db_sql_builder* builder) {
  return builder->buffer != nullptr ? builder->buffer : u"";
}

void db_sql_builder_free(db_sql_builder* builder) {
  sqlite3_free(builder->buffer);
  *builder = db_sql_builder();
}

int SES_wsprintf(db_sql_builder* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool in_literal = false;
  bool in_identifier = false;
  int rc = 0;
  for (const char* p = format; *p != 0 && rc == 0; ++p) {
    if (*p != '%') {
      if (*p == '\'' && !in_identifier) in_literal = !in_literal;
      if (*p == '"' && !in_literal) in_identifier = !in_identifier;
      rc = append_unit_(out, static_cast<char16_t>(static_cast<unsigned char>(*p)));
      continue;
    }
    ++p;
    if (*p == 'U') {
      const auto* name = va_arg(args, const char16_t*);
      if (in_literal) {
        rc = append_doubled_(out, name, u'\'');
      } else if (in_identifier) {
        rc = append_doubled_(out, name, u'"');
      } else {
        rc = append_identifier_(out, name != nullptr ? name : u"");
      }
    } else if (*p == 'W') {
      rc = db_sql_builder_append_w(out, va_arg(args, const char16_t*));
    } else if (*p == 's') {
      rc = db_sql_builder_append_a(out, va_arg(args, const char*));
    } else if (*p == 'd') {
      rc = db_sql_builder_append_a(out, std::to_string(va_arg(args, int)).c_str());
    } else if (p[0] == 'l' && p[1] == 'l' && p[2] == 'd') {
      p += 2;
      rc = db_sql_builder_append_a(out, std::to_string(va_arg(args, long long)).c_str());
    } else if (*p == '%') {
      rc = append_unit_(out, u'%');
    } else {
      rc = -1;
    }
  }
  va_end(args);
  return rc;
}

int SES_wstrlen(const char16_t* s) {
  int n = 0;
  while (s[n] != 0) ++n;
  return n;
}

char16_t* SES_wstrcpy(char16_t* dst, const char16_t* src) {
  int i = 0;
  do {
    dst[i] = src[i];
  } while (src[i++] != 0);
  return dst;
}

char16_t* SES_wstrncpy(char16_t* dst, const char16_t* src, int n) {
  for (int i = 0; i <= n; ++i) {
    dst[i] = src[i];
    if (src[i] == 0) break;
  }
  return dst;
}

char16_t* SES_wstrcat(char16_t* dst, const char16_t* src) {
  SES_wstrcpy(dst + SES_wstrlen(dst), src);
  return dst;
}

char16_t* SES_wstrdup(const char16_t* s) {
  const size_t n = static_cast<size_t>(SES_wstrlen(s)) + 1;
  auto* copy = static_cast<char16_t*>(std::malloc(n * sizeof(char16_t)));
  if (copy != nullptr) std::memcpy(copy, s, n * sizeof(char16_t));
  return copy;
}

int SES_wstrcasecmp(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    const char16_t x = upper_(*a);
    const char16_t y = upper_(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

int SES_wa_strcasecmp(const char16_t* w, const char* a) { return SES_wstrcasecmp(w, SES_u16(a).c_str()); }

char16_t* SES_wa_strcat(char16_t* dst, const char* text) { return SES_wstrcat(dst, SES_u16(text).c_str()); }

void SES_WCharsFromAChars(char16_t* dst, const char* text, int) { SES_wstrcpy(dst, SES_u16(text).c_str()); }

void SES_ACharsFromWChars(char* dst, const char16_t* text, int) {
  const std::string narrow = SES_u8(text);
  std::memcpy(dst, narrow.c_str(), narrow.size() + 1);
}

int SES_wstrfromUTF8(char16_t* dst, int capacity, const char* text, int, int* units) {
  const std::u16string wide = SES_u16(text);
  const int needed = static_cast<int>(wide.size()) + 1;
  if (needed > capacity) return SES_BUFFER_TOO_SMALL;
  std::memcpy(dst, wide.c_str(), static_cast<size_t>(needed) * sizeof(char16_t));
  if (units != nullptr) *units = needed;
  return 0;
}

const char16_t* db_leftjust_where_clause(const char16_t* clause) {
  if (clause == nullptr) return nullptr;
  while (*clause == u' ' || *clause == u'\t') ++clause;
  return *clause != 0 ? clause : nullptr;
}

void convert_32_to_16(uint32_t code_point, char16_t** position) {
  if (code_point > 0xFFFF) {
    code_point -= 0x10000;
    *(*position)++ = static_cast<char16_t>(0xD800 + (code_point >> 10));
    *(*position)++ = static_cast<char16_t>(0xDC00 + (code_point & 0x3FF));
  } else {
    *(*position)++ = static_cast<char16_t>(code_point);
  }
}

std::u16string SES_u16(const char* utf8) {
  if (utf8 == nullptr) return std::u16string();
  std::vector<unsigned short> units;
  Common::String_utils::UTF8_to_UTF16(utf8, units);
  return std::u16string(units.begin(), units.end());
}

std::string SES_u8(const char16_t* utf16) {
  std::string out;
  if (utf16 == nullptr) return out;
  std::vector<unsigned short> units(utf16, utf16 + SES_wstrlen(utf16));
  Common::String_utils::UTF16_to_UTF8(units, out);
  return out;
}

int db_make_geocol_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "st_geometry_columns", out);
}
int db_make_spatref_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "st_spatial_reference_systems", out);
}
int db_make_srid_table_name(const char16_t*, db_sql_builder* out) {
  return qualified_(nullptr, "st_spatial_reference_systems", out);
}
int db_make_spataux_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "st_aux_spatial_reference_systems", out);
}
int db_make_vtspindex_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "st_vtspindex_interface", out);
}
int db_make_table_registry_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "GDB_TableRegistry", out);
}
int db_make_rowid_generators_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "GDB_RowidGenerators", out);
}
int db_make_geopackage_contents_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "gpkg_contents", out);
}
int db_make_geopackage_geocol_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "gpkg_geometry_columns", out);
}
int db_make_geopackage_datacol_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "gpkg_data_columns", out);
}
int db_make_geopackage_extensions_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "gpkg_extensions", out);
}
int db_make_geopackage_metadataref_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "gpkg_metadata_reference", out);
}
int db_make_geopackage_spatref_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "gpkg_spatial_ref_sys", out);
}
int db_make_spatialite_geocol_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "geometry_columns", out);
}
int db_make_spatialite_spatref_table_name(const char16_t* database, db_sql_builder* out) {
  return qualified_(database, "spatial_ref_sys", out);
}
int db_make_geopackage_vtspindex_table_name(int temporary, db_sql_builder* out) {
  return qualified_(temporary ? u"temp" : nullptr, "st_gpvtspindex_interface", out);
}
int db_make_spatialite_vtspindex_table_name(int temporary, db_sql_builder* out) {
  return qualified_(temporary ? u"temp" : nullptr, "st_slvtspindex_interface", out);
}

std::u16string db_spindex_plain_name(const char16_t* table, const char16_t* column) {
  return u"st_spindex__" + std::u16string(table) + u"_" + column;
}

std::u16string db_geopackage_spindex_plain_name(const char16_t* table, const char16_t* column) {
  return u"rtree_" + std::u16string(table) + u"_" + column;
}

int db_make_spindex_table_name(const char16_t* database, const char16_t* table, const char16_t* column,
                               int index_type, db_sql_builder* out) {
  if (index_type != DB_SPINDEX_RTREE) return 0;
  return qualified_w_(database, db_spindex_plain_name(table, column), out);
}

int db_make_spindex_trigger_name(const char16_t* database, const char16_t* table, const char16_t* column,
                                 int index_type, int kind, db_sql_builder* out) {
  const char* word = spindex_kind_word_(kind);
  if (index_type != DB_SPINDEX_RTREE || word == nullptr) return 0;
  return qualified_w_(database, u"st_" + SES_u16(word) + u"_trigger_" + table + u"_" + column, out);
}

int db_make_geopackage_spindex_table_name(const char16_t* database, const char16_t* table, const char16_t* column,
                                          int index_type, db_sql_builder* out) {
  if (index_type != DB_SPINDEX_RTREE) return 0;
  return qualified_w_(database, db_geopackage_spindex_plain_name(table, column), out);
}

int db_make_geopackage_spindex_trigger_name(const char16_t* database, const char16_t* table,
                                            const char16_t* column, int index_type, int kind, db_sql_builder* out) {
  const char* word = geopackage_kind_word_(kind);
  if (index_type != DB_SPINDEX_RTREE || word == nullptr) return 0;
  return qualified_w_(database, db_geopackage_spindex_plain_name(table, column) + u"_" + SES_u16(word), out);
}

int db_make_spatialite_spindex_table_name(const char16_t* database, const char16_t* table, const char16_t* column,
                                          int index_type, db_sql_builder* out) {
  if (index_type != DB_SPINDEX_RTREE) return 0;
  return qualified_w_(database, u"idx_" + std::u16string(table) + u"_" + column, out);
}

int db_make_spindex_trigger_create_statement(const char16_t* database, const char16_t* table,
                                             const char16_t* column, int index_type, int kind, db_sql_builder* out) {
  if (index_type != DB_SPINDEX_RTREE || spindex_kind_word_(kind) == nullptr) return 0;
  db_sql_builder trigger;
  int rc = db_make_spindex_trigger_name(database, table, column, index_type, kind, &trigger);
  // The index table reaches the entry functions as a string literal, inside
  // the body as an identifier; neither carries the database.
  const std::u16string index = db_spindex_plain_name(table, column);
  const char16_t* T = db_sql_builder_text(&trigger);
  const char16_t* i = index.c_str();
  if (rc == 0) {
    switch (kind) {
      case 0:
        rc = SES_wsprintf(out,
                          "CREATE TRIGGER %W AFTER INSERT ON %U FOR EACH ROW BEGIN SELECT InsertIndexEntry "
                          "('%U',NEW.%U,NEW._ROWID_,2); END",
                          T, table, i, column);
        break;
      case 1:
        rc = SES_wsprintf(out,
                          "CREATE TRIGGER %W AFTER DELETE ON %U FOR EACH ROW BEGIN DELETE FROM %U WHERE pkid = "
                          "OLD._ROWID_; END",
                          T, table, i);
        break;
      case 2:
        rc = SES_wsprintf(out,
                          "CREATE TRIGGER %W AFTER UPDATE OF %U ON %U WHEN OLD._ROWID_ = NEW._ROWID_ BEGIN SELECT "
                          "UpdateIndexEntry ('%U',NEW.%U,NEW._ROWID_,2); END",
                          T, column, table, i, column);
        break;
      default:
        rc = SES_wsprintf(out,
                          "CREATE TRIGGER %W AFTER UPDATE OF %U ON %U WHEN OLD._ROWID_ != NEW._ROWID_ BEGIN DELETE "
                          "FROM %U WHERE pkid = OLD._ROWID_; SELECT UpdateIndexEntry ('%U',NEW.%U,NEW._ROWID_,2); "
                          "END",
                          T, column, table, i, i, column);
        break;
    }
  }
  db_sql_builder_free(&trigger);
  return rc;
}

int db_make_geopackage_spindex_trigger_create_statement(const char16_t* database, const char16_t* table,
                                                        const char16_t* column, int index_type, int kind,
                                                        db_sql_builder* out) {
  if (index_type != DB_SPINDEX_RTREE || geopackage_kind_word_(kind) == nullptr) return 0;
  db_sql_builder trigger;
  int rc = db_make_geopackage_spindex_trigger_name(database, table, column, index_type, kind, &trigger);
  const std::u16string rtree = db_geopackage_spindex_plain_name(table, column);
  const char16_t* T = db_sql_builder_text(&trigger);
  const char16_t* t = table;
  const char16_t* c = column;
  const char16_t* r = rtree.c_str();
  if (rc == 0) {
    switch (kind) {
      case 0:
        rc = SES_wsprintf(out,
                          "CREATE TRIGGER %W AFTER INSERT ON %U WHEN (NEW.%U NOT NULL AND NOT ST_IsEmpty (NEW.%U)) "
                          "BEGIN INSERT INTO %U VALUES (NEW.rowid,ST_MinX(NEW.%U),ST_MaxX(NEW.%U),ST_MinY(NEW.%U),"
                          "ST_MaxY(NEW.%U));END",
                          T, t, c, c, r, c, c, c, c);
        break;
      case 1:
        rc = SES_wsprintf(out,
                          "CREATE TRIGGER %W AFTER DELETE ON %U WHEN OLD.%U NOT NULL BEGIN DELETE FROM %U WHERE id = "
                          "OLD.rowid; END",
                          T, t, c, r);
        break;
      case 3:
        rc = SES_wsprintf(out,
                          "CREATE TRIGGER %W AFTER UPDATE OF %U ON %U WHEN OLD.rowid = NEW.rowid AND (NEW.%U NOT "
                          "NULL AND NOT ST_IsEmpty (NEW.%U)) BEGIN INSERT OR REPLACE INTO %U VALUES ( NEW.rowid, "
                          "ST_MinX(NEW.%U),ST_MaxX(NEW.%U), ST_MinY(NEW.%U),ST_MaxY(NEW.%U)); END",
                          T, c, t, c, c, r, c, c, c, c);
        break;
      case 4:
        rc = SES_wsprintf(out,
                          "CREATE TRIGGER %W AFTER UPDATE OF %U ON %U WHEN OLD.rowid = NEW.rowid AND (NEW.%U IS "
                          "NULL OR ST_IsEmpty (NEW.%U)) BEGIN DELETE FROM %U WHERE id = OLD.rowid; END",
                          T, c, t, c, c, r);
        break;
      case 5:
        rc = SES_wsprintf(out,
                          "CREATE TRIGGER %W AFTER UPDATE OF %U ON %U WHEN OLD.rowid != NEW.rowid AND (NEW.%U NOT "
                          "NULL AND NOT ST_IsEmpty (NEW.%U)) BEGIN DELETE FROM %U WHERE id = OLD.rowid; INSERT OR "
                          "REPLACE INTO %U VALUES ( NEW.rowid, ST_MinX(NEW.%U),ST_MaxX(NEW.%U), ST_MinY(NEW.%U),"
                          "ST_MaxY(NEW.%U)); END",
                          T, c, t, c, c, r, r, c, c, c, c);
        break;
      default:
        rc = SES_wsprintf(out,
                          "CREATE TRIGGER %W AFTER UPDATE OF %U ON %U WHEN OLD.rowid != NEW.rowid AND (NEW.%U IS "
                          "NULL OR ST_IsEmpty (NEW.%U)) BEGIN DELETE FROM %U WHERE id IN (OLD.rowid,NEW.rowid); END",
                          T, c, t, c, c, r);
        break;
    }
  }
  db_sql_builder_free(&trigger);
  return rc;
}

int db_make_spindex_trigger_drop_statement(const char16_t* database, const char16_t* table, const char16_t* column,
                                           int index_type, int kind, db_sql_builder* out) {
  db_sql_builder trigger;
  int rc = db_make_spindex_trigger_name(database, table, column, index_type, kind, &trigger);
  if (rc == 0 && trigger.length > 0) rc = SES_wsprintf(out, "DROP TRIGGER IF EXISTS %W", trigger.buffer);
  db_sql_builder_free(&trigger);
  return rc;
}

int db_make_geopackage_spindex_trigger_drop_statement(const char16_t* database, const char16_t* table,
                                                      const char16_t* column, int index_type, int kind,
                                                      db_sql_builder* out) {
  db_sql_builder trigger;
  int rc = db_make_geopackage_spindex_trigger_name(database, table, column, index_type, kind, &trigger);
  if (rc == 0 && trigger.length > 0) rc = SES_wsprintf(out, "DROP TRIGGER IF EXISTS %W", trigger.buffer);
  db_sql_builder_free(&trigger);
  return rc;
}

int db_run_statement(sqlite3* db, const char16_t* statement, int* no_row) {
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare16_v2(db, statement, -1, &s, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(s);
    return rc;
  }
  rc = sqlite3_step(s);
  sqlite3_finalize(s);
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    if (no_row != nullptr) *no_row = rc == SQLITE_DONE ? 1 : 0;
    return SQLITE_OK;
  }
  return rc;
}

int db_tables_exist(sqlite3* db, const char16_t* schema, const char16_t* name1, const char16_t* name2,
                    const char16_t* name3, int* found1, int* found2, int* found3) {
  const char16_t* names[3] = {name1, has_text_(name2) ? name2 : nullptr, has_text_(name3) ? name3 : nullptr};
  int* flags[3] = {found1, found2, found3};
  for (int* f : flags) {
    if (f != nullptr) *f = 0;
  }
  db_sql_builder sql;
  int rc = SES_wsprintf(&sql, "SELECT tbl_name FROM %U.sqlite_master WHERE tbl_name = ?1 COLLATE nocase",
                        has_text_(schema) ? schema : u"main");
  if (rc == 0 && names[1] != nullptr) rc = db_sql_builder_append_a(&sql, " OR tbl_name = ?2 COLLATE nocase");
  if (rc == 0 && names[2] != nullptr) rc = db_sql_builder_append_a(&sql, " OR tbl_name = ?3 COLLATE nocase");
  if (rc != 0) {
    db_sql_builder_free(&sql);
    return SQLITE_NOMEM;
  }
  sqlite3_stmt* s = nullptr;
  rc = sqlite3_prepare16_v2(db, sql.buffer, -1, &s, nullptr);
  db_sql_builder_free(&sql);
  for (int i = 0; rc == SQLITE_OK && i < 3; ++i) {
    if (names[i] != nullptr) rc = sqlite3_bind_text16(s, i + 1, names[i], -1, SQLITE_TRANSIENT);
  }
  while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* name = static_cast<const char16_t*>(sqlite3_column_text16(s, 0));
    if (name == nullptr) {
      rc = SQLITE_NOMEM;
      break;
    }
    for (int i = 0; i < 3; ++i) {
      if (names[i] != nullptr && flags[i] != nullptr && *flags[i] == 0 && SES_wstrcasecmp(names[i], name) == 0) {
        *flags[i] = 1;
        break;
      }
    }
    rc = SQLITE_OK;
  }
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
