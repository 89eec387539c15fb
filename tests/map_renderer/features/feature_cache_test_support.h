// The feature cache tests' fixtures: layer descriptions as a feature service
// writes them, a fresh directory per test, a listener that records every
// notification, and a raw SQLite reader of what the cache wrote.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/json_value.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geometry/model/envelope.h"
#include "map_renderer/features/data_source.h"
#include "tests/geodatabase/temp_directory.h"

namespace Kaldo_pelltide {
namespace Feature_cache_test {

// A point layer of hydrants in WGS 84: object id, global id, a name, a
// status with a coded-value domain and a template default, a pressure with a
// range domain, a date, attachments and edit rights.
inline std::string hydrants_json(const std::string& extra = "") {
  return R"({"id": 0, "name": "Hydrants", "type": "Feature Layer", "geometryType": "kaldoGeometryPoint",
    "objectIdField": "OBJECTID", "globalIdField": "GlobalID", "hasAttachments": true,
    "capabilities": "Create,Delete,Query,Update,Editing", "minScale": 50000, "maxScale": 500,
    "defaultVisibility": false,
    "extent": {"xmin": -10, "ymin": -5, "xmax": 10, "ymax": 5, "spatialReference": {"wkid": 4326}},
    "drawingInfo": {"transparency": 25, "labelingInfo": null,
      "renderer": {"type": "simple", "symbol": {"type": "kaldoSMS", "style": "kaldoSMSCircle",
        "color": [255, 0, 0, 255], "size": 8}}},
    "fields": [
      {"name": "OBJECTID", "type": "kaldoFieldTypeOID", "alias": "OBJECTID", "editable": false, "nullable": false},
      {"name": "GlobalID", "type": "kaldoFieldTypeGlobalID", "editable": false, "nullable": false, "length": 38},
      {"name": "NAME", "type": "kaldoFieldTypeString", "length": 50, "editable": true, "nullable": true},
      {"name": "STATUS", "type": "kaldoFieldTypeSmallInteger", "editable": true, "nullable": true,
       "domain": {"type": "codedValue", "name": "HydrantStatus",
                  "codedValues": [{"name": "Open", "code": 1}, {"name": "Closed", "code": 2}]}},
      {"name": "PRESSURE", "type": "kaldoFieldTypeDouble", "editable": true, "nullable": true,
       "domain": {"type": "range", "name": "Pressure", "range": [0, 200]}},
      {"name": "INSTALLED", "type": "kaldoFieldTypeDate", "editable": true, "nullable": true},
      {"name": "Shape", "type": "kaldoFieldTypeGeometry", "editable": true}],
    "templates": [{"name": "Hydrant", "prototype": {"attributes": {"STATUS": 1}}}],
    "relationships": [])" +
         extra + "}";
}

// A table of inspections that may be queried and edited.
inline std::string inspections_json(const std::string& capabilities = "Query,Editing") {
  return R"({"id": 1, "name": "Inspections", "type": "Table", "objectIdField": "OBJECTID",
    "capabilities": ")" +
         capabilities + R"(", "hasAttachments": false,
    "fields": [
      {"name": "OBJECTID", "type": "kaldoFieldTypeOID", "editable": false, "nullable": false},
      {"name": "NOTE", "type": "kaldoFieldTypeString", "length": 100, "editable": true},
      {"name": "SCORE", "type": "kaldoFieldTypeInteger", "editable": true}]})";
}

inline std::shared_ptr<Common::JSON_object> json(const std::string& text) {
  return std::make_shared<Common::JSON_object>(text);
}

// The message of the Common::Exception or geodatabase_error the call throws
// ("" for none), its code through `code`; other exceptions as "json: …" and
// "other: …".
template <class Call>
std::string message_of(Call&& call, int* code = nullptr) {
  try {
    call();
  } catch (const std::shared_ptr<Common::Exception>& e) {
    if (code != nullptr) *code = e->code();
    return e->what();
  } catch (const std::shared_ptr<Common::JSON_exception>& e) {
    return "json: " + e->get_message();
  } catch (const Geodatabase::geodatabase_error& e) {
    // A cursor's reads, outside the cache's conversion.
    if (code != nullptr) *code = static_cast<int>(e.get_error());
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
  return "";
}

// A fresh directory, removed with what the test wrote in it.
using Temp_folder = Geodatabase_test::Temp_directory;

// Records each notification as "kind:id ..." with its envelope.
class Recorder : public Map_renderer::Feature_cache::Data_source::Data_changed_callback {
 public:
  void on_rows_changed_(const Changes& changes, const Geometry::Envelope& envelope) override {
    std::string text;
    for (const auto& change : changes) {
      if (!text.empty()) text += ' ';
      text += "iud"[change.second];
      text += std::to_string(change.first);
    }
    calls.push_back(text);
    envelopes.push_back(envelope);
  }
  std::vector<std::string> calls;
  std::vector<Geometry::Envelope> envelopes;
};

// "xmin ymin xmax ymax" of the envelope; "empty" for an empty one.
inline std::string box_text(const Geometry::Envelope& envelope) {
  if (envelope.is_empty()) return "empty";
  Geometry::Envelope_2D box;
  envelope.query_envelope(box);
  char text[128];
  std::snprintf(text, sizeof text, "%g %g %g %g", box.xmin, box.ymin, box.xmax, box.ymax);
  return text;
}

// The first column of the first row of the SQL, as text ("NULL", "" for no
// row), read through a connection of the test's own.
inline std::string raw_text(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  std::string result;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  if (sqlite3_step(statement) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement, 0);
    result = text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

}  // namespace Feature_cache_test
}  // namespace Kaldo_pelltide
