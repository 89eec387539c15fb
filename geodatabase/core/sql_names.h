// SQL names and literals: quoting and unquoting identifiers, qualified names,
// the name rules for tables, fields and indexes, the placeholder aliases that
// carry table.field through one result column, the text forms of bytes,
// blobs and GUIDs, and the declared column type of each value type.
// Stateless free functions: any thread.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <cstddef>
#include <string>
#include <vector>

#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// The text form of a GUID: 32 upper-case hexadecimal digits, or 38
/// characters with braces and hyphens. Any value other than braced is plain.
enum class Guid_option : int { plain = 0, braced = 1 };

// Quoting. Names stay unquoted inside the engine; they are quoted only where
// they are written into SQL, and quoting never trusts its input.

/// Whether the name is at least one character long, begins with " or ' and
/// ends with the same character.
bool is_quoted_name(const std::string& name);
/// "*" unchanged; any other name (quoted or not) in double quotes with every
/// embedded double quote doubled, so the result is always one identifier.
std::string quote_name(const std::string& name);
/// The name between its quotes with each doubled quote character made one;
/// a name that is not quoted unchanged. A lone quote character gives "".
std::string unquote_name(const std::string& name);
/// quote_name(unquote_name(name)): the one SQL identifier of a name given
/// bare or in quotes, so that both spellings name the same table.
std::string quote_identifier(const std::string& name);
/// The text as an SQL string literal: in apostrophes, each apostrophe doubled.
std::string quote_literal(const std::string& text);
/// A double-quoted name that needs no quotes loses them; a bare name holding
/// a double quote, apostrophe, space or dot is quoted; otherwise unchanged.
std::string quote_only_if_required(const std::string& name);

/// The pieces of a name split at the dots outside double quotes, quotes kept;
/// adjacent dots give empty pieces, the empty text one empty piece.
std::vector<std::string> split_qualified_name(const std::string& name);
/// quote_name(prefix) + "." + quote_name(name).
std::string qualify(const std::string& prefix, const std::string& name);
/// The unquoted last piece of a qualified name.
std::string unqualify(const std::string& name);

// Name rules.

/// False with "_____" in the name; else at most 128 bytes, or at most 128
/// UTF-8 code points (quotes count).
bool is_valid_name(const std::string& name);
/// Change-tracking fields, names beginning old$ or gdb$ (also after a double
/// quote), and the aggregate aliases; byte for byte.
bool is_reserved_field_name(const std::string& name);
/// One of the four change-tracking aggregate aliases.
bool is_reserved_field_alias(const std::string& name);
/// Begins with "GDB_CT" (the change-tracking indexes).
bool is_reserved_index_name(const std::string& name);
/// Whether the name equals the edit-view name built from it (only a 128-byte
/// name ending "_evw"). Throws geodatabase_error 31 when that view name is
/// not valid.
bool is_reserved_table_name(const std::string& name);
/// The name with vowels that do not follow an underscore removed (each the
/// first occurrence left in the unquoted copy), cut to max_length bytes.
std::string trim_name(const std::string& name, std::size_t max_length);
/// The spatial index (R*Tree) table of a geometry column:
/// quote_name("st_spindex__" + unquote_name(table) + "_" + unquote_name(column)).
std::string create_spatial_index_name(const std::string& table, const std::string& column);

// Placeholders: column aliases of the form _____table_____field.

/// quote_name("_____" + unquote_name(table) + "_____" + unquote_name(field)).
std::string make_placeholder(const std::string& table, const std::string& field);
/// Whether the name contains "_____".
bool is_placeholder(const std::string& name);
/// table.field from an alias as SQLite reports it, each part through
/// quote_only_if_required. A name without the form comes back as it is.
std::string read_placeholder(const std::string& name);

// Bytes, blobs and GUIDs.

/// '0'..'9', 'A'..'F' for 0..15; above 15 'F'.
char byte_to_hex(unsigned nibble);
/// The value of one hexadecimal digit (either case); any other character
/// throws geodatabase_error 92.
unsigned hex_to_byte(char c);
/// Two upper-case digits a byte, high nibble first.
std::string to_string(const std::vector<unsigned char>& blob);
/// The bytes of a hexadecimal text; an odd length or a non-digit throws 92.
std::vector<unsigned char> blob_from_string(const std::string& text);
/// The GUID's bytes in stored order, high nibble first, plain or braced.
std::string to_string(const boost::uuids::uuid& guid, Guid_option option);
/// A GUID from its text: optional "{", 16 two-digit bytes (either case), with
/// hyphens before bytes 5, 7, 9 and 11 either all present or all absent, "}"
/// after the digits when the text began with "{"; the rest is ignored.
/// Throws std::runtime_error "invalid uuid string" otherwise.
boost::uuids::uuid from_string(const std::string& text);
/// The same from `size` characters at `text`.
boost::uuids::uuid from_string(const char* text, std::size_t size);

// Types.

/// The SQL declared type of a value type ("int16" … "xmltext"); 0 and values
/// above 14 throw geodatabase_error 77.
std::string get_type_name(Value_type type);
/// The value type of an SQL declared type (ASCII case ignored): empty → blob,
/// a GeoPackage geometry type name (GEOMETRY, POINT, LINESTRING, POLYGON,
/// MULTIPOINT, MULTILINESTRING, MULTIPOLYGON, GEOMETRYCOLLECTION) → blob,
/// then by the words int, char/clob/text, blob, real/floa/doub; else none.
Value_type get_type(const std::string& declared_type);
/// The same for a C string; null gives Value_type::none.
Value_type get_type(const char* declared_type);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
