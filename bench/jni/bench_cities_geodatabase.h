// The geodatabase the Java bridge's row benchmarks read: a point layer
// "Cities" of NAME, STATE, POP and VALUE with `rows` rows, in a fresh
// temporary folder.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/features/data_source.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "map_renderer/features/feature_source.h"

namespace Kaldo_pelltide {
namespace Bench {

// The names and types in "fields" have to agree with the keys and values that
// make_bench_cities_geodatabase sets for each row. The raw string pieces join with no line breaks
// between them.
inline const char* bench_cities_layer_json() {
  return R"({"id":0,"name":"Cities","type":"Feature Layer","geometryType":"kaldoGeometryPoint",)"
         R"("objectIdField":"OBJECTID","capabilities":"Create,Delete,Query,Update",)"
         R"("extent":{"xmin":-10,"ymin":-5,"xmax":10,"ymax":5,"spatialReference":{"wkid":4326}},)"
         R"("drawingInfo":{"renderer":{"type":"simple","symbol":{"type":"kaldoSMS","style":"kaldoSMSCircle",)"
         R"("color":[255,0,0,255],"size":8}}},"fields":[)"
         R"({"name":"OBJECTID","type":"kaldoFieldTypeOID","editable":false,"nullable":false},)"
         R"({"name":"NAME","type":"kaldoFieldTypeString","length":50,"editable":true,"nullable":true},)"
         R"({"name":"STATE","type":"kaldoFieldTypeString","length":2,"editable":true,"nullable":true},)"
         R"({"name":"POP","type":"kaldoFieldTypeInteger","editable":true,"nullable":true},)"
         R"({"name":"VALUE","type":"kaldoFieldTypeDouble","editable":true,"nullable":true}]})";
}

/// The path of the new geodatabase; the rows' ids appended to `ids` when given.
inline std::string make_bench_cities_geodatabase(int rows, std::vector<long long>* ids = nullptr) {
  // mkdtemp overwrites the six X characters in place, so the template has to be a writable array
  // and not a pointer to a literal.
  char folder[] = "/tmp/pelltide_bench_cities_XXXXXX";
  if (mkdtemp(folder) == nullptr) std::exit(1);
  const std::string path = std::string(folder) + "/cities.geodatabase";
  const auto cache = Map_renderer::Feature_cache::create(path, false);
  // The reference given here, 4326, is the same as the wkid in the layer's extent.
  cache->insert_feature_source(std::make_shared<Common::JSON_object>(bench_cities_layer_json()), 0,
                               Geometry::Spatial_reference::create(4326));
  const auto source = cache->get_feature_sources().front();
  // Opened before the first insert and committed after the last, so a single transaction spans all
  // the rows.
  Map_renderer::Feature_cache::Transaction transaction(cache);
  for (int i = 0; i < rows; ++i) {
    Map_renderer::Feature_cache::Data_source::Field_values values;
    values["NAME"] = Geodatabase::Row_value("City " + std::to_string(i));
    // Two letters for every i, which fits the field's length of 2: row 0 gives "AX", row 25 "ZX",
    // and row 26 starts again at "AX".
    values["STATE"] = Geodatabase::Row_value(std::string(1, static_cast<char>('A' + i % 26)) + "X");
    // An int, as the field's type asks; row 3 gets 21 here and 1.11 in VALUE.
    values["POP"] = Geodatabase::Row_value(i * 7);
    values["VALUE"] = Geodatabase::Row_value(i * 0.37);
    // OBJECTID is not among the values; the id comes back from the insert. Ids are appended in row
    // order, after whatever the vector already holds.
    const long long id = source->insert_row_(values, true);
    if (ids != nullptr) ids->push_back(id);
  }
  transaction.commit();
  return path;
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
