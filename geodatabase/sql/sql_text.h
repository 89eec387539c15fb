// The text support every function of the spatial SQL extension shares: UTF-16
// strings, the growable SQL text builder, the formatter SES_wsprintf, the
// names of the spatial metadata tables, spatial indexes and their triggers,
// the one-statement runner and the table-existence check. Free functions over
// caller-owned buffers; any thread, one connection per call.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace Kaldo_pelltide {
namespace Geodatabase {

/// Result codes of the extension's own (negative) error table.
constexpr int SES_OUT_OF_MEMORY = -12;
constexpr int SES_STATEMENT_TOO_LONG = -250;
constexpr int SES_BUFFER_TOO_SMALL = -393;

/// Growable UTF-16 SQL text. Invariants: `buffer` is null until the first
/// append, then holds `length` bytes of text and a zero unit within
/// `capacity` bytes; every builder of this system is growable. The owner
/// frees `buffer` with sqlite3_free (db_sql_builder_free), also on errors.
struct db_sql_builder {
  char16_t* buffer = nullptr;
  int length = 0;    // bytes of text, without the terminator
  int capacity = 0;  // bytes allocated
  int growable = 1;
};

/// Appends UTF-16 (resp. ASCII) text: 0, -250 when a builder that may not
/// grow would overflow, -12 when memory is short (the old text stays valid).
/// A null or empty text changes nothing.
int db_sql_builder_append_w(db_sql_builder* builder, const char16_t* text);
int db_sql_builder_append_a(db_sql_builder* builder, const char* text);
/// The text (an empty string before the first append).
const char16_t* db_sql_builder_text(const db_sql_builder* builder);
/// Frees the buffer and empties the builder.
void db_sql_builder_free(db_sql_builder* builder);

/// Appends the formatted text to `out`. Conversions:
///   %U a UTF-16 name: between single quotes of the format a literal value
///      (each ' doubled); between double quotes a piece of an identifier
///      (each " doubled); elsewhere a whole double-quoted identifier, so a
///      name never reaches SQL as bare text;
///   %W a UTF-16 SQL fragment made by the name builders below, unchanged;
///   %s 8-bit text widened byte by byte; %d int; %lld long long; %% a '%'.
/// Returns 0, -1 for another conversion (the text so far is kept) or -12.
int SES_wsprintf(db_sql_builder* out, const char* format, ...);

// UTF-16 strings: arrays of units ending with a zero unit.
int SES_wstrlen(const char16_t* s);
char16_t* SES_wstrcpy(char16_t* dst, const char16_t* src);
/// Copies from index 0, stopping after the terminator or after index n (at
/// most n + 1 units; no terminator added when src is longer).
char16_t* SES_wstrncpy(char16_t* dst, const char16_t* src, int n);
char16_t* SES_wstrcat(char16_t* dst, const char16_t* src);
/// A copy from malloc (free it with free), null when memory is short.
char16_t* SES_wstrdup(const char16_t* s);
/// a-z compared as A-Z: 0 equal, -1 when a ends first or is smaller, else 1.
int SES_wstrcasecmp(const char16_t* a, const char16_t* b);
int SES_wa_strcasecmp(const char16_t* w, const char* a);
/// Appends the UTF-8 text converted to UTF-16; dst must have the room.
char16_t* SES_wa_strcat(char16_t* dst, const char* text);
void SES_WCharsFromAChars(char16_t* dst, const char* text, int length);
void SES_ACharsFromWChars(char* dst, const char16_t* text, int length);
/// Converts UTF-8 into dst of `capacity` units: -393 (nothing written) when
/// the result and its terminator do not fit, else 0 with the unit count
/// (terminator included) in *units when asked.
int SES_wstrfromUTF8(char16_t* dst, int capacity, const char* text, int length, int* units);
/// The clause without leading blanks and tabs; null for null, empty or blank.
const char16_t* db_leftjust_where_clause(const char16_t* clause);
/// Writes the code point (a surrogate pair above 0xFFFF) and advances *position.
void convert_32_to_16(uint32_t code_point, char16_t** position);

/// UTF-16 of UTF-8 text and back (std::u16string holds no terminator).
std::u16string SES_u16(const char* utf8);
std::string SES_u8(const char16_t* utf16);

// Names of the metadata tables: with a database "<db>"."<table>", without
// one "<table>" (db_make_srid_table_name ignores the database). Each appends
// an SQL fragment to `out` for %W; 0 or -12.
int db_make_geocol_table_name(const char16_t* database, db_sql_builder* out);
int db_make_spatref_table_name(const char16_t* database, db_sql_builder* out);
int db_make_srid_table_name(const char16_t* database, db_sql_builder* out);
int db_make_spataux_table_name(const char16_t* database, db_sql_builder* out);
int db_make_vtspindex_table_name(const char16_t* database, db_sql_builder* out);
int db_make_table_registry_table_name(const char16_t* database, db_sql_builder* out);
int db_make_rowid_generators_table_name(const char16_t* database, db_sql_builder* out);
int db_make_geopackage_contents_table_name(const char16_t* database, db_sql_builder* out);
int db_make_geopackage_geocol_table_name(const char16_t* database, db_sql_builder* out);
int db_make_geopackage_datacol_table_name(const char16_t* database, db_sql_builder* out);
int db_make_geopackage_extensions_table_name(const char16_t* database, db_sql_builder* out);
int db_make_geopackage_metadataref_table_name(const char16_t* database, db_sql_builder* out);
int db_make_geopackage_spatref_table_name(const char16_t* database, db_sql_builder* out);
int db_make_spatialite_geocol_table_name(const char16_t* database, db_sql_builder* out);
int db_make_spatialite_spatref_table_name(const char16_t* database, db_sql_builder* out);
/// "temp"."st_gpvtspindex_interface" with the flag, else "st_gpvtspindex_interface".
int db_make_geopackage_vtspindex_table_name(int temporary, db_sql_builder* out);
int db_make_spatialite_vtspindex_table_name(int temporary, db_sql_builder* out);

/// The index type of the R*Tree on x and y (RTREEXY); every other type has
/// no index names.
constexpr int DB_SPINDEX_RTREE = 2;

// Spatial-index names (database may be null or empty): st_spindex__<t>_<c>,
// st_<kind>_trigger_<t>_<c>, rtree_<t>_<c>, rtree_<t>_<c>_<kind> and
// idx_<t>_<c>, each one quoted identifier, with "<db>". before it when a
// database is given. Another index type or an unknown trigger kind appends
// nothing. 0 or -12.
int db_make_spindex_table_name(const char16_t* database, const char16_t* table, const char16_t* column,
                               int index_type, db_sql_builder* out);
int db_make_spindex_trigger_name(const char16_t* database, const char16_t* table, const char16_t* column,
                                 int index_type, int kind, db_sql_builder* out);
int db_make_geopackage_spindex_table_name(const char16_t* database, const char16_t* table, const char16_t* column,
                                          int index_type, db_sql_builder* out);
int db_make_geopackage_spindex_trigger_name(const char16_t* database, const char16_t* table,
                                            const char16_t* column, int index_type, int kind, db_sql_builder* out);
int db_make_spatialite_spindex_table_name(const char16_t* database, const char16_t* table, const char16_t* column,
                                          int index_type, db_sql_builder* out);

/// The unquoted names st_spindex__<t>_<c> and rtree_<t>_<c>, as values.
std::u16string db_spindex_plain_name(const char16_t* table, const char16_t* column);
std::u16string db_geopackage_spindex_plain_name(const char16_t* table, const char16_t* column);

/// Trigger kinds of st_spindex__ indexes (0-3) and GeoPackage R*Trees (0, 1, 3-6).
extern const int db_spindex_trigger_kinds[4];
extern const int db_geopackage_spindex_trigger_kinds[6];

/// CREATE TRIGGER text of one index trigger; nothing for another index type
/// or kind. 0 or -12.
int db_make_spindex_trigger_create_statement(const char16_t* database, const char16_t* table,
                                             const char16_t* column, int index_type, int kind, db_sql_builder* out);
int db_make_geopackage_spindex_trigger_create_statement(const char16_t* database, const char16_t* table,
                                                        const char16_t* column, int index_type, int kind,
                                                        db_sql_builder* out);
/// "DROP TRIGGER IF EXISTS <trigger name>".
int db_make_spindex_trigger_drop_statement(const char16_t* database, const char16_t* table, const char16_t* column,
                                           int index_type, int kind, db_sql_builder* out);
int db_make_geopackage_spindex_trigger_drop_statement(const char16_t* database, const char16_t* table,
                                                      const char16_t* column, int index_type, int kind,
                                                      db_sql_builder* out);

/// Prepares (UTF-16), steps once and finalizes: 0 after a row or the end,
/// else the SQLite code; *no_row (when given) 1 after the end, 0 after a row.
int db_run_statement(sqlite3* db, const char16_t* statement, int* no_row);

/// Which of up to three tables exist in the schema's sqlite_master (names
/// compared without regard to case, bound as parameters). An absent or empty
/// name2/name3 is not looked for. The flags are cleared first. SQLite code.
int db_tables_exist(sqlite3* db, const char16_t* schema, const char16_t* name1, const char16_t* name2,
                    const char16_t* name3, int* found1, int* found2, int* found3);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
