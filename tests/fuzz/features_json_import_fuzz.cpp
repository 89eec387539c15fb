// Fuzzes the import of features JSON into a feature source of a cache file
// (a point layer of a few typed fields, made once per process): each input
// is imported inside a cache transaction that is then rolled back. An
// import either succeeds or fails with the cache's shared Common::Exception
// (or the GUID reader's "invalid uuid string"), and a failed one leaves the
// table as it was. Anything else escapes and is
// a finding.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_value.h"
#include "geodatabase/tables/table.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "map_renderer/features/feature_source.h"
#include "tests/fuzz/watchdog.h"

namespace {

namespace mr = Kaldo_pelltide::Map_renderer;

const char features_import_layer_[] = R"({"id": 0, "name": "Points", "type": "Feature Layer",
  "geometryType": "kaldoGeometryPoint", "objectIdField": "OBJECTID", "capabilities": "Query",
  "extent": {"xmin": -180, "ymin": -90, "xmax": 180, "ymax": 90, "spatialReference": {"wkid": 4326}},
  "drawingInfo": {},
  "fields": [{"name": "OBJECTID", "type": "kaldoFieldTypeOID"},
             {"name": "NAME", "type": "kaldoFieldTypeString", "length": 20, "editable": true},
             {"name": "N", "type": "kaldoFieldTypeSmallInteger", "editable": true},
             {"name": "V", "type": "kaldoFieldTypeDouble", "editable": true},
             {"name": "D", "type": "kaldoFieldTypeDate", "editable": true},
             {"name": "G", "type": "kaldoFieldTypeGUID", "editable": true}]})";

// The cache file in a directory of its own; both go when the process ends.
struct Features_import_fixture_ {
  std::string directory;
  std::shared_ptr<mr::Feature_cache> cache;
  Features_import_fixture_() {
    char name[] = "/tmp/pelltide_fuzz_features_XXXXXX";
    directory = ::mkdtemp(name);
    cache = mr::Feature_cache::create(directory + "/cache.geodatabase", false);
    cache->insert_feature_source(std::make_shared<Kaldo_pelltide::Common::JSON_object>(features_import_layer_), 0,
                                 Kaldo_pelltide::Geometry::Spatial_reference::create(4326));
  }
  ~Features_import_fixture_() {
    cache.reset();
    for (const char* suffix : {"-wal", "-shm", ""}) std::remove((directory + "/cache.geodatabase" + suffix).c_str());
    ::rmdir(directory.c_str());
  }
};

std::shared_ptr<mr::Feature_cache>& features_import_cache_() {
  static Features_import_fixture_ fixture;
  return fixture.cache;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Kaldo_pelltide::Fuzz::Watchdog_guard guard(10);
  const std::shared_ptr<mr::Feature_cache>& cache = features_import_cache_();
  const auto& source = cache->get_feature_sources().front();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const long long before = source->table->get_row_count();
  mr::Feature_cache::Transaction rolled_back(cache);
  try {
    Kaldo_pelltide::Common::JSON_parser parser(text);
    source->import_features(parser, size % 2 == 0);
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>&) {
    if (source->table->get_row_count() != before) __builtin_trap();
  } catch (const std::runtime_error& e) {
    // The GUID reader's refusal passes unconverted, as documented.
    if (std::string(e.what()) != "invalid uuid string") __builtin_trap();
    if (source->table->get_row_count() != before) __builtin_trap();
  }
  return 0;
}
