// The dictionary writer of the military tests (see dictionary_writer.h).
#include "tests/military/data_gen/dictionary_writer.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include "tests/geodatabase/temp_directory.h"

namespace Kaldo_pelltide {
namespace Military_test {

const char* const null_cell = "\x01<null>";

namespace {

bool writer_exec_(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool writer_insert_(sqlite3* db, const char* sql, const std::vector<const std::string*>& cells) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    if (*cells[i] == null_cell)
      sqlite3_bind_null(statement, index);
    else
      sqlite3_bind_text(statement, index, cells[i]->data(), static_cast<int>(cells[i]->size()), SQLITE_TRANSIENT);
  }
  const bool done = sqlite3_step(statement) == SQLITE_DONE;
  sqlite3_finalize(statement);
  return done;
}

Symbol_row writer_symbol_(const std::string& id, const std::string& name, const char* geometry, const char* gct,
                          const char* category, const char* style, const char* tags, const char* labels = "-1") {
  return Symbol_row{id, name, id + "-----", geometry, gct, category, style, tags, point_symbol_json(id), labels};
}

}  // namespace

std::string point_symbol_json(const std::string& name) {
  return "{\"type\":\"CIMPointSymbol\",\"symbolLayers\":[{\"type\":\"CIMVectorMarker\",\"enable\":true,\"size\":12,"
         "\"name\":\"" + name + "\"}]}";
}

std::string square_marker_json(const Part_colour& colour, double size) {
  const std::string rgb = std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
                          std::to_string(colour.blue) + ",255";
  return "{\"type\":\"CIMPointSymbol\",\"symbolLayers\":[{\"type\":\"CIMVectorMarker\",\"enable\":true,"
         "\"size\":" + std::to_string(size) + ",\"frame\":{\"xmin\":-5,\"ymin\":-5,\"xmax\":5,\"ymax\":5},"
         "\"markerGraphics\":[{\"type\":\"CIMMarkerGraphic\",\"geometry\":{\"rings\":[[[-5,-5],[-5,5],[5,5],"
         "[5,-5],[-5,-5]]]},\"symbol\":{\"type\":\"CIMPolygonSymbol\",\"symbolLayers\":[{\"type\":\"CIMFill\","
         "\"enable\":true,\"pattern\":{\"type\":\"CIMSolidPattern\",\"color\":[" + rgb + "]}}]}}]}]}";
}

Part_colour part_colour(const std::string& json_id) {
  // The n-th row gets colour 47·n mod 216 of a 6-level grid (0, 51, ... 255):
  // 47 is prime to 216, so every row of the fixture has its own colour.
  const auto symbols = standard_dictionary().symbols;
  for (std::size_t n = 0; n < symbols.size(); ++n) {
    if (symbols[n].id != json_id) continue;
    const unsigned index = static_cast<unsigned>(47 * (n + 1) % 216);
    return Part_colour{static_cast<unsigned char>(51 * (index % 6)), static_cast<unsigned char>(51 * (index / 6 % 6)),
                       static_cast<unsigned char>(51 * (index / 36))};
  }
  return Part_colour{0, 0, 0};
}

Dictionary_content coloured_dictionary() {
  Dictionary_content content = standard_dictionary();
  for (auto& row : content.symbols)
    row.json = square_marker_json(part_colour(row.id), row.symbol_id == null_cell ? 6.0 : 20.0);
  return content;
}

Dictionary_content standard_dictionary() {
  Dictionary_content content;
  auto& s = content.symbols;
  s.push_back(writer_symbol_("SUGPU-----", "Unknown Ground", "P", "GCT_Point", "Land Unit", "Units", "Unknown; Ground", "1;2"));
  s.push_back(writer_symbol_("SFGPUCI---", "Infantry", "P", "GCT_Point", "Land Unit", "Units", "Infantry; Ground", "1"));
  s.push_back(writer_symbol_("SHGPUCI---", "Infantry Hostile", "P", "GCT_Point", "Land Unit", "Units", "Infantry; Hostile"));
  s.push_back(writer_symbol_("SFGPUCA---", "Armour", "P", "GCT_Point", "Land Unit", "Units", "Armour; Ground"));
  s.push_back(writer_symbol_("SNGPUCR---", "Recon Neutral", "P", "GCT_Point", "Land Unit", "Units", "Recon"));
  s.push_back(writer_symbol_("SFAPMF----", "Fixed Wing", "P", "GCT_Point", "Air", "Air", "Air; Fixed wing"));
  s.push_back(writer_symbol_("OFVPA-----", "Arson", "P", "GCT_Point", "Stability", "Stability", "Arson; Incident"));
  s.push_back(writer_symbol_("EFOPA-----", "Fire Incident", "P", "GCT_Point", "Emergency", "Emergency", "Fire; Incident"));
  s.push_back(writer_symbol_("IFGPSCC---", "Signals Site", "P", "GCT_Point", "Signals", "Signals", "Signals"));
  s.push_back(writer_symbol_("WAS-PHT---", "Thunderstorm", "P", "GCT_Point", "Weather", "Meteo", "Weather; Storm"));
  s.push_back(writer_symbol_("WA-DPFC---", "Cold Front", "L", "GCT_Polyline", "Weather", "Meteo", "Weather; Front"));
  s.push_back(writer_symbol_("WA-DBAIF--", "Icing Area", "A", "GCT_Polygon", "Weather", "Meteo", "Weather; Icing"));
  s.push_back(writer_symbol_("GFGPGPRI--", "Point of Interest", "P", "GCT_Point", "Tactical Point", "Graphics", "Point; Control"));
  s.push_back(writer_symbol_("GUGPGPP---", "Unknown Tactical Point", "P", "GCT_Point", "Tactical Point", "Graphics", "Point"));
  s.push_back(writer_symbol_("GFGPGLF---", "Forward Line", "L", "GCT_Polyline", "Tactical Line", "Graphics", "Line; Control"));
  s.push_back(writer_symbol_("GFGPOLAV--", "Axis of Advance", "L", "GCT_Arrow", "Tactical Line", "Graphics", "Line; Arrow"));
  s.push_back(writer_symbol_("GUGPGLB---", "Unknown Line", "L", "GCT_Polyline", "Tactical Line", "Graphics", "Line"));
  s.push_back(writer_symbol_("GFGPGAA---", "Assembly Area", "A", "GCT_Polygon", "Tactical Area", "Graphics", "Area; Control"));
  s.push_back(writer_symbol_("GFGPGAY---", "Circular Area", "A", "GCT_Circle", "Tactical Area", "Graphics", "Area"));
  s.push_back(writer_symbol_("GUGPGAG---", "Unknown Area", "A", "GCT_Polygon", "Tactical Area", "Graphics", "Area"));
  // Modifier parts (ids of other lengths: never base symbols of a search).
  for (const char* id : {"EX_F", "JOKER", "FAKER", "SC", "SD", "SX", "SF-", "SE", "HQ_F", "HQ_H", "HQ_N", "HQ_U",
                         "SINSTALLF", "SINSTALLH", "SMO", "SNS", "SA", "SB", "SC-", "SD-", "SE-", "SFF", "SG", "SH",
                         "SI", "SL", "SN", "SA/L", "SC-/L", "SFF/A", "SG/A"})
    s.push_back(Symbol_row{id, std::string("Modifier ") + id, null_cell, "P", "GCT_Point", "Modifier", "Modifiers",
                           "Modifier", point_symbol_json(id), "-1"});
  content.labels = {{"1", "{\"type\":\"CIMTextSymbol\"}", "[uniqueDesignation]", "Right"},
                    {"2", "{\"type\":\"CIMTextSymbol\"}", "[higherFormation]", "Left"},
                    {"7", "{}", "[a]", "Top"},
                    {"7", "{}", "[b]", "Bottom"}};
  content.exceptions = {{"GPOLAV--", "GCT_Arrow", "L"}, {"GPOLAV--", "GCT_Hook", "L"}, {"GPGAY---", "GCT_Circle", "A"}};
  content.keywords = {"Ground", "Infantry", "Weather", "Ground", ""};
  content.versions = {"10.2.1"};
  return content;
}

bool write_dictionary(const std::string& path, const Dictionary_content& content) {
  std::remove(path.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  bool ok = writer_exec_(db, "BEGIN") &&
            writer_exec_(db,
                         "CREATE TABLE SymbolInfo (ID TEXT, Name TEXT, SymbolId TEXT, GeometryType TEXT, "
                         "GeometryConversionType TEXT, Category TEXT, StyleFile TEXT, Tags TEXT, Json TEXT, "
                         "LabelRules TEXT)") &&
            // Symbols are looked up by their JSON id for every part drawn.
            writer_exec_(db, "CREATE INDEX SymbolInfo_ID ON SymbolInfo (ID)") &&
            writer_exec_(db, "CREATE TABLE LabelRules (ID TEXT, Symbol TEXT, Expression TEXT, Placement TEXT)") &&
            writer_exec_(db, "CREATE TABLE LnAExceptions (Significant8chars TEXT, GCT TEXT, GeometryType TEXT)") &&
            writer_exec_(db, "CREATE TABLE Keywords (Name TEXT)") &&
            writer_exec_(db, "CREATE TABLE DatabaseVersion (Version TEXT)");
  for (const auto& r : content.symbols) {
    ok = ok && writer_insert_(db, "INSERT INTO SymbolInfo VALUES (?,?,?,?,?,?,?,?,?,?)",
                              {&r.id, &r.name, &r.symbol_id, &r.geometry_type, &r.conversion_type, &r.category,
                               &r.style_file, &r.tags, &r.json, &r.label_rules});
  }
  for (const auto& r : content.labels)
    ok = ok && writer_insert_(db, "INSERT INTO LabelRules VALUES (?,?,?,?)", {&r.id, &r.symbol, &r.expression, &r.placement});
  for (const auto& r : content.exceptions)
    ok = ok && writer_insert_(db, "INSERT INTO LnAExceptions VALUES (?,?,?)",
                              {&r.significant_8_chars, &r.gct, &r.geometry_type});
  for (const auto& k : content.keywords) ok = ok && writer_insert_(db, "INSERT INTO Keywords VALUES (?)", {&k});
  for (const auto& v : content.versions) ok = ok && writer_insert_(db, "INSERT INTO DatabaseVersion VALUES (?)", {&v});
  for (const auto& column : content.extra_symbol_columns) {
    std::string quoted = "\"";
    for (const char c : column.first) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    quoted += '"';
    const std::string alter = "ALTER TABLE SymbolInfo ADD COLUMN " + quoted + " TEXT";
    const std::string update = "UPDATE SymbolInfo SET " + quoted + " = ?";
    ok = ok && writer_exec_(db, alter.c_str()) && writer_insert_(db, update.c_str(), {&column.second});
  }
  for (const auto& change : content.layout_changes) ok = ok && writer_exec_(db, change.c_str());
  ok = ok && writer_exec_(db, "COMMIT");
  sqlite3_close(db);
  return ok;
}

std::string write_temporary_dictionary(const std::string& file_name, const Dictionary_content& content) {
  // One folder for the process, removed with its dictionaries at exit; a
  // sub-folder a call, so calls may write the same file name.
  static const Geodatabase_test::Temp_directory root;
  static std::atomic<int> counter{0};
  const std::string folder = root.file(std::to_string(counter++));
  mkdir(folder.c_str(), 0700);
  const std::string path = folder + "/" + file_name;
  if (!write_dictionary(path, content)) std::abort();
  return path;
}

}  // namespace Military_test
}  // namespace Kaldo_pelltide
