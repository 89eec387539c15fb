// Writes small symbol dictionary databases for the military tests, fuzz
// targets and benchmarks, through the sqlite3 C interface and independently
// of the readers. Layout written: SymbolInfo (ID, Name, SymbolId,
// GeometryType, GeometryConversionType, Category, StyleFile, Tags, Json,
// LabelRules), LabelRules (ID, Symbol, Expression, Placement), LnAExceptions
// (Significant8chars, GCT, GeometryType), Keywords (Name) and
// DatabaseVersion (Version), with an index on SymbolInfo (ID). A NULL cell is written for a null_cell text.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Military_test {

// A cell text written as SQL NULL.
extern const char* const null_cell;

struct Symbol_row {
  std::string id, name, symbol_id, geometry_type, conversion_type, category, style_file, tags, json, label_rules;
};
struct Label_row {
  std::string id, symbol, expression, placement;
};
struct Exception_row {
  std::string significant_8_chars, gct, geometry_type;
};

struct Dictionary_content {
  std::vector<Symbol_row> symbols;
  std::vector<Label_row> labels;
  std::vector<Exception_row> exceptions;
  std::vector<std::string> keywords;
  std::vector<std::string> versions;  // rows of DatabaseVersion
  // Further SymbolInfo columns (name, the value of every row).
  std::vector<std::pair<std::string, std::string>> extra_symbol_columns;
  // SQL statements run last, to give a file a layout the engine refuses.
  std::vector<std::string> layout_changes;
};

// The fixture most tests read: base symbols of every appendix, modifier rows,
// the "SUGPU-----" row, label rules, line and area exceptions and keywords.
Dictionary_content standard_dictionary();

// A short CIM point symbol JSON with `name` in it.
std::string point_symbol_json(const std::string& name);

// An opaque colour of a coloured part.
struct Part_colour {
  unsigned char red, green, blue;
};
// A CIM point symbol: a filled square of `size` points in `colour`.
std::string square_marker_json(const Part_colour& colour, double size);
// The standard fixture with drawable parts: each symbol's Json is a square
// marker of the colour part_colour gives its id, the base symbols 20 points,
// the modifiers 6; line and area symbols are drawn by the same marker.
Dictionary_content coloured_dictionary();
// The colour of a JSON id in coloured_dictionary, distinct per id (black for
// an id the fixture does not have; no row is black).
Part_colour part_colour(const std::string& json_id);

// Writes `content` into a new file at `path` (an existing one is replaced).
// False when SQLite fails.
bool write_dictionary(const std::string& path, const Dictionary_content& content);

// Writes `content` as `file_name` into a folder of its own under the
// temporary folder (one per call, so every call's path is new) and returns
// the file's path; aborts when it cannot be written.
std::string write_temporary_dictionary(const std::string& file_name, const Dictionary_content& content);

}  // namespace Military_test
}  // namespace Kaldo_pelltide
